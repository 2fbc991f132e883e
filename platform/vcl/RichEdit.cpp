#include "platform/vcl/RichEdit.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/RtfReader.h"

#include <QScrollBar>

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content is only ever replaced as a whole: no history to keep.
    document()->setUndoRedoEnabled(false);
}

void TRichEdit::LoadFromFile(const std::string& path)
{
    const std::string bytes = ReadFileBytes(path);  // raises before anything is replaced
    ReadRtfOrPlainText(bytes, *document());
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

#include "platform/vcl/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/vcl/Forms.h"

namespace vcl {
namespace {

// The desktop's message boxes, with Russian button texts as the rest of the program.
class QtMessageBoxes : public MessageBoxes {
public:
    int Show(const MessageRequest& request) override
    {
        QWidget* const owner = QApplication::activeWindow();
        const int answer = Ask(request, owner);
        // The window the box was over takes the keys again: without a window manager (a kiosk,
        // a bare X server) nothing else would give them back, and typing would go nowhere.
        if (owner)
            owner->activateWindow();
        return answer;
    }

private:
    static int Ask(const MessageRequest& request, QWidget* owner)
    {
        QMessageBox box(IconOf(request.Kind), QString::fromStdString(request.Caption),
                        QString::fromStdString(request.Text), QMessageBox::NoButton, owner);
        box.setTextFormat(Qt::PlainText);
        if (request.Kind == MessageKind::Question) {
            box.addButton(QMessageBox::Yes)->setText(QStringLiteral("Да"));
            box.addButton(QMessageBox::No)->setText(QStringLiteral("Нет"));
            box.setDefaultButton(request.NoIsDefault ? QMessageBox::No : QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
            return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
        }
        box.addButton(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
        box.exec();
        return IDOK;
    }

    static QMessageBox::Icon IconOf(MessageKind kind)
    {
        return kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    }
};

QtMessageBoxes realBoxes;
MessageBoxes* current = &realBoxes;

} // namespace

MessageBoxes& CurrentMessageBoxes()
{
    return *current;
}

void SetMessageBoxes(MessageBoxes* replacement)
{
    current = replacement ? replacement : &realBoxes;
}

} // namespace vcl

void ShowMessage(const std::string& text)
{
    const std::string caption = Application ? Application->Title() : std::string();
    vcl::CurrentMessageBoxes().Show({vcl::MessageKind::Message, text, caption});
}

/*
 * Adapts Qt's label, list, drop-down and line edit to UTF-8 std::string and to TNotifyEvent
 * handlers. Mouse and key overrides decide when OnClick or OnDblClick fires and hand the remaining
 * keys to the Qt base class. A label also resizes itself: changes of caption, font or the
 * auto-size switch lead to FitToText while autoSize_ is on.
 */
#include "platform/vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QtMath>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>

namespace {

// Items of one fixed height, as the designs give it.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    // Only the height is replaced; the width still comes from the item's text and style.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

// Tested on release, so dragging off the label before letting go cancels the click.
bool IsLeftButtonInside(const QWidget& widget, const QMouseEvent& event)
{
    return event.button() == Qt::LeftButton && widget.rect().contains(event.position().toPoint());
}

} // namespace

// ---- TLabel

TLabel::TLabel(QWidget* parent) : GraphicControl<QLabel>(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FitToText();
}

void TLabel::SetCaption(const std::string& caption)
{
    setText(QString::fromStdString(caption));
    if (autoSize_)
        FitToText();
}

std::string TLabel::Caption() const
{
    return text().toStdString();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_)
        FitToText();
}

void TLabel::SetTransparent(bool transparent)
{
    setAutoFillBackground(!transparent);
}

// Sizes the label to its widest line and its number of lines, keeping its position. The total
// height is rounded, not each line: two lines spaced 12.4 apart take 25 pixels, not 26. Empty text
// still splits into one empty line, giving width 0 and the height of one line.
void TLabel::FitToText()
{
    // Whole pixels rounded up, so that a line of 11-pixel text takes 13 pixels as designed.
    const QFontMetricsF metrics(font());
    const QStringList lines = text().split(QLatin1Char('\n'));
    qreal width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    SetBounds(x(), y(), qCeil(width), qCeil(metrics.lineSpacing() * lines.size()));
}

void TLabel::paintEvent(QPaintEvent* event)
{
    GraphicControl<QLabel>::paintEvent(event);
    if (vcl::ShowsFocusMark(*this)) {
        // Painted after the base class so that the mark lies over the text.
        QPainter painter(this);
        vcl::DrawFocusMark(painter, rect(), palette().color(QPalette::WindowText));
    }
}

void TLabel::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is left out so that a key held down clicks once.
    if (OnClick && (vcl::IsEnterKey(*event) || event->key() == Qt::Key_Space) && !event->isAutoRepeat())
        vcl::Fire(OnClick, this);
    else
        GraphicControl<QLabel>::keyPressEvent(event);
}

void TLabel::mousePressEvent(QMouseEvent* event)
{
    if (!OnClick) {
        // Without a handler the press is passed on to the parent widget, as if the label were not
        // there.
        event->ignore();
        return;
    }
    // Another button clears the flag, so its release cannot complete a click.
    pressed_ = event->button() == Qt::LeftButton;
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!OnClick) {
        event->ignore();
        return;
    }
    const bool clicked = pressed_ && IsLeftButtonInside(*this, *event);
    // Cleared before OnClick runs, since the handler may open a window of its own and the press
    // must not outlive this release.
    pressed_ = false;
    if (clicked)
        vcl::Fire(OnClick, this);
}

void TLabel::changeEvent(QEvent* event)
{
    GraphicControl<QLabel>::changeEvent(event);
    if (event->type() == QEvent::FontChange && autoSize_)
        FitToText();
}

// ---- TListBox

TListBox::TListBox(QWidget* parent) : Control<QListWidget>(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TListBox::AddItem(const std::string& text)
{
    addItem(QString::fromStdString(text));
}

std::string TListBox::ItemText(int index) const
{
    const QListWidgetItem* entry = item(index);
    return entry ? entry->text().toStdString() : std::string();
}

int TListBox::ItemIndex() const
{
    // Goes by the selection, not the current row, because Qt can have a current item that is not
    // selected.
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void TListBox::SetItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        setCurrentRow(index);
    } else {
        // Both are reset: the selection that ItemIndex reads and the current row from which the
        // arrow keys move.
        clearSelection();
        setCurrentRow(-1);
    }
}

void TListBox::SetItemHeight(int height)
{
    setUniformItemSizes(true);
    // A Qt view does not own its delegate; the list is made its parent so that it is deleted with
    // the list.
    setItemDelegate(new FixedHeightDelegate(height, this));
}

void TListBox::AddItemStep(const std::string& caption, const vcl::RowSteps::Step& step, Qt::Key key)
{
    vcl::RowSteps::Of(*this).Add(caption, step, key);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    Control<QListWidget>::mouseDoubleClickEvent(event);
    // Fired here rather than from Qt's doubleClicked signal, which needs an item under the
    // pointer.
    if (event->button() == Qt::LeftButton)
        vcl::Fire(OnDblClick, this);
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    // Enter is consumed here; its auto-repeats go to the base class without firing again.
    if (vcl::IsEnterKey(*event) && !event->isAutoRepeat())
        vcl::Fire(OnDblClick, this);
    else
        Control<QListWidget>::keyPressEvent(event);
}

// ---- TComboBox

TComboBox::TComboBox(QWidget* parent) : Control<QComboBox>(parent)
{
    setEditable(false);
}

void TComboBox::AddItem(const std::string& text)
{
    addItem(QString::fromStdString(text));
}

std::string TComboBox::Text() const
{
    return currentText().toStdString();
}

void TComboBox::SetItemHeight(int height)
{
    setItemDelegate(new FixedHeightDelegate(height, this));
}

// ---- TEdit

TEdit::TEdit(QWidget* parent) : Control<QLineEdit>(parent)
{
    // QLineEdit otherwise stops at 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(const std::string& text)
{
    setText(QString::fromStdString(text));
}

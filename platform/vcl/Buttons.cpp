/*
 * Draws a flat button from its caption, glyph, hover and pressed state, and passes clicks on to a
 * handler. The setters only store a value and ask for a repaint; paintEvent works out the whole
 * layout afresh each time. Mouse, Space and Enter all end in Qt's clicked signal, which runs
 * OnClick under the exception guard, while Click() calls the handler directly.
 */
#include "platform/vcl/Buttons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>


TSpeedButton::TSpeedButton(QWidget* parent) : GraphicControl<QAbstractButton>(parent)
{
    vcl::MakeTabStop(this);
    // OnClick is read when the click comes, so it may be bound or replaced after construction.
    connect(this, &QAbstractButton::clicked, this, [this] { vcl::Fire(OnClick, this); });
}

void TSpeedButton::SetCaption(const std::string& caption)
{
    setText(QString::fromStdString(caption));
    NameAfterCaption();
}

void TSpeedButton::NameAfterCaption()
{
    // A caption of blanks alone counts as empty here, so the hint is announced instead.
    const QString caption = text().trimmed();
    setAccessibleName(caption.isEmpty() ? toolTip() : caption);
}

bool TSpeedButton::event(QEvent* event)
{
    // Qt has stored the new hint before it sends this event, so a hint set after the caption still
    // reaches the name.
    if (event->type() == QEvent::ToolTipChange)
        NameAfterCaption();
    return GraphicControl<QAbstractButton>::event(event);
}

void TSpeedButton::keyPressEvent(QKeyEvent* event)
{
    // A held Enter clicks once; its repeats go to the base class, as does Space.
    if (vcl::IsEnterKey(*event) && !event->isAutoRepeat())
        click();
    else
        GraphicControl<QAbstractButton>::keyPressEvent(event);
}

std::string TSpeedButton::Caption() const
{
    return text().toStdString();
}

void TSpeedButton::LoadGlyph(const std::string& path)
{
    // LoadPicture throws before the assignment, so a failed load leaves the old glyph in place.
    glyph_ = vcl::LoadPicture(path);
    update();
}

void TSpeedButton::SetLayout(TButtonLayout layout)
{
    layout_ = layout;
    update();
}

void TSpeedButton::SetMargin(int margin)
{
    margin_ = margin;
    update();
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

void TSpeedButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    GraphicControl<QAbstractButton>::enterEvent(event);
}

void TSpeedButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    GraphicControl<QAbstractButton>::leaveEvent(event);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect();
    if (isEnabled() && (isDown() || hovered_))
        vcl::DrawEdge(painter, area, isDown() ? vcl::Edge::Sunken : vcl::Edge::Raised);

    const QString caption = text();
    const int textWidth = fontMetrics().horizontalAdvance(caption);
    const int glyphWidth = glyph_.isNull() ? 0 : glyph_.width();
    const int gap = glyph_.isNull() || caption.isEmpty() ? 0 : kSpacing;
    int glyphLeft = 0;
    QRect textRect = area;
    if (!glyph_.isNull()) {
        if (margin_ < 0) {
            // With width 100, glyph 16, gap 4 and text 40, start is 20: a left glyph sits at 20
            // and the text at 40; with the glyph on the right the text sits at 20 and the glyph at
            // 64.
            const int start = (area.width() - glyphWidth - gap - textWidth) / 2;
            const bool glyphFirst = layout_ == blGlyphLeft;
            glyphLeft = glyphFirst ? start : start + textWidth + gap;
            const int textLeft = glyphFirst ? start + glyphWidth + gap : start;
            textRect = QRect(textLeft, 0, textWidth, area.height());
        } else if (layout_ == blGlyphLeft) {
            glyphLeft = margin_;
            textRect.setLeft(glyphLeft + glyphWidth + gap);
        } else {
            glyphLeft = area.width() - margin_ - glyphWidth;
            // QRect's right edge is inclusive, hence the extra 1: width 100, margin 5 and glyph 16
            // put the glyph at 79 and end the text at 74, leaving 4 free pixels.
            textRect.setRight(glyphLeft - gap - 1);
        }
    }
    const QPoint pressShift = isDown() ? QPoint(1, 1) : QPoint(0, 0);

    if (!glyph_.isNull()) {
        const QPoint glyphPlace = QPoint(glyphLeft, (area.height() - glyph_.height()) / 2) + pressShift;
        if (isEnabled()) {
            painter.drawImage(glyphPlace, glyph_);
        } else {
            QStyleOption option;
            option.initFrom(this);
            painter.drawPixmap(glyphPlace, style()->generatedIconPixmap(QIcon::Disabled, QPixmap::fromImage(glyph_), &option));
        }
    }

    // Shifted before the focus mark is measured, so the mark moves with the pressed caption.
    textRect.translate(pressShift);
    if (vcl::ShowsFocusMark(*this))
        vcl::DrawFocusMark(painter, FocusMarkAround(painter.boundingRect(textRect, Qt::AlignCenter, caption)),
                           palette().color(QPalette::ButtonText));
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(textRect, Qt::AlignCenter, caption);
    } else {
        // The classic disabled caption: engraved grey with a white highlight.
        painter.setPen(QColor(255, 255, 255));
        // The highlight goes first so that the grey text covers it where they overlap.
        painter.drawText(textRect.translated(1, 1), Qt::AlignCenter, caption);
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(textRect, Qt::AlignCenter, caption);
    }
}

// Round the caption with a pixel to spare, inside the button; round the whole button when it
// shows only a glyph.
QRect TSpeedButton::FocusMarkAround(const QRect& textRect) const
{
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    if (text().isEmpty())
        return inside;
    return textRect.adjusted(-2, -1, 2, 1).intersected(inside);
}

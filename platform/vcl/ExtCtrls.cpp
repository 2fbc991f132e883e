/*
 * Paints a filled shape, a sunken bevel, a captioned panel and a picture, each from fields its
 * setters store before asking for a repaint. A self-sizing panel learns of changes in its children
 * by two routes, the ChildGeometryChanged call made by SetBounds and an event filter on each child
 * widget, and both end in FitToChildren. The image keeps the picture as given beside the copy it
 * shows, so transparency can be switched either way.
 */
#include "platform/vcl/ExtCtrls.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

// ---- TShape

TShape::TShape(QWidget* parent) : GraphicControl<QWidget>(parent)
{
    // Clicks pass through to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetBrushColor(const TColor& color)
{
    brush_ = color;
    update();
}

void TShape::SetPenColor(const TColor& color)
{
    pen_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect outline = rect();
    const QRect inside = outline.adjusted(1, 1, -1, -1);
    painter.fillRect(outline, pen_.ToQColor());
    // A shape 2 pixels or less in width or height has no inside and shows only the pen colour.
    if (inside.isValid())
        painter.fillRect(inside, brush_.ToQColor());
}

// ---- TBevel

TBevel::TBevel(QWidget* parent) : GraphicControl<QWidget>(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    vcl::DrawEdge(painter, rect(), vcl::Edge::Sunken);
}

// ---- TPanel

TPanel::TPanel(QWidget* parent) : Control<QWidget>(parent)
{
    SetColor(clBtnFace);
    SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const std::string& caption)
{
    caption_ = caption;
    update();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    alignment_ = alignment;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    bevel_ = bevel;
    const int width = bevel == bvRaised ? 1 : 0;
    // The margin keeps docked children and the caption off the edge. Docked children are laid out
    // in the new contents area before the panel measures them.
    setContentsMargins(width, width, width, width);
    vcl::GeometryChanged(this);
    if (autoSize_)
        FitToChildren();
    update();
}

void TPanel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_)
        FitToChildren();
}

void TPanel::ChildGeometryChanged()
{
    if (autoSize_)
        FitToChildren();
}

void TPanel::FitToChildren()
{
    QRect extent;
    for (QObject* child : children()) {
        const auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            extent |= widget->geometry();
    }
    // With no visible child the panel keeps its size instead of collapsing.
    if (extent.isNull())
        return;
    const QMargins margins = contentsMargins();
    // The place stays and only the size changes. Children reaching right to 89 and down to 49,
    // with margins of 1, give 91x51; free space left of and above them is kept.
    SetBounds(x(), y(), extent.right() + 1 + margins.right(), extent.bottom() + 1 + margins.bottom());
}

void TPanel::childEvent(QChildEvent* event)
{
    Control<QWidget>::childEvent(event);
    // The child may still be under construction, so only its widget flag is asked and no cast is
    // made.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool TPanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // A child moved to another parent keeps this filter, so its events are ignored here.
        if (autoSize_ && watched->parent() == this)
            FitToChildren();
        break;
    default:
        break;
    }
    return false;
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (bevel_ == bvRaised)
        vcl::DrawEdge(painter, rect(), vcl::Edge::Raised);
    if (caption_.empty())
        return;
    // Indexed by alignment_, so the entries must keep the order of TAlignment's values.
    static constexpr Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), horizontal[alignment_] | Qt::AlignVCenter, QString::fromStdString(caption_));
}

// ---- TImage

TImage::TImage(QWidget* parent) : GraphicControl<QWidget>(parent)
{
}

void TImage::LoadFromFile(const std::string& path)
{
    SetPicture(vcl::LoadPicture(path));
}

void TImage::SetPicture(const QImage& picture)
{
    picture_ = picture;
    // Must precede the repaint, since paintEvent draws only shown_.
    PrepareShownPicture();
    if (autoSize_ && !picture_.isNull())
        SetBounds(x(), y(), picture_.width(), picture_.height());
    update();
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    update();
}

void TImage::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    PrepareShownPicture();
    update();
}

void TImage::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_ && !picture_.isNull())
        SetBounds(x(), y(), picture_.width(), picture_.height());
}

void TImage::PrepareShownPicture()
{
    // A picture with its own alpha channel is shown as it is, without a key colour.
    if (!transparent_ || picture_.isNull() || picture_.hasAlphaChannel()) {
        shown_ = picture_;
        return;
    }
    // The loop below needs 32-bit pixels with alpha, which this format guarantees.
    shown_ = picture_.convertToFormat(QImage::Format_ARGB32);
    // The bottom left pixel gives the transparent colour. Matching is exact and covers the whole
    // picture: with a white corner, white areas inside vanish too, while a pixel of 254, 255, 255
    // stays.
    const QRgb key = shown_.pixel(0, shown_.height() - 1);
    for (int y = 0; y < shown_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
        for (int x = 0; x < shown_.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
}

void TImage::paintEvent(QPaintEvent*)
{
    if (shown_.isNull())
        return;
    QPainter painter(this);
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), shown_);
    } else {
        painter.drawImage(QPoint(0, 0), shown_);
    }
}

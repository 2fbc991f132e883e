/*
 * Supplies what the controls share: docking, colours and fonts, edges, focus marks and stacking
 * order. Docking rests on one DockManager per parent widget, created when a child is first docked
 * and found again by its object name. It lays out again when event filters report a change or when
 * GeometryChanged calls it directly. The colour and font functions add to a palette and font kept
 * by the caller, then hand the result to the widget, so successive settings accumulate.
 */
#include "platform/vcl/Controls.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <vector>

#include "platform/rtl/SysUtils.h"

QColor TColor::ToQColor() const
{
    // A role wins over rgb_, which is just 0 for a desktop colour.
    return role_ ? QGuiApplication::palette().color(*role_) : QColor(rgb_);
}

namespace vcl {
namespace {

const char* const kDockManagerName = "vcl-dock-manager";
// Marks a widget as drawn, so that StackAsGraphic can tell it from windowed siblings.
const char* const kGraphicProperty = "vclGraphic";

// The rectangle that is still free while docked controls are laid out; right and bottom are
// exclusive.
struct FreeArea {
    int left, top, right, bottom;
    // Clamped because docked controls may need more than the parent has: left 90 and right 70 give
    // width 0, not -20.
    int Width() const { return std::max(0, right - left); }
    int Height() const { return std::max(0, bottom - top); }
};

// Lays out the docked children of one widget. It lives as a child of that widget.
class DockManager : public QObject {
public:
    explicit DockManager(QWidget* host) : QObject(host), host_(host)
    {
        setObjectName(kDockManagerName);
        host->installEventFilter(this);
    }

    static DockManager* Of(const QWidget* host)
    {
        if (!host)
            return nullptr;
        // The cast relies on no other direct child of the host bearing this name.
        return static_cast<DockManager*>(
            host->findChild<QObject*>(kDockManagerName, Qt::FindDirectChildrenOnly));
    }

    static DockManager& For(QWidget* host)
    {
        DockManager* manager = Of(host);
        // The new manager is a child of the host, which deletes it.
        return manager ? *manager : *new DockManager(host);
    }

    void Set(QWidget* widget, TAlign align)
    {
        // Removing first keeps one entry per widget; docking again moves it to the end of its
        // group. With alNone the widget keeps its present place and the others close up.
        Remove(widget);
        if (align != alNone) {
            docked_.push_back({widget, align});
            widget->installEventFilter(this);
        }
        Relayout();
    }

    TAlign AlignOf(const QWidget* widget) const
    {
        for (const auto& entry : docked_)
            if (entry.widget == widget)
                return entry.align;
        return alNone;
    }

    void Relayout()
    {
        // Place resizes widgets this manager is filtering, and their resize events lead straight
        // back here; the flag stops that recursion.
        if (busy_)
            return;
        busy_ = true;
        // A destroyed widget leaves a null QPointer, which must go before the loops below
        // dereference the entries.
        std::erase_if(docked_, [](const Entry& entry) { return entry.widget.isNull(); });
        const QRect contents = host_->contentsRect();
        // QRect's right and bottom are inclusive, so 1 is added: a host 200 wide without margins
        // gives right() 199 and a free edge at 200.
        FreeArea area{contents.left(), contents.top(), contents.right() + 1, contents.bottom() + 1};
        // Each pass takes its strip from what earlier passes left. In a 200x100 host, a top
        // control 20 high and a left one 50 wide leave the client 150x80 at (50, 20), whatever
        // order they were docked in.
        for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient})
            for (const auto& entry : docked_)
                if (entry.align == pass && !entry.widget->isHidden())
                    Place(*entry.widget, pass, area);
        busy_ = false;
        // Docked widgets may have docked children of their own, and a hidden widget gets no resize
        // event yet, so their managers are run explicitly.
        for (const auto& entry : docked_)
            if (DockManager* inner = Of(entry.widget))
                inner->Relayout();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        // These two follow a child's own show and hide calls even while the parent is hidden,
        // matching the isHidden() test in Relayout.
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            Relayout();
            break;
        default:
            break;
        }
        return false;
    }

private:
    struct Entry {
        QPointer<QWidget> widget;
        TAlign align;
    };

    void Remove(QWidget* widget)
    {
        const auto removed = std::erase_if(docked_, [widget](const Entry& entry) { return entry.widget == widget; });
        if (removed)
            widget->removeEventFilter(this);
    }

    static void Place(QWidget& widget, TAlign align, FreeArea& area)
    {
        switch (align) {
        case alTop:
            widget.setGeometry(area.left, area.top, area.Width(), widget.height());
            area.top += widget.height();
            break;
        case alBottom:
            // The free edge moves first because it becomes the widget's top: bottom 100 less
            // height 20 puts it at 80.
            area.bottom -= widget.height();
            widget.setGeometry(area.left, area.bottom, area.Width(), widget.height());
            break;
        case alLeft:
            widget.setGeometry(area.left, area.top, widget.width(), area.Height());
            area.left += widget.width();
            break;
        case alRight:
            area.right -= widget.width();
            widget.setGeometry(area.right, area.top, widget.width(), area.Height());
            break;
        case alClient:
            // The area is not reduced, so several client controls share the same rectangle.
            widget.setGeometry(area.left, area.top, area.Width(), area.Height());
            break;
        case alNone:
            break;
        }
    }

    QWidget* host_;
    std::vector<Entry> docked_;
    bool busy_ = false;
};

} // namespace

void SetAlign(QWidget* widget, TAlign align)
{
    QWidget* parent = widget->parentWidget();
    if (!parent)
        return;
    // Undocking must not create a manager where nothing was ever docked.
    if (align == alNone && !DockManager::Of(parent))
        return;
    DockManager::For(parent).Set(widget, align);
}

void GeometryChanged(QWidget* widget)
{
    if (QWidget* parent = widget->parentWidget()) {
        // Only a docked widget affects its siblings' layout, so moving a free one costs the parent
        // no new layout.
        if (DockManager* manager = DockManager::Of(parent); manager && manager->AlignOf(widget) != alNone)
            manager->Relayout();
        if (auto* listener = dynamic_cast<ChildGeometryListener*>(parent))
            listener->ChildGeometryChanged();
    }
    // The widget's own children come last, since the steps above may have changed its size.
    if (DockManager* manager = DockManager::Of(widget))
        manager->Relayout();
}

void DrawEdge(QPainter& painter, const QRect& rect, Edge edge)
{
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);
    painter.setPen(edge == Edge::Raised ? light : dark);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // These lines come second, so the top right and bottom left corner pixels take their colour.
    painter.setPen(edge == Edge::Raised ? dark : light);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

QImage LoadPicture(const std::string& path)
{
    QImage picture;
    if (!picture.load(QString::fromStdString(path)))
        throw Exception("Не удаётся загрузить картинку \"" + path + "\"");
    return picture;
}

void SetAccessibleName(QWidget* widget, const std::string& name)
{
    widget->setAccessibleName(QString::fromStdString(name));
}

void MakeTabStop(QWidget* widget)
{
    widget->setFocusPolicy(Qt::TabFocus);
}

void SetTabOrder(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        // Chained in pairs from the front: A, B, C links A to B, then B to C. A list of one
        // changes nothing.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

bool IsEnterKey(const QKeyEvent& event)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool ShowsFocusMark(const QWidget& widget)
{
    // Qt keeps this attribute on the top-level window, not on the control.
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color)
{
    painter.save();
    painter.setPen(QPen(color, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A 1-pixel pen draws one pixel beyond the rectangle's width and height, so both are reduced
    // by 1.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

void RegisterFontSubstitutes()
{
    const QStringList fallbacks{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    for (const char* family : {"MS Sans Serif", "Tahoma", "Arial"})
        QFont::insertSubstitutions(QString::fromLatin1(family), fallbacks);
}

void ApplyColor(QWidget* widget, QPalette& explicitPalette, const TColor& color, ColorTarget target)
{
    // A desktop colour becomes a fixed value here; a later palette change shows only when the
    // colour is applied again.
    const QColor value = color.ToQColor();
    switch (target) {
    case ColorTarget::Face:
        explicitPalette.setColor(QPalette::Window, value);
        // Without this a child widget leaves its background unpainted and the parent shows
        // through.
        widget->setAutoFillBackground(true);
        break;
    case ColorTarget::ComboBox:
        explicitPalette.setColor(QPalette::Button, value);
        explicitPalette.setColor(QPalette::Base, value);
        break;
    case ColorTarget::TextField:
        explicitPalette.setColor(QPalette::Base, value);
        break;
    }
    widget->setPalette(explicitPalette);
}

void ApplyFont(QWidget* widget, QFont& explicitFont, QPalette& explicitPalette, const TFont& font)
{
    // An absent value leaves the earlier setting alone: a height followed by a font giving only
    // Bold keeps the height.
    if (font.Name)
        explicitFont.setFamily(QString::fromStdString(*font.Name));
    if (font.Height)
        explicitFont.setPixelSize(*font.Height);
    if (font.Bold)
        explicitFont.setBold(*font.Bold);
    if (font.Underline)
        explicitFont.setUnderline(*font.Underline);
    widget->setFont(explicitFont);
    if (font.Color) {
        const QColor value = font.Color->ToQColor();
        // Different controls take their text colour from different roles: panels use WindowText,
        // speed buttons ButtonText.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            explicitPalette.setColor(role, value);
        widget->setPalette(explicitPalette);
    }
}

void StackAsGraphic(QWidget* widget)
{
    widget->setProperty(kGraphicProperty, true);
    QWidget* parent = widget->parentWidget();
    if (!parent)
        return;
    // Qt keeps child widgets in stacking order, lowest first, so the first unmarked sibling is the
    // lowest windowed one. With label A, panel P, field F and new label B, B goes under P, giving
    // A, B, P, F. The loop must end there, as stackUnder reorders the list being walked.
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling && sibling != widget && !sibling->isWindow() && !sibling->property(kGraphicProperty).toBool()) {
            widget->stackUnder(sibling);
            return;
        }
    }
}

} // namespace vcl

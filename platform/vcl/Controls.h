#pragma once
// What every control of the windows shares on top of its Qt class: places set the designer's
// way, docking to an edge of the parent, colours and fonts as the designs give them, a hint, and
// what keyboard users and screen readers need.
//
// Place and size controls with SetBounds (or SetLeft, SetWidth, ...) rather than Qt's
// setGeometry: docking and self-sizing panels then follow at once, also while the window is
// still hidden (Qt tells a hidden widget of its new size only when it is shown).

#include <QAbstractScrollArea>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>

class QKeyEvent;

// A colour as the designs give it: an RGB value, or one of the desktop's own colours, which is
// looked up in the application's palette when the colour is applied.
class TColor {
public:
    constexpr TColor(int red, int green, int blue) : rgb_(qRgb(red, green, blue)) {}
    static constexpr TColor System(QPalette::ColorRole role) { return TColor(role); }

    QColor ToQColor() const;
    bool operator==(const TColor& other) const { return ToQColor() == other.ToQColor(); }

private:
    constexpr explicit TColor(QPalette::ColorRole role) : rgb_(0), role_(role) {}

    QRgb rgb_;
    std::optional<QPalette::ColorRole> role_;
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clWhite{255, 255, 255};
inline constexpr TColor clMaroon{128, 0, 0};
inline constexpr TColor clGreen{0, 128, 0};
inline constexpr TColor clNavy{0, 0, 128};
inline constexpr TColor clTeal{0, 128, 128};
inline constexpr TColor clRed{255, 0, 0};
inline constexpr TColor clBlue{0, 0, 255};
inline constexpr TColor clSkyBlue{166, 202, 240};
inline constexpr TColor clBtnFace = TColor::System(QPalette::Button);
inline constexpr TColor clWindow = TColor::System(QPalette::Base);

// A font as the designs give it. Only what is given is set; the rest comes from the parent
// control, as in the designs (a bold panel makes its labels bold unless they say otherwise).
// "MS Sans Serif", "Tahoma" and "Arial" stand for the desktop's sans-serif font; 8 points of
// those designs are 11 pixels.
struct TFont {
    std::optional<std::string> Name = {};
    std::optional<int> Height = {};  // in pixels
    std::optional<bool> Bold = {};
    std::optional<bool> Underline = {};
    std::optional<TColor> Color = {};
};

// Docking to an edge of the parent. The parent lays its docked controls out in the classic
// order: top, bottom, left, right, then client fills what is left, each group in the order the
// controls were docked; it does so again whenever it or a docked control changes size.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

namespace vcl {

// Docks any widget, also one of a plain Qt class, to an edge of its parent.
void SetAlign(QWidget* widget, TAlign align);

// Lays out again what depends on the widget's place and size: its docked children, its parent's
// docked controls, a parent panel that sizes itself to its children.
void GeometryChanged(QWidget* widget);

// A parent that wants to hear when a child's place or size changed through SetBounds.
class ChildGeometryListener {
public:
    virtual void ChildGeometryChanged() = 0;

protected:
    ~ChildGeometryListener() = default;
};

// The classic 1-pixel 3-D edge: light above and left, dark below and right when raised.
enum class Edge { Raised, Sunken };
void DrawEdge(QPainter& painter, const QRect& rect, Edge edge);

// Reads a picture file; raises Exception naming the file when it holds no picture.
QImage LoadPicture(const std::string& path);

// Lets the designs' fonts fall back on Liberation Sans, then DejaVu Sans.
void RegisterFontSubstitutes();

// What a screen reader announces for the control. Buttons and labels are announced by their
// captions without it; fields, lists, the grid and the document views need one. A field with
// its caption beside it may instead be that label's buddy (QLabel::setBuddy): a drop-down list
// needs that, since screen readers on this desktop announce it by its choice and tell what it
// is from the label.
void SetAccessibleName(QWidget* widget, const std::string& name);

// Makes a control that acts on a click a Tab stop that a click with the mouse does not take the
// focus to, so the focus stays in a field. Speed buttons are made so; a link is made so with
// this. Focused, either is pressed by Enter or Space and shows the focus mark.
void MakeTabStop(QWidget* widget);
bool IsEnterKey(const QKeyEvent& event);

// Tab goes from each control to the next in `order`; without it, in the order they were made.
// Only Tab stops take part, so make a link one first.
void SetTabOrder(std::initializer_list<QWidget*> order);

// The focus mark shows only once the focus in the window has been moved by the keyboard, so a
// window looks as designed until the person uses Tab.
bool ShowsFocusMark(const QWidget& widget);
// The classic dotted frame, drawn just inside `rect`.
void DrawFocusMark(QPainter& painter, const QRect& rect, const QColor& color);

// Which palette roles a control's colour goes to.
enum class ColorTarget {
    Face,       // the background, filled
    TextField,  // the face behind the text of a field, list or grid
    ComboBox,   // the face of a drop-down list, closed and open
};

void ApplyColor(QWidget* widget, QPalette& explicitPalette, const TColor& color, ColorTarget target);
void ApplyFont(QWidget* widget, QFont& explicitFont, QPalette& explicitPalette, const TFont& font);

// The designer's side of a control of Qt class QtBase.
template <class QtBase>
class Control : public QtBase {
    static_assert(std::is_base_of_v<QWidget, QtBase>);

public:
    using QtBase::QtBase;

    void SetBounds(int left, int top, int width, int height)
    {
        this->setGeometry(left, top, width, height);
        GeometryChanged(this);
    }
    void SetLeft(int left) { SetBounds(left, this->y(), this->width(), this->height()); }
    void SetTop(int top) { SetBounds(this->x(), top, this->width(), this->height()); }
    void SetWidth(int width) { SetBounds(this->x(), this->y(), width, this->height()); }
    void SetHeight(int height) { SetBounds(this->x(), this->y(), this->width(), height); }

    void SetAlign(TAlign align) { vcl::SetAlign(this, align); }

    // The background; for a text field, list or grid the colour behind its text.
    void SetColor(const TColor& color) { ApplyColor(this, explicitPalette_, color, ColorTargetOf()); }
    void SetFont(const TFont& font) { ApplyFont(this, explicitFont_, explicitPalette_, font); }
    // Shown as a tooltip.
    void SetHint(const std::string& hint) { this->setToolTip(QString::fromStdString(hint)); }

private:
    static constexpr ColorTarget ColorTargetOf()
    {
        if constexpr (std::is_base_of_v<QComboBox, QtBase>)
            return ColorTarget::ComboBox;
        else if constexpr (std::is_base_of_v<QAbstractScrollArea, QtBase> || std::is_base_of_v<QLineEdit, QtBase>)
            return ColorTarget::TextField;
        else
            return ColorTarget::Face;
    }

    // What the design set explicitly, so that a later setting adds to it and the rest is still
    // inherited from the parent.
    QFont explicitFont_;
    QPalette explicitPalette_;
};

// A control that the designs draw on its parent's face (label, image, shape, bevel, speed
// button): it lies under every windowed sibling (panels, fields, lists), whatever the order in
// which they were made, and over the drawn siblings made before it. Shadow labels therefore lie
// under the button panels they shade.
void StackAsGraphic(QWidget* widget);

template <class QtBase>
class GraphicControl : public Control<QtBase> {
public:
    explicit GraphicControl(QWidget* parent) : Control<QtBase>(parent) { StackAsGraphic(this); }
};

} // namespace vcl

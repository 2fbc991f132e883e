#pragma once
// The flat speed button: a caption and a glyph on the left or the right, drawn on its parent's
// face; a raised edge shows under the mouse, a sunken one while it is pressed.
//
// A keyboard reaches it with Tab (a click with the mouse leaves the focus where it was), Space
// or Enter press it, and a dotted frame round its caption marks it while it has the focus. A
// window whose field must keep the focus turns that off with setFocusPolicy(Qt::NoFocus).
// Screen readers announce it by its caption without the blanks that place it (" Выход" as
// "Выход"), a button that shows only a glyph by its hint.

#include <QAbstractButton>
#include <QImage>

#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Events.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight };

class TSpeedButton : public vcl::GraphicControl<QAbstractButton> {
public:
    explicit TSpeedButton(QWidget* parent);

    // A click with the mouse (or Click()).
    TNotifyEvent OnClick;

    void SetCaption(const std::string& caption);
    std::string Caption() const;
    // Raises Exception naming the file when it holds no picture.
    void LoadGlyph(const std::string& path);
    void SetLayout(TButtonLayout layout);
    // The glyph's distance from its edge; the caption is centred in the rest. With -1, the
    // default, glyph and caption are centred together.
    void SetMargin(int margin);
    // Runs OnClick as a click does, from inside another handler (whatever it throws goes on to
    // that handler's caller).
    void Click();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static constexpr int kSpacing = 4;  // between glyph and caption

    void NameAfterCaption();
    QRect FocusMarkAround(const QRect& textRect) const;

    QImage glyph_;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    bool hovered_ = false;
};

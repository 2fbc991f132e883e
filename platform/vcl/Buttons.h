#pragma once
// The flat speed button: a caption and a glyph on the left or the right, drawn on its parent's
// face; a raised edge shows under the mouse, a sunken one while it is pressed. It takes no
// keyboard focus.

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
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static constexpr int kSpacing = 4;  // between glyph and caption

    QImage glyph_;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    bool hovered_ = false;
};

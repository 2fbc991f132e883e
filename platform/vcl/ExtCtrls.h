#pragma once
// Shapes, bevels, panels and images, which Qt has no class for.

#include <QImage>
#include <QWidget>

#include <string>

#include "platform/vcl/Controls.h"

// A filled rectangle with a 1-pixel outline of the pen's colour.
class TShape : public vcl::GraphicControl<QWidget> {
public:
    explicit TShape(QWidget* parent);

    void SetBrushColor(const TColor& color);
    TColor BrushColor() const { return brush_; }
    void SetPenColor(const TColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor brush_ = clWhite;
    TColor pen_ = clBlack;
};

// A lowered box frame.
class TBevel : public vcl::GraphicControl<QWidget> {
public:
    explicit TBevel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

enum TAlignment { taLeftJustify, taCenter, taRightJustify };
enum TBevelCut { bvNone, bvRaised };

// A panel: the button face colour and a raised 1-pixel bevel unless told otherwise, a caption
// in its middle. Docked children fill it inside the bevel.
class TPanel : public vcl::Control<QWidget>, public vcl::ChildGeometryListener {
public:
    explicit TPanel(QWidget* parent);

    void SetCaption(const std::string& caption);
    std::string Caption() const { return caption_; }
    void SetAlignment(TAlignment alignment);
    void SetBevelOuter(TBevelCut bevel);
    // On: the panel takes the size of its children (its one button), inside its bevel, and
    // follows them when they change.
    void SetAutoSize(bool autoSize);

    void ChildGeometryChanged() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitToChildren();

    std::string caption_;
    TAlignment alignment_ = taCenter;
    TBevelCut bevel_ = bvRaised;
    bool autoSize_ = false;
};

// A picture. Without Stretch it shows at its own size from the top left corner; with Stretch
// it fills the control. A picture with an alpha channel always shows what lies behind it;
// Transparent also makes the colour of the bottom left pixel of a picture without one
// see-through.
class TImage : public vcl::GraphicControl<QWidget> {
public:
    explicit TImage(QWidget* parent);

    // Raises Exception naming the file when it holds no picture; the image keeps its picture.
    void LoadFromFile(const std::string& path);
    const QImage& Picture() const { return picture_; }
    // Takes a copy: a later change of the other image's picture does not show here.
    void SetPicture(const QImage& picture);
    void SetStretch(bool stretch);
    void SetTransparent(bool transparent);
    // On: the control takes the size of each picture it is given.
    void SetAutoSize(bool autoSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PrepareShownPicture();

    QImage picture_;
    QImage shown_;
    bool stretch_ = false;
    bool transparent_ = false;
    bool autoSize_ = false;
};

#include "app/Looks.h"

#include "app/Pictures.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

TFont DefaultFont()
{
    return TFont{.Name = "MS Sans Serif", .Height = 11};
}

void MakePanelButton(QWidget* parent, TPanel*& panel, TSpeedButton*& button, int left, int top,
                     int width, int height, const std::string& caption, const std::string& glyph,
                     TButtonLayout layout)
{
    panel = new TPanel(parent);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(clSkyBlue);
    panel->SetBounds(left, top, width, height);
    button = new TSpeedButton(panel);
    button->SetBounds(0, 0, width, height);
    button->SetCaption(caption);
    button->SetFont(TFont{.Bold = true, .Color = clDarkPurple});
    button->setCursor(Qt::PointingHandCursor);
    button->SetLayout(layout);
    button->SetMargin(2);
    LoadGlyph(button, glyph);
    panel->SetAutoSize(true);
}

TSpeedButton* MakeButton(QWidget* parent, int left, int top, int width, int height,
                         const std::string& caption)
{
    auto* button = new TSpeedButton(parent);
    button->SetBounds(left, top, width, height);
    button->SetCaption(caption);
    return button;
}

TLabel* MakeShadow(QWidget* parent, int left, int top, int width, int height)
{
    auto* shadow = new TLabel(parent);
    shadow->SetAutoSize(false);
    shadow->SetColor(clBlack);
    shadow->SetBounds(left, top, width, height);
    return shadow;
}

TLabel* MakeLabel(QWidget* parent, int left, int top, const std::string& caption, const TFont& font)
{
    auto* label = new TLabel(parent);
    label->SetFont(font);
    label->SetCaption(caption);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

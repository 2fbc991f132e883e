/*
 * Builds widgets in code and hands them back, either as a return value or through reference
 * parameters that overwrite the caller's pointers. A frame function comes first, since the column
 * it creates is the parent for the pass mark and the test buttons. MakeTestButtons in turn
 * combines MakeShadow and MakePanelButton. No state is kept here and no click handler is set, so
 * callers connect OnClick themselves.
 */
#include "app/Looks.h"

#include "app/Pictures.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RichEdit.h"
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
    // As a child of the panel, the button has bounds relative to it, hence 0, 0, and it moves and
    // hides with the panel.
    button = new TSpeedButton(panel);
    button->SetBounds(0, 0, width, height);
    button->SetCaption(caption);
    button->SetFont(TFont{.Bold = true, .Color = clDarkPurple});
    button->setCursor(Qt::PointingHandCursor);
    button->SetLayout(layout);
    button->SetMargin(2);
    // The file is read when the button first shows; a failed load is logged as a warning and does
    // not reach the caller.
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
    // Off before the bounds are set: with no caption, a label that fits its text would not keep
    // the given size.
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

void MakeTestWindowFrame(TForm* form, TPanel*& column, TPanel*& content, TPanel*& strip, TRichEdit*& rich)
{
    form->SetBorderStyle(bsSizeable);
    form->SetPosition(poScreenCenter);
    form->SetClientSize(708, 433);
    form->SetColor(clBtnFace);
    form->SetFont(DefaultFont());

    // The starting bounds already add up to the docked layout: 555 + 153 = 708 across, and the
    // strip ends at 1 + 128 = 129, where `rich` begins.
    column = new TPanel(form);
    column->SetBounds(555, 0, 153, 433);
    column->SetAlign(alRight);
    column->SetColor(clWhite);
    column->SetFont(TFont{.Bold = true});
    content = new TPanel(form);
    content->SetBounds(0, 0, 555, 433);
    content->SetAlign(alClient);
    strip = new TPanel(content);
    strip->SetBounds(1, 1, 553, 128);
    strip->SetAlign(alTop);
    strip->SetBevelOuter(bvNone);
    strip->SetColor(clWhite);
    rich = new TRichEdit(content);
    rich->setGeometry(1, 129, 553, 303);
    vcl::SetAlign(rich, alClient);
    vcl::SetAccessibleName(rich, "Инструкция к тесту");
}

void MakeColumnWindowFrame(TForm* form, int width, int height, int columnWidth, TPanel*& column, TPanel*& content)
{
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poMainFormCenter);
    form->SetClientSize(width, height);
    form->SetColor(clBtnFace);
    form->SetFont(DefaultFont());

    // Expects `columnWidth` below `width`: with 600 and 150 the column starts at 450 and the
    // content spans 0 to 450.
    column = new TPanel(form);
    column->SetBounds(width - columnWidth, 0, columnWidth, height);
    column->SetAlign(alRight);
    column->SetColor(clWhite);
    column->SetFont(TFont{.Bold = true});
    content = new TPanel(form);
    content->SetBounds(0, 0, width - columnWidth, height);
    content->SetAlign(alClient);
    content->SetColor(clWhite);
}

TImage* MakePassMark(TPanel* column, const QImage& notPassed)
{
    auto* mark = new TImage(column);
    mark->SetBounds(5, 7, 17, 17);
    mark->SetStretch(true);
    mark->SetTransparent(true);
    mark->SetPicture(notPassed);
    return mark;
}

// `b` is const, but its members are references, so the caller's pointers are still assigned
// through it.
void MakeTestButtons(TPanel* column, const TTestButtons& b)
{
    // Shadows are made before the panels because Qt stacks later siblings on top. The start shadow
    // ends at 134, 212 and its panel at 132, 209, which leaves 2 black pixels on the right and 3
    // below.
    b.startShadow = MakeShadow(column, 25, 190, 109, 22);
    b.historyShadow = MakeShadow(column, 26, 220, 109, 22);
    b.exitShadow = MakeShadow(column, 27, 259, 109, 21);
    MakePanelButton(column, b.startPanel, b.start, 23, 187, 109, 22, "Пройти тест", "glyph-start.png",
                    blGlyphRight);
    MakePanelButton(column, b.historyPanel, b.history, 24, 217, 109, 22, "История", "glyph-history.png",
                    blGlyphRight);
    MakePanelButton(column, b.exitPanel, b.exit, 25, 255, 109, 22, " Выход", "glyph-exit.png", blGlyphLeft);
}

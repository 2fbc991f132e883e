#pragma once
// Looks the windows share: the flat speed buttons on their sky-blue panels with a black shadow
// label under them, and the designs' fonts and colours.

#include <string>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"

class QImage;
class QWidget;
class TImage;
class TForm;
class TLabel;
class TPanel;
class TRichEdit;

inline constexpr TColor clDarkPurple{102, 0, 102};
inline constexpr TColor clPaleCyan{234, 255, 255};

// "MS Sans Serif", 8 points: the windows' default font.
TFont DefaultFont();

// A flat button of the given size on a sky-blue panel without bevel that sizes itself to it;
// bold dark purple caption, hand cursor, its glyph (from images/) 2 pixels from its edge.
void MakePanelButton(QWidget* parent, TPanel*& panel, TSpeedButton*& button, int left, int top,
                     int width, int height, const std::string& caption, const std::string& glyph,
                     TButtonLayout layout);

// A flat text button, without glyph, in the parent's font.
TSpeedButton* MakeButton(QWidget* parent, int left, int top, int width, int height,
                         const std::string& caption);

// A black label without text that shows as a panel's shadow.
TLabel* MakeShadow(QWidget* parent, int left, int top, int width, int height);

// A transparent label that takes the size of its caption.
TLabel* MakeLabel(QWidget* parent, int left, int top, const std::string& caption, const TFont& font);

// The layout of the test windows, the sit-up test's and the further tests' alike: a 708 × 433
// window with a white status column 153 wide docked right (`column`, its font bold), and beside
// it (`content`) a white strip 128 high for the three illustrations (`strip`) over the
// instructions (`rich`).
void MakeTestWindowFrame(TForm* form, TPanel*& column, TPanel*& content, TPanel*& strip, TRichEdit*& rich);

// The layout of the advice's windows (the recommendations, everyone's results): a dialog of
// `width` × `height` on the button face, with a white column `columnWidth` wide docked right
// (`column`, its font bold) and the white rest beside it (`content`).
void MakeColumnWindowFrame(TForm* form, int width, int height, int columnWidth, TPanel*& column, TPanel*& content);

// The pass mark at the head of the status column, showing "not passed" until told otherwise.
TImage* MakePassMark(TPanel* column, const QImage& notPassed);

// The status column's three buttons with their shadows: "Пройти тест", "История" and " Выход".
struct TTestButtons {
    TLabel*& startShadow;
    TPanel*& startPanel;
    TSpeedButton*& start;
    TLabel*& historyShadow;
    TPanel*& historyPanel;
    TSpeedButton*& history;
    TLabel*& exitShadow;
    TPanel*& exitPanel;
    TSpeedButton*& exit;
};
void MakeTestButtons(TPanel* column, const TTestButtons& buttons);

#pragma once
// Looks the windows share: the flat speed buttons on their sky-blue panels with a black shadow
// label under them, and the designs' fonts and colours.

#include <string>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"

class QWidget;
class TLabel;
class TPanel;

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

#pragma once
// The windows' pictures, found in images/ beside the executable. A picture that is missing from
// the installation leaves its control empty (and says so on stderr) rather than stopping the
// window that shows it.
//
// Most windows are made at the start but shown much later, if ever, and decoding their pictures
// was most of their making: a picture is decoded when its control first shows, unless it shows
// already. One that code reads from its control (to copy it elsewhere) is loaded at once.

#include <string>

class TImage;
class TSpeedButton;

// Where the installation keeps the picture of that name.
std::string PicturePath(const std::string& name);

void LoadPicture(TImage* image, const std::string& name);
void LoadPictureNow(TImage* image, const std::string& name);
void LoadGlyph(TSpeedButton* button, const std::string& name);

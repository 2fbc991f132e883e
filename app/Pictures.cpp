#include "app/Pictures.h"

#include <QtGlobal>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

template <class Load>
void LoadOrWarn(Load&& load)
{
    try {
        load();
    } catch (const Exception& error) {
        qWarning("%s", error.Message().c_str());
    }
}

} // namespace

std::string PicturePath(const std::string& name)
{
    return ExeFolder() + "images/" + name;
}

void LoadPicture(TImage* image, const std::string& name)
{
    LoadOrWarn([&] { image->LoadFromFile(PicturePath(name)); });
}

void LoadGlyph(TSpeedButton* button, const std::string& name)
{
    LoadOrWarn([&] { button->LoadGlyph(PicturePath(name)); });
}

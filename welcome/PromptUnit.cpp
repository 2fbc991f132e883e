/*
 * Greets the chosen user by name above a page shown in a browser control. FormShow takes the name
 * and sex from Main at each showing, so the user must be chosen before this window opens.
 */
#include "welcome/PromptUnit.h"

#include "app/Looks.h"
#include "app/MainUnit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win32/Windows.h"

TPrompt* Prompt = nullptr;

namespace {

constexpr TColor kPaleBlue{168, 222, 255};

} // namespace

TPrompt::TPrompt()
{
    SetCaption("Давайте знакомиться");
    SetBorderStyle(bsToolWindow);
    SetPosition(poScreenCenter);
    SetClientSize(640, 450);
    SetColor(clBtnFace);

    const TFont arial{.Name = "Arial", .Height = 13, .Bold = true, .Color = clGreen};
    HiPanel = new TPanel(this);
    HiPanel->SetBounds(0, 0, 640, 25);
    HiPanel->SetAlign(alTop);
    HiPanel->SetBevelOuter(bvNone);
    HiPanel->SetColor(kPaleBlue);
    HiPanel->SetFont(arial);
    HiPanel->SetCaption("Здравствуйте!");

    // Made before the button, so that Tab reads the page before going on.
    brw = new TCppWebBrowser(this);
    // The heights 25 + 400 + 25 fill the 450 of the window; with alClient the page takes what the
    // two bars leave.
    brw->SetBounds(0, 25, 640, 400);
    brw->SetAlign(alClient);
    vcl::SetAccessibleName(brw, "Приветствие");

    Panel1 = new TPanel(this);
    Panel1->SetBounds(0, 425, 640, 25);
    Panel1->SetAlign(alBottom);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetColor(kPaleBlue);
    Panel1->SetFont(arial);
    SpeedButton1 = MakeButton(Panel1, 502, 4, 136, 17, "Продолжить >>");
    SpeedButton1->SetFont(TFont{.Name = "Arial", .Height = 13, .Bold = true, .Color = clNavy});
    SpeedButton1->OnClick = vcl::Bind(this, &TPrompt::SpeedButton1Click);
    // Escape does the same as going on, as the window offers no other choice.
    EscapeButton = SpeedButton1;

    OnShow = vcl::Bind(this, &TPrompt::FormShow);
}

void TPrompt::FormShow(QObject*)
{
    HiPanel->SetCaption("Здравствуйте, " + Main->UserName + "!");
    // ExtractFilePath keeps the trailing separator, so the folder names are appended directly.
    const std::string folder = ExtractFilePath(Application->ExeName());
    const std::string pictures = folder + "images/";
    // 0 is the first entry of the new-user dialog's sex list, "Женский", and picks ph1.jpg.
    const std::string picture = Main->UserSex != 0 ? "ph2.jpg" : "ph1.jpg";
    // The false lets the copy replace the bg.jpg left by the previous user. It is done before
    // Navigate, so the file is in place when the page loads.
    CopyFileA(pictures + picture, pictures + "bg.jpg", false);
    brw->Navigate(folder + "data/prompt.dta");
}

void TPrompt::SpeedButton1Click(QObject*)
{
    Close();
}

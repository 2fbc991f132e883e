/*
 * Asks for a name, a sex and a year of birth and inserts the user, and holds the name checks that
 * renaming uses too. SpeedButton1Click leads the entries through NameAccepted, the Confirmation
 * question and the insert; a refusal at any of them leaves the dialog open with the entries as
 * typed, and only a stored row sets mrOk. The lookups run on the shared Main->Query and close what
 * was open there, so no caller may be in the middle of reading a listing.
 */
#include "users/RegistUnit.h"

#include <algorithm>
#include <string>

#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

TRegist* Regist = nullptr;

// "Анна" is 8 bytes in UTF-8 but counts as 4: А is D0 90, where D0 & C0 gives C0 and is counted,
// while 90 & C0 gives 80 and is not.
std::size_t CharactersIn(const std::string& text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

namespace {

const TFont kNavyBold{.Bold = true, .Color = clNavy};

void ShowNameTaken()
{
    ShowMessage("Пользователь с таким именем уже существует!\nПопробуйте ввести имя по другому.");
}

int CurrentYear()
{
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    return year;
}

} // namespace

TRegist::TRegist()
{
    SetCaption("Создание нового пользователя");
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetClientSize(340, 119);
    SetFont(TFont{.Name = "MS Sans Serif", .Height = 11, .Bold = true, .Color = clNavy});

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 340, 119);
    Image1->SetStretch(true);
    LoadPicture(Image1, "regist-bg.jpg");
    Label1 = MakeLabel(this, 64, 16, "Ваше имя:", kNavyBold);
    Label2 = MakeLabel(this, 72, 40, "Ваш пол:", kNavyBold);
    Label3 = MakeLabel(this, 40, 64, "Год рождения:", kNavyBold);

    Edit1 = new TEdit(this);
    Edit1->SetBounds(136, 8, 145, 21);
    Edit1->setFrame(false);
    Edit1->SetColor(clPaleCyan);
    SexBox = new TComboBox(this);
    SexBox->SetBounds(136, 32, 89, 21);
    SexBox->SetColor(clPaleCyan);
    SexBox->SetItemHeight(13);
    // The order of these entries is data: the index goes into the Sex column, 0 for the first and
    // 1 for the second. Confirmation and the welcome window tell them apart by 0 and non-zero.
    SexBox->AddItem("Женский");
    SexBox->AddItem("Мужской");
    SexBox->SetItemIndex(0);
    YearBox = new TComboBox(this);
    YearBox->SetBounds(136, 56, 89, 21);
    YearBox->SetColor(clPaleCyan);
    YearBox->SetItemHeight(13);
    // Screen readers name each entry by its caption (a drop-down list by its choice, with the
    // caption as its label).
    Label1->setBuddy(Edit1);
    Label2->setBuddy(SexBox);
    Label3->setBuddy(YearBox);
    setTabOrder(Edit1, SexBox);
    setTabOrder(SexBox, YearBox);

    SpeedButton1 = MakeButton(this, 224, 88, 97, 22, "Запомнить");
    SpeedButton1->OnClick = vcl::Bind(this, &TRegist::SpeedButton1Click);
    SpeedButton2 = MakeButton(this, 16, 88, 97, 22, "Отмена");
    SpeedButton2->OnClick = vcl::Bind(this, &TRegist::SpeedButton2Click);
    EscapeButton = SpeedButton2;

    OnShow = vcl::Bind(this, &TRegist::FormShow);
}

// Clears what the previous user entered and rebuilds the years from the clock. In 2026 they run
// from 2010 down to 1946, 65 entries for ages 16 to 80.
void TRegist::FormShow(QObject*)
{
    YearBox->clear();
    const int year = CurrentYear();
    for (int born = year - 16; born >= year - 80; --born)
        YearBox->AddItem(IntToStr(born));
    // Entry 0 is the year 16 years back, so entry 9 is 25 years back: 2001 in 2026.
    YearBox->SetItemIndex(9);
    SexBox->SetItemIndex(0);
    Edit1->SetText("");
    Edit1->setFocus();
}

// The database does the comparing, so its collation decides whether names differing only in case
// are the same.
bool NameTaken(const std::string& name)
{
    TSQLQuery* query = Main->Query;
    // The user window leaves an empty listing open on this query, so it is closed before the
    // lookup.
    query->CloseQuery();
    query->Select("Select * from users where name=" + QuotedStr(name));
    if (query->RecordCount() < 1)
        return false;
    query->CloseQuery();
    return true;
}

// The age is a difference of years, 2026 - 2001 = 25, whether or not the birthday has passed.
// YearBox must hold a number, since std::stoi throws on other text; FormShow sees to that.
std::string TRegist::Confirmation(const std::string& name) const
{
    const int age = CurrentYear() - std::stoi(YearBox->Text());
    return "Пожалуйста проверьте введенную вами информацию:\n"
           "     Вас зовут " + name + ", \n" +
           (SexBox->ItemIndex() == 0 ? "     Вы девушка" : "     Вы мужчина") +
           " и Вам " + IntToStr(age) + " лет. \n"
           "\n Все верно?";
}

// The cheap checks come first, so the database is asked only about a name that is given and fits.
// A name of 200 characters passes, one of 201 is refused, and a refusal shows one message.
bool NameAccepted(const std::string& name)
{
    if (name.empty()) {
        ShowMessage("Вы забыли указать своё имя!");
        return false;
    }
    if (CharactersIn(name) > kLongestName) {
        ShowMessage("Имя слишком длинное!\nВведите имя не длиннее " + std::to_string(kLongestName) + " знаков.");
        return false;
    }
    return !ToldNameTaken(name);
}

// Looks the name up afresh at each call, so it serves both as the check before a write and as the
// explanation after a failed one.
bool ToldNameTaken(const std::string& name)
{
    if (!NameTaken(name))
        return false;
    ShowNameTaken();
    return true;
}

void TRegist::SpeedButton1Click(QObject*)
{
    const std::string name = Edit1->Text();
    if (!NameAccepted(name))
        return;
    // Any answer but yes returns to the dialog for corrections.
    if (Application->MessageBox(Confirmation(name), "Проверка информации", MB_YESNO) != IDYES)
        return;
    TSQLQuery* query = Main->Query;
    // Age receives the chosen year of birth itself, not the age shown in the question; changing
    // this would break the readers of that column.
    const int stored = query->Execute("insert into users (Name,Age,Sex) values (" + QuotedStr(name) +
                                      "," + YearBox->Text() + "," + IntToStr(SexBox->ItemIndex()) + ")");
    // A negative result means the insert failed. The name is looked up again first, so that a
    // clash gets its own message and the general one is kept for other failures.
    if (stored < 0) {
        // Another seat may have stored the same name since it was looked up.
        if (ToldNameTaken(name))
            return;
        Main->TellFailure("Не удалось сохранить пользователя. Попробуйте ещё раз.");
        return;
    }
    ModalResult = mrOk;
}

void TRegist::SpeedButton2Click(QObject*)
{
    ModalResult = mrCancel;
}

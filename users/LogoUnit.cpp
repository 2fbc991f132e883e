/*
 * Fills a list from the Users table and lets one person be chosen to go on with. The constructor
 * builds controls for two states, a list that was read and a failed read, some of them in the same
 * place, and FormShow picks the state through ShowListed. FormShow is the one way the list is
 * filled: on showing, after a new user, after a rename or removal, and on a retry. BeginClick
 * copies the chosen row into Main, where the welcome window reads it, and closes with mrOk; both
 * exit buttons close with mrCancel. All reading goes through the shared Main->Query, so a listing
 * is finished before another statement runs.
 */
#include "users/LogoUnit.h"

#include "advice/OverviewUnit.h"
#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "app/Settings.h"
#include "platform/rtl/SysUtils.h"
#include "users/RegistUnit.h"
#include "users/UserChanges.h"

// The constructor leaves this null, so it must be set where the form is created.
TLogoForm* LogoForm = nullptr;

namespace {

constexpr TColor kDarkBlue{0, 64, 128};
constexpr TColor kDarkGreen{0, 113, 0};
const TFont kText{.Color = kDarkBlue};
const TFont kLink{.Underline = true, .Color = clBlue};
const TFont kNotice{.Underline = true, .Color = kDarkGreen};

} // namespace

TLogoForm::TLogoForm()
{
    SetBorderStyle(bsNone);
    SetPosition(poScreenCenter);
    SetClientSize(550, 450);
    SetFont(DefaultFont());

    BGImg = new TImage(this);
    BGImg->SetBounds(0, 0, 550, 450);
    LoadPicture(BGImg, "logo-bg.jpg");

    UsList = new TListBox(this);
    UsList->SetBounds(176, 272, 201, 117);
    UsList->SetFont(TFont{.Name = "Tahoma", .Height = 11, .Bold = true, .Color = clTeal});
    UsList->SetColor(clPaleCyan);
    UsList->SetItemHeight(13);
    UsList->setFrameShape(QFrame::StyledPanel);
    UsList->setFrameShadow(QFrame::Sunken);
    // The designed hint, and how to reach renaming and removing.
    UsList->SetHint("Выберите своего пользователя или создайте нового\n"
                    "F2 — переименовать, Delete — удалить выбранного пользователя, F3 — все результаты. Правая "
                    "кнопка мыши, клавиша меню или Shift+F10 — меню: переименовать или удалить пользователя, "
                    "все результаты.");
    vcl::SetAccessibleName(UsList, "Пользователи");
    UsList->OnDblClick = vcl::Bind(this, &TLogoForm::BeginClick);
    // Renaming and removing get FormShow as their refill. It selects the first row, so those steps
    // set their own selection after calling it.
    OfferUserChanges(*UsList, [this] { FormShow(this); });
    // Everyone's results, whoever is selected.
    UsList->AddItemStep("Все результаты…", [](int) { ShowOverview(); }, Qt::Key_F3);

    SpeedButton1 = MakeTextButton(176, 397, 201, 20, "Добавить пользователя",
                                  "Добавить нового пользователя программы");
    SpeedButton1->OnClick = vcl::Bind(this, &TLogoForm::SpeedButton1Click);
    Label1 = MakeLabel(this, 175, 255, "Пользователи:", TFont{.Bold = true, .Color = kDarkBlue});

    SpeedButton2 = new TSpeedButton(this);
    SpeedButton2->SetBounds(528, 4, 17, 17);
    LoadGlyph(SpeedButton2, "close.png");
    SpeedButton2->SetHint("Закрыть");
    SpeedButton2->OnClick = vcl::Bind(this, &TLogoForm::SpeedButton2Click);

    Begin = MakeTextButton(381, 371, 84, 20, "Далее >>",
                           "Продолжить работу с программой текущим пользователем");
    Begin->OnClick = vcl::Bind(this, &TLogoForm::BeginClick);

    Label4 = MakeLabel(this, 424, 412, "Разработка: Tavex", kNotice);
    Label4->setCursor(Qt::PointingHandCursor);
    Label4->OnClick = vcl::Bind(this, &TLogoForm::Label8Click);
    // A plain label takes no keyboard focus, so a link has to be made a tab stop to be reached
    // with Tab; SetTabOrder below gives it its place.
    vcl::MakeTabStop(Label4);
    Label2 = MakeLabel(this, 424, 428, "© 2026 Tavex", kNotice);
    Label3 = MakeLabel(this, 12, 273, "Высказать свое мнение, а", kText);
    Label5 = MakeLabel(this, 12, 289, "также дать совет автору или", kText);
    Label6 = MakeLabel(this, 12, 305, "разработчику программы", kText);
    Label7 = MakeLabel(this, 12, 321, "Вы можете по адресу:", kText);
    Label8 = MakeLabel(this, 12, 337, Settings::WebSite, kLink);
    Label8->setCursor(Qt::PointingHandCursor);
    Label8->OnClick = vcl::Bind(this, &TLogoForm::Label8Click);
    vcl::MakeTabStop(Label8);
    Label9 = MakeLabel(this, 12, 353, "А также по E-mail:", kText);
    Label10 = MakeLabel(this, 12, 369, Settings::ContactEmail, kLink);
    Label10->setCursor(Qt::PointingHandCursor);
    Inf1 = MakeLabel(this, 388, 273, "Чтобы Вы смогли работать", kText);
    Inf2 = MakeLabel(this, 388, 289, "с программой, Вам нужно", kText);
    Inf3 = MakeLabel(this, 388, 305, "создать нового пользователя", kText);
    // Hidden until FormShow finds the table empty.
    for (TLabel* hint : {Inf1, Inf2, Inf3})
        hint->hide();

    SpeedButton3 = MakeTextButton(8, 421, 169, 20, "<< Выйти из программы", "");
    SpeedButton3->OnClick = vcl::Bind(this, &TLogoForm::SpeedButton3Click);
    EscapeButton = SpeedButton3;

    // Beside the list, where the hints for an empty one stand.
    Label_Failure = MakeLabel(this, 388, 273, "", kText);
    // The caption changes in ShowListed, so the label keeps a fixed box and wraps inside it. The
    // box ends at 388 + 156 = 544 across and 273 + 92 = 365 down, within the 550 wide window and
    // just above the button at 371.
    Label_Failure->SetAutoSize(false);
    Label_Failure->setWordWrap(true);
    Label_Failure->SetBounds(388, 273, 156, 92);
    Label_Failure->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label_Failure->hide();
    // Has the same bounds as Begin. ShowListed shows Begin only when the list was read and this
    // one only when it was not, so the two are not seen together.
    Retry = MakeTextButton(381, 371, 84, 20, "Повторить", "Прочитать список пользователей ещё раз");
    Retry->OnClick = vcl::Bind(this, &TLogoForm::RetryClick);
    Retry->hide();

    // The list first; then going on (or reading again), a new user, the links, and the two ways
    // out.
    vcl::SetTabOrder({UsList, Begin, Retry, SpeedButton1, Label8, Label4, SpeedButton3, SpeedButton2});
    UsList->setFocus();
    OnShow = vcl::Bind(this, &TLogoForm::FormShow);
}

TSpeedButton* TLogoForm::MakeTextButton(int left, int top, int width, int height,
                                        const char* caption, const char* hint)
{
    TSpeedButton* button = MakeButton(this, left, top, width, height, caption);
    button->SetFont(TFont{.Bold = true, .Color = kDarkBlue});
    button->SetHint(hint);
    return button;
}

// Reads the users again from scratch; the sender is ignored, so other handlers call it freely. It
// ends in one of three states: a failed read, an empty table with the hints shown and Begin
// disabled, or a filled list with the first row selected.
void TLogoForm::FormShow(QObject*)
{
    UsList->clear();
    TSQLQuery* query = Main->Query;
    // The highest id comes first, so row 0, selected below, is the latest user.
    const bool listed = query->Select("select * from Users order by id DESC");
    const bool usersPresent = query->RecordCount() != 0;
    // Must come before the hints are set below: it hides them on failure but leaves them alone on
    // success, where the record count decides.
    ShowListed(listed);
    if (!listed) {
        // A database not opened at the start was told of then; reading again cannot open it.
        if (Main->DatabaseOpen())
            Main->TellFailure("Не удалось прочитать список пользователей. Нажмите «Повторить», "
                              "когда база данных снова будет доступна, или выйдите из программы.");
        query->CloseQuery();
        return;
    }
    for (TLabel* hint : {Inf1, Inf2, Inf3})
        hint->setVisible(!usersPresent);
    Begin->setEnabled(usersPresent);
    if (!usersPresent)
        return;  // the empty listing stays current; the new-user dialog closes it
    while (!query->Eof()) {
        UsList->AddItem(query->FieldAsString("name"));
        query->Next();
    }
    // At least one row was added by now, so index 0 exists.
    UsList->SetItemIndex(0);
    query->CloseQuery();
}

// Serves both the button and a double click in the list. The list holds only names, so the row is
// looked up by name; this relies on names being unique, which NameAccepted checks before a name is
// stored.
void TLogoForm::BeginClick(QObject*)
{
    // Begin is disabled for an empty list, but the double click is not, and ItemText below needs a
    // real index.
    if (UsList->ItemIndex() < 0) {
        ShowMessage("Выберите пользователя!");
        return;
    }
    TSQLQuery* query = Main->Query;
    query->Select("select * from users where name=" + QuotedStr(UsList->ItemText(UsList->ItemIndex())));
    // The age column holds a year of birth such as 2001, as the new-user dialog stores it, not a
    // number of years.
    Main->UserYear = query->FieldAsInteger("age");
    Main->UserName = query->FieldAsString("name");
    Main->UserID = query->FieldAsString("ID");
    Main->UserSex = query->FieldAsInteger("sex");
    query->CloseQuery();
    ModalResult = mrOk;
}

// Reads the list again only when a user was stored; after a cancel the list and its selection stay
// as they were.
void TLogoForm::SpeedButton1Click(QObject* Sender)
{
    if (Regist->ShowModal() == mrOk)
        FormShow(Sender);
}

// Three looks come out of two facts. List read: Begin and the new-user button. Not read, database
// open: the failure text and Retry. Not read, database closed: the other text and no Retry, which
// leaves only the exits.
void TLogoForm::ShowListed(bool listed)
{
    Begin->setVisible(listed);
    SpeedButton1->setVisible(listed);
    Retry->setVisible(!listed && Main->DatabaseOpen());
    Label_Failure->setVisible(!listed);
    Label_Failure->SetCaption(Main->DatabaseOpen()
                                  ? "Список пользователей не удалось прочитать."
                                  : "База данных не открыта: программу можно только закрыть.");
    // The hints stand at 388, 273, where the failure text begins, and may still be visible from an
    // earlier empty listing.
    if (!listed)
        for (TLabel* hint : {Inf1, Inf2, Inf3})
            hint->hide();
}

// Takes the same path as showing the window, so a read that works now also brings Begin back in
// place of Retry.
void TLogoForm::RetryClick(QObject* Sender)
{
    FormShow(Sender);
}

void TLogoForm::SpeedButton2Click(QObject*)
{
    ModalResult = mrCancel;
}

// Also the form's EscapeButton, so its result has to stay that of leaving.
void TLogoForm::SpeedButton3Click(QObject*)
{
    ModalResult = mrCancel;
}

// Shared by the site link and the developer line, Label8 and Label4.
void TLogoForm::Label8Click(QObject*)
{
    OpenWebSite();
}

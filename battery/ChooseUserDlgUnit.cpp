/*
 * Asks the person to pick one name and reports its position in the vector the caller passed.
 * Choose refills the list and runs the dialog modally; FormShow then selects the first name, and
 * the button handlers end the dialog through ModalResult, which Choose turns into an index or -1.
 */
#include "battery/ChooseUserDlgUnit.h"

#include "app/Looks.h"
#include "app/Pictures.h"

TChooseUserDlg* ChooseUserDlg = nullptr;

TChooseUserDlg::TChooseUserDlg()
{
    SetCaption("Передать результат");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientSize(240, 200);
    SetColor(clWindow);
    SetFont(DefaultFont());

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 240, 200);
    Image1->SetStretch(true);
    LoadPicture(Image1, "history-bg.jpg");
    Label1 = MakeLabel(this, 10, 10, "Кому передать результат?", TFont{.Bold = true});

    UsList = new TListBox(this);
    UsList->SetBounds(10, 30, 220, 130);
    UsList->SetColor(clPaleCyan);
    UsList->SetHint("Выберите пользователя и нажмите Enter");
    vcl::SetAccessibleName(UsList, "Кому передать результат");
    // A double click shares the button's handler, so both pass the same selection check.
    UsList->OnDblClick = vcl::Bind(this, &TChooseUserDlg::SpeedButton1Click);

    SpeedButton1 = MakeButton(this, 10, 168, 100, 22, "Передать");
    SpeedButton1->OnClick = vcl::Bind(this, &TChooseUserDlg::SpeedButton1Click);
    SpeedButton2 = MakeButton(this, 130, 168, 100, 22, "Отмена");
    SpeedButton2->OnClick = vcl::Bind(this, &TChooseUserDlg::SpeedButton2Click);
    EscapeButton = SpeedButton2;

    OnShow = vcl::Bind(this, &TChooseUserDlg::FormShow);
}

TChooseUserDlg::~TChooseUserDlg()
{
    // Made on first use; made again when next needed.
    if (ChooseUserDlg == this)
        ChooseUserDlg = nullptr;
}

int TChooseUserDlg::Choose(const std::vector<std::string>& names)
{
    // The dialog is reused between calls, so the names of the previous call have to go first.
    UsList->clear();
    for (const std::string& name : names)
        UsList->AddItem(name);
    // Items are added in the order of names, so the index also fits the caller's own vector.
    return ShowModal() == mrOk ? UsList->ItemIndex() : -1;
}

void TChooseUserDlg::FormShow(QObject*)
{
    UsList->SetItemIndex(0);
    UsList->setFocus();
}

void TChooseUserDlg::SpeedButton1Click(QObject*)
{
    // Keeps mrOk from ever being paired with an index of -1, which callers read as a cancel.
    if (UsList->ItemIndex() < 0) {
        ShowMessage("Выберите пользователя, которому передать результат.");
        return;
    }
    ModalResult = mrOk;
}

void TChooseUserDlg::SpeedButton2Click(QObject*)
{
    ModalResult = mrCancel;
}

/*
 * Edits one person's name and writes it to the users table. Rename keeps the id and the old name
 * for the handlers, runs the dialog modally and reads the field after it closes. In between, the
 * button or Enter leads to SpeedButton1Click, which closes with mrOk when the name is unchanged or
 * Store has written it, so mrOk alone does not mean a change.
 */
#include "users/RenameDlgUnit.h"

#include "app/Looks.h"
#include "app/MainUnit.h"
#include "app/Pictures.h"
#include "platform/rtl/SysUtils.h"
#include "users/RegistUnit.h"

TRenameDlg* RenameDlg = nullptr;

namespace {

const TFont kNavyBold{.Bold = true, .Color = clNavy};

} // namespace

TRenameDlg::TRenameDlg()
{
    SetCaption("Переименование пользователя");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(300, 80);
    SetFont(TFont{.Name = "MS Sans Serif", .Height = 11, .Bold = true, .Color = clNavy});

    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 300, 80);
    Image1->SetStretch(true);
    LoadPicture(Image1, "regist-bg.jpg");
    Label1 = MakeLabel(this, 16, 16, "Новое имя:", kNavyBold);

    Edit1 = new TEdit(this);
    Edit1->SetBounds(96, 12, 188, 21);
    Edit1->setFrame(false);
    Edit1->SetColor(clPaleCyan);
    Label1->setBuddy(Edit1);
    // Enter arrives as a plain Qt signal rather than through a handler made by vcl::Bind, so the
    // call goes through vcl::CallGuarded here.
    QObject::connect(Edit1, &QLineEdit::returnPressed, this, [this] { vcl::CallGuarded([this] { SpeedButton1Click(this); }); });

    SpeedButton1 = MakeButton(this, 172, 48, 112, 22, "Переименовать");
    SpeedButton1->OnClick = vcl::Bind(this, &TRenameDlg::SpeedButton1Click);
    SpeedButton2 = MakeButton(this, 16, 48, 97, 22, "Отмена");
    SpeedButton2->OnClick = vcl::Bind(this, &TRenameDlg::SpeedButton2Click);
    EscapeButton = SpeedButton2;

    OnShow = vcl::Bind(this, &TRenameDlg::FormShow);
}

// The comparison keeps the end of another instance from clearing a pointer to a dialog still in
// use.
TRenameDlg::~TRenameDlg()
{
    // Made on first use; made again when next needed.
    if (RenameDlg == this)
        RenameDlg = nullptr;
}

std::string TRenameDlg::Rename(const std::string& userId, const std::string& name)
{
    // Both fields must be set before ShowModal, because the handlers that run inside it read them.
    userId_ = userId;
    oldName_ = name;
    Edit1->SetText(name);
    if (ShowModal() != mrOk)
        return "";
    const std::string renamed = Edit1->Text();
    // "Анна" left as it was gives "", so the caller refreshes nothing; "Анна" changed to "Инна"
    // gives "Инна".
    return renamed == name ? "" : renamed;
}

void TRenameDlg::FormShow(QObject*)
{
    Edit1->selectAll();
    Edit1->setFocus();
}

// A false result has already been explained to the user, and the dialog stays open with the typed
// name.
bool TRenameDlg::Store(const std::string& name)
{
    if (!NameAccepted(name))
        return false;
    if (Main->Query->Execute("UPDATE users SET Name=" + QuotedStr(name) + " WHERE id=" + userId_) >= 0)
        return true;
    // Another seat may have given the name to someone since it was looked up.
    if (!ToldNameTaken(name))
        Main->TellFailure("Не удалось переименовать пользователя «" + oldName_ + "». Попробуйте ещё раз.");
    return false;
}

void TRenameDlg::SpeedButton1Click(QObject*)
{
    const std::string name = Edit1->Text();
    // The unchanged name is tested first: Store would find the person's own row and refuse the
    // name as taken.
    if (name == oldName_ || Store(name))
        ModalResult = mrOk;
}

void TRenameDlg::SpeedButton2Click(QObject*)
{
    ModalResult = mrCancel;
}

/*
 * Builds a small modal form that is hidden, not destroyed, between uses. FormShow prepares the
 * field, both buttons and their keys end in ModalResult and Hide, and the caller then reads the
 * text from ED_Result. The text is not checked here.
 */
#include "situp/InputResDlgUnit.h"

#include "app/Looks.h"
#include "app/Pictures.h"

TInputResDlg* InputResDlg = nullptr;

TInputResDlg::TInputResDlg()
{
    SetCaption("Ввод результатов");
    SetBorderStyle(bsNone);
    SetPosition(poMainFormCenter);
    SetClientSize(244, 95);
    SetColor(clBtnFace);
    SetFont(DefaultFont());
    // Lets the form's OnKeyPress see Enter and Escape while the field has the focus.
    KeyPreview = true;

    ED_Result = new TEdit(this);
    ED_Result->SetBounds(63, 35, 120, 21);
    vcl::SetAccessibleName(ED_Result, "Количество выполненных раз");
    Image1 = new TImage(this);
    Image1->SetBounds(0, 0, 244, 95);
    Image1->SetStretch(true);
    LoadPicture(Image1, "history-bg.jpg");
    SpeedButton1 = MakeButton(this, 24, 64, 81, 22, "Ок");
    SpeedButton1->OnClick = vcl::Bind(this, &TInputResDlg::SpeedButton1Click);
    SpeedButton2 = MakeButton(this, 136, 64, 81, 22, "Отмена");
    SpeedButton2->OnClick = vcl::Bind(this, &TInputResDlg::SpeedButton2Click);
    // The field keeps the focus: Enter and Escape stand for the buttons.
    for (TSpeedButton* button : {SpeedButton1, SpeedButton2})
        button->setFocusPolicy(Qt::NoFocus);
    Label1 = MakeLabel(this, 10, 11, "Введите количество выполненых раз:", TFont{.Bold = true});

    OnShow = vcl::Bind(this, &TInputResDlg::FormShow);
    OnKeyPress = vcl::Bind(this, &TInputResDlg::FormKeyPress);
}

void TInputResDlg::FormShow(QObject*)
{
    // The field still holds the text of the previous showing.
    ED_Result->SetText("");
    ED_Result->setFocus();
}

void TInputResDlg::FormKeyPress(QObject*, char16_t& Key)
{
    // 13 is Enter and 27 Escape; clicking the button keeps one path for key and mouse.
    if (Key == 13)
        SpeedButton1->Click();
    if (Key == 27)
        SpeedButton2->Click();
}

void TInputResDlg::SpeedButton1Click(QObject*)
{
    // Set before Hide ends the showing, because the caller goes on only with mrOk.
    ModalResult = mrOk;
    Hide();
}

void TInputResDlg::SpeedButton2Click(QObject*)
{
    ModalResult = mrCancel;
    Hide();
}

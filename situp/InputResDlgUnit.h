#pragma once
// The result entry dialog: asks for the number of sit-ups done in one minute and hands the text
// over exactly as typed.

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TInputResDlg : public TForm {
public:
    TInputResDlg();

    TEdit* ED_Result;
    TImage* Image1;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;
    TLabel* Label1;

    void FormShow(QObject* Sender);
    void FormKeyPress(QObject* Sender, char16_t& Key);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
};

extern TInputResDlg* InputResDlg;

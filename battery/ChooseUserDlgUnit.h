#pragma once
// The dialog that asks to whom a result goes: the other people of the installation in a list,
// "Передать" and "Отмена". Enter in the list hands over, Escape cancels.

#include <string>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TChooseUserDlg : public TForm {
public:
    TChooseUserDlg();
    ~TChooseUserDlg() override;

    TImage* Image1;
    TLabel* Label1;
    TListBox* UsList;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;

    // Shows the names modally, the first selected; the index of the one chosen, or -1 when the
    // person cancelled.
    int Choose(const std::vector<std::string>& names);

    void FormShow(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
};

extern TChooseUserDlg* ChooseUserDlg;

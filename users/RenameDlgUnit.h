#pragma once
// The dialog that renames a person: the new name in a field, "Переименовать" and "Отмена". The
// new name follows the new-user dialog's rules; Enter in the field renames, Escape cancels.

#include <string>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TRenameDlg : public TForm {
public:
    TRenameDlg();
    ~TRenameDlg() override;

    TImage* Image1;
    TLabel* Label1;
    TEdit* Edit1;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;

    // Asks for the new name of person `userId`, called `name` now, and stores it; the new name,
    // or "" when the person cancelled or kept the name.
    std::string Rename(const std::string& userId, const std::string& name);

    void FormShow(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);

private:
    bool Store(const std::string& name);

    std::string userId_;
    std::string oldName_;
};

extern TRenameDlg* RenameDlg;

#pragma once
// The new-user dialog: a name, a sex and a year of birth; the name must be given, free and not
// too long, the entries are confirmed, and the user is stored.

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <cstddef>
#include <string>

// Names no longer than this are taken alike on both kinds of database: the server's index of
// names holds some 2,700 bytes of a name, and this many characters of at most 4 bytes each fit it
// whatever they are. Users stored before with a longer name stay as they are.
constexpr std::size_t kLongestName = 200;

// Characters, not bytes: every byte of UTF-8 but a continuation byte begins one.
std::size_t CharactersIn(const std::string& text);

// A person's name, new or renamed, must be given, not too long and free. Says why a name is
// refused, in the new-user dialog's words; true when it may be stored.
bool NameAccepted(const std::string& name);
// Looks the name up as a new user's name is checked: a name found is closed again.
bool NameTaken(const std::string& name);
// After a name that could not be stored: says so when another seat has taken it meanwhile
// (true), as the checks say it.
bool ToldNameTaken(const std::string& name);

class TRegist : public TForm {
public:
    TRegist();

    TImage* Image1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TEdit* Edit1;
    TComboBox* SexBox;
    TComboBox* YearBox;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;

    void FormShow(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);

private:
    std::string Confirmation(const std::string& name) const;
};

extern TRegist* Regist;

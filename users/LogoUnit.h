#pragma once
// The user selection window, the way into the program: the users newest first, "Далее >>" to go
// on as the chosen user, a new user, renaming or removing one (users/UserChanges.h), or leaving
// the program.

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TLogoForm : public TForm {
public:
    TLogoForm();

    TImage* BGImg;
    TSpeedButton* SpeedButton1;
    TListBox* UsList;
    TLabel* Label1;
    TSpeedButton* SpeedButton2;
    TSpeedButton* Begin;
    TLabel* Label4;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Inf1;
    TLabel* Inf2;
    TLabel* Inf3;
    TSpeedButton* SpeedButton3;
    // Why the list is empty when the users could not be read, and the way to read them again.
    TLabel* Label_Failure;
    TSpeedButton* Retry;

    void FormShow(QObject* Sender);
    void BeginClick(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void Label8Click(QObject* Sender);
    void RetryClick(QObject* Sender);

private:
    // The look with the users listed, or without the users, whose list could not be read: then
    // the window says so and offers to read again (when the database is open) or to leave.
    void ShowListed(bool listed);
    // A bold dark blue text button with its hint.
    TSpeedButton* MakeTextButton(int left, int top, int width, int height, const char* caption,
                                 const char* hint);
};

extern TLogoForm* LogoForm;

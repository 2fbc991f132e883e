#pragma once
// The welcome page of a user's first visit: a greeting and the welcome document with the
// picture for the user's sex.

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WebBrowser.h"

class TPrompt : public TForm {
public:
    TPrompt();

    TPanel* HiPanel;
    TCppWebBrowser* brw;
    TPanel* Panel1;
    TSpeedButton* SpeedButton1;

    void FormShow(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
};

extern TPrompt* Prompt;

#pragma once
// The sit-up test window: the instructions with three illustrations, the user's status for the
// test, and the buttons that run the test, show its history and close the window.

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"

class TSitUp : public TForm {
public:
    TSitUp();

    TPanel* Panel1;
    TLabel* Label1;
    TPanel* Panel2;
    TPanel* Panel3;
    TRichEdit* Rich;
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;
    TImage* Image4;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TPanel* Panel6;
    TSpeedButton* SpeedButton6;
    TLabel* Label14;
    TPanel* Panel4;
    TSpeedButton* SpeedButton_History;
    TLabel* Hist_shad;
    TPanel* Panel8;
    TSpeedButton* SpeedButton8;
    TLabel* Label11;

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton_HistoryClick(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);

private:
    void MakeIllustrations();
    void MakeStatusColumn();
    // The score of `count` against the current user's norms; leaves the norms query current.
    int CalcResult(float count);
    void ShowLastResult();
};

extern TSitUp* SitUp;

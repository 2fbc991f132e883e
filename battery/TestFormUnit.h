#pragma once
// The window of a test of rows 2 to 5: the test's instructions under three illustrations, the
// person's status for it (the mark, the last score with the measurement, its date) and the
// buttons that run the test, show its history and close the window. One window serves every
// test of the family; ShowTest sets it up for one before showing it.

#include <optional>

#include "battery/TestTable.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"

class TTestForm : public TForm {
public:
    TTestForm();
    ~TTestForm() override;

    TPanel* Panel1;
    TPanel* Panel2;
    TPanel* Panel3;
    TRichEdit* Rich;
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;
    TImage* Image4;
    TLabel* Label2;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label1;
    TPanel* Panel6;
    TSpeedButton* SpeedButton6;
    TLabel* Label14;
    TPanel* Panel4;
    TSpeedButton* SpeedButton_History;
    TLabel* Hist_shad;
    TPanel* Panel8;
    TSpeedButton* SpeedButton8;
    TLabel* Label11;

    // Shows the window modally for `test`.
    void ShowTest(const TTestInfo& test);
    const TTestInfo* Test() const { return test_; }

    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void SpeedButton6Click(QObject* Sender);
    void SpeedButton_HistoryClick(QObject* Sender);
    void SpeedButton8Click(QObject* Sender);

private:
    void MakeIllustrations();
    void MakeStatusColumn();
    // How far a save came.
    enum class Saved { Stored, NotRead, NotWritten };

    // The score of `measurement` against the current user's norms for the test; none when the
    // norms could not be read.
    std::optional<int> CalcResult(double measurement);
    // Stores today's result: NotRead when the database could not tell whether today has one.
    Saved StoreResult(int score, double measurement);
    // One box for a result not stored: why, and what the person can do.
    static void TellNotSaved(Saved saved);
    void ShowLastResult();

    const TTestInfo* test_ = nullptr;
};

extern TTestForm* TestForm;

#pragma once
// The entry dialog of the tests of rows 2 to 5: one field for a count or the centimetres, three
// for the pulse counts. Unlike the sit-up dialog it answers what cannot be a result at once, in a
// message that says what to type, and stays open until the entry is one a body can give or the
// person cancels.

#include <vector>

#include "battery/TestTable.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TEntryDlg : public TForm {
public:
    TEntryDlg();
    ~TEntryDlg() override;

    TImage* Image1;
    TLabel* Label1;
    std::vector<TLabel*> Prompts;
    std::vector<TEdit*> Fields;
    TSpeedButton* SpeedButton1;
    TSpeedButton* SpeedButton2;

    // Shows the dialog modally for the test's fields; mrOk once every field holds a valid value.
    int AskFor(const TTestInfo& test);
    // The values of the fields after mrOk, in their order.
    const std::vector<double>& Values() const { return values_; }

    void FormShow(QObject* Sender);
    void FormKeyPress(QObject* Sender, char16_t& Key);
    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);

private:
    void LayOut(const TTestInfo& test);

    const TTestInfo* test_ = nullptr;
    std::vector<double> values_;
};

extern TEntryDlg* EntryDlg;

#pragma once
// The history window: every sit-up result of the current user, newest first.

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"

class TTest1History : public TForm {
public:
    TTest1History();

    TImage* Image1;
    TStringGrid* HistoryList;

    void FormShow(QObject* Sender);
};

extern TTest1History* Test1History;

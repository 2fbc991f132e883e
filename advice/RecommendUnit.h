#pragma once
// The recommendations window: the current user's sit-up scores over time as a chart with the
// 0 % and 100 % lines, advice chosen by the latest score with a weekly plan, the norms for the
// person's age and sex in numbers, and the export of the history to a CSV file.
//
// Made the first time it is asked for, not at start, and kept for later shows; everything it
// shows is read afresh on every show.

#include <optional>
#include <string>
#include <vector>

#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QTextBrowser>
#include <QValueAxis>

#include "advice/HistoryFile.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TRecommendations : public TForm {
public:
    TRecommendations();
    ~TRecommendations() override;

    TPanel* Panel1;
    TImage* Image1;
    TLabel* Label1;
    TLabel* Label_Score;
    TLabel* Label2;
    TLabel* Label_Norms;
    TLabel* Save_shad;
    TPanel* Panel_Save;
    TSpeedButton* SpeedButton_Save;
    TLabel* Exit_shad;
    TPanel* Panel_Exit;
    TSpeedButton* SpeedButton_Exit;
    TPanel* Panel2;
    QChartView* Chart;
    QLineSeries* ScoreLine;
    QLineSeries* ZeroLine;
    QLineSeries* FullLine;
    QDateTimeAxis* AxisDate;
    QValueAxis* AxisScore;
    TLabel* Label_Empty;
    QTextBrowser* AdviceText;

    void FormShow(QObject* Sender);
    void SpeedButton_SaveClick(QObject* Sender);
    void SpeedButton_ExitClick(QObject* Sender);

private:
    // The counts of one minute that score 0 % (Bad) and 100 % (Good).
    struct TNorms {
        double Good;
        double Bad;
    };

    void MakeColumn();
    void MakeChart();
    void ReadResults();
    std::optional<TNorms> ReadNorms() const;
    void ShowChart();
    void ShowLatest();
    void ShowNorms(const std::optional<TNorms>& norms);
    void ShowAdvice(const std::optional<TNorms>& norms);

    // Read on each show, oldest first.
    std::vector<TSitUpRecord> Results;
    int Age = 0;
};

extern TRecommendations* Recommendations;

#pragma once
// The recommendations window: the current user's scores of every test over time as a chart with
// the 0 % and 100 % lines, for each test advice chosen by its latest score with a weekly plan,
// the norms of every test for the person's age and sex in numbers, the export of the whole
// history to a CSV file and the import of such a file into the person's results, the person's
// printed report and the overview of everyone's results.
//
// Made the first time it is asked for, not at start, and kept for later shows; everything it
// shows is read afresh on every show.

#include <optional>
#include <string>
#include <vector>

#include <QChartView>
#include <QTextBrowser>

#include "advice/HistoryFile.h"
#include "advice/HistoryImport.h"
#include "advice/ResultsChart.h"
#include "advice/ResultsModel.h"
#include "advice/TestAdvice.h"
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
    TLabel* Report_shad;
    TPanel* Panel_Report;
    TSpeedButton* SpeedButton_Report;
    TLabel* Overview_shad;
    TPanel* Panel_Overview;
    TSpeedButton* SpeedButton_Overview;
    TLabel* Save_shad;
    TPanel* Panel_Save;
    TSpeedButton* SpeedButton_Save;
    TLabel* Load_shad;
    TPanel* Panel_Load;
    TSpeedButton* SpeedButton_Load;
    TLabel* Exit_shad;
    TPanel* Panel_Exit;
    TSpeedButton* SpeedButton_Exit;
    TPanel* Panel2;
    QChartView* Chart;
    TResultsChart* ResultsChart;
    TLabel* Label_Empty;
    QTextBrowser* AdviceText;

    void FormShow(QObject* Sender);
    void SpeedButton_ReportClick(QObject* Sender);
    void SpeedButton_OverviewClick(QObject* Sender);
    void SpeedButton_SaveClick(QObject* Sender);
    void SpeedButton_LoadClick(QObject* Sender);
    void SpeedButton_ExitClick(QObject* Sender);

private:
    void MakeColumn();
    void MakeChart();
    void MakeAdviceText();
    // Reads everything afresh and shows it.
    void ShowResults();
    void ShowChart();
    void ShowLatest();
    void ShowNorms();
    void ShowAdvice();

    // The file's records checked against the norms of the person's age in each result's year.
    THistoryReading ReadHistoryFile(const std::string& path) const;
    std::optional<TNorms> NormsInYear(const TAdvisedTest& test, int year) const;
    // Writes the records into the person's results, asking first what to do with a day that
    // holds a result of the test already, and tells what came of it.
    void ImportRecords(const std::vector<TResultRecord>& records);

    // Read anew on each show.
    TResultsModel Model;
};

extern TRecommendations* Recommendations;

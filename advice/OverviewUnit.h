#pragma once
// The window "Все результаты": everyone's latest results (advice/Overview.h) as a table, a row a
// person, sortable by any column; a double click or Enter on a row opens that person's report.
// It prints the table, saves it as PDF from the preview, and saves it as CSV.

#include <QAbstractTableModel>
#include <QTableView>

#include <optional>

#include "advice/Overview.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The table's rows and columns: Имя, Год рождения, Пол, then a column a test the overview holds.
// Sorting by a test's column sorts by score, a cell not taken last.
class TOverviewTable : public QAbstractTableModel {
public:
    void SetOverview(TOverview overview);
    const TOverview& Overview() const { return overview_; }
    const TOverviewRow& Row(int row) const { return overview_.Rows[static_cast<std::size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    void SortRows(int column, bool ascending);

    TOverview overview_;
};

class TOverviewForm : public TForm {
public:
    TOverviewForm();
    ~TOverviewForm() override;

    TPanel* Panel1;  // the column on the right
    TLabel* Label1;
    TLabel* Label_Date;
    TLabel* Label2;
    TLabel* Label_Hint;
    TPanel* Panel2;
    QTableView* Table;
    TOverviewTable* Model;
    TLabel* Label_Empty;
    TPanel* Panel_Print;
    TSpeedButton* SpeedButton_Print;
    TPanel* Panel_Csv;
    TSpeedButton* SpeedButton_Csv;
    TPanel* Panel_Exit;
    TSpeedButton* SpeedButton_Exit;

    // Reads everyone's results afresh; false, once the person has been told, when they could
    // not be read.
    bool ReadAfresh();

    void TableActivated(const QModelIndex& index);
    void SpeedButton_PrintClick(QObject* Sender);
    void SpeedButton_CsvClick(QObject* Sender);
    void SpeedButton_ExitClick(QObject* Sender);

private:
    void MakeTable();
    void MakeColumn();
    void FitColumns();
};

// Made the first time it is shown, and kept.
extern TOverviewForm* OverviewForm;

// Shows the window modally over the window in front, everything read afresh; a failed read is
// told and shows nothing.
void ShowOverview();

#pragma once
// The floors of the windows' shows: the same rows shown by bare Qt the plainest way, read from the
// same database through its raw API.

#include <QChartView>
#include <QDialog>
#include <QLineSeries>
#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/RawValue.h"

namespace bench {

// A statement's values, row after row, read the plainest way (bench::RawDatabase::ReadRows or
// bench::RawServer::ReadRows).
using RawReader = std::function<std::vector<RawValue>(const std::string& sql)>;

enum class DatabaseAt;
// A raw reader of its own connection to the database at `location`, a file's path or a server's URL.
RawReader RawReaderOf(DatabaseAt at, const std::string& location);

class RowsModel;
class PeopleModel;

// The floor of a history window: a bare QDialog with a QTableView over a plain model of the
// statement's rows, each column a value of the statement as it comes (a day written as the short
// date), the texts made only for the cells drawn.
class BareHistory {
public:
    BareHistory(RawReader read, std::string statement, const QStringList& headings);
    ~BareHistory();

    // Reads the rows into the model, shows the dialog modally until it is drawn and closes it.
    void Show();

private:
    RawReader read_;
    std::string statement_;
    std::unique_ptr<RowsModel> model_;
    QDialog dialog_;
    QTableView* view_;
};

// The floor of the overview window: a bare QDialog with a QTableView shaped like the window's
// table (its size, font, row heights and column widths, its row headings shown or not) over a
// plain model: a row a person of the first statement (id, name, year, sex) by name as Russian
// sorts it, then a column a test with the person's latest score and day from the second (user,
// test, score, measurement, day), centred, on a colour by the score alone (below 0, up to 100,
// from 100), the texts made only for the cells drawn. The rest of the statements (the norms) are
// read and left unused.
class BareOverview {
public:
    BareOverview(RawReader read, std::vector<std::string> statements, const QStringList& headings,
                 const QTableView& like);
    ~BareOverview();

    // Reads the rows into the model, shows the dialog modally until it is drawn and closes it.
    void Show();

private:
    RawReader read_;
    std::vector<std::string> statements_;
    std::unique_ptr<PeopleModel> model_;
    QDialog dialog_;
    QTableView* view_;
};

// The floor of the recommendations' chart: a bare QChartView of the given size with a line for
// each test through the same points (the day, the score), on plain value axes.
class BareChart {
public:
    // `statement` gives each result's test, score and day, oldest first.
    BareChart(RawReader read, std::string statement, QSize size);

    // Reads the points into the lines, shows the view until it is drawn and hides it.
    void Show();

private:
    RawReader read_;
    std::string statement_;
    QChartView view_;
    std::vector<QLineSeries*> lines_;
};

} // namespace bench

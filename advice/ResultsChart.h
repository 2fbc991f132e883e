#pragma once
// The chart of a person's scores of every test over time, with the 0 % and 100 % lines and the
// days labelled under the plot: the recommendations window shows it in a view, the printed
// report renders it onto the page. A line of more points than its plot can show is given only
// those that decide its look at the plot's width (see PointsToDraw).

#include <vector>

#include <QCategoryAxis>
#include <QChart>
#include <QFont>
#include <QLineSeries>
#include <QList>
#include <QPointF>
#include <QValueAxis>

#include "advice/LinePoints.h"
#include "advice/ResultsModel.h"

class TResultsChart : public QChart {
public:
    // Its titles and labels in `font`'s family.
    explicit TResultsChart(const QFont& font);

    // One line per test, in the order of AdvisedTests(); a test without results has an empty
    // one, hidden and out of the legend.
    std::vector<QLineSeries*> TestLines;
    QLineSeries* ZeroLine;
    QLineSeries* FullLine;
    // Labelled with days at their midnights, in the moments the lines' points count.
    QCategoryAxis* AxisDate;
    QValueAxis* AxisScore;

    // Shows the model's results, each line fitted to the plot.
    void ShowResults(const TResultsModel& model);
    // The points the line of the test at `test` in AdvisedTests() is drawn through: all of a
    // history short enough for its points to be marked, which its series holds; of a longer one
    // those that decide its look at the plot's width, drawn in place of its series, which is left
    // empty and keeps the line's name and colour in the legend.
    const QList<QPointF>& DrawnPoints(std::size_t test) const;

    // The pixels of the device the chart is drawn on to one of its own units across: the report
    // draws it on a printer's page, whose pixels are far finer than a screen's.
    void SetDevicePixelsPerUnit(double pixels);

private:
    class ThinnedLines;

    // Labels the date axis with the days that `days` names and makes them its range.
    void ShowDays(const LabelledDays& days, ChartMoments& moments);
    // Gives each test's line what the plot's width can show of its points.
    void FitLinesToPlot();
    // The plot's width in its own units; before the chart is first laid out, its whole width,
    // near enough until the layout gives the plot its room and the lines are fitted again.
    double PlotWidth() const;

    // Each test's points, by its place in AdvisedTests().
    std::vector<QList<QPointF>> TestPoints;
    // What each test's line is drawn through, by its place in AdvisedTests().
    std::vector<QList<QPointF>> drawnPoints_;
    ThinnedLines* thinnedLines_;
    double devicePixelsPerUnit_ = 1;
};

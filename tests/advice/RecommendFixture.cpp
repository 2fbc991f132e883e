/*
 * Fills a test database with one chosen person, the norms for age 25 and a second person, opens
 * the recommendations window through the main window's button and turns what it shows into values
 * a test can compare. SetUp makes the users before AddResult stores scores for them, and
 * InRecommendations then hands the open window to a callback. Points and Rows both give
 * "moment|score" strings, so a chart line can be compared directly with the database. DateLabels
 * and PlaceOf both pass through InWindow, so labels and points are measured in the same window
 * coordinates.
 */
#include "tests/advice/RecommendFixture.h"

#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegendMarker>
#include <QTimeZone>

#include <algorithm>
#include <sstream>

#include "app/MainUnit.h"
#include "users/LogoUnit.h"

using namespace formtest;

void RecommendTest::SetUp()
{
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
                "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10), (25, 0, 40, 10);"
                "INSERT INTO PushUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 36, 16), (25, 0, 30, 9);"
                "INSERT INTO StandUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 57, 41), (25, 0, 55, 39);"
                "INSERT INTO FlexTest (Age, Sex, Good, Bad) VALUES (25, 1, 56, 33), (25, 0, 61, 41);"
                "INSERT INTO RuffierTest (Age, Sex, Good, Bad) VALUES (25, 1, 0, 15), (25, 0, 0, 15);");
    // Registered before the main window is shown, so that the logo form finds its answer waiting;
    // clicking Begin there lets the start go on with the chosen user.
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    // Another person of the installation, whose results never belong in Борис's window; made
    // once he has been chosen, as the program makes a user before any result of theirs.
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (8, 'Вера', 1990, 0, 0)");
    // Drops the statements recorded during the start, so a test's first TakeStatements() begins
    // with the window's own.
    TakeStatements();
}

void RecommendTest::AddResult(int user, const std::string& day, int score, int test, std::optional<double> value)
{
    std::ostringstream sql;
    // The values follow the column list, not the parameter order: `score` fills Result, while
    // `value` fills Value. `day` is quoted as it stands, so it may carry a time.
    sql << "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (" << test << ", " << user << ", "
        << score << ", ";
    // A missing measurement is stored as NULL and not as 0, because 0 is a real measurement: a
    // Ruffier index of 0 is the excellent one.
    if (value)
        sql << *value;
    else
        sql << "NULL";
    sql << ", '" << day << "')";
    ExecuteSql(Database(), sql.str());
}

void RecommendTest::InRecommendations(const std::function<void(TRecommendations&)>& inside)
{
    // The handler is in place before the button is clicked, and holds its own copy of `inside`. A
    // failed ASSERT in `inside` returns from that function alone, so the exit button is still
    // clicked.
    Driver().Expect<TRecommendations>([inside](TRecommendations& window) {
        inside(window);
        Click(window.SpeedButton_Exit);
    });
    Click(Main->SpeedButton6);
}

QLineSeries* RecommendTest::LineOf(const TRecommendations& window, const std::string& name)
{
    for (QLineSeries* line : window.ResultsChart->TestLines)
        if (line->name().toStdString() == name)
            return line;
    // Fails the test without stopping it; the line returned next keeps callers from dereferencing
    // a null pointer.
    ADD_FAILURE() << "the chart has no line named " << name;
    return window.ResultsChart->ZeroLine;
}

bool RecommendTest::InLegend(const TRecommendations& window, QLineSeries* line)
{
    const QList<QLegendMarker*> markers = window.Chart->chart()->legend()->markers(line);
    return !markers.empty() && markers.front()->isVisible();
}

std::vector<std::string> RecommendTest::Points(const QLineSeries* line)
{
    std::vector<std::string> points;
    for (const QPointF& point : line->points()) {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x()));
        // A moment at local midnight is written as the day alone, any other with its seconds,
        // which matches how the results are stored.
        const QString format = moment.time() == QTime(0, 0) ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss";
        points.push_back(moment.toString(format).toStdString() + "|" + QString::number(point.y()).toStdString());
    }
    return points;
}

std::vector<std::string> RecommendTest::Rows(const std::string& sql) const
{
    std::vector<std::string> rows;
    std::istringstream lines(Table(sql));
    for (std::string row; std::getline(lines, row);)
        rows.push_back(row);
    return rows;
}

std::string RecommendTest::AdviceOf(const TRecommendations& window)
{
    return window.AdviceText->toPlainText().toStdString();
}

namespace {

// From the chart's scene to the window the chart stands in.
QPointF InWindow(const TRecommendations& window, const QPointF& inScene)
{
    // The view's transform gives a place in the viewport; adding the viewport's own corner turns
    // it into a place in the window.
    const QWidget* viewport = window.Chart->viewport();
    return window.Chart->viewportTransform().map(inScene) + QPointF(viewport->mapTo(&window, QPoint(0, 0)));
}

} // namespace

std::vector<RecommendTest::DateLabel> RecommendTest::DateLabels(const TRecommendations& window)
{
    const QString format = QString::fromStdString(FormatSettings.ShortDateFormat);
    std::vector<DateLabel> labels;
    for (const QGraphicsItem* item : window.Chart->scene()->items()) {
        // The scene also holds items that are not text, and texts that are not dates, such as
        // score labels; both are passed over.
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible())
            continue;
        const QDate day = QDate::fromString(text->toPlainText(), format);
        if (day.isValid())
            labels.push_back({day, InWindow(window, text->sceneBoundingRect().center()).x()});
    }
    // The scene lists its items by stacking, not by place, while callers take the first and last
    // labels as the leftmost and rightmost.
    std::sort(labels.begin(), labels.end(), [](const DateLabel& a, const DateLabel& b) { return a.x < b.x; });
    return labels;
}

qint64 MomentOf(const std::string& stored)
{
    const QStringList parts = QString::fromStdString(stored).split(' ');
    // A day without a time has one part and counts from midnight; "2006-03-05 18:30:00" has two.
    const QTime time = parts.size() > 1 ? QTime::fromString(parts[1], Qt::ISODate) : QTime(0, 0);
    // In the zone rather than as local time: a day that a zone's clocks skip whole (Kiritimati's
    // last of 1994) is no local time, but still counts on from the day before.
    return QDateTime(QDate::fromString(parts[0], Qt::ISODate), time, QTimeZone::systemTimeZone()).toMSecsSinceEpoch();
}

QPointF RecommendTest::PlaceOf(const TRecommendations& window, const QLineSeries* line, const QPointF& value)
{
    // The chart maps the value by the line's axes to its own coordinates, then to the scene. The
    // cast is there because Qt takes the series as non-const.
    QChart* const chart = window.Chart->chart();
    return InWindow(window, chart->mapToScene(chart->mapToPosition(value, const_cast<QLineSeries*>(line))));
}

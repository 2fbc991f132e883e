// A user with 10,000 results of each of the five tests: the main window's refresh of all five
// rows against its statements sent through the engine, every test's history window against a
// bare dialog of the same rows (and, for the record, against its statement read through the
// engine), and the test windows and the recommendations shown. The bare statements of the
// histories are measured too, for the record. Then the changes a person
// makes to the records: a result removed from each history, and every window that shows it
// refreshed; and another person's history of 50,000 results imported. bench_family has the
// database in the installation's file; bench_family_server on a server of its own, over its Unix
// socket, named by the database setting as every seat of a shared installation names it.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "advice/HistoryFile.h"
#include "advice/RecommendUnit.h"
#include "app/MainUnit.h"
#include "battery/HistoryFormUnit.h"
#include "battery/TestFormUnit.h"
#include "battery/TestTable.h"
#include "bench/BareWindows.h"
#include "bench/Goals.h"
#include "bench/ProgramWindows.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/OpenDialog.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "tests/common/TestDatabase.h"

namespace {

constexpr int kResults = 10000;

// bench::UserWithResults's sit-up results, and as many of every further test on the same days.
std::string UserWithEveryTest()
{
    std::string rows = bench::UserWithResults(kResults);
    for (const TTestInfo& test : FurtherTests())
        rows += bench::ResultsOfTest(test.Id, kResults, true);
    return rows;
}

// The statements through the program's own engine: each opened (which reads its result whole)
// and closed.
void SendThroughTheEngine(std::initializer_list<std::string> statements)
{
    for (const std::string& statement : statements) {
        Main->Query->Select(statement);
        benchmark::DoNotOptimize(Main->Query->RecordCount());
    }
    for (std::size_t i = 0; i < statements.size(); ++i)
        Main->Query->CloseQuery();
}

// A history's statement through the engine as any reader of it pays: opened, every row's
// fields read as the window reads them (its date, its score and, for the further tests, its
// measurement), and closed. What a history costs beyond it is its own: the texts, the grid, the
// drawing.
void ReadThroughTheEngine(const std::string& statement, bool withValue)
{
    TSQLQuery& query = *Main->Query;
    query.Select(statement);
    for (; !query.Eof(); query.Next()) {
        benchmark::DoNotOptimize(query.FieldAsDateTime("Dt"));
        if (withValue)
            benchmark::DoNotOptimize(query.FieldAsFloat("Value"));
        benchmark::DoNotOptimize(query.FieldAsInteger("Result"));
    }
    query.CloseQuery();
}

// The windows are shown as the program shows them, modally, and left once drawn.
void LeaveEveryModalShowOnceDrawn()
{
    vcl::ModalShowHook = [](TForm& form) {
        QCoreApplication::processEvents();
        form.ModalResult = mrOk;
    };
}

// Where the windows' database lives, as this binary's benchmarks and goals name it and time it.
struct Location {
    bench::DatabaseAt at;
    std::string key;    // before each benchmark's name ("" for the installation's file)
    std::string label;  // before each goal's figure
    bench::Timing timing;
};

// bench_family_server is this source built with TAVEX_BENCH_ON_SERVER set.
const Location kLocation = TAVEX_BENCH_ON_SERVER
                               ? Location{bench::DatabaseAt::Server, "Server", "Server: ", bench::Timing::WallClock}
                               : Location{bench::DatabaseAt::File, "", "", bench::Timing::Cpu};

void Measure(const Location& at, const std::string& name, std::function<void()> work)
{
    bench::Measure(at.key + name, std::move(work), at.timing);
}

// Stops the binary unless every test has its 10,000 results where the windows read them.
void RequireEveryResult(const Location& at)
{
    std::vector<std::string> statements = {bench::kResultsStatement};
    for (const TTestInfo& test : FurtherTests())
        statements.push_back(HistoryStatement(test, bench::kUserId));
    for (const std::string& statement : statements) {
        if (!Main->Query->Select(statement) || Main->Query->RecordCount() != kResults)
            bench::Stop(at.label + "\"" + statement + "\" does not give " + std::to_string(kResults) + " rows");
        Main->Query->CloseQuery();
    }
}

// Every result of the benchmarks' user, as the recommendations' chart draws them: test, score, day.
const std::string kChartStatement = "SELECT TestID, Result, Dt FROM TestResults WHERE UserID=" + bench::kUserId +
                                    " ORDER BY Dt";

// The floors of the windows' shows, made once and kept for the run (and gone before the windows).
struct Floors {
    std::vector<std::unique_ptr<bench::BareHistory>> histories;
    std::unique_ptr<bench::BareChart> chart;
};

std::vector<bench::Goal> MeasureTheWindows(const Location& at, const bench::RawReader& read, Floors& floors)
{
    RequireEveryResult(at);
    const auto time = [&at](const std::string& figure, const std::string& name) {
        return bench::TimeLimit(at.label + figure, at.key + name, 100);
    };
    const auto ratio = [&at](const std::string& figure, const std::string& name, const std::string& floor,
                             double most = 2) {
        return bench::Ratio(at.label + figure, at.key + name, at.key + floor, most);
    };
    // A history against a bare dialog of its statement's rows (with the window's headings, in the
    // statement's order), with its ratio to the statement read through the engine beside it. That
    // ratio counts the cost of showing any dialog against the window (the bare dialog itself is
    // 1.7 to 2 times the read), so it is kept for the record and decides nothing.
    const auto againstBareDialog = [&](const std::string& label, const std::string& key, const std::string& statement,
                                       const QStringList& headings) {
        bench::BareHistory* floor =
            floors.histories.emplace_back(std::make_unique<bench::BareHistory>(read, statement, headings)).get();
        Measure(at, key + "HistoryBareDialog", [floor] { floor->Show(); });
        return bench::WithFloorBeside(ratio(label + " history show vs a bare dialog of its rows", key + "HistoryShow",
                                            key + "HistoryBareDialog", 1.3),
                                      at.key + key + "HistoryRead");
    };
    floors.chart = std::make_unique<bench::BareChart>(read, kChartStatement, Recommendations->Chart->size());
    Measure(at, "RecommendationsBareChart", [chart = floors.chart.get()] { chart->Show(); });
    Measure(at, "MainRefresh", [] { Main->ShowStatus(); });
    Measure(at, "MainStatements", [] {
        SendThroughTheEngine({bench::kUserStatement, bench::kResultsStatement});
        SendThroughTheEngine({LatestResultsStatement(bench::kUserId)});
    });
    Measure(at, "SitUpWindowShow", [] { SitUp->ShowModal(); });
    Measure(at, "SitUpHistoryShow", [] { Test1History->ShowModal(); });
    Measure(at, "SitUpHistoryStatement", [] { SendThroughTheEngine({bench::kResultsStatement}); });
    Measure(at, "SitUpHistoryRead", [] { ReadThroughTheEngine(bench::kResultsStatement, false); });
    Measure(at, "RecommendationsShow", [] { Recommendations->ShowModal(); });
    std::vector<bench::Goal> goals = {
        time("Main window refresh, five tests of 10,000 results", "MainRefresh"),
        ratio("Main window refresh vs its statements", "MainRefresh", "MainStatements"),
        time("Sit-up window show, and the main refresh on leaving", "SitUpWindowShow"),
        time("Sit-up history show, 10,000 results", "SitUpHistoryShow"),
        againstBareDialog("Sit-up", "SitUp", bench::kResultsStatement, {"Результат", "Дата"}),
        bench::WithFloorBeside(bench::TimeLimit(at.label + "Recommendations show, five tests of 10,000 results",
                                                at.key + "RecommendationsShow", 50),
                               at.key + "RecommendationsBareChart"),
    };
    for (const TTestInfo& test : FurtherTests()) {
        const std::string& key = test.Key;
        Measure(at, key + "WindowShow", [&test] { TestForm->ShowTest(test); });
        Measure(at, key + "HistoryShow", [&test] { TestHistory->ShowTest(test); });
        Measure(at, key + "HistoryStatement",
                [&test] { SendThroughTheEngine({HistoryStatement(test, bench::kUserId)}); });
        Measure(at, key + "HistoryRead",
                [&test] { ReadThroughTheEngine(HistoryStatement(test, bench::kUserId), true); });
        goals.push_back(time(key + " window show, and the main refresh on leaving", key + "WindowShow"));
        goals.push_back(time(key + " history show, 10,000 results", key + "HistoryShow"));
        goals.push_back(againstBareDialog(key, key, HistoryStatement(test, bench::kUserId),
                                          {"Результат", QString::fromStdString(test.ValueHeading), "Дата"}));
    }
    return goals;
}

// The question of a removal answered Yes, and the words that an import came in taken; any other
// box stops the binary, as every box does here.
class YesToRemovals : public vcl::MessageBoxes {
public:
    int Show(const vcl::MessageRequest& request) override
    {
        if (request.Caption != "Удаление результата" && !request.Text.starts_with("История загружена."))
            bench::Stop("message box \"" + request.Text + "\"");
        return IDYES;
    }
};

// The windows of one test that show its results, and how a person opens them.
struct TestWindows {
    std::function<void()> show;  // the test window, shown from the main window
    TSpeedButton* historyButton;
    TForm* history;
    TStringGrid* historyGrid;
    std::string putBack;  // the statement that stores the newest result again
};

void PressDelete(QWidget& target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
}

// One removal as a person makes it: in the test window, the history opened with its button;
// there, once drawn, the selected result (the newest) removed with Delete and the question
// answered Yes, the history drawn again and left, which shows the test window's status again;
// the test window drawn and left, which refreshes the main window. The clock runs from the
// Delete to the main window's refresh. The result is stored again afterwards, untimed, so that
// every round removes one of 10,000; storing it meets the table's key unless it was removed.
void RemoveTheNewestResult(const TestWindows& windows, bench::RoundClock& clock)
{
    vcl::ModalShowHook = [&windows, &clock](TForm& form) {
        QCoreApplication::processEvents();
        if (&form == windows.history) {
            clock.Start();
            PressDelete(*windows.historyGrid);
        } else {
            windows.historyButton->Click();
        }
        QCoreApplication::processEvents();
        form.ModalResult = mrOk;
    };
    windows.show();
    clock.Stop();
    LeaveEveryModalShowOnceDrawn();
    if (Main->Query->Execute(windows.putBack) < 0)
        bench::Stop("the removed result could not be stored again: \"" + windows.putBack + "\"");
}

TestWindows SitUpWindows()
{
    return {[] { SitUp->ShowModal(); }, SitUp->SpeedButton_History, Test1History, Test1History->HistoryList,
            bench::ResultsOfTest(1, 1, false)};
}

TestWindows FurtherTestWindows(const TTestInfo& test)
{
    return {[&test] { TestForm->ShowTest(test); }, TestForm->SpeedButton_History, TestHistory,
            TestHistory->HistoryList, bench::ResultsOfTest(test.Id, 1, true)};
}

// The changes a person makes to the records, each timed with the refresh of every window that
// shows it. A change is written to the database and waits for it to reach the disk, which the
// process's CPU time would leave out: these are timed by the wall clock, over the file too.
// Another person, born long enough before the results' days that the norms of every one of them
// are known, whose history an import brings in.
constexpr const char* kImporterId = "8";
constexpr int kImporterYear = 1930;
constexpr int kImportedDays = 10000;

// Every test on each of the days before the benchmarks' today, as another installation saves it.
std::string ImportFile()
{
    std::vector<TResultRecord> records;
    for (int day = 0; day < kImportedDays; ++day) {
        const TDateTime dt = EncodeDate(2006, 3, 5) - day;
        records.push_back({dt, 1, day % 120 - 10, 0});
        records.push_back({dt, 2, 0, static_cast<double>(day % 40)});
        records.push_back({dt, 3, 0, static_cast<double>(day % 50 + 5)});
        records.push_back({dt, 4, 0, day % 300 / 10.0});
        records.push_back({dt, 5, 0, day % 150 / 10.0});
    }
    const std::string path = QDir::temp().filePath("tavex-bench-import.csv").toStdString();
    if (!WriteFileSafely(path, HistoryCsv(records)))
        bench::Stop("the history to import could not be written to " + path);
    return path;
}

// The import as a person makes it: in the recommendations window, "Загрузить историю…", the file
// chosen, its 50,000 results checked, scored, written in one transaction and shown. The clock runs
// from the button to the window's refresh; the results go again afterwards, untimed. A server is
// then given back the room they took in the table and its index: left as they are, round after
// round of 50,000 rows grow the index, whose size the planner counts, until it reads the
// benchmarks' person's results by scanning the table whole and sorting them, at two to three
// times the index's cost. Every other benchmark would then measure that rather than its own work.
void ImportAHistory(const Location& at, const std::string& database, const std::string& file,
                    bench::RoundClock& clock)
{
    // The window reads the current person's details as the main window holds them.
    const auto user = std::make_tuple(Main->UserID, Main->UserName, Main->UserYear, Main->UserSex);
    std::tie(Main->UserID, Main->UserName, Main->UserYear, Main->UserSex) =
        std::make_tuple(std::string(kImporterId), std::string("Анна"), kImporterYear, 0);
    vcl::ChooseOpenFile = [&file](const vcl::OpenFileRequest&) { return std::optional<std::string>(file); };
    vcl::ModalShowHook = [&clock](TForm& form) {
        QCoreApplication::processEvents();
        if (&form == Recommendations) {
            clock.Start();
            Recommendations->SpeedButton_Load->Click();
            clock.Stop();
        }
        form.ModalResult = mrOk;
    };
    Recommendations->ShowModal();
    LeaveEveryModalShowOnceDrawn();
    std::tie(Main->UserID, Main->UserName, Main->UserYear, Main->UserSex) = user;
    const std::string removed = "DELETE FROM TestResults WHERE UserID=" + std::string(kImporterId);
    if (Main->Query->ExecuteInTransaction({removed, "UPDATE users SET Test1=0 WHERE id=" + std::string(kImporterId)}) < 0)
        bench::Stop("the imported results could not be removed again");
    if (at.at == bench::DatabaseAt::Server)
        for (const char* statement : {"VACUUM TestResults", "REINDEX TABLE TestResults", "ANALYZE TestResults"})
            ExecuteSql(database, statement);
}

// The person, and norms for her age in every year of her results.
void StoreTheImporter()
{
    std::vector<std::string> statements = {"INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (" +
                                           std::string(kImporterId) + ", 'Анна', " +
                                           std::to_string(kImporterYear) + ", 0, 0)"};
    std::vector<std::string> tables = {"SitUpTest"};
    for (const TTestInfo& test : FurtherTests())
        tables.push_back(test.NormsTable);
    const int firstAge = 2006 - kImportedDays / 365 - 1 - kImporterYear, lastAge = 2006 - kImporterYear;
    for (const std::string& table : tables) {
        statements.push_back("DELETE FROM " + table + " WHERE Sex=0 AND Age BETWEEN " + std::to_string(firstAge) +
                             " AND " + std::to_string(lastAge));
        for (int age = firstAge; age <= lastAge; ++age)
            statements.push_back("INSERT INTO " + table + " (Age, Sex, Good, Bad) VALUES (" + std::to_string(age) +
                                 ", 0, " + (table == "RuffierTest" ? "0, 15)" : "40, 10)"));
    }
    if (Main->Query->ExecuteInTransaction(statements) < 0)
        bench::Stop("the person who imports, or her norms, could not be stored");
}

bench::Goal MeasureTheImport(const Location& at, const std::string& database)
{
    StoreTheImporter();
    const std::string name = at.key + "Import";
    bench::MeasurePart(
        name,
        [&at, database, file = ImportFile()](bench::RoundClock& clock) { ImportAHistory(at, database, file, clock); },
        bench::Timing::WallClock);
    return bench::TimeLimit(at.label + "history of 50,000 results imported and shown", name, 2000);
}

std::vector<bench::Goal> MeasureTheRecordChanges(const Location& at, const std::string& database)
{
    // From here on, for the whole run.
    static YesToRemovals boxes;
    vcl::SetMessageBoxes(&boxes);
    struct Removal {
        std::string key;
        std::string label;
        TestWindows windows;
    };
    std::vector<Removal> removals = {{"SitUp", "Sit-up", SitUpWindows()}};
    for (const TTestInfo& test : FurtherTests())
        removals.push_back({test.Key, test.Key, FurtherTestWindows(test)});
    std::vector<bench::Goal> goals;
    for (const Removal& removal : removals) {
        const std::string name = at.key + removal.key + "Removal";
        bench::MeasurePart(
            name, [windows = removal.windows](bench::RoundClock& clock) { RemoveTheNewestResult(windows, clock); },
            bench::Timing::WallClock);
        goals.push_back(bench::TimeLimit(at.label + removal.label + " result removed of 10,000, windows refreshed",
                                         name, 100));
    }
    goals.push_back(MeasureTheImport(at, database));
    return goals;
}

} // namespace

int main(int argc, char** argv)
{
    bench::KeepFreedMemory();
    bench::ProgramWindows windows(argc, argv, UserWithEveryTest(), kLocation.at);
    LeaveEveryModalShowOnceDrawn();
    Application->CreateForm(TestForm);
    Application->CreateForm(TestHistory);
    // The program makes the recommendations only to show them at once: made and never shown, the
    // window's chart cannot be laid out (its lines have no points yet).
    Application->CreateForm(Recommendations);
    Recommendations->ShowModal();
    Floors floors;
    std::vector<bench::Goal> goals =
        MeasureTheWindows(kLocation, bench::RawReaderOf(kLocation.at, windows.Location()), floors);
    for (bench::Goal& goal : MeasureTheRecordChanges(kLocation, windows.Location()))
        goals.push_back(std::move(goal));
    return bench::RunAndCheck(argc, argv, goals);
}

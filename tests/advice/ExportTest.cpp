// "Сохранить историю…": the user's results as a CSV file on disk, through the save dialog;
// and the save dialog itself.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sys/resource.h>

#include "app/MainUnit.h"
#include "platform/vcl/SaveDialog.h"
#include "tests/advice/RecommendFixture.h"
#include "tests/support/Keyboard.h"

namespace {

namespace fs = std::filesystem;
using namespace formtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Follows the export from a click on the window's save button to the bytes on disk, then checks
// the real save dialog separately. ExportTest rows go into the database, Save scripts the dialog's
// answer and clicks, and the tests then compare the file, the folder's entries, the messages and
// the requests the dialog received. The answer has to be set before the click, because the dialog
// is answered while the click is handled. The parameterized suites reuse this fixture, while
// SaveDialogTest stands apart and steers a live QFileDialog from a timer.
class ExportTest : public RecommendTest {
protected:
    void SetUp() override
    {
        RecommendTest::SetUp();
        // Entries throws on a folder that does not exist, so out/ is made before a test can list
        // it, even one that writes nothing.
        fs::create_directories(Out());
    }

    // The rows go in out of date order, so kHistoryCsv matches only if the export sorts them.
    void AddHistory()
    {
        AddResult(7, "2006-03-05 18:30:00", -16);
        AddResult(7, "2006-02-20", 40);
        AddResult(7, "2006-02-27", 59);
        // A result of another user: it is absent from kHistoryCsv, so an export that forgot to
        // filter by user would fail the comparison.
        AddResult(8, "2006-02-25", 90);
    }
    // Clicks "Сохранить историю…" with the dialog answering `answer`.
    void Save(std::optional<std::string> answer)
    {
        dialog_.Answer = std::move(answer);
        InRecommendations([](TRecommendations& window) { Click(window.SpeedButton_Save); });
    }
    // Without a name this gives the folder itself, which is how the tests list it with
    // Entries(Out()).
    std::string Out(const std::string& name = "") const { return folder_.Path("out/" + name); }
    // Lists one level only, folders included. The set puts the names in order, so ElementsAre does
    // not depend on the order in which the disk returns them.
    std::set<std::string> Entries(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before the caller goes on. An existing file is truncated.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Stands in for the dialog behind vcl::ChooseSaveFile: Answer is the path it gives back,
    // nullopt for a cancelled dialog, and Requests keeps what it was asked for.
    DialogAnswer<vcl::SaveFileRequest> dialog_{vcl::ChooseSaveFile};
};

// What AddHistory's rows become for user 7. The missing measurement leaves two commas together, a
// result without a time of day has the bare date, and the last line ends in CR LF too.
const char* const kHistoryCsv =
    "Дата,Тест,Значение,Результат\r\n"
    "2006-02-20,Сит-Ап тест,,40\r\n"
    "2006-02-27,Сит-Ап тест,,59\r\n"
    "2006-03-05 18:30:00,Сит-Ап тест,,-16\r\n";

TEST_F(ExportTest, TheResultsAreWrittenOldestFirstWithAHeaderAndIsoDates)
{
    AddHistory();
    Save(Out("история.csv"));
    EXPECT_EQ(ReadFileBytes(Out("история.csv")), kHistoryCsv) << "UTF-8 without a byte order mark";
    EXPECT_THAT(Entries(Out()), ElementsAre("история.csv")) << "no temporary file is left";
    EXPECT_THAT(Messages().Take(), IsEmpty());

    // An assertion rather than an expectation, as the next line would index an empty list if no
    // dialog had been asked for.
    ASSERT_EQ(dialog_.Requests.size(), 1u);
    const vcl::SaveFileRequest& request = dialog_.Requests[0];
    EXPECT_EQ(request.Owner, Recommendations);
    EXPECT_EQ(request.Title, "Сохранить историю");
    EXPECT_THAT(request.Filter, HasSubstr("(*.csv)"));
    EXPECT_EQ(request.DefaultExt, "csv");
    EXPECT_EQ(request.FileName, "tavex-Борис-2006-03-05.csv");
}

// Whatever the locale's separator (a comma here), the file's values have a point.
TEST_F(ExportTest, EveryTestIsWrittenByDateThenTestWithItsNameAndValue)
{
    // The last two arguments are the test and its measurement: this row becomes
    // "2006-03-01,Отжимания,26,50".
    AddResult(7, "2006-03-01", 50, 2, 26);
    // Added after the push-ups of the same day but expected before them, since test 1 precedes
    // test 2 within a date.
    AddResult(7, "2006-03-01", 58);
    // The whole number 31 is written as 31.0, because this test is measured in tenths; the 53 of
    // test 3 below stays 53.
    AddResult(7, "2006-02-17", -8, 4, 31);
    AddResult(7, "2006-03-03", 23, 4, 38.5);
    AddResult(7, "2006-03-04 08:15:00", 46, 5, 8);
    AddResult(7, "2006-02-18", -6, 5, 15.9);
    AddResult(7, "2006-03-02", 75, 3, 53);
    AddResult(8, "2006-03-01", 90, 2, 40);
    Save(Out("history.csv"));
    EXPECT_EQ(ReadFileBytes(Out("history.csv")),
              "Дата,Тест,Значение,Результат\r\n"
              "2006-02-17,Наклон вперёд сидя,31.0,-8\r\n"
              "2006-02-18,Проба Руфье,15.9,-6\r\n"
              "2006-03-01,Сит-Ап тест,,58\r\n"
              "2006-03-01,Отжимания,26,50\r\n"
              "2006-03-02,Вставание со стула,53,75\r\n"
              "2006-03-03,Наклон вперёд сидя,38.5,23\r\n"
              "2006-03-04 08:15:00,Проба Руфье,8.0,46\r\n");
}

// Each step takes a fraction of its limit (a few times less even in a sanitizer build); reading,
// drawing or writing the results in more than linear time would take far longer.
TEST_F(ExportTest, TenThousandResultsOfEveryTestAreShownDrawnAndSavedQuickly)
{
    constexpr int kResults = 10000;
    constexpr qint64 kLimitMs = 2000;
    for (int test = 1; test <= 5; ++test)
        ExecuteSql(Database(), RowsForDays("TestResults (TestID, UserID, Result, Value, Dt)", QDate(2006, 3, 5),
                                           kResults, [test](int n, const std::string& day) {
                                               // Test 1 has no measurement, so its column is NULL;
                                               // the other tests run through 10 to 39. Scores run
                                               // from -20 to 129, covering values below 0 and above
                                               // 100.
                                               const std::string value = test == 1 ? "NULL" : std::to_string(10 + n % 30);
                                               return std::to_string(test) + ", 7, " + std::to_string(n % 150 - 20) +
                                                      ", " + value + ", " + day;
                                           }));
    dialog_.Answer = Out("history.csv");
    QElapsedTimer clock;
    qint64 shown = 0, drawn = 0, saved = 0;
    // The handler has to be registered before the click that opens the window, as it runs while
    // that click is still being handled.
    Driver().Expect<TRecommendations>([&](TRecommendations& window) {
        // restart returns the time since the last start and begins the next span, so the three
        // figures do not overlap. This first one counts from just before the click that opens the
        // window.
        shown = clock.restart();
        EXPECT_TRUE(window.ResultsChart->TestLines.back()->isVisible());
        // Rendering into a pixmap paints at once, without waiting for a paint event, so the
        // drawing falls within its own span.
        window.grab();
        drawn = clock.restart();
        Click(window.SpeedButton_Save);
        saved = clock.restart();
        Click(window.SpeedButton_Exit);
    });
    clock.start();
    Click(Main->SpeedButton6);
    std::ifstream file(Out("history.csv"));
    int lines = 0;
    // The file ends in a line break, which getline does not count as a further line: one header
    // and 5 × 10000 rows give 50001.
    for (std::string line; std::getline(file, line);)
        ++lines;
    EXPECT_EQ(lines, 1 + 5 * kResults);
    EXPECT_LT(shown, kLimitMs) << "ms to show";
    EXPECT_LT(drawn, kLimitMs) << "ms to draw";
    EXPECT_LT(saved, kLimitMs) << "ms to save";
}

TEST_F(ExportTest, AnExistingFileIsReplacedWhole)
{
    AddHistory();
    // The old content is longer than the 176 bytes of the new one, so overwriting in place without
    // truncating would leave a tail of x.
    WriteBytes(Out("history.csv"), std::string(1000, 'x'));
    Save(Out("history.csv"));
    EXPECT_EQ(ReadFileBytes(Out("history.csv")), kHistoryCsv);
    EXPECT_THAT(Entries(Out()), ElementsAre("history.csv"));
}

TEST_F(ExportTest, AWriteThatFailsHalfWayLeavesTheExistingFileAsItWas)
{
    AddHistory();
    WriteBytes(Out("history.csv"), "old history\n");
    // Files may grow to 20 bytes only: the export's write fails after its first bytes.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error that the export can report.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; with the hard one untouched, the process may raise it again
    // afterwards.
    small.rlim_cur = 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Save(Out("history.csv"));
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);

    EXPECT_EQ(ReadFileBytes(Out("history.csv")), "old history\n");
    EXPECT_THAT(Entries(Out()), ElementsAre("history.csv")) << "no half file is left";
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
        "Не удалось сохранить историю в файл \"" + Out("history.csv") +
        "\".\nПроверьте, что папка существует и в неё можно записывать, и попробуйте ещё раз.")));
}

TEST_F(ExportTest, TheHistoryCanBeSavedWithTheKeyboardAlone)
{
    using namespace keyboard;
    AddHistory();
    dialog_.Answer = Out("history.csv");
    Activate(Main);
    TabTo("Рекомендации");
    // Registered ahead of the space pressed below, which opens the window and so runs these steps.
    Driver().Expect<TRecommendations>([](TRecommendations& window) {
        EXPECT_EQ(FocusName(), "Советы и план на неделю") << "the advice can be scrolled at once";
        std::vector<std::string> stops;
        for (QWidget* stop : TabStops())
            stops.push_back(NameOf(stop));
        EXPECT_THAT(stops, ElementsAre("Советы и план на неделю", "Отчёт…", "Все результаты…", "Сохранить историю…",
                                       "Загрузить историю…", "Выход"));
        // The chart has a name for assistive tools although it is not among the tab stops listed
        // above.
        EXPECT_EQ(NameOf(window.Chart), "График результатов тестов");
        TabTo("Сохранить историю…");
        // Enter works the focused save button; Escape then closes the window, which lets the outer
        // key press return.
        Press("\r");
        Press("\x1b");
    });
    Press(" ");
    EXPECT_FALSE(Recommendations->isVisible()) << "Escape leaves the window as \" Выход\" does";
    EXPECT_EQ(ReadFileBytes(Out("history.csv")), kHistoryCsv);
}

struct Unwritable {
    const char* name;
    const char* target;  // in out/, which holds the file "taken.csv"
};

using formtest::PrintTo;

class UnwritableTest : public ExportTest, public ::testing::WithParamInterface<Unwritable> {};

// The three targets fail for different reasons: a parent that does not exist, a path that is a
// folder, and a path that leads through a plain file.
TEST_P(UnwritableTest, IsReportedNamingTheFileAndChangesNothing)
{
    AddHistory();
    fs::create_directories(Out("folder"));
    WriteBytes(Out("taken.csv"), "kept");
    const std::string target = Out(GetParam().target);
    Save(target);
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
        "Не удалось сохранить историю в файл \"" + target +
        "\".\nПроверьте, что папка существует и в неё можно записывать, и попробуйте ещё раз.")));
    // Neither a "missing" folder made on the way nor a temporary file may turn up here.
    EXPECT_THAT(Entries(Out()), ElementsAre("folder", "taken.csv"));
    EXPECT_THAT(Entries(Out("folder")), IsEmpty());
    EXPECT_EQ(ReadFileBytes(Out("taken.csv")), "kept");
}

INSTANTIATE_TEST_SUITE_P(Targets, UnwritableTest, ::testing::Values(
    Unwritable{"InAMissingFolder", "missing/history.csv"},
    Unwritable{"AFolder", "folder"},
    Unwritable{"InsideAFile", "taken.csv/history.csv"}),
    CaseName());

TEST_F(ExportTest, ACancelledDialogWritesNothing)
{
    AddHistory();
    Save(std::nullopt);
    // Shows that the dialog did come up, so the empty folder is due to the cancelling and not to a
    // click that did nothing.
    EXPECT_EQ(dialog_.Requests.size(), 1u);
    EXPECT_THAT(Entries(Out()), IsEmpty());
    EXPECT_THAT(Messages().Take(), IsEmpty());
}

// The results are read with their measurements when they are saved; a read that fails then is
// told, and no file is written.
TEST_F(ExportTest, AReadThatFailsOnSavingIsToldAndWritesNothing)
{
    AddHistory();
    // Renames the column just before the statement that reads the measurements, so that this read
    // fails. Statements with MAX(Dt) pass untouched, which keeps the failure to the one read
    // meant.
    query_->BeforeSelect = [this](const std::string& statement) {
        if (statement.find("Value, Dt") != std::string::npos && statement.find("MAX(Dt)") == std::string::npos)
            ExecuteSql(Database(), "ALTER TABLE TestResults RENAME COLUMN Value TO Measured");
    };
    Save(Out("history.csv"));
    query_->BeforeSelect = nullptr;
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsFailure("Не удалось прочитать результаты, и история не сохранена. Попробуйте ещё раз.")));
    EXPECT_THAT(Entries(Out()), IsEmpty());
}

// The only result belongs to user 8, so the table is not empty but the current user's history is.
TEST_F(ExportTest, WithoutResultsThereIsNothingToSave)
{
    AddResult(8, "2006-02-25", 90);
    Save(Out("history.csv"));
    EXPECT_THAT(dialog_.Requests, IsEmpty()) << "no dialog";
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage("Сохранять пока нечего: результатов ещё нет.")));
    EXPECT_THAT(Entries(Out()), IsEmpty());
}

struct ProposedName {
    const char* name;
    std::string user;
    std::string file;
};

class ProposedNameTest : public ExportTest, public ::testing::WithParamInterface<ProposedName> {};

TEST_P(ProposedNameTest, HoldsTheUsersNameAndTheDayAsAFileNameCan)
{
    AddHistory();
    // Set before Save opens the window, so the proposal is built from this name. The dialog is
    // then cancelled, as only its request matters.
    Main->UserName = GetParam().user;
    Save(std::nullopt);
    ASSERT_EQ(dialog_.Requests.size(), 1u);
    EXPECT_EQ(dialog_.Requests[0].FileName, GetParam().file);
}

// Blanks, control characters and signs such as quotes and slashes become one underscore apiece, so
// the end of the second name, "/../x, turns into __.._x, while apostrophes, commas and dots stay.
// An empty name loses its hyphen too, and 51 letters are cut to 40.
INSTANTIATE_TEST_SUITE_P(Names, ProposedNameTest, ::testing::Values(
    ProposedName{"Cyrillic", "Анна", "tavex-Анна-2006-03-05.csv"},
    ProposedName{"QuotesCommasAndSlashes", "O'Brien, \"Jr\"/../x", "tavex-O'Brien,__Jr__.._x-2006-03-05.csv"},
    ProposedName{"BlanksAndControls", " a\tb\nc:d*e?f<g>h|i\\j ", "tavex-_a_b_c_d_e_f_g_h_i_j_-2006-03-05.csv"},
    ProposedName{"Empty", "", "tavex-2006-03-05.csv"},
    ProposedName{"Long", std::string(50, 'z') + "Ё", "tavex-" + std::string(40, 'z') + "-2006-03-05.csv"}),
    CaseName());

// ---- The desktop's save dialog behind the seam

class SaveDialogTest : public FormTest {
protected:
    // Runs `answer` on the file dialog once it is up, then Execute's result.
    std::optional<std::string> Execute(const std::function<void(QFileDialog&)>& answer)
    {
        TSaveDialog dialog(nullptr);
        dialog.Title = "Сохранить историю";
        dialog.Filter = "Таблицы CSV (*.csv)";
        dialog.FileName = "tavex-Анна.csv";
        dialog.InitialDir = folder_.Root();
        dialog.DefaultExt = "csv";
        // Execute blocks in an event loop of its own, so the answer is queued beforehand and runs
        // inside that loop once the dialog is up.
        QTimer::singleShot(0, [answer] {
            auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (shown == nullptr) {
                ADD_FAILURE() << "no file dialog came up";
                return;
            }
            answer(*shown);
        });
        if (!dialog.Execute())
            return std::nullopt;
        // On acceptance FileName no longer holds the proposal but the full path chosen.
        return dialog.FileName;
    }

    TestFolder folder_;
};

TEST_F(SaveDialogTest, ProposesTheNameInTheFolderAndAddsTheExtension)
{
    const auto chosen = Execute([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Сохранить историю");
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.labelText(QFileDialog::Accept).toStdString(), "Сохранить");
        EXPECT_EQ(dialog.labelText(QFileDialog::Reject).toStdString(), "Отмена");
        // Canonical paths are compared because a temporary folder may be reached through a
        // symbolic link and so be spelled in two ways.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(QString::fromStdString(folder_.Root())).canonicalPath());
        EXPECT_EQ(dialog.selectedFiles().value(0).toStdString(), folder_.Path("tavex-Анна.csv"));
        dialog.selectFile(QStringLiteral("моя история"));
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_EQ(chosen, folder_.Path("моя история.csv"));
}

TEST_F(SaveDialogTest, CancelledGivesNothing)
{
    EXPECT_EQ(Execute([](QFileDialog& dialog) { dialog.reject(); }), std::nullopt);
}

} // namespace

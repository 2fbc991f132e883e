// "Загрузить историю…": a history file read into the person's results through the open dialog,
// all of it or nothing; and the open dialog itself.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "advice/HistoryImport.h"
#include "app/MainUnit.h"
#include "platform/vcl/OpenDialog.h"
#include "platform/vcl/SaveDialog.h"
#include "tests/advice/RecommendFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace formtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kHeader = "Дата,Тест,Значение,Результат\r\n";

testing::Matcher<const ShownMessage&> MessageStarting(const std::string& text)
{
    return testing::AllOf(testing::Field(&ShownMessage::Kind, vcl::MessageKind::Message),
                          testing::Field(&ShownMessage::Text, StartsWith(text)));
}

class ImportTest : public RecommendTest {
protected:
    std::string FilePath(const std::string& name = "history.csv") const { return folder_.Path(name); }
    void WriteFile(const std::string& bytes, const std::string& name = "history.csv") const
    {
        std::ofstream(FilePath(name), std::ios::binary) << bytes;
    }
    // Clicks "Загрузить историю…" with the dialog choosing the file `name`, then runs `after` in
    // the window.
    void Load(const std::string& name = "history.csv", const std::function<void(TRecommendations&)>& after = {})
    {
        dialog_.Answer = FilePath(name);
        InRecommendations([after](TRecommendations& window) {
            Click(window.SpeedButton_Load);
            if (after)
                after(window);
        });
    }
    // Every result and every person, as the tables hold them.
    std::string Tables() const
    {
        return Table("SELECT UserID, TestID, Result, Value, Dt FROM TestResults ORDER BY UserID, Dt, TestID") +
               Table("SELECT id, Name, Test1 FROM users ORDER BY id");
    }
    std::vector<std::string> ResultsOf(int user) const
    {
        return Rows("SELECT TestID, Result, Value, Dt FROM TestResults WHERE UserID=" + std::to_string(user) +
                    " ORDER BY Dt, TestID");
    }
    // Norms for men of every age from `from` to 24 in every test's table, the same as at 25: a
    // history reaching years back finds norms in each of them.
    void AddNormsForAges(int from) const
    {
        const char* tables[][3] = {{"SitUpTest", "45", "10"},  {"PushUpTest", "36", "16"}, {"StandUpTest", "57", "41"},
                                   {"FlexTest", "56", "33"},   {"RuffierTest", "0", "15"}};
        for (const auto& table : tables) {
            std::string sql = std::string("INSERT INTO ") + table[0] + " (Age, Sex, Good, Bad) VALUES ";
            for (int age = from; age < 25; ++age)
                sql += (age == from ? "" : ", ") + std::string("(") + std::to_string(age) + ", 1, " + table[1] + ", " +
                       table[2] + ")";
            ExecuteSql(Database(), sql);
        }
    }
    // A file of one result of every test on each of `days` days back from 5 March 2006.
    static std::string EveryTestDaily(int days)
    {
        std::string csv = kHeader;
        for (int n = 0; n < days; ++n) {
            const std::string day = QDate(2006, 3, 5).addDays(-n).toString(Qt::ISODate).toStdString();
            csv += day + ",Сит-Ап тест,," + std::to_string(n % 150 - 20) + "\r\n" + day + ",Отжимания," +
                   std::to_string(16 + n % 40) + ",\r\n" + day + ",Вставание со стула," + std::to_string(40 + n % 30) +
                   ",\r\n" + day + ",Наклон вперёд сидя," + std::to_string(30 + n % 20) + ".5,\r\n" + day +
                   ",Проба Руфье," + std::to_string(n % 15) + ".2,\r\n";
        }
        return csv;
    }

    DialogAnswer<vcl::OpenFileRequest> dialog_{vcl::ChooseOpenFile};
};

// The further tests' scores are those of Борис's norms at 25, whatever the file says: push-ups
// (26 − 16) / (36 − 16), the Ruffier index (8 − 15) / (0 − 15).
TEST_F(ImportTest, EveryTestComesInScoredByTheNormsAndIsShownAtOnce)
{
    WriteFile(kHeader +
              "2006-02-20,Сит-Ап тест,,40\r\n"
              "2006-03-01,Отжимания,26,999\r\n"
              "2006-03-04 08:15:00,Проба Руфье,8.0,\r\n");
    Load("history.csv", [](TRecommendations& window) {
        EXPECT_THAT(Points(LineOf(window, "Отжимания")), ElementsAre("2006-03-01|50"));
        EXPECT_THAT(Points(LineOf(window, "Сит-Ап тест")), ElementsAre("2006-02-20|40"));
        EXPECT_EQ(window.Label_Score->Caption(), "Проба Руфье\n46 % (04.03.2006)");
        EXPECT_THAT(AdviceOf(window), HasSubstr("Ваш последний результат — 50 % (26 раз)"));
    });
    EXPECT_THAT(ResultsOf(7), ElementsAre("1|40|NULL|2006-02-20", "2|50|26.000000|2006-03-01", "5|46|8.000000|2006-03-04 08:15:00"));
    EXPECT_EQ(Table("SELECT Test1 FROM users WHERE id=7"), "1\n") << "the sit-up test counts as passed";
    EXPECT_EQ(Main->Label9->Caption(), "Тест пройден(20.02.2006)") << "the main window's row shows it";
    EXPECT_THAT(ResultsOf(8), IsEmpty());
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsMessage("История загружена.\nЗагружено результатов: 3.\nОставлено прежних результатов: 0.")));

    ASSERT_EQ(dialog_.Requests.size(), 1u);
    EXPECT_EQ(dialog_.Requests[0].Owner, Recommendations);
    EXPECT_EQ(dialog_.Requests[0].Title, "Загрузить историю");
    EXPECT_THAT(dialog_.Requests[0].Filter, HasSubstr("(*.csv)"));
}

TEST_F(ImportTest, ACancelledDialogReadsNothing)
{
    dialog_.Answer = std::nullopt;
    InRecommendations([](TRecommendations& window) { Click(window.SpeedButton_Load); });
    EXPECT_EQ(dialog_.Requests.size(), 1u);
    EXPECT_THAT(Messages().Take(), IsEmpty());
    EXPECT_THAT(ResultsOf(7), IsEmpty());
}

struct Clash {
    const char* name;
    int answer;  // to "Оставить ваши прежние результаты?"
    std::vector<std::string> rows;
    std::string summary;
};

using formtest::PrintTo;

class ClashTest : public ImportTest, public ::testing::WithParamInterface<Clash> {};

// Борис has a sit-up result on 1 March and a push-up result on 2 March; the file has one of each
// of those tests on those days, at other times, and one of a day he has none of.
TEST_P(ClashTest, IsAskedOnceAndLeavesOneResultADay)
{
    AddResult(7, "2006-03-01 09:00:00", 58);
    AddResult(7, "2006-03-02", 50, 2, 26);
    AddResult(8, "2006-03-03", 90);
    WriteFile(kHeader +
              "2006-03-01 18:00:00,Сит-Ап тест,,70\r\n"
              "2006-03-02 07:30:00,Отжимания,30,\r\n"
              "2006-03-03,Сит-Ап тест,,61\r\n");
    Messages().AnswerNextQuestion(GetParam().answer);
    Load();
    EXPECT_THAT(ResultsOf(7), ::testing::ElementsAreArray(GetParam().rows));
    EXPECT_THAT(ResultsOf(8), ElementsAre("1|90|NULL|2006-03-03")) << "another person's day is not Борис's";
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsQuestion("В файле 2 результата за дни, когда у вас уже есть результат того же теста.\n"
                                       "Оставить ваши прежние результаты?\n"
                                       "«Да» — оставить прежние, «Нет» — взять результаты из файла.",
                                       "Загрузить историю"),
                            IsMessage(GetParam().summary)));
}

INSTANTIATE_TEST_SUITE_P(Answers, ClashTest, ::testing::Values(
    Clash{"KeepTheExisting", IDYES, {"1|58|NULL|2006-03-01 09:00:00", "2|50|26.000000|2006-03-02", "1|61|NULL|2006-03-03"},
          "История загружена.\nЗагружено результатов: 1.\nОставлено прежних результатов: 2."},
    Clash{"TakeTheFiles", IDNO, {"1|70|NULL|2006-03-01 18:00:00", "2|70|30.000000|2006-03-02 07:30:00", "1|61|NULL|2006-03-03"},
          "История загружена.\nЗагружено результатов: 3.\nОставлено прежних результатов: 0."}),
    CaseName());

struct BadFile {
    const char* name;
    std::string bytes;
    std::string told;  // after "История не загружена.\n"
};

class BadFileTest : public ImportTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, ChangesNothingAndIsToldInOneBox)
{
    AddResult(7, "2006-03-01", 58);
    const std::string before = Tables();
    WriteFile(GetParam().bytes);
    Load();
    EXPECT_EQ(Tables(), before);
    EXPECT_THAT(Messages().Take(), ElementsAre(MessageStarting(("История не загружена.\n" + GetParam().told))));
}

// The good lines before a wrong one are not taken either.
INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::Values(
    BadFile{"NotUtf8", kHeader + "2006-03-02,\xD1\xE8\xF2-\xC0\xEF \xF2\xE5\xF1\xF2,,40\r\n",
            "Файл записан не в кодировке UTF-8."},
    BadFile{"AnotherProgramsHeader", "Date,Test,Value,Score\r\n2006-03-02,Sit-up,,40\r\n",
            "Это не история результатов"},
    BadFile{"AWrongLineAfterGoodOnes", kHeader + "2006-03-02,Сит-Ап тест,,40\r\n2006-03-03,Приседания,20,\r\n",
            "Строка 3: «Приседания» — нет такого теста."},
    BadFile{"ACommaInsideQuotes", kHeader + "2006-03-02,\"Сит-Ап, тест\",,40\r\n",
            "Строка 2: «Сит-Ап, тест» — нет такого теста."},
    BadFile{"ADateInTheFuture", kHeader + "2006-03-02,Сит-Ап тест,,40\r\n2006-03-06,Сит-Ап тест,,41\r\n",
            "Строка 3: «2006-03-06» — эта дата ещё не наступила."},
    BadFile{"ANegativeCount", kHeader + "2006-03-02,Отжимания,-3,\r\n", "Строка 2: значение «-3» теста «Отжимания»"},
    BadFile{"NoResults", kHeader, "В файле нет ни одного результата."}),
    CaseName());

TEST_F(ImportTest, AFileTooLargeIsRefusedUnread)
{
    WriteFile("");
    fs::resize_file(FilePath(), kHistoryMostBytes + 1);
    Load();
    EXPECT_THAT(ResultsOf(7), IsEmpty());
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
        "История не загружена.\nФайл «history.csv» слишком велик для истории результатов. Выберите файл, "
        "сохранённый кнопкой «Сохранить историю…».")));
}

TEST_F(ImportTest, AFileThatCannotBeReadIsNamedWithoutItsFolder)
{
    Load("missing.csv");
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
        "История не загружена.\nНе удалось прочитать файл «missing.csv». Проверьте, что он есть и его можно "
        "открыть, и попробуйте ещё раз.")));
}

// 200 000 lines, the first 100 000 of them sound: refused whole, once the reader has counted more
// results than it takes.
TEST_F(ImportTest, ATwoHundredThousandLineFileIsRefusedWhole)
{
    AddNormsForAges(-31);
    WriteFile(EveryTestDaily(40000));
    Load();
    EXPECT_THAT(ResultsOf(7), IsEmpty());
    EXPECT_THAT(Messages().Take(), ElementsAre(MessageStarting((
        "История не загружена.\nВ файле больше 100 000 результатов — столько за один раз не загрузить."))));
}

// Another seat saves a sit-up result at the very moment of one of the file's while the person is
// asked about a day they have a result of already: the write fails half-way and takes back what
// it did, the existing day it was to replace included.
class SeatBetween : public vcl::MessageBoxes {
public:
    explicit SeatBetween(std::function<void()> act) : act_(std::move(act)) {}
    int Show(const vcl::MessageRequest& request) override
    {
        if (request.Kind == vcl::MessageKind::Question)
            act_();
        return Messages().Show(request);
    }

private:
    std::function<void()> act_;
};

TEST_F(ImportTest, AWriteThatFailsHalfWayWritesNothing)
{
    AddResult(7, "2006-03-01", 58);
    WriteFile(kHeader +
              "2006-03-01,Сит-Ап тест,,70\r\n"
              "2006-03-02,Отжимания,30,\r\n"
              "2006-03-04,Сит-Ап тест,,61\r\n");
    SeatBetween seat([this] { AddResult(7, "2006-03-04", 33); });
    vcl::SetMessageBoxes(&seat);
    Messages().AnswerNextQuestion(IDNO);
    Load();
    vcl::SetMessageBoxes(&Messages());
    EXPECT_THAT(ResultsOf(7), ElementsAre("1|58|NULL|2006-03-01", "1|33|NULL|2006-03-04"));
    const std::vector<ShownMessage> shown = Messages().Take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Kind, vcl::MessageKind::Question);
    EXPECT_THAT(shown[1], IsFailure("История не загружена. Ни один результат из файла не записан, попробуйте ещё раз."));
    EXPECT_THAT(shown[1].Text, Not(HasSubstr("UNIQUE"))) << "no engine's words";
    EXPECT_THAT(File("SQLError.log"), HasSubstr("INSERT INTO TestResults")) << "the log names the statement";
}

// The progress is asked about while the rows are written; the cancel button is clicked once
// some have been.
TEST_F(ImportTest, ALongFileShowsItsProgressAndCancelledWritesNothing)
{
    WriteFile(EveryTestDaily(1000));
    AddNormsForAges(22);
    bool cancelled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (cancelled || progress == nullptr || progress->value() <= 0)
            return;
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->labelText().toStdString(), "Загрузка истории…");
        EXPECT_LT(progress->value(), progress->maximum());
        cancelled = true;
        Click(progress->findChild<QPushButton*>());
    });
    watch.start(0);
    Load();
    watch.stop();
    EXPECT_TRUE(cancelled) << "the progress never came up";
    EXPECT_THAT(ResultsOf(7), IsEmpty());
    EXPECT_EQ(Table("SELECT Test1 FROM users WHERE id=7"), "0\n");
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
        "История не загружена.\nЗагрузка отменена, ни один результат из файла не записан.")));
}

// The goal, under 2 s, is scripts/bench's; here a watchdog with room for a loaded machine and
// the sanitizers, which a transaction for each row (minutes on a file) would still not pass.
TEST_F(ImportTest, FiftyThousandLinesComeInQuickly)
{
    constexpr int kDays = 10000;
    constexpr qint64 kLimitMs = 20000;
    AddNormsForAges(-3);
    WriteFile(EveryTestDaily(kDays));
    dialog_.Answer = FilePath();
    QElapsedTimer clock;
    qint64 loaded = 0;
    Driver().Expect<TRecommendations>([&](TRecommendations& window) {
        clock.start();
        Click(window.SpeedButton_Load);
        loaded = clock.elapsed();
        Click(window.SpeedButton_Exit);
    });
    Click(Main->SpeedButton6);
    EXPECT_EQ(Table("SELECT COUNT(*) FROM TestResults WHERE UserID=7"), std::to_string(5 * kDays) + "\n");
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
        "История загружена.\nЗагружено результатов: 50000.\nОставлено прежних результатов: 0.")));
    EXPECT_LT(loaded, kLimitMs) << "ms to load";
}

// What one person's window saves, another's with the same norms loads into the same rows.
TEST_F(ImportTest, AnExportedHistoryLoadsAsTheSameRowsForAnotherPerson)
{
    AddResult(7, "2006-02-20", 40);
    AddResult(7, "2006-03-05 18:30:00", -16);
    AddResult(7, "2006-03-01", 50, 2, 26);
    AddResult(7, "2006-03-02", 75, 3, 53);
    AddResult(7, "2006-03-03", 23, 4, 38.5);
    AddResult(7, "2006-03-04 08:15:00", 46, 5, 8);
    ExecuteSql(Database(), "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (9, 'Глеб', 1981, 1, 0)");
    {
        DialogAnswer<vcl::SaveFileRequest> saving(vcl::ChooseSaveFile);
        saving.Answer = FilePath();
        InRecommendations([](TRecommendations& window) { Click(window.SpeedButton_Save); });
    }

    Main->UserID = "9";
    Main->UserName = "Глеб";
    Load();
    EXPECT_THAT(ResultsOf(9), ::testing::ElementsAreArray(ResultsOf(7)));
    EXPECT_EQ(Table("SELECT id, Test1 FROM users WHERE id IN (7, 9) ORDER BY id"), "7|0\n9|1\n");
    EXPECT_THAT(Messages().Take(),
                ElementsAre(IsMessage("История загружена.\nЗагружено результатов: 6.\nОставлено прежних результатов: 0.")));
}

// ---- The desktop's open dialog behind the seam

class OpenDialogTest : public FormTest {
protected:
    TestFolder folder_;
};

TEST_F(OpenDialogTest, OpensInTheFolderAndGivesTheFileChosen)
{
    std::ofstream(folder_.Path("история.csv")) << kHeader;
    TOpenDialog dialog(nullptr);
    dialog.Title = "Загрузить историю";
    dialog.Filter = "Таблицы CSV (*.csv)";
    dialog.InitialDir = folder_.Root();
    QTimer::singleShot(0, [this] {
        auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (shown == nullptr) {
            ADD_FAILURE() << "no file dialog came up";
            return;
        }
        EXPECT_EQ(shown->windowTitle().toStdString(), "Загрузить историю");
        EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(shown->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(shown->labelText(QFileDialog::Accept).toStdString(), "Открыть");
        EXPECT_EQ(shown->labelText(QFileDialog::Reject).toStdString(), "Отмена");
        EXPECT_EQ(QDir(shown->directory()).canonicalPath(), QDir(QString::fromStdString(folder_.Root())).canonicalPath());
        shown->selectFile(QStringLiteral("история.csv"));
        QMetaObject::invokeMethod(shown, "accept");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, folder_.Path("история.csv"));
}

} // namespace

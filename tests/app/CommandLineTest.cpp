// The report and the overview written from the command line without a window: the built
// program run in an installation folder of the test's own, on the database as it finds it there
// (or on the tests' server, named by the setting).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/common/PdfReading.h"
#include "tests/common/TestDatabase.h"
#include "tests/common/TestServer.h"
#include "tests/support/FormTest.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// ---- The arguments

struct ArgumentsCase {
    const char* name;
    std::vector<std::string> arguments;
    // Empty also means that person and file are not compared, since the test returns before
    // reading them.
    std::optional<TCommand::TKind> kind;  // none: the windows start
    std::string person;
    std::string file;
};

// These cases call ReadCommand directly, so they start no process and need no folder or database.
class ReadCommandTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ReadCommandTest, TellsTheCommandFromTheWindowsStart)
{
    const ArgumentsCase& c = GetParam();
    const std::optional<TCommand> command = ReadCommand(c.arguments);
    // Stops the test on a mismatch: past the return below, both the command and the expected kind
    // hold a value and can be dereferenced.
    ASSERT_EQ(command.has_value(), c.kind.has_value());
    if (!command)
        return;
    EXPECT_EQ(command->Kind, *c.kind);
    EXPECT_EQ(command->Name, c.person);
    EXPECT_EQ(command->File, c.file);
}

using formtest::CaseName;
using formtest::PrintTo;
using Kind = TCommand::TKind;

// An option counts only as the first argument and only when spelt exactly; anything else starts
// the windows. Once it matches, the number of arguments must fit and the file name must not be
// empty, otherwise the kind is Usage with both names blank. What follows --report is taken as a
// name even when it begins with a dash.
INSTANTIATE_TEST_SUITE_P(Arguments, ReadCommandTest, testing::Values(
    ArgumentsCase{"None", {}, std::nullopt, "", ""},
    ArgumentsCase{"AReport", {"--report", "Анна", "a.pdf"}, Kind::Report, "Анна", "a.pdf"},
    ArgumentsCase{"AReportOfANameLikeAnOption", {"--report", "-reverse", "a.pdf"}, Kind::Report, "-reverse", "a.pdf"},
    ArgumentsCase{"TheOverview", {"--overview", "all.pdf"}, Kind::Overview, "", "all.pdf"},
    ArgumentsCase{"AReportWithoutItsFile", {"--report", "Анна"}, Kind::Usage, "", ""},
    ArgumentsCase{"AReportWithMore", {"--report", "Анна", "a.pdf", "b.pdf"}, Kind::Usage, "", ""},
    ArgumentsCase{"AReportIntoAnEmptyName", {"--report", "Анна", ""}, Kind::Usage, "", ""},
    ArgumentsCase{"TheOverviewWithoutItsFile", {"--overview"}, Kind::Usage, "", ""},
    ArgumentsCase{"TheOverviewIntoAnEmptyName", {"--overview", ""}, Kind::Usage, "", ""},
    ArgumentsCase{"TheOverviewWithMore", {"--overview", "a.pdf", "b.pdf"}, Kind::Usage, "", ""},
    ArgumentsCase{"QtsOwnOptions", {"-style", "fusion"}, std::nullopt, "", ""},
    ArgumentsCase{"AnOptionOfAnotherName", {"--reports", "Анна", "a.pdf"}, std::nullopt, "", ""},
    ArgumentsCase{"TheOptionAfterAnother", {"-reverse", "--overview", "a.pdf"}, std::nullopt, "", ""}),
    CaseName());

// ---- The program

struct Outcome {
    // The tests expect 0 for a written file, 1 for a failure told in words and 2 for the usage. It
    // has a meaning only when crashed is false.
    int exitCode;
    bool crashed;
    std::string errors;
};

// A busy machine may keep the program waiting behind the builds.
constexpr int kMostMilliseconds = 120000;

// Each test gets its own folder, which serves as the program's working directory, its home and the
// place of its output. A test fills the database first if it needs one, runs the program through
// Tavex, then looks at the exit code, the error text and the files left behind.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the folders are made here. The rows come from MakeDatabase, which a test calls
        // itself, so that one can also run without them.
        std::filesystem::create_directories(folder_.Path("data"));
        std::filesystem::create_directories(folder_.Path("home"));
    }

    void MakeDatabase(const std::string& rows) { MakeTestDatabase(database_.Location(), rows); }

    std::string File(const std::string& name) const { return folder_.Path(name); }

    // The program with `arguments`, started in the test's installation folder with no display
    // and no setting of the person who runs the tests.
    Outcome Tavex(const QStringList& arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The first three would let Qt find a display. The last is dropped so that a setting of
        // the outer environment cannot lead the program to another database; it is put back below
        // on the server run only.
        for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "TAVEX_DATABASE"})
            environment.remove(QString::fromLatin1(variable));
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(folder_.Path("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(folder_.Path("home/.config")));
        // Reads serverUrl_ and not the database's own location, so a test can change the member
        // before the run to point the program elsewhere.
        if (OnServer())
            environment.insert(QStringLiteral("TAVEX_DATABASE"), QString::fromStdString(serverUrl_));
        QProcess program;
        program.setProcessEnvironment(environment);
        // A bare file name such as "a.pdf" therefore lands in the test's folder, where Exists
        // looks for it.
        program.setWorkingDirectory(QString::fromStdString(folder_.Root()));
        program.start(QStringLiteral(TAVEX_INSTALL_DIR "/tavex"), arguments);
        // An EXPECT, because the ASSERT macros return nothing and cannot be used in a function
        // that returns an Outcome.
        EXPECT_TRUE(program.waitForStarted(kMostMilliseconds));
        if (!program.waitForFinished(kMostMilliseconds)) {
            ADD_FAILURE() << "the program did not finish";
            // The second wait lets the killed process end before its exit status is read and the
            // QProcess is destroyed.
            program.kill();
            program.waitForFinished();
        }
        return {program.exitCode(), program.exitStatus() == QProcess::CrashExit,
                program.readAllStandardError().toStdString()};
    }

    bool Exists(const std::string& name) const { return QFileInfo::exists(QString::fromStdString(File(name))); }

    // Declared before the database, whose path is built from it, and so destroyed after it.
    TestFolder folder_;
    TestDatabase database_{folder_.Path("data/fit.db")};
    // The setting's URL on the server run.
    std::string serverUrl_ = database_.Location();
};

// Анна has a score of 58 without a measurement in test 1 and a score of 50 with the measurement 26
// in test 2; Борис has one result and the third person none. The doubled quote is SQL's way to
// write one, so the stored name is Д'Артаньян.
const char* const kPeople =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (1, 'Анна', 1981, 0, 0), (2, 'Борис', 1990, 1, 0),"
    " (3, 'Д''Артаньян', 1985, 1, 0);"
    "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (1, 1, 58, NULL, '2006-03-05'),"
    " (2, 1, 50, 26, '2006-03-05'), (1, 2, 71, NULL, '2006-03-04');";

// Found by the exact name, however the name is written; a name that reads as SQL is a name.
struct PersonCase {
    const char* name;
    std::string asked;
    std::string found;  // "" when nobody is
};

// CommandLineTest is already a testing::Test, so the parameter comes from the interface class and
// not from TestWithParam, which would bring in a second Test base.
class ReportOfPersonTest : public CommandLineTest, public testing::WithParamInterface<PersonCase> {};

TEST_P(ReportOfPersonTest, IsWrittenForTheExactNameOnly)
{
    const PersonCase& c = GetParam();
    MakeDatabase(kPeople);
    // QProcess hands over the arguments as a list without a shell, so quotes and semicolons in the
    // name reach the program unchanged.
    const Outcome run = Tavex({QStringLiteral("--report"), QString::fromStdString(c.asked), QString::fromStdString(File("report.pdf"))});
    ASSERT_FALSE(run.crashed) << run.errors;
    if (c.found.empty()) {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors, "Пользователь «" + c.asked + "» не найден.\n");
        EXPECT_FALSE(Exists("report.pdf"));
        // All three people are still there, so the name that carries a DELETE was not run as a
        // statement.
        EXPECT_EQ(QueryText(database_.Location(), "SELECT COUNT(*) FROM users"), "3\n");
        return;
    }
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.errors, IsEmpty());
    EXPECT_THAT(PdfText(File("report.pdf")), AllOf(HasSubstr(c.found), HasSubstr("Год рождения")));
}

// "Ан" begins a stored name and the quoted condition would hold for every row if pasted into the
// SQL, yet neither may find anyone.
INSTANTIATE_TEST_SUITE_P(Names, ReportOfPersonTest, testing::Values(
    PersonCase{"AName", "Анна", "Анна"},
    PersonCase{"ANameWithAQuote", "Д'Артаньян", "Д'Артаньян"},
    PersonCase{"AnUnknownName", "Вера", ""},
    PersonCase{"APartOfAName", "Ан", ""},
    PersonCase{"ANameThatReadsAsSql", "x' OR '1'='1", ""},
    PersonCase{"ANameThatEndsTheStatement", "Анна'; DELETE FROM users; --", ""}),
    CaseName());

TEST_F(CommandLineTest, TheReportHoldsThePersonsResults)
{
    MakeDatabase(kPeople);
    const Outcome run = Tavex({QStringLiteral("--report"), QStringLiteral("Анна"), QString::fromStdString(File("Анна.pdf"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // "58 %" is the score of the first test and "26 раз" the measurement of the second, so both
    // columns are seen to reach the page. Борис has a result in the same table and must stay out.
    EXPECT_THAT(PdfText(File("Анна.pdf")), AllOf(HasSubstr("Анна"), HasSubstr("Сит-Ап тест"), HasSubstr("58 %"),
                                                  HasSubstr("26 раз"), Not(HasSubstr("Борис"))));
    EXPECT_EQ(QueryText(database_.Location(), "SELECT COUNT(*) FROM users"), "3\n");
}

TEST_F(CommandLineTest, TheOverviewHoldsEveryone)
{
    MakeDatabase(kPeople);
    const Outcome run = Tavex({QStringLiteral("--overview"), QString::fromStdString(File("all.pdf"))});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.errors, IsEmpty());
    // Д'Артаньян has no results but is listed all the same.
    EXPECT_THAT(PdfText(File("all.pdf")), AllOf(HasSubstr("Анна"), HasSubstr("Борис"), HasSubstr("Д'Артаньян")));
}

// A file that cannot be written keeps what was there and says so without a path.
TEST_F(CommandLineTest, AFileThatCannotBeWrittenIsToldAndNothingIsLeft)
{
    MakeDatabase(kPeople);
    const struct {
        QStringList arguments;
    } commands[] = {
        {{QStringLiteral("--report"), QStringLiteral("Анна"), QString::fromStdString(File("missing/Анна.pdf"))}},
        {{QStringLiteral("--overview"), QString::fromStdString(File("missing/all.pdf"))}},
    };
    // Both commands aim into a folder that SetUp does not make. The message may name the file but
    // not the folder above it.
    for (const auto& command : commands) {
        const Outcome run = Tavex(command.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_THAT(run.errors, AllOf(StartsWith("Файл «"), HasSubstr(".pdf» не записан: папка не найдена"),
                                                Not(HasSubstr(folder_.Root()))));
        // True for folders as well as files, so this also shows that the program did not create
        // the missing folder to write into.
        EXPECT_FALSE(Exists("missing"));
    }
}

TEST_F(CommandLineTest, ADatabaseThatCannotBeOpenedIsToldInItsWords)
{
    // No file in the installation's folder; on the server run, a server that does not answer.
    serverUrl_ = UrlWithoutServer(folder_.Path("no-server"));
    const Outcome run = Tavex({QStringLiteral("--overview"), QString::fromStdString(File("all.pdf"))});
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    const std::string words = run.errors;
    EXPECT_THAT(words, Not(IsEmpty()));
    // One Cyrillic letter is enough to tell a message in the program's language from a bare
    // English error of the database driver. The exact words are left open, as the file run and the
    // server run fail differently.
    EXPECT_TRUE(QString::fromStdString(words).contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}")))) << words;
    EXPECT_THAT(words, AllOf(Not(HasSubstr(folder_.Root())), Not(HasSubstr("postgresql://"))));
    EXPECT_FALSE(Exists("all.pdf"));
}

TEST_F(CommandLineTest, ArgumentsThatDoNotFitAreAnsweredWithTheUsage)
{
    // No rows are made here: the usage has to come without them, and with 2 instead of the 1 of a
    // failed command.
    for (const QStringList& arguments : {QStringList{QStringLiteral("--report"), QStringLiteral("Анна")},
                                         QStringList{QStringLiteral("--overview")}}) {
        const Outcome run = Tavex(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_THAT(run.errors,
                    AllOf(StartsWith("Запуск без окна: tavex --report \"Имя\" ФАЙЛ.pdf"), HasSubstr("--overview")));
    }
}

// Without a display the windows cannot start; the program with other arguments tries just as
// it does with none, where the command writes its file.
TEST_F(CommandLineTest, OtherArgumentsStartTheWindowsAsBefore)
{
    MakeDatabase(kPeople);
    // The run without arguments is the yardstick. How it fails is left open, by a crash or by a
    // nonzero code, and the runs below must match it in status, code and error text.
    const Outcome plain = Tavex({});
    EXPECT_TRUE(plain.crashed || plain.exitCode != 0) << "the windows started without a display";
    for (const QStringList& arguments : {QStringList{QStringLiteral("--reports"), QStringLiteral("Анна"), QStringLiteral("a.pdf")},
                                         QStringList{QStringLiteral("-reverse")}}) {
        const Outcome run = Tavex(arguments);
        EXPECT_EQ(run.crashed, plain.crashed);
        EXPECT_EQ(run.exitCode, plain.exitCode);
        EXPECT_EQ(run.errors, plain.errors);
    }
    // The misspelt --reports was given this name, so a file here would mean it had been taken for
    // the report command.
    EXPECT_FALSE(Exists("a.pdf"));
}

} // namespace

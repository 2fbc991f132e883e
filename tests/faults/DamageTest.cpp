// A database file that is missing, damaged or write-protected: the person is told, naming the
// file, what can still be read is shown, and nothing crashes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "app/MainUnit.h"
#include "battery/TestFormUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "tests/faults/WriteProtection.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Two people and enough results to fill pages well after theirs.
const char* const kPeopleAndResults =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (3, 'Анна', 1981, 0, 0);"
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
    " INSERT INTO TestResults (TestID, UserID, Result, Dt) SELECT 1, 7, i % 100, date('2000-01-01', '+' || i || ' days') FROM n;";

// The first four kinds leave nobody to list, so an error is expected; the last two leave the
// people readable, and the program opens the file read-only.
enum class Damage { Missing, RandomBytes, Empty, Truncated, PageOverwritten, WriteProtected };

struct DamageCase {
    const char* name;
    Damage damage;
    vcl::MessageKind kind;
    const char* told;  // what the message says besides naming the file
    bool usersListed;
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside
// DamageCase; without it a failing case would be printed as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

// WindowsTest is a fixture already, so the parameter comes from WithParamInterface; TestWithParam
// would add a second testing::Test base. The TEST_F below shares this fixture without a parameter,
// so its members must not call GetParam().
class DamagedDatabaseTest : public WindowsTest, public ::testing::WithParamInterface<DamageCase> {
protected:
    // Needs a file that exists and already holds the rows: file_size and resize_file throw on a
    // missing one, and the last page has to be one of results.
    void Apply(Damage damage, const std::string& database)
    {
        namespace fs = std::filesystem;
        switch (damage) {
        case Damage::Missing:
            fs::remove(database);
            break;
        case Damage::RandomBytes:
            std::ofstream(database, std::ios::binary | std::ios::trunc) << RandomBytes(8192);
            break;
        case Damage::PageOverwritten: {
            // The last page holds results, well away from the people's.
            std::fstream file(database, std::ios::binary | std::ios::in | std::ios::out);
            // Opened for reading and writing, the file keeps its other bytes. With 40960 bytes,
            // the write covers 36864 to 40959 and the size stays the same. It hits exactly one
            // page as long as the database uses pages of kPageSize.
            file.seekp(static_cast<std::streamoff>(fs::file_size(database)) - kPageSize);
            file << RandomBytes(kPageSize);
            break;
        }
        case Damage::Empty:
            // SQLite takes a file of no bytes for a new, empty database, so this case needs a
            // message of its own, apart from the one for a missing file.
            fs::resize_file(database, 0);
            break;
        case Damage::Truncated:
            // The start of the file survives, so it still looks like a database, but pages its
            // tables refer to are gone.
            fs::resize_file(database, fs::file_size(database) / 2);
            break;
        case Damage::WriteProtected:
            // Kept in the fixture because a local object would be destroyed on return, before the
            // windows open the file.
            protection_.emplace(database);
            break;
        }
    }
    static constexpr int kPageSize = 4096;

    static std::string RandomBytes(std::size_t count)
    {
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 random(7);
        std::string bytes(count, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        return bytes;
    }

    // Empty unless the case is WriteProtected, so test it before use. As a member of the derived
    // class it is destroyed before the folder kept by the base.
    std::optional<WriteProtection> protection_;
};

TEST_P(DamagedDatabaseTest, IsReportedNamingTheFileAndWhatCanBeReadIsShown)
{
    const DamageCase& c = GetParam();
    MakeWindowsOver([&](const std::string& database) { Apply(c.damage, database); }, kPeopleAndResults);
    // Asked after the windows are made, since the callback is what puts the protection on; the
    // other kinds of damage leave it empty and go on.
    if (protection_ && !protection_->Holds())
        GTEST_SKIP() << "this file system cannot write-protect a file for root";

    const auto shown = Messages().Take();
    // An ASSERT, because the lines below index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, c.kind);
    EXPECT_THAT(shown[0].Text, HasSubstr("\"data/fit.db\""));
    EXPECT_THAT(shown[0].Text, HasSubstr(c.told));
    // Registered before Run(), which brings up the form; the click inside the handler is what lets
    // the program end.
    Driver().Expect<TLogoForm>([&](TLogoForm& logo) {
        // The order counts too: Борис, id 7, stands above Анна, id 3, though her row was inserted
        // first.
        if (c.usersListed)
            EXPECT_THAT(Items(logo.UsList), ElementsAre("Борис", "Анна"));
        else
            EXPECT_THAT(Items(logo.UsList), IsEmpty());
        Click(logo.SpeedButton3);
    });
    Application->Run();
    EXPECT_FALSE(Main->isVisible());
}

// A new kind of damage needs a row here and a case in Apply. The texts are fragments looked for
// inside the message, not whole messages.
INSTANTIATE_TEST_SUITE_P(Files, DamagedDatabaseTest, ::testing::Values(
    DamageCase{"missing", Damage::Missing, vcl::MessageKind::Error, "файл не найден", false},
    DamageCase{"random bytes", Damage::RandomBytes, vcl::MessageKind::Error, "повреждён", false},
    DamageCase{"empty", Damage::Empty, vcl::MessageKind::Error, "файл пуст", false},
    DamageCase{"cut in half", Damage::Truncated, vcl::MessageKind::Error, "повреждён", false},
    DamageCase{"a page overwritten", Damage::PageOverwritten, vcl::MessageKind::Message,
               "открыта только для чтения: файл повреждён", true},
    DamageCase{"write-protected", Damage::WriteProtected, vcl::MessageKind::Message,
               "открыта только для чтения: файл защищён от записи", true}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names, and they must differ:
        // "write-protected" becomes "write_protected". Another sign in a name needs its own
        // replacement here.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST_F(DamagedDatabaseTest, WhatTheCheckOfADamagedFileFoundGoesToTheLogNotTheBox)
{
    MakeWindowsOver([&](const std::string& database) { Apply(Damage::PageOverwritten, database); }, kPeopleAndResults);
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
        "База данных \"data/fit.db\" открыта только для чтения: файл повреждён.\n"
        "Новые пользователи и результаты сохраняться не будут.")));
    // The text stops at the opening bracket: what the check found follows it in the log, while the
    // box above has a full stop there.
    EXPECT_THAT(File("SQLError.log"), HasSubstr("База данных открыта только для чтения: файл повреждён ("));
}

// Row 1's refresh raises (its column is gone), as the first refresh always did; rows 2 to 5 are
// refreshed all the same, and a refresh that cannot read them says so.
TEST_F(WindowsTest, RowsTwoToFiveAreRefreshedWhateverTheSitUpRowDoes)
{
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore, Test1) VALUES (7, 'Борис', 1981, 1, 0, 1);"
                "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (2, 7, 40, 24, '2006-03-04');");
    // Dropped after the windows are made, so the start meets a whole table and the first failure
    // comes from the refresh.
    ExecuteSql(Database(), "ALTER TABLE users DROP COLUMN Test1");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    EXPECT_THAT(Messages().Take(), ElementsAre(Field(&ShownMessage::Kind, vcl::MessageKind::Error)));
    EXPECT_EQ(Main->Label10->Caption(), "Тест пройден(04.03.2006)");
    EXPECT_EQ(Main->Label_Test2->Caption(), "40%");
    // Test 3 has no row, which reads as not taken yet; the second half shows the other caption,
    // for results that could not be read.
    EXPECT_EQ(Main->Label11->Caption(), "Тест ещё не пройден");

    ExecuteSql(Database(), "ALTER TABLE TestResults RENAME TO Results");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Click(Main->SpeedButton7);
    Messages().Take();
    for (TLabel* status : {Main->Label10, Main->Label11, Main->Label12, Main->Label13})
        EXPECT_EQ(status->Caption(), "Данные недоступны");
    // It showed 40% a moment ago, so a refresh that merely skipped the row would leave an old
    // figure on view.
    EXPECT_FALSE(Main->Label_Test2->isVisible()) << "no result that could not be read";
}

class ProtectedDatabaseTest : public WindowsTest {
protected:
    std::optional<WriteProtection> protection_;
};

TEST_F(ProtectedDatabaseTest, SavesAreReportedUnsavedAndTheFileStaysAsItWas)
{
    std::string before;
    MakeWindowsOver([&](const std::string& database) {
        // Read before the protection goes on, so the comparison at the end covers the opening of
        // the file as well as the failed save.
        before = ReadFileBytes(database);
        protection_.emplace(database);
    }, kPeopleAndResults);
    if (!protection_->Holds())
        GTEST_SKIP() << "this file system cannot write-protect a file for root";
    // Clears the notice given at the start, so that what is taken later belongs to the save.
    Messages().Take();

    Driver().Expect<TRegist>([](TRegist& regist) {
        steps::CreateUser(regist, "Вера");
        EXPECT_THAT(Messages().Take().back(), IsFailure("Не удалось сохранить пользователя. Попробуйте ещё раз."));
        Click(regist.SpeedButton2);
    });
    EXPECT_EQ(Regist->ShowModal(), mrCancel);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both binary files on a failure.
    EXPECT_TRUE(ReadFileBytes(folder_.Path("data/fit.db")) == before) << "the file was changed";
    EXPECT_THAT(File("SQLError.log"), HasSubstr("insert into users"));
}

TEST_F(ProtectedDatabaseTest, AtTheCurrentVersionTheFurtherTestsSayTheResultCannotBeStored)
{
    MakeWindowsOver([&](const std::string& database) { protection_.emplace(database); }, kPeopleAndResults);
    if (!protection_->Holds())
        GTEST_SKIP() << "this file system cannot write-protect a file for root";
    Messages().Take();
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    EXPECT_EQ(Main->Label10->Caption(), "Тест ещё не пройден") << "the tests are offered";

    steps::InTestWindow(2, [](TTestForm& test) {
        steps::TakeFurtherTest(test, {"30"});
        EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
            "Результат теста не сохранён: база данных \"data/fit.db\" открыта только для чтения "
            "(файл защищён от записи).")));
    });
    // The rows put in beforehand all have TestID 1, so any row counted here would come from this
    // attempt.
    EXPECT_EQ(Table("select count(*) from TestResults where TestID = 2"), "0\n");
}

} // namespace

// The windows over a database of the first release: brought up to date and used when it may be
// written; when it is protected, read as it is, with the further tests saying why they cannot be
// taken and the sit-up test as before; and a database of a later program refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/MainUnit.h"
#include "battery/TestFormUnit.h"
#include "data/Schema.h"
#include "situp/SitUpUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "tests/faults/OtherProgram.h"
#include "tests/faults/WriteProtection.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Its newest user, Пётр, has a sit-up result of 40 % from 1 January 2026.
const char* const kFirstRelease = TAVEX_SOURCE_DIR "/tests/common/first-release.db";

// Each test works on its own copy of the stored database, so upgrading or altering it leaves the
// original in the source folder as it was.
class FirstReleaseTest : public WindowsTest {
protected:
    // The windows over a copy of the first release's database, changed by `change` first.
    void MakeWindowsOverFirstRelease(const std::function<void(const std::string&)>& change = {})
    {
        MakeWindowsOver([&](const std::string& database) {
            // Without overwrite_existing, copy_file fails when a file is already at that path.
            std::filesystem::copy_file(kFirstRelease, database, std::filesystem::copy_options::overwrite_existing);
            if (change)
                change(database);
            // Read after the change, so before_ includes it: the raised version number in the last
            // test is not mistaken for something the program wrote.
            before_ = ReadFileBytes(database);
        });
    }
    // Presses Begin without picking a name, so it relies on the newest user being selected
    // already. The handler is registered first because showing the main window brings up the
    // chooser.
    void ChooseTheNewestUser()
    {
        Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
        Main->Show();
    }

    std::string before_;
    std::optional<WriteProtection> protection_;
};

TEST_F(FirstReleaseTest, MayBeWrittenItIsBroughtUpToDateAndEveryTestCanBeTaken)
{
    MakeWindowsOverFirstRelease();
    ChooseTheNewestUser();
    EXPECT_EQ(Main->FurtherTestsUnavailable, "");
    // The old sit-up result is still found after the upgrade, by the new program's own reading.
    EXPECT_EQ(Main->Label9->Caption(), "Тест пройден(01.01.2026)");
    EXPECT_EQ(Main->Label10->Caption(), "Тест ещё не пройден");
    steps::InTestWindow(2, [](TTestForm& test) { steps::TakeFurtherTest(test, {"30"}); });
    // TestID <> 1 leaves out the old sit-up result. quote() shows how the value is stored: 30.0 is
    // a real number, where an integer would give 30.
    EXPECT_EQ(Table("select TestID, UserID, quote(Value), Dt from TestResults where TestID <> 1"),
              "2|3|30.0|2006-03-05\n");
    EXPECT_EQ(Main->Label10->Caption(), "Тест пройден(05.03.2006)");
}

TEST_F(FirstReleaseTest, ProtectedItIsReadAsItIsAndTheFurtherTestsSayWhyTheyCannotBeTaken)
{
    MakeWindowsOverFirstRelease([this](const std::string& database) { protection_.emplace(database); });
    if (!protection_->Holds())
        GTEST_SKIP() << "this file system cannot write-protect a file for root";
    const auto shown = Messages().Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0].Text, HasSubstr("файл защищён от записи"));
    ChooseTheNewestUser();

    EXPECT_EQ(Main->Label9->Caption(), "Тест пройден(01.01.2026)") << "the sit-up row as before";
    // Not the caption for a test that was not taken: a table that was not upgraded cannot hold
    // these results at all.
    for (TLabel* status : {Main->Label10, Main->Label11, Main->Label12, Main->Label13})
        EXPECT_EQ(status->Caption(), "Тест недоступен");
    Click(Main->SpeedButton4);
    EXPECT_THAT(Messages().Take(), ElementsAre(IsMessage(
        "Этот тест сейчас пройти нельзя: база данных открыта только для чтения (файл защищён от записи) "
        "и не подготовлена для новых тестов. Сит-ап тест работает как обычно.")));
    EXPECT_EQ(TestForm, nullptr) << "no test window was opened";

    steps::InSitUpWindow([](TSitUp& sitUp) { EXPECT_EQ(sitUp.Label2->Caption(), "Ваш результат 40"); });
    protection_.reset();
    // Compared last, so it covers the start, the refused test and the visit to the sit-up window
    // together.
    EXPECT_TRUE(ReadFileBytes(folder_.Path("data/fit.db")) == before_) << "the file was changed";
}

TEST_F(FirstReleaseTest, HeldByAnotherProgramAtTheStartItIsBroughtUpToDateWhenAFurtherTestIsOpened)
{
    // Declared outside the callback so that the lock lasts while the windows are made and the
    // upgrade is tried; inside, it would end with the callback.
    std::optional<LockHolder> other;
    MakeWindowsOverFirstRelease([&](const std::string& database) {
        other.emplace(database, Hold::Writing);
        // A failed ASSERT leaves the lambda and not the test, which would then run on without the
        // lock.
        ASSERT_TRUE(other->Holding());
    });
    ChooseTheNewestUser();
    EXPECT_EQ(Main->Label10->Caption(), "Тест недоступен");

    Click(Main->SpeedButton2);
    const auto shown = Messages().Take();
    // Nothing was taken since the start, so a count of one also shows that the start itself said
    // nothing about the failed preparation.
    ASSERT_EQ(shown.size(), 1u);
    // The beginning and the end are checked separately, which leaves the wording between them
    // open.
    EXPECT_THAT(shown[0].Text, StartsWith("Этот тест сейчас пройти нельзя: базу данных не удалось подготовить "
                                          "для новых тестов.\nПричина: "));
    EXPECT_THAT(shown[0].Text, HasSubstr("база данных занята другой программой. Повторите действие чуть позже. "
                                         "Сит-ап тест работает как обычно."));
    EXPECT_EQ(TestForm, nullptr) << "no test window was opened";

    other.reset();
    // Opening the test tries the preparation again, so the person need not restart the program
    // once the other one has let go.
    steps::InTestWindow(2, [](TTestForm& test) { steps::TakeFurtherTest(test, {"30"}); });
    EXPECT_THAT(Messages().Take(), IsEmpty());
    EXPECT_EQ(Main->FurtherTestsUnavailable, "");
    EXPECT_EQ(Table("select TestID, UserID, quote(Value), Dt from TestResults where TestID <> 1"),
              "2|3|30.0|2006-03-05\n");
    EXPECT_EQ(Main->Label10->Caption(), "Тест пройден(05.03.2006)");
    // Test 3 was not touched, yet its row changes from unavailable to not taken: the whole list is
    // refreshed after the upgrade.
    EXPECT_EQ(Main->Label11->Caption(), "Тест ещё не пройден");
}

TEST_F(FirstReleaseTest, OfALaterProgramItIsRefusedAtTheStartAndTheProgramCanBeLeft)
{
    MakeWindowsOverFirstRelease([](const std::string& database) {
        // One above the version this program knows is the smallest number that counts as later,
        // and it follows kSchemaVersion when that is raised.
        ExecuteSql(database, "PRAGMA user_version = " + std::to_string(kSchemaVersion + 1));
    });
    const auto shown = Messages().Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, vcl::MessageKind::Error);
    EXPECT_THAT(shown[0].Text, HasSubstr("\"data/fit.db\""));
    EXPECT_THAT(shown[0].Text, HasSubstr("более новой версией программы"));
    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_THAT(Items(logo.UsList), IsEmpty());
        Click(logo.SpeedButton3);
    });
    Application->Run();
    EXPECT_FALSE(Main->isVisible());
    // A refused database must not be upgraded, marked or otherwise written to on the way out.
    EXPECT_TRUE(ReadFileBytes(folder_.Path("data/fit.db")) == before_) << "the file was changed";
}

} // namespace

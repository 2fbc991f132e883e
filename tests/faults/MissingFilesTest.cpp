// An installation that lost its pictures and its instructions still does all it can.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/MainUnit.h"
#include "situp/SitUpUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "users/LogoUnit.h"
#include "welcome/PromptUnit.h"

namespace {

using namespace formtest;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class MissingFilesTest : public WindowsTest {};

TEST_F(MissingFilesTest, WithoutPicturesAndInstructionsAFirstVisitAndATestStillWork)
{
    // Both removals accept a path that is already gone, so neither reports a misspelt one; the
    // error text checked below shows that the instructions really were absent.
    MakeWindowsOver([this](const std::string&) {
        std::filesystem::remove_all(folder_.Path("images"));
        std::filesystem::remove(folder_.Path("data/situp.dta"));
    }, "INSERT INTO users (id, Name, Age, Sex) VALUES (7, 'Борис', 1981, 1);"
       "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);");
    EXPECT_THAT(Messages().Take(), IsEmpty()) << "a missing picture leaves its place empty";

    // Both expectations are set before the main window is shown, so that they are in place when
    // the logo and the prompt appear.
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Driver().Expect<TPrompt>([](TPrompt& prompt) {
        EXPECT_EQ(prompt.HiPanel->Caption(), "Здравствуйте, Борис!");
        Click(prompt.SpeedButton1);
    });
    Main->Show();
    EXPECT_TRUE(Main->isVisible());

    steps::InSitUpWindow([](TSitUp& sitUp) {
        // A failed ASSERT here leaves only this lambda, before shown[0] is indexed; the checks
        // after the window still run.
        const auto shown = Messages().Take();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Kind, vcl::MessageKind::Error);
        EXPECT_THAT(shown[0].Text, HasSubstr("data/situp.dta"));
        steps::TakeTest(sitUp, "31");
        EXPECT_EQ(sitUp.Label2->Caption(), "Ваш результат 59");
    });
    // The whole text is compared, so a second stored row would fail too: one result, 59, for user
    // 7.
    EXPECT_EQ(Table("select UserID, Result from TestResults"), "7|59\n");
    EXPECT_EQ(Main->Label_Test1->Caption(), "59%");
}

} // namespace

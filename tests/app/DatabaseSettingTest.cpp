// Where the data lives: the setting that names a server instead of data/fit.db, and the main
// window's caption that tells the person which database they use.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRect>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/MainUnit.h"
#include "app/Settings.h"
#include "data/Schema.h"
#include "platform/ado/ADODB.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/WindowsFixture.h"
#include "users/LogoUnit.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// ---- The setting's order

struct SettingCase {
    const char* name;
    std::optional<std::string> file;      // the settings file's contents, or no file
    std::optional<std::string> variable;  // TAVEX_DATABASE, or unset
    std::string location;
};

class DatabaseLocationTest : public testing::TestWithParam<SettingCase> {
protected:
    TestFolder folder_;
    DatabaseSetting setting_{folder_.Path("config")};
};

TEST_P(DatabaseLocationTest, IsTheVariableThenTheFileThenTheInstallationsFile)
{
    const SettingCase& c = GetParam();
    if (c.file)
        setting_.WriteFile(*c.file);
    setting_.SetVariable(c.variable);
    EXPECT_EQ(DatabaseLocation(), c.location);
}

using formtest::PrintTo;

INSTANTIATE_TEST_SUITE_P(Settings, DatabaseLocationTest, testing::Values(
    SettingCase{"NoSetting", std::nullopt, std::nullopt, "data/fit.db"},
    SettingCase{"TheFilesUrl", "[database]\nurl=postgresql://tavex@seat-server:5432/tavex\n",
                std::nullopt, "postgresql://tavex@seat-server:5432/tavex"},
    SettingCase{"TheFilesUrlAmongBlanksAndOtherSettings",
                "[other]\nurl=postgresql://wrong@group/x\n\n[database]\nname=x\nurl = postgres://tavex@db/tavex \n",
                std::nullopt, "postgres://tavex@db/tavex"},
    SettingCase{"TheFilesUrlWithSeveralHosts", "[database]\nurl=postgresql://tavex@one,two:5433/tavex\n",
                std::nullopt, "postgresql://tavex@one,two:5433/tavex"},
    SettingCase{"TheVariable", std::nullopt, "postgresql://tavex@env-server/tavex",
                "postgresql://tavex@env-server/tavex"},
    SettingCase{"TheVariableOverTheFile", "[database]\nurl=postgresql://tavex@file-server/tavex\n",
                "postgresql://tavex@env-server/tavex", "postgresql://tavex@env-server/tavex"},
    SettingCase{"AnEmptyVariableIsNone", "[database]\nurl=postgresql://tavex@file-server/tavex\n", "",
                "postgresql://tavex@file-server/tavex"},
    SettingCase{"AnEmptyVariableAndNoFile", std::nullopt, "", "data/fit.db"},
    SettingCase{"TheVariableWithoutTheBlanksAroundIt", std::nullopt, " \tpostgresql://tavex@env-server/tavex \n",
                "postgresql://tavex@env-server/tavex"},
    SettingCase{"ABlankVariableIsNone", "[database]\nurl=postgresql://tavex@file-server/tavex\n", " \t ",
                "postgresql://tavex@file-server/tavex"},
    SettingCase{"TheFilesQuotedUrlWithoutTheBlanksInTheQuotes", "[database]\nurl=\" postgresql://tavex@db/tavex \"\n",
                std::nullopt, "postgresql://tavex@db/tavex"},
    SettingCase{"ABlankQuotedUrlIsNone", "[database]\nurl=\"   \"\n", std::nullopt, "data/fit.db"},
    SettingCase{"AnEmptyUrlIsNone", "[database]\nurl=\n", std::nullopt, "data/fit.db"},
    SettingCase{"AFileWithoutTheUrl", "[database]\nname=tavex\n", std::nullopt, "data/fit.db"},
    SettingCase{"AnEmptyFile", "", std::nullopt, "data/fit.db"}),
    CaseName());

TEST(DatabaseSettingFileTest, IsUnderDotConfigWhenXdgConfigHomeIsNotSet)
{
    TestFolder folder;
    DatabaseSetting setting(folder.Path("unused"));
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", folder.Path("home").c_str(), 1);
    std::filesystem::create_directories(folder.Path("home/.config/tavex"));
    std::ofstream(folder.Path("home/.config/tavex/tavex.conf"))
        << "[database]\nurl=postgresql://tavex@home-server/tavex\n";

    const std::string file = SettingsFile();
    const std::string location = DatabaseLocation();
    if (savedHome)
        ::setenv("HOME", home.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(file, folder.Path("home/.config/tavex/tavex.conf"));
    EXPECT_EQ(location, "postgresql://tavex@home-server/tavex");
}

// ---- The main window's caption

class DatabaseCaptionTest : public WindowsTest {
protected:
    // The caption stays in the white space under the details and off every other control.
    static void ExpectItCollidesWithNothing()
    {
        const QRect caption = Main->Label_Database->geometry();
        EXPECT_TRUE(Main->Label_Database->isVisibleTo(Main));
        EXPECT_GT(caption.top(), Main->Bevel2->geometry().bottom());
        EXPECT_LT(caption.bottom(), Main->Label6->geometry().top());
        EXPECT_LE(caption.right(), 205) << "the picture's blue wave begins there";
        for (QWidget* other : Main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool background = other == Main->Image1 || other == Main->Image2;
            if (other != Main->Label_Database && !background && other->isVisibleTo(Main)) {
                EXPECT_FALSE(caption.intersects(other->geometry())) << other->metaObject()->className();
            }
        }
    }
};

TEST_F(DatabaseCaptionTest, NamesTheInstallationsFileWithoutASetting)
{
    if (OnServer())
        GTEST_SKIP() << "about the installation's own file, named when no setting names a server";
    MakeWindows("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (1, 'Анна', 1981, 0, 0)");
    Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
    Main->Show();
    EXPECT_EQ(Main->Label_Database->Caption(), "База данных: data/fit.db");
    EXPECT_EQ(Main->Label_Database->toolTip().toStdString(), "data/fit.db");
    ExpectItCollidesWithNothing();
    Snapshot(Main, "main-database-file");
}

// The name that does not fit beside the wave goes on a line of its own, shortened in the middle
// when even that is too long; the hint holds it whole.
TEST_F(DatabaseCaptionTest, PutsALongNameOnALineOfItsOwn)
{
    MakeWindows();
    Main->ShowDatabase("data/a-rather-long-folder-name/fit.db");
    EXPECT_EQ(Main->Label_Database->Caption(), "База данных:\ndata/a-rather-long-folder-name/fit.db");
    ExpectItCollidesWithNothing();

    const std::string longest = "data/" + std::string(80, 'x') + "/fit.db";
    Main->ShowDatabase(longest);
    const std::string caption = Main->Label_Database->Caption();
    EXPECT_THAT(caption, StartsWith("База данных:\ndata/x"));
    EXPECT_THAT(caption, testing::EndsWith("x/fit.db"));
    EXPECT_THAT(caption, HasSubstr("…"));
    EXPECT_EQ(Main->Label_Database->toolTip().toStdString(), longest);
    ExpectItCollidesWithNothing();
    Snapshot(Main, "main-database-long");
}

// Port 1 on the machine itself: nothing listens there, so the connection is refused at once.
constexpr const char* kNoServer = "postgresql://tavex@127.0.0.1:1/tavex";

TEST_F(DatabaseCaptionTest, AServerThatCannotBeReachedIsNamedAndTheProgramCanBeLeft)
{
    setting_.WriteFile(std::string("[database]\nurl=") + kNoServer + "\n");
    MakeWindowsWithoutDatabase();
    const std::string name = DatabaseNameOf(kNoServer);
    ASSERT_THAT(name, StartsWith("127.0.0.1"));
    const auto shown = Messages().Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, vcl::MessageKind::Error);
    EXPECT_THAT(shown[0].Text, HasSubstr("\"" + name + "\""));
    EXPECT_THAT(shown[0].Text, HasSubstr("не удаётся соединиться с сервером"));
    EXPECT_EQ(Main->Label_Database->Caption(), "База данных: " + name);
    ExpectItCollidesWithNothing();
    Snapshot(Main, "main-database-server");

    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_THAT(Items(logo.UsList), IsEmpty());
        Click(logo.SpeedButton3);
    });
    Application->Run();
    EXPECT_FALSE(Main->isVisible());
}

struct SecretCase {
    const char* name;
    std::string url;
    std::optional<std::string> caption;
};

class RefusedUrlCaptionTest : public DatabaseCaptionTest, public testing::WithParamInterface<SecretCase> {};

// Neither the caption nor the message at the start shows what a refused URL holds.
TEST_P(RefusedUrlCaptionTest, DoesNotRepeatIt)
{
    const SecretCase& c = GetParam();
    setting_.WriteFile("[database]\nurl=" + c.url + "\n");
    MakeWindowsWithoutDatabase();
    const auto shown = Messages().Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, vcl::MessageKind::Error);
    EXPECT_THAT(shown[0].Text, HasSubstr("пароль"));
    for (const std::string& told :
         {shown[0].Text, Main->Label_Database->Caption(), Main->Label_Database->toolTip().toStdString()}) {
        EXPECT_THAT(told, Not(HasSubstr("s3cr3t")));
        EXPECT_THAT(told, Not(HasSubstr("w0rd")));
    }
    if (c.caption) {
        EXPECT_EQ(Main->Label_Database->Caption(), *c.caption);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, RefusedUrlCaptionTest, testing::Values(
    SecretCase{"APasswordWithASlashInTheUserPart", "postgresql://tavex:s3cr3t/w0rd@127.0.0.1:1/tavex",
               "База данных: 127.0.0.1:1/tavex"},
    SecretCase{"APasswordInAUrlThatDoesNotParse", "postgresql://tavex@127.0.0.1:1/tavex?password=s3cr3t&bogus=1",
               std::nullopt}),
    CaseName());

TEST_F(DatabaseCaptionTest, NamesTheServerThatTheSettingNamesAndUsesIt)
{
    PostgresServer server;
    CreateDatabase(server.Url(), EmptyDatabaseScript(), kSchemaVersion);
    {
        TADOConnection connection;
        connection.ConnectionString = ConnectionStringOf(server.Url());
        connection.Mode = cmReadWrite;
        connection.Open();
        connection.ExecuteScript("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (4, 'Вера', 1990, 0, 0)");
    }
    setting_.SetVariable(server.Url());
    MakeWindowsWithoutDatabase();
    EXPECT_THAT(Messages().Take(), IsEmpty());
    EXPECT_EQ(Main->Label_Database->toolTip().toStdString(), DatabaseNameOf(server.Url()));
    EXPECT_THAT(Main->Label_Database->Caption(), StartsWith("База данных:"));
    ExpectItCollidesWithNothing();

    Driver().Expect<TLogoForm>([](TLogoForm& logo) {
        EXPECT_THAT(Items(logo.UsList), ElementsAre("Вера"));
        Click(logo.Begin);
    });
    Main->Show();
    EXPECT_EQ(Main->UserName, "Вера");
    Snapshot(Main, "main-database-socket");
}

} // namespace

/*
 * Builds an installation in the test's folder, creates the program's windows over it and undoes
 * the process-wide changes afterwards. The MakeWindows variants differ in the database they
 * prepare and in the function that creates the windows, and they all end in
 * CreateWindowsAndRecord. That method moves the working directory, replaces ShellLaunch and puts a
 * RecordingQuery in front of the engine, and the Take methods then hand out what was gathered.
 */
#include "tests/common/WindowsFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/MainUnit.h"
#include "app/Windows.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Windows.h"

namespace fs = std::filesystem;

namespace {

// Unlike an empty string, nullopt says the variable was unset, so restoring it can unset it again.
std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void SetVariable(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

} // namespace

// The old values are read in the initialiser list, before the body changes them. The leading :: is
// needed because the member SetVariable hides the free function.
DatabaseSetting::DatabaseSetting(const std::string& configHome)
    : configHome_(configHome),
      savedConfigHome_(Variable("XDG_CONFIG_HOME")),
      savedVariable_(Variable("TAVEX_DATABASE"))
{
    ::SetVariable("XDG_CONFIG_HOME", configHome_);
    ::SetVariable("TAVEX_DATABASE", std::nullopt);
}

DatabaseSetting::~DatabaseSetting()
{
    ::SetVariable("XDG_CONFIG_HOME", savedConfigHome_);
    ::SetVariable("TAVEX_DATABASE", savedVariable_);
}

void DatabaseSetting::SetVariable(const std::optional<std::string>& value)
{
    ::SetVariable("TAVEX_DATABASE", value);
}

void DatabaseSetting::WriteFile(const std::string& contents)
{
    fs::create_directories(configHome_ + "/tavex");
    std::ofstream(configHome_ + "/tavex/tavex.conf", std::ios::binary) << contents;
}

// Meant for a folder without these files: the copies do not overwrite, so a second call on the
// same folder throws. It also makes data/, where a file database is put.
void InstallContent(const TestFolder& folder)
{
    const fs::path installed = TAVEX_INSTALL_DIR;
    fs::copy(installed / "images", folder.Path("images"), fs::copy_options::recursive);
    // A welcome picture left by a run of the program is not part of the installation.
    fs::remove(folder.Path("images/bg.jpg"));
    fs::create_directories(folder.Path("data"));
    for (const fs::directory_entry& document : fs::directory_iterator(installed / "data"))
        if (document.path().extension() == ".dta")
            fs::copy_file(document.path(), folder.Path("data/" + document.path().filename().string()));
}

void WindowsTest::MakeWindows(const std::string& rows)
{
    MakeWindowsOver([](const std::string&) {}, rows);
}

void WindowsTest::MakeWindowsOver(const std::function<void(const std::string&)>& change,
                                  const std::string& rows)
{
    InstallContent(folder_);
    MakeTestDatabase(Database(), rows);
    change(Database());
    // A file is found where the program looks by default; a server is named by the setting.
    if (OnServer())
        setting_.SetVariable(Database());
    CreateWindowsAndRecord();
}

void WindowsTest::MakeWindowsAsTheProgramStarts(const std::string& rows)
{
    InstallContent(folder_);
    MakeTestDatabase(Database(), rows);
    if (OnServer())
        setting_.SetVariable(Database());
    CreateWindowsAndRecord(CreateWindowsLaterOnesOnceDrawn);
}

// TAVEX_DATABASE stays unset on the server run too, so the fixture's own server database is not
// named to the program.
void WindowsTest::MakeWindowsWithoutDatabase()
{
    InstallContent(folder_);
    CreateWindowsAndRecord();
}

void WindowsTest::CreateWindowsAndRecord(void (*create)())
{
    // A non-empty savedDirectory_ also tells TearDown that there is something to put back.
    savedDirectory_ = fs::current_path().string();
    fs::current_path(folder_.Root());
    savedLaunch_ = ShellLaunch;
    ShellLaunch = [this](const std::string& program, const std::vector<std::string>& arguments) {
        std::string launch = program;
        for (const auto& argument : arguments)
            launch += " " + argument;
        launches_.push_back(launch);
        return true;
    };

    // The recorder goes in after this call, so statements sent during it are not in Statements.
    // The recorder deletes the engine it wraps, which makes engine_ a borrowed pointer.
    create();
    // The real engine, connected by the main window, behind a recorder.
    engine_ = dynamic_cast<TADOSQL*>(Main->Query);
    query_ = new RecordingQuery(Main->Query);
    Main->Query = query_;
}

// The base teardown runs while the test's directory and ShellLaunch are still in place.
// ShellLaunch must be put back before the fixture is destroyed, because the replacement captures
// this.
void WindowsTest::TearDown()
{
    FormTest::TearDown();
    if (savedDirectory_.empty())
        return;
    fs::current_path(savedDirectory_);
    ShellLaunch = savedLaunch_;
}

std::vector<std::string> WindowsTest::Items(const TListBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i)
        items.push_back(list->ItemText(i));
    return items;
}

std::vector<std::string> WindowsTest::TakeStatements()
{
    // Leaves the list empty for the next call. query_ is null until one of the MakeWindows methods
    // has run.
    return std::exchange(query_->Statements, {});
}

std::vector<std::string> WindowsTest::TakeLaunches()
{
    return std::exchange(launches_, {});
}

testing::Matcher<const formtest::ShownMessage&> IsFailure(const std::string& whatFailed)
{
    using formtest::ShownMessage;
    // For "X" the text must begin with "X", a line break and "Причина: "; the reason that follows
    // is not compared.
    return testing::AllOf(testing::Field(&ShownMessage::Kind, vcl::MessageKind::Message),
                          testing::Field(&ShownMessage::Text, testing::StartsWith(whatFailed + "\nПричина: ")));
}

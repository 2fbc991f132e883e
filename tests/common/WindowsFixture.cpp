#include "tests/common/WindowsFixture.h"

#include <filesystem>
#include <unistd.h>

#include "app/MainUnit.h"
#include "app/Windows.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win32/Windows.h"

namespace fs = std::filesystem;

void WindowsTest::MakeWindows(const std::string& rows)
{
    MakeWindowsOver([](const std::string&) {}, rows);
}

void WindowsTest::MakeWindowsOver(const std::function<void(const std::string&)>& change,
                                  const std::string& rows)
{
    InstallContent();
    MakeTestDatabase(folder_.Path("data/fit.db"), rows);
    change(folder_.Path("data/fit.db"));
    CreateWindowsAndRecord();
}

void WindowsTest::MakeWindowsWithoutDatabase()
{
    InstallContent();
    CreateWindowsAndRecord();
}

void WindowsTest::InstallContent()
{
    const fs::path installed = TAVEX_INSTALL_DIR;
    fs::copy(installed / "images", folder_.Path("images"), fs::copy_options::recursive);
    // A welcome picture left by a run of the program is not part of the installation.
    fs::remove(folder_.Path("images/bg.jpg"));
    fs::create_directories(folder_.Path("data"));
    for (const fs::directory_entry& document : fs::directory_iterator(installed / "data"))
        if (document.path().extension() == ".dta")
            fs::copy_file(document.path(), folder_.Path("data/" + document.path().filename().string()));
}

void WindowsTest::CreateWindowsAndRecord()
{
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

    CreateWindows();
    // The real engine, connected by the main window, behind a recorder.
    engine_ = dynamic_cast<TADOSQL*>(Main->Query);
    query_ = new RecordingQuery(Main->Query);
    Main->Query = query_;
}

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
    return std::exchange(query_->Statements, {});
}

std::vector<std::string> WindowsTest::TakeLaunches()
{
    return std::exchange(launches_, {});
}

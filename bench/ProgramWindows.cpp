#include "bench/ProgramWindows.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/MainUnit.h"
#include "app/Windows.h"
#include "bench/Server.h"

namespace bench {

namespace {

// Before the application is made: the windows need no display.
int& Headless(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

class StoppingBoxes : public vcl::MessageBoxes {
public:
    int Show(const vcl::MessageRequest& request) override { Stop("message box \"" + request.Text + "\""); }
};

// A modal show raises its window over the one below it, for desktops without a window manager,
// and a bare dialog hands its size hints to the window system; the headless platform the
// benchmarks run on does neither and says so at every show, which changes nothing the windows do.
bool IsHeadlessNote(const QString& message)
{
    return message == QLatin1String("This plugin does not support raise()")
        || message == QLatin1String("This plugin does not support propagateSizeHints()");
}

void StopOnWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && !IsHeadlessNote(message))
        Stop("Qt: " + message.toStdString());
}

} // namespace

void Stop(const std::string& what)
{
    std::fprintf(stderr, "benchmark stopped: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(3);
}

void StopOnTrouble()
{
    static StoppingBoxes boxes;
    vcl::SetMessageBoxes(&boxes);
    qInstallMessageHandler(StopOnWarning);
}

ProgramWindows::ProgramWindows(int& argc, char** argv, const std::string& rows, DatabaseAt at)
    : savedDirectory_(std::filesystem::current_path()),
      environment_(TAVEX_INSTALL_DIR "/", EncodeDateTime(2006, 3, 5, 10, 0, 0)),
      application_(Headless(argc), argv)
{
    StopOnTrouble();
    // The program's file, data/fit.db, is relative to its working directory, the folder.
    std::string location = "data/fit.db";
    if (at == DatabaseAt::Server) {
        server_ = ServerWithRows(rows);
        if (!server_)
            Stop("no database server");
        location = server_->Url();
    } else {
        std::filesystem::create_directories(folder_.Path("data"));
        MakeTestDatabase(DatabasePath(), rows);
    }
    // The setting the windows find their database by, which wins over whatever place this
    // computer's settings file names.
    ::setenv("TAVEX_DATABASE", location.c_str(), 1);
    std::filesystem::current_path(folder_.Root());
    Application->Initialize();
    Application->SetTitle("Tavex");
    CreateWindows();
    Main->UserID = kUserId;
    Main->UserName = "Борис";
    Main->UserYear = 1981;
    Main->UserSex = 1;
}

ProgramWindows::~ProgramWindows()
{
    Application->DestroyForms();
    std::filesystem::current_path(savedDirectory_);
}

} // namespace bench

#include "tests/common/PostgresServer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <pwd.h>
#include <unistd.h>

namespace {

// How long pg_ctl waits for the server, and a little longer, how long any program may take:
// ceilings only, with room for a machine busy with builds or a tracer slowing every call (initdb
// has been seen to take over 30 s there).
constexpr int kServerSeconds = 60;
constexpr int kTimeoutMs = (kServerSeconds + 30) * 1000;

struct Account {
    uid_t uid;
    gid_t gid;
};

// Whom the server runs as when it cannot be the user of the tests: nobody, in place of root.
std::optional<Account> ServerAccount()
{
    if (::geteuid() != 0)
        return std::nullopt;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        throw std::runtime_error("PostgreSQL cannot run as root, and there is no user nobody to "
                                 "run it as");
    return Account{nobody->pw_uid, nobody->pw_gid};
}

// The Debian package that brings each program the tests run.
std::string PackageOf(const std::string& program)
{
    return program == "psql" || program == "createdb" || program == "pg_isready" ? "postgresql-client-15"
                                                                                 : "postgresql-15";
}

std::string WhyItFailed(const QProcess& process)
{
    if (process.state() != QProcess::NotRunning)
        return "still runs after " + std::to_string(kTimeoutMs / 1000) + " s";
    if (process.error() == QProcess::FailedToStart)
        return process.errorString().toStdString();
    if (process.exitStatus() == QProcess::CrashExit)
        return "crashed";
    return "exit code " + std::to_string(process.exitCode());
}

struct ProcessStat {
    std::string state;
    pid_t parent = 0;
};

// What the system tells of process `pid`; nothing once it is gone.
std::optional<ProcessStat> StatOf(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // "pid (name) state ppid ...": the name may hold blanks and brackets of its own.
    std::istringstream afterName(line.substr(line.rfind(')') + 1));
    ProcessStat process;
    if (!(afterName >> process.state >> process.parent))
        return std::nullopt;
    return process;
}


} // namespace

PostgresServer::PostgresServer(std::filesystem::path programs) : programs_(std::move(programs))
{
    RequirePrograms();
    GiveFolderToServerUser();
    try {
        CreateCluster();
        Start();
        CreateDatabase();
    } catch (...) {
        StopIfStarted();
        throw;
    }
}

PostgresServer::~PostgresServer()
{
    // A frozen server would not hear pg_ctl.
    if (frozen_)
        Thaw();
    if (const std::string error = StopIfStarted(); !error.empty())
        ADD_FAILURE() << error;
}

std::string PostgresServer::SocketFolder() const
{
    return std::filesystem::path(folder_.Root()).parent_path().string();
}

std::string PostgresServer::UrlAt(const std::string& socketFolder, const std::string& database)
{
    const QByteArray host = QUrl::toPercentEncoding(QString::fromStdString(socketFolder));
    return "postgresql://" + UserName() + "@/" + database + "?host=" + host.toStdString() +
           "&port=" + std::to_string(kPort);
}

void PostgresServer::RequirePrograms() const
{
    for (const std::string program : {"initdb", "pg_ctl", "postgres", "createdb", "psql", "pg_isready"}) {
        const std::filesystem::path path = programs_ / program;
        if (::access(path.c_str(), X_OK) != 0)
            throw std::runtime_error("PostgreSQL's " + program + " is missing (no " +
                                     path.string() + "): install the Debian package " +
                                     PackageOf(program) + " (scripts/setup does)");
    }
}

// The server's folder is its own: its data must belong to the user it runs as, and with trust
// on the socket, whoever could reach the socket could log in.
void PostgresServer::GiveFolderToServerUser() const
{
    if (const std::optional<Account> account = ServerAccount();
        account && ::chown(SocketFolder().c_str(), account->uid, account->gid) != 0)
        throw std::runtime_error("Cannot give " + SocketFolder() + " to the user nobody");
    std::filesystem::permissions(SocketFolder(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

void PostgresServer::CreateCluster() const
{
    // No syncing: the data lives as long as the test.
    Run("initdb", {"--pgdata=" + DataFolder(), "--username=" + UserName(), "--encoding=UTF8",
                   "--locale=C.UTF-8", "--auth-local=trust", "--auth-host=reject", "--no-sync",
                   "--no-instructions"},
        true);
    std::ofstream config(folder_.Path("data/postgresql.conf"), std::ios::app);
    config << "listen_addresses = ''\n"
           << "unix_socket_directories = '" << SocketFolder() << "'\n"
           << "port = " << kPort << "\n"
           << "fsync = off\n";
    if (!config.flush())
        throw std::runtime_error("Cannot write the server's configuration in " + DataFolder());
}

void PostgresServer::Start()
{
    // Set first: a start that times out may still leave a server running.
    started_ = true;
    Run("pg_ctl", {"--pgdata=" + DataFolder(), "--log=" + folder_.Path("server.log"), "--wait",
                   "--timeout=" + std::to_string(kServerSeconds), "start"},
        true);
}

void PostgresServer::CreateDatabase() const
{
    Run("createdb", {"--host=" + SocketFolder(), "--port=" + std::to_string(kPort),
                     "--username=" + UserName(), DatabaseName()},
        false);
}

void PostgresServer::Stop()
{
    if (const std::string error = StopIfStarted(); !error.empty())
        throw std::runtime_error(error);
}

void PostgresServer::Restart()
{
    Stop();
    Start();
}

void PostgresServer::Freeze()
{
    Signal(SIGSTOP);
    frozen_ = true;
}

void PostgresServer::Thaw()
{
    Signal(SIGCONT);
    frozen_ = false;
}

void PostgresServer::CrashAndRecover()
{
    std::vector<pid_t> children = Processes();
    children.erase(children.begin());
    for (const pid_t child : children)
        ::kill(child, SIGKILL);
    // Gone, not only ended, once the main process has collected them: then it knows of the crash
    // and refuses connections until it has recovered.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kServerSeconds);
    while (std::ranges::any_of(children, [](pid_t child) { return StatOf(std::to_string(child)).has_value(); })) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("The server does not collect its killed processes");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    WaitUntilReady();
}

void PostgresServer::WaitUntilReady() const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kServerSeconds);
    for (;;) {
        try {
            Run("pg_isready", {"--host=" + SocketFolder(), "--port=" + std::to_string(kPort), "--timeout=1"}, false);
            return;
        } catch (const std::runtime_error&) {
            if (std::chrono::steady_clock::now() > deadline)
                throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::vector<pid_t> PostgresServer::Processes() const
{
    std::ifstream pidFile(DataFolder() + "/postmaster.pid");
    pid_t main = 0;
    if (!(pidFile >> main) || main <= 0)
        throw std::runtime_error("The server wrote no process number into " + DataFolder() + "/postmaster.pid");
    std::vector<pid_t> processes{main};
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string number = entry.path().filename().string();
        if (!std::isdigit(static_cast<unsigned char>(number.front())))
            continue;
        if (const std::optional<ProcessStat> process = StatOf(number); process && process->parent == main)
            processes.push_back(std::stoi(number));
    }
    return processes;
}

void PostgresServer::Signal(int signal) const
{
    for (const pid_t process : Processes())
        if (::kill(process, signal) != 0 && errno != ESRCH)
            throw std::runtime_error("Cannot send signal " + std::to_string(signal) + " to the server's process " +
                                     std::to_string(process) + ": " + std::strerror(errno));
}

std::string PostgresServer::StopIfStarted()
{
    if (!std::exchange(started_, false))
        return {};
    try {
        Run("pg_ctl", {"--pgdata=" + DataFolder(), "--mode=fast", "--wait",
                       "--timeout=" + std::to_string(kServerSeconds), "stop"},
            true);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

void PostgresServer::Run(const std::string& program, const std::vector<std::string>& arguments,
                         bool asServerUser) const
{
    QStringList command;
    if (const std::optional<Account> account = ServerAccount(); account && asServerUser)
        command << "setpriv" << "--reuid=" + QString::number(account->uid)
                << "--regid=" + QString::number(account->gid) << "--clear-groups";
    command << QString::fromStdString((programs_ / program).string());
    for (const std::string& argument : arguments)
        command << QString::fromStdString(argument);

    QProcess process;
    // The tests' own folder may be closed to the server's user.
    process.setWorkingDirectory(QString::fromStdString(SocketFolder()));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.takeFirst(), command);
    if (process.waitForFinished(kTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return;
    const std::string why = WhyItFailed(process);
    process.kill();
    process.waitForFinished(kTimeoutMs);
    throw std::runtime_error(program + " failed (" + why + "):\n" +
                             process.readAll().toStdString() + ServerLog());
}

std::string PostgresServer::ServerLog() const
{
    std::ifstream log(folder_.Path("server.log"));
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    return text.empty() ? "" : "server.log:\n" + text;
}

// The PostgreSQL server that the tests of one ctest run share, as a CTest fixture:
//   tavex_test_server start FILE   starts a keeper of the server in the background and returns once
//                                  the server answers; FILE then holds its socket folder and the
//                                  keeper's process id, FILE.log what the keeper wrote
//   tavex_test_server stop FILE    ends the keeper, which stops the server and removes its folder
// The keeper also ends when the ctest that started it has gone (interrupted, or killed), so that
// no server outlives its run.

#include <QProcess>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

#include "tests/common/PostgresServer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh cluster starts in a second or two; a loaded machine gets the rest.
constexpr auto kPatience = std::chrono::seconds(60);

bool Alive(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

struct Written {
    std::string socketFolder;
    pid_t keeper = 0;
};

Written Read(const std::string& file)
{
    Written written;
    std::ifstream(file) >> written.socketFolder >> written.keeper;
    return written;
}

std::string Log(const std::string& file)
{
    std::ifstream log(file + ".log");
    return std::string(std::istreambuf_iterator<char>(log), {});
}

// Written whole under another name first: a reader never sees half of it.
void Write(const std::string& file, const Written& written)
{
    const std::string part = file + ".part";
    std::ofstream(part) << written.socketFolder << '\n' << written.keeper << '\n';
    std::filesystem::rename(part, file);
}

// The signals that end the keeper: blocked, and taken by WaitForEnd, rather than killing it.
sigset_t EndingSignals()
{
    sigset_t ending;
    sigemptyset(&ending);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&ending, number);
    return ending;
}

// Until a signal asks to stop, or the ctest run that the server is for has gone.
void WaitForEnd(const sigset_t& ending, pid_t run)
{
    const timespec tick{0, 200'000'000};
    while (sigtimedwait(&ending, nullptr, &tick) < 0 && Alive(run)) {
    }
}

int Keep(const std::string& file, pid_t run)
{
    const sigset_t ending = EndingSignals();
    PostgresServer server;
    // Only now: the server's own programs must not inherit the blocked signals.
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    Write(file, {server.SocketFolder(), ::getpid()});
    WaitForEnd(ending, run);
    std::filesystem::remove(file);
    std::cout << "stopping the server in " << server.SocketFolder() << std::endl;
    return 0;
}

int Start(const std::string& file)
{
    std::filesystem::remove(file);
    QProcess keeper;
    keeper.setProgram(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()));
    keeper.setArguments({"keep", QString::fromStdString(file), QString::number(::getppid())});
    keeper.setStandardInputFile(QProcess::nullDevice());
    std::filesystem::remove(file + ".log");
    keeper.setStandardOutputFile(QString::fromStdString(file + ".log"), QIODevice::Append);
    keeper.setStandardErrorFile(QString::fromStdString(file + ".log"), QIODevice::Append);
    qint64 pid = 0;
    if (!keeper.startDetached(&pid)) {
        std::cerr << "Cannot start the server's keeper: " << keeper.errorString().toStdString() << "\n";
        return 1;
    }
    const auto deadline = Clock::now() + kPatience;
    while (Read(file).keeper == 0) {
        if (!Alive(static_cast<pid_t>(pid)) || Clock::now() > deadline) {
            std::cerr << "The tests' PostgreSQL server did not start:\n" << Log(file);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::cout << "PostgreSQL answers in " << Read(file).socketFolder << "\n";
    return 0;
}

int Stop(const std::string& file)
{
    const Written written = Read(file);
    if (written.keeper == 0) {
        std::cout << "No server to stop: " << file << " names none\n";
        return 0;
    }
    ::kill(written.keeper, SIGTERM);
    const auto deadline = Clock::now() + kPatience;
    while (Alive(written.keeper)) {
        if (Clock::now() > deadline) {
            std::cerr << "The server's keeper " << written.keeper << " does not end:\n" << Log(file);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::cout << Log(file);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 2 ? argv[1] : "";
    try {
        if (command == "start" && argc == 3)
            return Start(argv[2]);
        if (command == "stop" && argc == 3)
            return Stop(argv[2]);
        if (command == "keep" && argc == 4)
            return Keep(argv[2], static_cast<pid_t>(std::stol(argv[3])));
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    std::cerr << "usage: " << argv[0] << " start|stop FILE\n";
    return 2;
}

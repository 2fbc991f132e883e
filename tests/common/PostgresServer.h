#pragma once
// A PostgreSQL server of a test's own: a new cluster in a temporary folder, reached only through
// a Unix socket in that folder, with one empty database. It is stopped and its folder removed
// when the object goes, also after a failed test. PostgreSQL refuses to run as root, so under
// root the server runs as the user nobody.

#include <filesystem>
#include <string>
#include <vector>
#include <sys/types.h>

#include "tests/common/TestDatabase.h"

class PostgresServer {
public:
    // Throws std::runtime_error, saying why, when the server cannot be set up; missing programs
    // are named with the Debian package that brings them.
    explicit PostgresServer(std::filesystem::path programs = TAVEX_POSTGRES_BIN_DIR);
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    std::string SocketFolder() const;
    std::string DataFolder() const { return folder_.Path("data"); }
    static int Port() { return kPort; }
    static std::string UserName() { return "tavex"; }
    static std::string DatabaseName() { return "tavex"; }
    // postgresql://tavex@/tavex?host=<socket folder>&port=<port>, as libpq takes it.
    std::string Url() const { return UrlAt(SocketFolder(), DatabaseName()); }
    // The URL of a database on the server whose socket is in `socketFolder`.
    static std::string UrlAt(const std::string& socketFolder, const std::string& database);

    // A server that goes away and comes back, on the same folder, socket and data: Stop ends
    // every session (pg_ctl's fast mode) and Start waits until the server takes connections.
    // Both throw std::runtime_error, saying why, when pg_ctl fails.
    void Stop();
    void Start();
    void Restart();
    // A server that hangs: every one of its processes stopped (SIGSTOP) and let go on
    // (SIGCONT). Sessions stay open; nothing answers in between.
    void Freeze();
    void Thaw();
    // A server whose processes crash (killed, all but the main one): the server ends every
    // session, recovers its data as after a crash and takes connections again by itself. Returns
    // once it does.
    void CrashAndRecover();

private:
    // Not PostgreSQL's default, so that a client that misses the socket folder finds no
    // server in the system's socket folder either.
    static constexpr int kPort = 54321;

    void RequirePrograms() const;
    void GiveFolderToServerUser() const;
    void CreateCluster() const;
    void CreateDatabase() const;
    void WaitUntilReady() const;
    // What went wrong in stopping the server, if anything.
    std::string StopIfStarted();
    // The server's main process and the processes it started.
    std::vector<pid_t> Processes() const;
    void Signal(int signal) const;
    std::string ServerLog() const;
    // Runs one of PostgreSQL's programs in the server's folder, as the server's user or as the
    // tests' own; throws with its output and the server's log when it fails.
    void Run(const std::string& program, const std::vector<std::string>& arguments,
             bool asServerUser) const;

    TestFolder folder_;
    std::filesystem::path programs_;
    bool started_ = false;
    bool frozen_ = false;
};

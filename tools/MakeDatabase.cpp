// Lays out the installation's database at the program's schema version, norms included, in a
// file or in an empty database on a server. An existing database is never replaced, since it
// holds people's results: one of an earlier version is brought up to date where it lies, as the
// program does, and one of this version is left exactly as it is.
//
//   tavex_make_database <database file | postgresql://user@host:port/dbname>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/Schema.h"
#include "platform/ado/ADODB.h"

namespace {

// Whether the database holds the tables every version of the program has. A server's database
// that holds tables of another program must not be taken for one of an older version.
bool HoldsTheProgramsTables(TADOConnection& connection)
{
    TADOQuery probe;
    probe.Connection = &connection;
    probe.SQL.SetText("select * from users, TestResults where 1 = 0");
    try {
        probe.Open();
    } catch (const EProviderError&) {
        return false;
    }
    return true;
}

// An existing database keeps everything it holds; one of an earlier version is upgraded where it
// lies, as the program would on its first start. One of a later version, or one that cannot be
// written, is left as it is: for a server, which a person prepares on purpose, that is a failure;
// the installation's own file is left for the program to explain when it starts, and the build
// that runs this goes on.
int BringUpToDate(const std::string& database)
{
    const std::string name = DatabaseNameOf(database);
    TADOConnection connection;
    connection.ConnectionString = ConnectionStringOf(database);
    connection.Mode = cmReadWrite;
    connection.Open();
    const bool server = IsServerLocation(database);
    if (server && !HoldsTheProgramsTables(connection)) {
        std::fprintf(stderr,
                     "%s: это не база данных Tavex: в ней есть таблицы, но нет таблиц программы (users, "
                     "TestResults); ничего не изменено. Для Tavex создайте отдельную пустую базу данных "
                     "(см. README) и назовите в адресе её.\n",
                     name.c_str());
        return 1;
    }
    const int version = connection.SchemaVersion();
    if (version == kSchemaVersion) {
        std::printf("%s is up to date (version %d)\n", name.c_str(), version);
        return 0;
    }
    // Left as it is, and said why: the program will say so again when it starts.
    std::string untouched = RefusalOfSchema(version);
    if (untouched.empty() && !connection.ReadOnlyReason().empty())
        untouched = "не обновлена: " + connection.ReadOnlyReason();
    if (!untouched.empty()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), untouched.c_str());
        return server ? 1 : 0;
    }
    UpgradeSchema(connection);
    std::printf("upgraded %s to version %d\n", name.c_str(), kSchemaVersion);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file | postgresql://user@host:port/dbname>\n", argv[0]);
        return 2;
    }
    const std::string database = argv[1];
    try {
        if (DatabaseExists(database))
            return BringUpToDate(database);
        if (IsServerLocation(database)) {
            CreateDatabase(database, NewDatabaseScript(), kSchemaVersion);
        } else {
            // Made under another name and moved into place, so that no half-made file is left.
            const std::string partial = database + ".new";
            std::filesystem::remove(partial);
            CreateDatabase(partial, NewDatabaseScript(), kSchemaVersion);
            std::filesystem::rename(partial, database);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    std::printf("made %s\n", DatabaseNameOf(database).c_str());
    return 0;
}

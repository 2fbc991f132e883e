// Lays out the installation's database at the program's schema version, norms included. An
// existing database is never replaced, since it holds people's results: one of an earlier
// version is brought up to date where it lies, as the program does, and one of this version is
// left exactly as it is.
//
//   tavex_make_database <database>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/Schema.h"
#include "platform/ado/ADODB.h"

namespace {

// An existing database keeps everything it holds; one of an earlier version is upgraded where it
// lies, as the program would on its first start. One of a later version, or one that cannot be
// written, is left as it is.
int BringUpToDate(const std::string& database)
{
    TADOConnection connection;
    connection.ConnectionString = "Data Source=" + database;
    connection.Mode = cmReadWrite;
    connection.Open();
    const int version = connection.SchemaVersion();
    if (version == kSchemaVersion)
        return 0;
    // Left as it is, and said why: the program will say so again when it starts.
    std::string untouched = RefusalOfSchema(version);
    if (untouched.empty() && !connection.ReadOnlyReason().empty())
        untouched = "не обновлена: " + connection.ReadOnlyReason();
    if (!untouched.empty()) {
        std::fprintf(stderr, "%s: %s\n", database.c_str(), untouched.c_str());
        return 0;
    }
    UpgradeSchema(connection);
    std::printf("upgraded %s to version %d\n", database.c_str(), kSchemaVersion);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database>\n", argv[0]);
        return 2;
    }
    const std::string database = argv[1];
    try {
        if (std::filesystem::exists(database))
            return BringUpToDate(database);
        // Made under another name and moved into place, so that no half-made database is left.
        const std::string partial = database + ".new";
        std::filesystem::remove(partial);
        CreateDatabaseFile(partial, NewDatabaseScript());
        std::filesystem::rename(partial, database);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    std::printf("made %s\n", database.c_str());
    return 0;
}

// Lays out the installation's database at the program's schema version, norms included. An
// existing database is left exactly as it is: it holds people's results, and the program
// brings an older one up to date itself.
//
//   tavex_make_database <database>

#include <cstdio>
#include <filesystem>
#include <string>

#include "data/Schema.h"
#include "platform/ado/ADODB.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database>\n", argv[0]);
        return 2;
    }
    const std::string database = argv[1];
    if (std::filesystem::exists(database))
        return 0;
    try {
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

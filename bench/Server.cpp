/*
 * Makes the server, its database and its statistics in one try, so that a std::exception from one
 * of these steps releases the server and gives null.
 */
#include "bench/Server.h"

#include <cstdio>
#include <exception>

namespace bench {

std::unique_ptr<PostgresServer> ServerWithRows(const std::string& rows)
{
    try {
        auto server = std::make_unique<PostgresServer>();
        MakeTestDatabase(server->Url(), rows);
        ExecuteSql(server->Url(), "ANALYZE");
        return server;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no database server for the benchmarks: %s\n", error.what());
    }
    return nullptr;
}

} // namespace bench

#pragma once
// The floors of the database figures on a server: libpq, used the plainest way.

#include <string>
#include <vector>

#include "bench/RawValue.h"

struct pg_conn;

namespace bench {

// A connection of its own to a server's database, by its URL.
class RawServer {
public:
    explicit RawServer(const std::string& url);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    // Sends the statement, waits for its whole result and reads every column of every row into
    // memory, row after row: numbers as numbers (the server sends them as text), everything else
    // as its text. A value's type is its column's type number.
    std::vector<RawValue> ReadRows(const std::string& sql);

private:
    pg_conn* conn_ = nullptr;
};

} // namespace bench

#pragma once
// The floors of the database figures: the raw SQLite API, used the plainest way.

#include <string>
#include <vector>

#include "bench/RawValue.h"

struct sqlite3;

namespace bench {

// A connection of its own to an existing database file.
class RawDatabase {
public:
    explicit RawDatabase(const std::string& path);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Prepares the statement, steps through all its rows and reads every column of every row
    // into memory, row after row.
    std::vector<RawValue> ReadRows(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

// Copies the database file `source` into a new file `target` with SQLite's online backup, in
// one step, the plainest way: both opened, every page copied, both closed.
void BackUpFile(const std::string& source, const std::string& target);

} // namespace bench

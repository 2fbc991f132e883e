/*
 * Reads statement results and copies whole database files through SQLite's C API. RawDatabase
 * holds one read-only connection for its lifetime, and ReadRows prepares, steps and finalizes a
 * statement of its own on each call. BackUpFile works apart from it, with two connections that it
 * opens and closes itself. SQLite's error codes end up as exceptions.
 */
#include "bench/RawSqlite.h"

#include <sqlite3.h>

#include <stdexcept>

namespace bench {

RawDatabase::RawDatabase(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error(path + ": " + sqlite3_errmsg(db_));
}

RawDatabase::~RawDatabase()
{
    sqlite3_close(db_);
}

std::vector<RawValue> RawDatabase::ReadRows(const std::string& sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    std::vector<RawValue> values;
    const int columns = sqlite3_column_count(stmt);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            RawValue& value = values.emplace_back();
            // The type is asked before any value is fetched, since a converting fetch may leave it
            // undefined.
            value.type = sqlite3_column_type(stmt, c);
            if (value.type == SQLITE_INTEGER)
                value.integer = sqlite3_column_int64(stmt, c);
            else if (value.type == SQLITE_FLOAT)
                value.real = sqlite3_column_double(stmt, c);
            else if (value.type != SQLITE_NULL)
                value.text.assign(reinterpret_cast<const char*>(sqlite3_column_blob(stmt, c)),
                                  static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
        }
    }
    // Finalized before rc is checked, so a failed step doesn't leak the statement; rc still holds
    // the step's code.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sql + ": " + sqlite3_errstr(rc));
    return values;
}

void BackUpFile(const std::string& source, const std::string& target)
{
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    int rc = sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_open_v2(target.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // On failure this returns null and leaves the error in the target connection, which is where
    // it is read below.
    sqlite3_backup* backup = rc == SQLITE_OK ? sqlite3_backup_init(to, "main", from, "main") : nullptr;
    if (backup != nullptr) {
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        // A busy or locked step doesn't show in what finish returns, so the step's own code wins
        // unless it was SQLITE_DONE.
        rc = stepped == SQLITE_DONE ? finished : stepped;
    } else if (rc == SQLITE_OK) {
        rc = sqlite3_errcode(to);
    }
    // Both are closed before the throw; closing a null handle does nothing, which covers an open
    // that never happened.
    sqlite3_close(to);
    sqlite3_close(from);
    if (rc != SQLITE_OK)
        throw std::runtime_error(source + " -> " + target + ": " + sqlite3_errstr(rc));
}

} // namespace bench

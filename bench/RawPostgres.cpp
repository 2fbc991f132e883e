/*
 * Opens a libpq connection in the constructor, keeps it for the object's life and closes it in the
 * destructor. ReadRows runs one statement at a time on it and turns the text-format result into a
 * flat list of values, parsed by column type. Failures to connect or to get rows become exceptions
 * carrying libpq's message.
 */
#include "bench/RawPostgres.h"

#include <libpq-fe.h>

#include <charconv>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

// Type numbers of the server's built-in number types.
enum NumberOid : Oid { kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700 };

bool IsInteger(Oid type)
{
    return type == kInt2 || type == kInt4 || type == kInt8;
}

bool IsReal(Oid type)
{
    // A numeric column is parsed into a double too, so digits beyond a double's precision are
    // rounded.
    return type == kFloat4 || type == kFloat8 || type == kNumeric;
}

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};

} // namespace

RawServer::RawServer(const std::string& url) : conn_(PQconnectdb(url.c_str()))
{
    if (PQstatus(conn_) != CONNECTION_OK) {
        // Copied first because the message belongs to the connection, which is freed here by hand:
        // a throwing constructor never reaches the destructor.
        const std::string reason = PQerrorMessage(conn_);
        PQfinish(conn_);
        throw std::runtime_error(url + ": " + reason);
    }
}

RawServer::~RawServer()
{
    PQfinish(conn_);
}

std::vector<RawValue> RawServer::ReadRows(const std::string& sql)
{
    const std::unique_ptr<PGresult, ResultDeleter> result(PQexec(conn_, sql.c_str()));
    // A statement that returns no rows, such as an INSERT, also throws here, after it has run.
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        throw std::runtime_error(sql + ": " + PQerrorMessage(conn_));
    const PGresult* rows = result.get();
    std::vector<RawValue> values;
    const int columns = PQnfields(rows);
    const int count = PQntuples(rows);
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < columns; ++c) {
            RawValue& value = values.emplace_back();
            // A null keeps its place in the list with type 0.
            if (PQgetisnull(rows, r, c))
                continue;
            value.type = static_cast<int>(PQftype(rows, c));
            const char* text = PQgetvalue(rows, r, c);
            const char* end = text + PQgetlength(rows, r, c);
            if (IsInteger(PQftype(rows, c)))
                std::from_chars(text, end, value.integer);
            else if (IsReal(PQftype(rows, c)))
                std::from_chars(text, end, value.real);
            else
                value.text.assign(text, end);
        }
    }
    return values;
}

} // namespace bench

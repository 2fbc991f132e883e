// Moves an installation's users and their results from its database file to a PostgreSQL server
// prepared for Tavex (scripts/server-init), so that several computers share them. Every column
// is copied as it is, the users' ids included, in one transaction on the server; the server must
// hold no users or results yet, and its schema must be the file's version. Before the transaction
// ends, every row is read back from both sides and compared value for value; a difference undoes
// the copy. The file is only read.
//
//   tavex_server_copy <database file> <server URL>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ado/ADODB.h"
#include "platform/rtl/SysUtils.h"

namespace {


// What stops the copy, told to the person as it is.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tables that hold people's data, parents first; the norms come with the server's schema.
// Each is read in a fixed order, so that a row that fails is the same row again next time.
struct Table {
    const char* name;
    const char* order;
};
constexpr Table kTables[] = {{"users", "id"}, {"TestResults", "UserID, TestID, Dt"}};

// The maker, beside this tool: it brings an older file up to date where it lies.
std::string Maker()
{
    return ExeFolder() + "tavex_make_database";
}

void Open(TADOConnection& connection, const std::string& location, TConnectMode mode)
{
    connection.ConnectionString = ConnectionStringOf(location);
    connection.Mode = mode;
    connection.Open();
}

// The names of a table's columns, in their order.
std::vector<std::string> ColumnsOf(TADOConnection& connection, const std::string& table)
{
    TADOQuery query;
    query.Connection = &connection;
    query.SQL.SetText("select * from " + table + " where 1 = 0");
    query.Open();
    std::vector<std::string> names;
    for (int i = 0; i < query.FieldCount(); ++i)
        names.push_back(query.Fields(i)->FieldName());
    return names;
}

int Count(TADOConnection& connection, const std::string& table)
{
    TADOQuery query;
    query.Connection = &connection;
    query.SQL.SetText("select count(*) as n from " + table);
    query.Open();
    return query.FieldByName("n")->AsInteger();
}

// A name that can stand in a statement as it is: the file is outside input, and a column whose
// name would end the statement must not get the chance to.
bool PlainName(const std::string& name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9'))
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// The table's columns in the file, in their order, once they are known to be the server's too
// (whose names PostgreSQL keeps in lower case).
std::vector<std::string> SharedColumns(TADOConnection& file, TADOConnection& server,
                                       const std::string& table, const std::string& fileName,
                                       const std::string& serverName)
{
    const std::vector<std::string> columns = ColumnsOf(file, table);
    std::vector<std::string> onServer = ColumnsOf(server, table);
    for (std::string& name : onServer)
        name = LowerCase(name);
    std::vector<std::string> missing;
    for (const std::string& column : columns) {
        if (!PlainName(column))
            throw Refusal("в таблице " + table + " файла " + fileName + " есть столбец с именем " +
                          QuotedStr(column) + ", которого в базе Tavex не бывает");
        const auto found = std::find(onServer.begin(), onServer.end(), LowerCase(column));
        if (found == onServer.end())
            missing.push_back(column);
        else
            onServer.erase(found);
    }
    if (!missing.empty() || !onServer.empty())
        throw Refusal("таблица " + table + " устроена по-разному: " +
                      (missing.empty() ? "" : "только в файле " + fileName + " есть " + Joined(missing)) +
                      (!missing.empty() && !onServer.empty() ? "; " : "") +
                      (onServer.empty() ? "" : "только на сервере " + serverName + " есть " + Joined(onServer)));
    return columns;
}

// A value as a person reads it in a message: text quoted, numbers with a point whatever the locale.
std::string Described(const TFieldValue& value)
{
    switch (value.kind) {
    case TFieldValue::Kind::Null:
        return "NULL";
    case TFieldValue::Kind::Integer:
        return std::to_string(value.integer);
    case TFieldValue::Kind::Real: {
        char digits[32];
        // The shortest text that reads back as the same double.
        return std::string(digits, std::to_chars(digits, digits + sizeof digits, value.real).ptr);
    }
    case TFieldValue::Kind::Text:
    case TFieldValue::Kind::Day:
        return QuotedStr(value.TextForm());
    case TFieldValue::Kind::Blob:
        break;
    }
    return "<двоичное значение>";
}

std::string Described(const std::vector<TFieldValue>& row)
{
    std::string text;
    for (const TFieldValue& value : row)
        text += (text.empty() ? "" : ", ") + Described(value);
    return "(" + text + ")";
}

std::string Described(const std::optional<std::vector<TFieldValue>>& row)
{
    return row ? Described(*row) : "нет строки";
}

// The current row of an open query that is not at its end.
std::vector<TFieldValue> RowOf(const TADOQuery& query)
{
    std::vector<TFieldValue> row;
    for (int i = 0; i < query.FieldCount(); ++i)
        row.push_back(*query.ValueAt(i));
    return row;
}

std::optional<std::vector<TFieldValue>> CurrentRow(const TADOQuery& query)
{
    if (query.Eof())
        return std::nullopt;
    return RowOf(query);
}

bool SameValue(const TFieldValue& a, const TFieldValue& b)
{
    // A file keeps a day as its text, where a server may give it as a date.
    const auto textual = [](const TFieldValue& value) {
        return value.kind == TFieldValue::Kind::Text || value.kind == TFieldValue::Kind::Day;
    };
    if (a.kind != b.kind)
        return textual(a) && textual(b) && a.TextForm() == b.TextForm();
    switch (a.kind) {
    case TFieldValue::Kind::Null:
        return true;
    case TFieldValue::Kind::Integer:
    case TFieldValue::Kind::Day:
        return a.integer == b.integer;
    case TFieldValue::Kind::Real:
        return a.real == b.real;
    case TFieldValue::Kind::Text:
    case TFieldValue::Kind::Blob:
        break;
    }
    return a.text == b.text;
}

bool SameRow(const std::vector<TFieldValue>& a, const std::vector<TFieldValue>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameValue);
}

// The table's rows at one side, in the table's fixed order.
void OpenRows(TADOQuery& rows, TADOConnection& connection, const Table& table, const std::vector<std::string>& columns)
{
    rows.Connection = &connection;
    rows.SQL.SetText("select " + Joined(columns) + " from " + table.name + " order by " + table.order);
    rows.Open();
}

// "?, ?, …": one mark for each of `count` values.
std::string Marks(std::size_t count)
{
    std::string marks;
    for (std::size_t i = 0; i < count; ++i)
        marks += i == 0 ? "?" : ", ?";
    return marks;
}

// Copies every row of the table, one statement each, its values apart from the statement's text
// so that each reaches the server byte for byte; a failing row is named by its values.
int CopyRows(TADOConnection& file, TADOConnection& server, const Table& table,
             const std::vector<std::string>& columns)
{
    TADOQuery rows;
    OpenRows(rows, file, table, columns);
    const std::string insert = "insert into " + std::string(table.name) + " (" + Joined(columns) + ") values (" +
                               Marks(columns.size()) + ")";
    int copied = 0;
    for (; !rows.Eof(); rows.Next()) {
        const std::vector<TFieldValue> row = RowOf(rows);
        if (std::ranges::any_of(row, [](const TFieldValue& value) { return value.kind == TFieldValue::Kind::Blob; }))
            throw Refusal("строка " + Described(row) + " таблицы " + table.name +
                          " содержит двоичное значение, которого в базе Tavex не бывает");
        try {
            server.Execute(insert, row);
        } catch (const Exception& error) {
            throw Refusal("строка " + Described(row) + " таблицы " + table.name + " не записана: " + error.Message());
        }
        ++copied;
    }
    return copied;
}

// The table read back from both sides, row by row in the same order: "" when every row of the
// file is on the server exactly as it is in the file, and nothing else is; otherwise the first
// row that differs and how many do.
std::string Differences(TADOConnection& file, TADOConnection& server, const Table& table,
                        const std::vector<std::string>& columns)
{
    TADOQuery inFile;
    OpenRows(inFile, file, table, columns);
    TADOQuery onServer;
    OpenRows(onServer, server, table, columns);
    std::string first;
    int differing = 0;
    for (; !inFile.Eof() || !onServer.Eof(); inFile.Next(), onServer.Next()) {
        const std::optional<std::vector<TFieldValue>> fileRow = CurrentRow(inFile);
        const std::optional<std::vector<TFieldValue>> serverRow = CurrentRow(onServer);
        if (fileRow && serverRow && SameRow(*fileRow, *serverRow))
            continue;
        if (++differing == 1)
            first = std::string(table.name) + ": в файле " + Described(fileRow) + ", на сервере " + Described(serverRow);
    }
    if (differing == 0)
        return {};
    return "\n  " + first + (differing > 1 ? " (и ещё строк: " + std::to_string(differing - 1) + ")" : "");
}

int CopyToServer(const std::string& fileLocation, const std::string& url)
{
    const std::string fileName = DatabaseNameOf(fileLocation);
    const std::string serverName = DatabaseNameOf(url);

    TADOConnection file;
    Open(file, fileLocation, cmRead);
    TADOConnection server;
    Open(server, url, cmReadWrite);

    const int fileVersion = file.SchemaVersion();
    const int serverVersion = server.SchemaVersion();
    if (fileVersion < serverVersion)
        throw Refusal("версия базы данных в файле " + fileName + " — " + std::to_string(fileVersion) +
                      ", на сервере " + serverName + " — " + std::to_string(serverVersion) +
                      ". Сначала обновите файл: запустите с ним Tavex один раз или выполните " +
                      Maker() + " " + fileLocation);
    if (fileVersion > serverVersion)
        throw Refusal("версия базы данных в файле " + fileName + " — " + std::to_string(fileVersion) +
                      ", на сервере " + serverName + " — " + std::to_string(serverVersion) +
                      ". Сервер подготовлен более старой версией Tavex: подготовьте его той версией, "
                      "что записала файл (scripts/server-init)");

    std::vector<std::vector<std::string>> columns;
    for (const Table& table : kTables)
        columns.push_back(SharedColumns(file, server, table.name, fileName, serverName));

    int copied[std::size(kTables)] = {};
    std::string differences;
    server.BeginTrans();
    try {
        // Inside the transaction, so that a seat that saves meanwhile is not overlooked.
        for (const Table& table : kTables)
            if (const int present = Count(server, table.name); present != 0)
                throw Refusal("на сервере " + serverName + " уже есть данные (в таблице " + table.name +
                              " строк: " + std::to_string(present) +
                              "); перенос делают только на пустой сервер, ничего не изменено");
        for (std::size_t i = 0; i < std::size(kTables); ++i)
            copied[i] = CopyRows(file, server, kTables[i], columns[i]);
        // Read back before the copy is kept, so that a copy that is not exact leaves nothing.
        for (std::size_t i = 0; i < std::size(kTables); ++i)
            differences += Differences(file, server, kTables[i], columns[i]);
        if (differences.empty())
            server.CommitTrans();
        else
            server.RollbackTrans();
    } catch (...) {
        try {
            server.RollbackTrans();
        } catch (const Exception&) {
            // The server has ended the transaction itself: nothing of it stays.
        }
        throw;
    }
    if (!differences.empty()) {
        std::fprintf(stderr,
                     "ОШИБКА: на сервере %s строки после переноса не такие, как в файле %s, поэтому перенос "
                     "отменён и на сервере ничего не изменено:%s\n",
                     serverName.c_str(), fileName.c_str(), differences.c_str());
        return 1;
    }
    std::printf("Перенесено с %s на сервер %s: пользователей — %d, результатов — %d. "
                "Проверено: каждая строка на сервере такая же, как в файле.\n",
                fileName.c_str(), serverName.c_str(), copied[0], copied[1]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || IsServerLocation(argv[1]) || !IsServerLocation(argv[2])) {
        std::fprintf(stderr,
                     "Перенос пользователей и результатов из файла базы данных на сервер PostgreSQL.\n"
                     "usage: %s <файл базы данных> postgresql://пользователь@сервер:порт/база\n",
                     argv[0]);
        return 2;
    }
    try {
        return CopyToServer(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Перенос не выполнен: %s\n", error.what());
        return 1;
    }
}

#include "platform/ado/SqliteProvider.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <utility>

namespace ado {
namespace {

// What the engine's error means for the person, for the errors a desk program meets: another
// program holding the file, a file that may not be written, a damaged file, a full disk.
const char* Explanation(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "база данных занята другой программой";
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return "база данных доступна только для чтения";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "файл базы данных повреждён";
    case SQLITE_FULL:
        return "на диске нет места";
    case SQLITE_IOERR:
        return "ошибка чтения или записи файла базы данных";
    default:
        return nullptr;
    }
}

[[noreturn]] void RaiseProvider(sqlite3* db)
{
    const char* explanation = Explanation(sqlite3_extended_errcode(db));
    const std::string message = sqlite3_errmsg(db);
    throw EProviderError(explanation ? std::string(explanation) + " (" + message + ")" : message);
}

// One compiled statement. The text must hold exactly one statement: a second one after it is
// refused rather than silently dropped.
class Statement {
public:
    Statement(sqlite3* db, const std::string& text) : db_(db)
    {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &stmt_, &tail) !=
            SQLITE_OK)
            RaiseProvider(db);
        if (stmt_ == nullptr)
            throw EProviderError("Пустой текст запроса");
        const std::string rest = Trim(std::string(tail, text.c_str() + text.size()));
        if (!rest.empty() && rest != ";") {
            // The destructor does not run when the constructor throws; an unfinalized statement
            // would keep the connection from ever being freed.
            sqlite3_finalize(stmt_);
            throw EProviderError("Запрос содержит больше одной инструкции");
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }

    // True while there is a row to read.
    bool Step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            RaiseProvider(db_);
        return false;
    }

    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

TFieldValue ReadColumn(sqlite3_stmt* stmt, int column)
{
    TFieldValue value;
    const int type = sqlite3_column_type(stmt, column);
    switch (type) {
    case SQLITE_INTEGER:
        value.kind = TFieldValue::Kind::Integer;
        value.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        value.kind = TFieldValue::Kind::Real;
        value.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        value.kind = type == SQLITE_TEXT ? TFieldValue::Kind::Text : TFieldValue::Kind::Blob;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        value.text.assign(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        break;
    }
    default:
        break;
    }
    return value;
}

// SQLite keeps a column's declared type as the text it was declared with.
bool IsDateType(const char* declaredType)
{
    if (declaredType == nullptr)
        return false;
    const std::string type = Lower(declaredType);
    return type.find("date") != std::string::npos || type.find("time") != std::string::npos;
}

// DateValue(text): the date the text names in the short date format (or as an ISO date), as
// the ISO text the database keeps dates in.
void DateValueFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const std::string text =
        Trim(reinterpret_cast<const char*>(sqlite3_value_text(args[0])));
    const auto iso = IsoDateOf(text);
    if (!iso) {
        sqlite3_result_error(context, ("DateValue: \"" + text + "\" не является датой").c_str(), -1);
        return;
    }
    sqlite3_result_text(context, iso->c_str(), static_cast<int>(iso->size()), SQLITE_TRANSIENT);
}

// The first fault a quick check of the whole file finds, or nothing when the file is sound.
std::optional<std::string> DamageFound(sqlite3* db)
{
    std::string verdict;
    const auto keepFirst = [](void* out, int, char** values, char**) {
        auto& text = *static_cast<std::string*>(out);
        if (text.empty() && values[0])
            text = values[0];
        return 0;
    };
    char* error = nullptr;
    if (sqlite3_exec(db, "PRAGMA quick_check(1)", keepFirst, &verdict, &error) != SQLITE_OK) {
        verdict = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        return verdict;
    }
    if (verdict == "ok")
        return std::nullopt;
    return verdict;
}

// Opens the file with SQLite's flags and reads its schema; raises naming the file.
sqlite3* OpenFile(const std::string& path, int flags, int commandTimeout)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    const std::string openError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        RaiseOpenError(path, FileExists(path) ? openError : "файл не найден");
    }
    // Another program may hold the file for a moment; every statement waits that long for it.
    sqlite3_busy_timeout(db, commandTimeout * 1000);
    // Reading the schema is what tells a damaged or foreign file from a database; an empty file
    // opens as an empty database, which no installation ships.
    char* error = nullptr;
    int tables = 0;
    const auto countTables = [](void* count, int, char** values, char**) {
        *static_cast<int*>(count) = values[0] ? std::atoi(values[0]) : 0;
        return 0;
    };
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", countTables, &tables, &error) !=
            SQLITE_OK || tables == 0) {
        const char* explanation = error ? Explanation(sqlite3_extended_errcode(db)) : nullptr;
        std::string reason = error ? error : "файл пуст или не является базой данных";
        if (explanation)
            reason = std::string(explanation) + " (" + reason + ")";
        sqlite3_free(error);
        sqlite3_close(db);
        RaiseOpenError(path, reason);
    }
    return db;
}

// The SQL the windows write is of the classic desktop-database flavour; SQLite accepts it
// unchanged with DateValue and with double-quoted text read as a string literal.
void AcceptWindowsDialect(sqlite3* db)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_create_function_v2(db, "DateValue", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               DateValueFunction, nullptr, nullptr, nullptr);
}

class SqliteProvider final : public Provider {
public:
    SqliteProvider(sqlite3* db, std::string readOnlyReason, std::string damage)
        : db_(db), readOnlyReason_(std::move(readOnlyReason)), damage_(std::move(damage))
    {
    }
    ~SqliteProvider() override { sqlite3_close_v2(db_); }

    Result Read(const std::string& text) override
    {
        Statement statement(db_, text);
        const int columns = sqlite3_column_count(statement.get());
        Result result;
        if (columns == 0)
            return result;
        result.columns.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            result.columns.push_back({sqlite3_column_name(statement.get(), c),
                                      IsDateType(sqlite3_column_decltype(statement.get(), c))});
        // Most results are one row, and a parked query keeps its rows until the program ends:
        // room for exactly one row to begin with.
        result.values.reserve(static_cast<std::size_t>(columns));
        for (; statement.Step(); ++result.rows)
            for (int c = 0; c < columns; ++c)
                result.values.push_back(ReadColumn(statement.get(), c));
        return result;
    }

    int Execute(const std::string& text) override
    {
        Statement statement(db_, text);
        const auto before = sqlite3_total_changes64(db_);
        while (statement.Step()) {
        }
        return static_cast<int>(sqlite3_total_changes64(db_) - before);
    }

    void ExecuteScript(const std::string& statements) override
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            sqlite3_free(error);
            RaiseProvider(db_);
        }
    }

    void BeginTransaction() override { ExecuteScript("BEGIN IMMEDIATE"); }
    void Commit() override { ExecuteScript("COMMIT"); }
    void Rollback() override
    {
        if (sqlite3_get_autocommit(db_) == 0)
            ExecuteScript("ROLLBACK");
    }

    int SchemaVersion() override
    {
        Statement statement(db_, "PRAGMA user_version");
        return statement.Step() ? sqlite3_column_int(statement.get(), 0) : 0;
    }

    void SetSchemaVersion(int version) override
    {
        ExecuteScript("PRAGMA user_version = " + std::to_string(version));
    }

    const std::string& ReadOnlyReason() const override { return readOnlyReason_; }
    std::string ReadOnlyDetails() const override { return damage_; }

private:
    sqlite3* db_;
    std::string readOnlyReason_;
    std::string damage_;  // what the check of a damaged file found, in the engine's words
};

} // namespace

std::unique_ptr<Provider> OpenSqliteFile(const std::string& path, TConnectMode mode, int commandTimeout)
{
    sqlite3* db = OpenFile(path, mode == cmRead ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, commandTimeout);
    std::string readOnlyReason;
    std::string damage;
    if (mode != cmRead && sqlite3_db_readonly(db, "main") == 1) {
        readOnlyReason = "файл защищён от записи";
    } else if (mode != cmRead) {
        // Writing into a damaged file can only lose more of it: what can still be read is.
        if (const auto found = DamageFound(db)) {
            sqlite3_close(db);
            db = OpenFile(path, SQLITE_OPEN_READONLY, commandTimeout);
            readOnlyReason = "файл повреждён";
            damage = *found;
        }
    }
    AcceptWindowsDialect(db);
    return std::make_unique<SqliteProvider>(db, std::move(readOnlyReason), std::move(damage));
}

void CreateDatabaseFile(const std::string& path, const std::string& statements, int version)
{
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored))
        throw EProviderError("Не удаётся создать базу данных \"" + path + "\": файл уже существует");
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string error;
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    } else {
        const std::string script = "BEGIN;\n" + statements + ";\nPRAGMA user_version = " + std::to_string(version) +
                                   ";\nCOMMIT;\n";
        char* message = nullptr;
        if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            error = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
    }
    sqlite3_close(db);
    if (!error.empty()) {
        if (rc == SQLITE_OK)
            std::filesystem::remove(path, ignored);
        throw EProviderError("Не удаётся создать базу данных \"" + path + "\": " + error);
    }
}

} // namespace ado

#include "platform/ado/SqliteProvider.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace ado {
namespace {

// The engine's errors a desk program meets: another program holding the file, a file that may
// not be written, a damaged file, a full disk.
Fault FaultOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return Fault::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Fault::Damaged;
    case SQLITE_FULL:
        return Fault::DiskFull;
    case SQLITE_IOERR:
        return Fault::FileUnreadable;
    default:
        return Fault::Other;
    }
}

// The last error on the file `path`.
[[noreturn]] void RaiseProvider(sqlite3* db, const std::string& path)
{
    RaiseFault(FaultOf(sqlite3_extended_errcode(db)), sqlite3_errmsg(db), path);
}

// One compiled statement. The text must hold exactly one statement: a second one after it is
// refused rather than silently dropped.
class Statement {
public:
    Statement(sqlite3* db, const std::string& path, const std::string& text) : db_(db), path_(path)
    {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &stmt_, &tail) !=
            SQLITE_OK)
            RaiseProvider(db, path);
        if (stmt_ == nullptr)
            RaiseFault(Fault::Other, "Пустой текст запроса", path);
        const std::string rest = Trim(std::string(tail, text.c_str() + text.size()));
        if (!rest.empty() && rest != ";") {
            // The destructor does not run when the constructor throws; an unfinalized statement
            // would keep the connection from ever being freed.
            sqlite3_finalize(stmt_);
            RaiseFault(Fault::Other, "Запрос содержит больше одной инструкции", path);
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
            RaiseProvider(db_, path_);
        return false;
    }

    // Binds `values` to the statement's `?`s in order; there must be exactly one for each.
    void Bind(const std::vector<TFieldValue>& values)
    {
        if (sqlite3_bind_parameter_count(stmt_) != static_cast<int>(values.size()))
            RaiseFault(Fault::Other, "Число значений не совпадает с числом знаков ? в запросе", path_);
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            if (BindValue(i + 1, values[static_cast<std::size_t>(i)]) != SQLITE_OK)
                RaiseProvider(db_, path_);
    }

    sqlite3_stmt* get() const { return stmt_; }

private:
    int BindValue(int index, const TFieldValue& value)
    {
        switch (value.kind) {
        case TFieldValue::Kind::Null:
            return sqlite3_bind_null(stmt_, index);
        case TFieldValue::Kind::Integer:
            return sqlite3_bind_int64(stmt_, index, value.integer);
        case TFieldValue::Kind::Real:
            return sqlite3_bind_double(stmt_, index, value.real);
        case TFieldValue::Kind::Text:
            return sqlite3_bind_text64(stmt_, index, value.text.data(), value.text.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
        case TFieldValue::Kind::Day: {
            // A day is kept in a file as its text.
            const std::string day = value.TextForm();
            return sqlite3_bind_text64(stmt_, index, day.data(), day.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        case TFieldValue::Kind::Blob:
            break;
        }
        return sqlite3_bind_blob64(stmt_, index, value.text.data(), value.text.size(), SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    const std::string& path_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Reads a column of the current row into `value`, which holds none yet.
void ReadColumn(sqlite3_stmt* stmt, int column, TFieldValue& value)
{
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
}

// SQLite keeps a column's declared type as the text it was declared with.
bool IsDateType(const char* declaredType)
{
    if (declaredType == nullptr)
        return false;
    const std::string type = LowerCase(declaredType);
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
        sqlite3_result_error(context, NotADate(text).c_str(), -1);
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
    // A connection is used by one thread only, so SQLite need not take its mutex for each
    // column of each row it reads.
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::string openError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        if (!FileExists(path))
            RaiseOpenError(path, "файл не найден");
        RaiseOpenError(path, openError, "файл не удаётся открыть: проверьте, что он доступен программе");
    }
    // Another program may hold the file for a moment; every statement waits that long for it.
    sqlite3_busy_timeout(db, commandTimeout * 1000);
    // A household's whole file kept in SQLite's own cache between statements: with its default
    // of 2 MB, a few years of results are read from the system a page a call on every show. The
    // cache grows only as pages are read, and SQLite drops it when another connection changes
    // the file. Were the setting refused, the default would only be slower.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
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
        const std::string noDatabase = "файл пуст или не является базой данных";
        const Fault fault = error ? FaultOf(sqlite3_extended_errcode(db)) : Fault::Other;
        const std::string reason = error ? Explained(fault, error) : noDatabase;
        sqlite3_free(error);
        sqlite3_close(db);
        const char* explanation = Explanation(fault);
        RaiseOpenError(path, reason, explanation ? explanation : noDatabase);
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

// Copies every page of `source` into `copy` at once; the engine's code, SQLITE_OK when done.
int BackUp(sqlite3* source, sqlite3* copy)
{
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (backup == nullptr)
        return sqlite3_extended_errcode(copy);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    return stepped == SQLITE_DONE ? finished : stepped;
}

class SqliteProvider final : public Provider {
public:
    SqliteProvider(sqlite3* db, std::string path, std::string readOnlyReason, std::string damage)
        : db_(db), path_(std::move(path)), readOnlyReason_(std::move(readOnlyReason)), damage_(std::move(damage))
    {
    }
    ~SqliteProvider() override { sqlite3_close_v2(db_); }

    Result Read(const std::string& text) override
    {
        Statement statement(db_, path_, text);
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
                ReadColumn(statement.get(), c, result.values.emplace_back());
        return result;
    }

    int Execute(const std::string& text) override
    {
        Statement statement(db_, path_, text);
        return Changes(statement);
    }

    int ExecuteWith(const std::string& text, const std::vector<TFieldValue>& values) override
    {
        Statement statement(db_, path_, text);
        statement.Bind(values);
        return Changes(statement);
    }

    void ExecuteScript(const std::string& statements) override
    {
        char* error = nullptr;
        if (sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            sqlite3_free(error);
            RaiseProvider(db_, path_);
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
        Statement statement(db_, path_, "PRAGMA user_version");
        return statement.Step() ? sqlite3_column_int(statement.get(), 0) : 0;
    }

    void SetSchemaVersion(int version) override
    {
        ExecuteScript("PRAGMA user_version = " + std::to_string(version));
    }

    const std::string& ReadOnlyReason() const override { return readOnlyReason_; }
    std::string ReadOnlyDetails() const override { return damage_; }

private:
    // Runs the statement to its end; the rows it changed.
    int Changes(Statement& statement)
    {
        const auto before = sqlite3_total_changes64(db_);
        while (statement.Step()) {
        }
        return static_cast<int>(sqlite3_total_changes64(db_) - before);
    }

    sqlite3* db_;
    std::string path_;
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
    return std::make_unique<SqliteProvider>(db, path, std::move(readOnlyReason), std::move(damage));
}

void CreateDatabaseFile(const std::string& path, const std::string& statements, int version)
{
    std::error_code ignored;
    const std::string refusal = "Не удаётся создать базу данных \"" + path + "\": ";
    if (std::filesystem::exists(path, ignored))
        throw EProviderError(refusal + "файл уже существует");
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
        throw EProviderError(refusal + error, refusal + "файл не записан");
    }
}

void CopyDatabaseFile(const std::string& path, const std::string& target)
{
    // A copy waits for a file another program holds no longer than a statement does.
    constexpr int kWaitSeconds = 1;
    sqlite3* source = OpenFile(path, SQLITE_OPEN_READONLY, kWaitSeconds);
    const std::string partial = target + ".part";
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(partial.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK)
        rc = BackUp(source, copy);
    sqlite3_close(copy);
    sqlite3_close(source);
    std::error_code notMoved;
    if (rc == SQLITE_OK)
        std::filesystem::rename(partial, target, notMoved);
    if (rc == SQLITE_OK && !notMoved)
        return;
    std::filesystem::remove(partial, ignored);
    std::filesystem::remove(partial + "-journal", ignored);
    const Fault fault = rc == SQLITE_OK ? Fault::Other : FaultOf(rc);
    const std::string why = rc == SQLITE_OK ? notMoved.message() : Explained(fault, sqlite3_errstr(rc));
    const char* explanation = Explanation(fault);
    const std::string plainWhy = explanation ? explanation : "файл копии не удаётся записать";
    throw EProviderError("Не удаётся скопировать базу данных \"" + path + "\" в \"" + target + "\": " + why,
                         "Копия базы данных \"" + path + "\" не сделана: " + plainWhy + ".");
}

} // namespace ado

#include "platform/ado/ADODB.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <sqlite3.h>

#include <QDate>
#include <QTime>

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Names of columns ignore the case of ASCII letters, as the database's own names do. A walk over
// a result looks its fields up by name on every row: no lowered copies, and the usual exact
// spelling settles it at once.
bool SameName(const std::string& a, const std::string& b)
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           (a == b || std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return fold(x) == fold(y); }));
}

bool IsDateType(const std::string& loweredType)
{
    return loweredType.find("date") != std::string::npos || loweredType.find("time") != std::string::npos;
}

// `count` decimal digits at `pos`, and nothing else.
bool ReadDigits(const std::string& text, std::size_t pos, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A day exactly as the database keeps it, "YYYY-MM-DD", read without the general date parser:
// a history reads one for every result.
std::optional<TDateTime> StoredDay(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ReadDigits(text, 0, 4, year) ||
        !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day) || !QDate::isValid(year, month, day))
        return std::nullopt;
    return EncodeDate(year, month, day);
}

// A number written alone in the text (blanks around it allowed).
template <class Number>
std::optional<Number> ParseNumber(const std::string& text)
{
    const std::string trimmed = Trim(text);
    Number parsed{};
    const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), parsed);
    if (trimmed.empty() || ec != std::errc() || end != trimmed.data() + trimmed.size())
        return std::nullopt;
    return parsed;
}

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
    QDate date;
    if (const auto value = TryStrToDate(text))
        date = QDate(1899, 12, 30).addDays(static_cast<qint64>(*value));
    else
        date = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
    if (!date.isValid()) {
        sqlite3_result_error(context, ("DateValue: \"" + text + "\" не является датой").c_str(), -1);
        return;
    }
    const QByteArray iso = date.toString(Qt::ISODate).toUtf8();
    sqlite3_result_text(context, iso.constData(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
}

// "key=value;key=value", keys without regard to case; a value may be double-quoted.
std::string ConnectionSetting(const std::string& connectionString, const std::string& key)
{
    std::size_t pos = 0;
    while (pos < connectionString.size()) {
        const std::size_t eq = connectionString.find('=', pos);
        if (eq == std::string::npos)
            break;
        const std::string name = Lower(Trim(connectionString.substr(pos, eq - pos)));
        std::size_t valueStart = connectionString.find_first_not_of(' ', eq + 1);
        if (valueStart == std::string::npos)
            valueStart = connectionString.size();
        std::string value;
        std::size_t next;
        if (valueStart < connectionString.size() && connectionString[valueStart] == '"') {
            const std::size_t close = connectionString.find('"', valueStart + 1);
            value = connectionString.substr(valueStart + 1, close - valueStart - 1);
            next = connectionString.find(';', close == std::string::npos ? close : close + 1);
        } else {
            next = connectionString.find(';', valueStart);
            value = Trim(connectionString.substr(valueStart, next - valueStart));
        }
        if (name == key)
            return value;
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    return {};
}

} // namespace

// --- TADOConnection ---------------------------------------------------------------------------

TADOConnection::~TADOConnection()
{
    Close();
}

std::string TADOConnection::DataSource() const
{
    return ConnectionSetting(ConnectionString, "data source");
}

namespace {

[[noreturn]] void RaiseOpenError(const std::string& path, const std::string& reason)
{
    throw EProviderError("Не удаётся открыть базу данных \"" + path + "\": " + reason);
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

} // namespace

void TADOConnection::Open()
{
    if (db_ != nullptr)
        return;
    const std::string path = DataSource();
    if (path.empty())
        RaiseOpenError(path, "в строке подключения не указан источник данных (Data Source)");
    sqlite3* db = OpenFile(path, Mode == cmRead ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    readOnlyReason_.clear();
    if (Mode != cmRead && sqlite3_db_readonly(db, "main") == 1) {
        readOnlyReason_ = "файл защищён от записи";
    } else if (Mode != cmRead) {
        // Writing into a damaged file can only lose more of it: what can still be read is.
        if (const auto damage = DamageFound(db)) {
            sqlite3_close(db);
            db = OpenFile(path, SQLITE_OPEN_READONLY);
            readOnlyReason_ = "файл повреждён (" + *damage + ")";
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
    sqlite3_create_function_v2(db, "DateValue", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               DateValueFunction, nullptr, nullptr, nullptr);
    db_ = db;
}

sqlite3* TADOConnection::OpenFile(const std::string& path, int flags) const
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    const std::string openError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        RaiseOpenError(path, FileExists(path) ? openError : "файл не найден");
    }
    // Another program may hold the file for a moment; every statement waits that long for it.
    sqlite3_busy_timeout(db, CommandTimeout * 1000);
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

void TADOConnection::Close()
{
    if (db_ == nullptr)
        return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnlyReason_.clear();
}

sqlite3* TADOConnection::RequireOpen() const
{
    if (db_ == nullptr)
        throw EDatabaseError("Нет соединения с базой данных");
    return db_;
}

void TADOConnection::ExecuteScript(const std::string& statements)
{
    sqlite3* db = RequireOpen();
    char* error = nullptr;
    if (sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        RaiseProvider(db);
    }
}

void TADOConnection::BeginTrans()
{
    ExecuteScript("BEGIN IMMEDIATE");
}

void TADOConnection::CommitTrans()
{
    ExecuteScript("COMMIT");
}

void TADOConnection::RollbackTrans()
{
    // A statement that failed may have ended the transaction already; then there is nothing to undo.
    if (sqlite3_get_autocommit(RequireOpen()) == 0)
        ExecuteScript("ROLLBACK");
}

int TADOConnection::SchemaVersion() const
{
    sqlite3* db = RequireOpen();
    Statement statement(db, "PRAGMA user_version");
    return statement.Step() ? sqlite3_column_int(statement.get(), 0) : 0;
}

void TADOConnection::SetSchemaVersion(int version)
{
    ExecuteScript("PRAGMA user_version = " + std::to_string(version));
}

// --- TField -----------------------------------------------------------------------------------

TField::TField(const TADOQuery& query, int index, std::string name, std::string declaredType)
    : query_(&query), index_(index), isDate_(IsDateType(Lower(std::move(declaredType)))),
      name_(std::move(name))
{
}

const TFieldValue* TField::Value() const
{
    const TFieldValue* value = query_->ValueAt(index_);
    return value && value->kind != TFieldValue::Kind::Null ? value : nullptr;
}

int TField::AsInteger() const
{
    const TFieldValue* value = Value();
    if (!value)
        return 0;
    const auto fits = [](long double v) {
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    };
    switch (value->kind) {
    case TFieldValue::Kind::Integer:
        if (fits(static_cast<long double>(value->integer)))
            return static_cast<int>(value->integer);
        break;
    case TFieldValue::Kind::Real:
        if (std::isfinite(value->real) && fits(std::round(value->real)))
            return static_cast<int>(std::lround(value->real));
        break;
    case TFieldValue::Kind::Text:
        if (const auto parsed = ParseNumber<int>(value->text))
            return *parsed;
        break;
    default:
        break;
    }
    throw EDatabaseError("Значение поля \"" + name_ + "\" нельзя прочитать как целое число");
}

double TField::AsFloat() const
{
    const TFieldValue* value = Value();
    if (!value)
        return 0.0;
    switch (value->kind) {
    case TFieldValue::Kind::Integer:
        return static_cast<double>(value->integer);
    case TFieldValue::Kind::Real:
        return value->real;
    case TFieldValue::Kind::Text:
        if (const auto parsed = ParseNumber<double>(value->text))
            return *parsed;
        break;
    default:
        break;
    }
    throw EDatabaseError("Значение поля \"" + name_ + "\" нельзя прочитать как число");
}

bool TField::AsBoolean() const
{
    const TFieldValue* value = Value();
    if (!value)
        return false;
    switch (value->kind) {
    case TFieldValue::Kind::Integer:
        return value->integer != 0;
    case TFieldValue::Kind::Real:
        return value->real != 0;
    case TFieldValue::Kind::Text: {
        const std::string text = Lower(Trim(value->text));
        if (text == "1" || text == "true")
            return true;
        if (text == "0" || text == "false")
            return false;
        break;
    }
    default:
        break;
    }
    throw EDatabaseError("Значение поля \"" + name_ + "\" нельзя прочитать как логическое");
}

TDateTime TField::AsDateTime() const
{
    const TFieldValue* value = Value();
    if (!value)
        return 0.0;
    if (value->kind == TFieldValue::Kind::Text) {
        if (const auto day = StoredDay(value->text))
            return *day;
        // Dates are kept as "YYYY-MM-DD", with " HH:MM:SS" when there is a time of day.
        const QString text = QString::fromStdString(Trim(value->text));
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        const QString rest = text.mid(10);
        QTime time(0, 0);
        if (!rest.isEmpty())
            time = rest.size() > 1 && (rest[0] == ' ' || rest[0] == 'T')
                       ? QTime::fromString(rest.mid(1), Qt::ISODateWithMs)
                       : QTime();
        if (date.isValid() && time.isValid())
            return EncodeDate(date.year(), date.month(), date.day()) +
                   time.msecsSinceStartOfDay() / 86400000.0;
    }
    throw EDatabaseError("Значение поля \"" + name_ + "\" нельзя прочитать как дату");
}

std::string TField::AsString() const
{
    const TFieldValue* value = Value();
    if (!value)
        return {};
    switch (value->kind) {
    case TFieldValue::Kind::Integer:
        return IntToStr(value->integer);
    case TFieldValue::Kind::Real: {
        char buffer[64];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value->real);
        std::string text(buffer, ec == std::errc() ? end : buffer);
        std::replace(text.begin(), text.end(), '.', FormatSettings.DecimalSeparator);
        return text;
    }
    default:
        return isDate_ ? DateTimeToStr(AsDateTime()) : value->text;
    }
}

// --- TADOQuery --------------------------------------------------------------------------------

TADOQuery::TADOQuery()
{
    SQL.OnChange = [this] {
        Close();
        openFailure_.clear();
    };
}

sqlite3* TADOQuery::Database() const
{
    if (Connection == nullptr || !Connection->Connected())
        throw EDatabaseError("Нет соединения с базой данных");
    return Connection->Handle();
}

std::string TADOQuery::StatementText() const
{
    const std::string text = SQL.Text();
    if (filtered_ && !filter_.empty())
        return "SELECT * FROM (" + text + ") WHERE (" + filter_ + ")";
    return text;
}

void TADOQuery::RequireActive(const char* operation) const
{
    if (!active_)
        throw EDatabaseError(std::string("Операция \"") + operation +
                             "\" невозможна: набор данных закрыт" +
                             (openFailure_.empty() ? "" : " — " + openFailure_));
}

void TADOQuery::Open()
{
    if (active_)
        return;
    openFailure_.clear();
    try {
        ReadResult();
    } catch (const Exception& error) {
        openFailure_ = error.Message();
        throw;
    }
}

void TADOQuery::ReadResult()
{
    sqlite3* db = Database();
    Statement statement(db, StatementText());
    const int columns = sqlite3_column_count(statement.get());
    if (columns == 0)
        throw EDatabaseError("Запрос не возвращает набор данных");
    std::vector<TField> fields;
    fields.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const char* type = sqlite3_column_decltype(statement.get(), c);
        fields.emplace_back(*this, c, sqlite3_column_name(statement.get(), c), type ? type : "");
    }
    // Most results are one row, and a parked query keeps its rows until the program ends: room
    // for exactly one row to begin with.
    std::vector<TFieldValue> values;
    values.reserve(static_cast<std::size_t>(columns));
    int rows = 0;
    for (; statement.Step(); ++rows)
        for (int c = 0; c < columns; ++c)
            values.push_back(ReadColumn(statement.get(), c));
    fields_ = std::move(fields);
    values_ = std::move(values);
    rowTotal_ = rows;
    active_ = true;
    First();
}

void TADOQuery::Close()
{
    active_ = false;
    fields_.clear();
    values_.clear();
    rowTotal_ = 0;
    row_ = 0;
    eof_ = bof_ = true;
}

int TADOQuery::ExecSQL()
{
    sqlite3* db = Database();
    Statement statement(db, SQL.Text());
    const auto before = sqlite3_total_changes64(db);
    while (statement.Step()) {
    }
    return static_cast<int>(sqlite3_total_changes64(db) - before);
}

int TADOQuery::RecordCount() const
{
    RequireActive("RecordCount");
    return rowTotal_;
}

bool TADOQuery::Eof() const
{
    return !active_ || eof_;
}

bool TADOQuery::Bof() const
{
    return !active_ || bof_;
}

void TADOQuery::First()
{
    RequireActive("First");
    row_ = 0;
    bof_ = true;
    eof_ = rowTotal_ == 0;
}

void TADOQuery::Next()
{
    RequireActive("Next");
    if (row_ + 1 < rowTotal_) {
        ++row_;
        bof_ = false;
    } else {
        eof_ = true;
    }
}

void TADOQuery::Prior()
{
    RequireActive("Prior");
    if (row_ > 0) {
        --row_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void TADOQuery::Last()
{
    RequireActive("Last");
    row_ = rowTotal_ == 0 ? 0 : rowTotal_ - 1;
    eof_ = bof_ = rowTotal_ == 0;
}

int TADOQuery::RecNo() const
{
    RequireActive("RecNo");
    return rowTotal_ == 0 ? -1 : row_ + 1;
}

void TADOQuery::Refresh()
{
    RequireActive("Refresh");
    Reopen();
}

void TADOQuery::Reopen()
{
    const int recNo = rowTotal_ == 0 ? 0 : row_;
    Close();
    Open();
    if (recNo < rowTotal_ && recNo > 0) {
        row_ = recNo;
        bof_ = false;
    }
}

void TADOQuery::SetFilter(const std::string& filter)
{
    filter_ = filter;
    if (active_ && filtered_)
        Reopen();
}

void TADOQuery::SetFiltered(bool filtered)
{
    if (filtered_ == filtered)
        return;
    filtered_ = filtered;
    if (active_ && !filter_.empty())
        Reopen();
}

TField* TADOQuery::FieldByName(const std::string& name)
{
    RequireActive("FieldByName");
    for (TField& field : fields_)
        if (SameName(field.FieldName(), name))
            return &field;
    throw EDatabaseError("Поле \"" + name + "\" не найдено");
}

const TFieldValue* TADOQuery::ValueAt(int column) const
{
    if (!active_ || rowTotal_ == 0)
        return nullptr;
    return &values_[static_cast<std::size_t>(row_) * fields_.size() + static_cast<std::size_t>(column)];
}

// --- Creating a database ----------------------------------------------------------------------

void CreateDatabaseFile(const std::string& path, const std::string& script)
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

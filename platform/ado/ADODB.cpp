/*
 * Opens a database by its location or connection string and gives query results as rows with a
 * cursor and typed fields. A table of provider kinds picks who handles a location or a "Provider="
 * name, and an open connection holds that provider and passes statements to it. A query reads its
 * whole result into one flat array when it opens; moving the cursor then only changes a row index.
 * Fields keep a pointer to their query and read the current row through it, so they follow the
 * cursor. Opening the connection comes before any statement, and opening the query before any
 * cursor move.
 */
#include "platform/ado/ADODB.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include <QDate>
#include <QTime>

#include "platform/ado/Provider.h"
#include "platform/ado/PostgresProvider.h"
#include "platform/ado/SqliteProvider.h"
#include "platform/rtl/DateUtils.h"

namespace ado {

// Line breaks and tabs count as blanks too; a text of nothing but blanks gives an empty string.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The person's own date spelling is tried first and ISO second, so a text that both could read is
// taken in the first sense. Text that is neither gives nullopt.
std::optional<std::string> IsoDateOf(const std::string& text)
{
    QDate date;
    // A TDateTime counts days from 30.12.1899 with the time of day as its fraction, which the cast
    // drops: 45292.75 gives 2024-01-01.
    if (const auto value = TryStrToDate(text))
        date = QDate(1899, 12, 30).addDays(static_cast<qint64>(*value));
    else
        date = QDate::fromString(QString::fromStdString(text), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toString(Qt::ISODate).toStdString();
}

} // namespace ado

namespace {

using ado::Trim;

[[noreturn]] void RaiseNotConnected()
{
    throw EDatabaseError("Нет соединения с базой данных");
}

// Names of columns ignore the case of ASCII letters, as the database's own names do. A walk over
// a result looks its fields up by name on every row: one pass over the few letters, no lowered
// copies, a letter folded only where the spellings differ.
bool SameName(std::string_view a, std::string_view b)
{
    // Folds A–Z only and ignores the locale, so letters outside ASCII must match byte for byte.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

// `count` decimal digits at `pos`, and nothing else.
bool ReadDigits(const std::string& text, std::size_t pos, std::size_t count, int& value)
{
    // The caller makes sure that `pos + count` lies within the text. After a failure `value` holds
    // the digits read so far and is not to be used.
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
    // The length is tested first: the short circuit keeps the fixed positions after it within the
    // text. A day with a time after it fails here and is left to the slower reading in AsDateTime.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ReadDigits(text, 0, 4, year) ||
        !ReadDigits(text, 5, 2, month) || !ReadDigits(text, 8, 2, day))
        return std::nullopt;
    return TryEncodeDate(year, month, day);
}

// A number written alone in the text (blanks around it allowed).
template <class Number>
std::optional<Number> ParseNumber(const std::string& text)
{
    const std::string trimmed = Trim(text);
    Number parsed{};
    // from_chars ignores the locale and stops at the first character it can't use, so the end is
    // compared as well: "12abc" stops after 12 and is refused. A number too big for the type is
    // refused through `ec`.
    const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), parsed);
    if (trimmed.empty() || ec != std::errc() || end != trimmed.data() + trimmed.size())
        return std::nullopt;
    return parsed;
}

// A double-quoted value of a connection string at `pos`, a doubled quote standing for one;
// `pos` moves past the closing quote (to the end when there is none).
std::string QuotedSetting(const std::string& connectionString, std::size_t& pos)
{
    // `pos` comes in on the opening quote, which the loop's first step skips. For "a""b" the
    // result is a"b.
    std::string value;
    for (++pos; pos < connectionString.size(); ++pos) {
        if (connectionString[pos] == '"') {
            // On the last character compare sees just one quote, which differs from two, so a
            // quote at the very end closes the value.
            if (connectionString.compare(pos, 2, "\"\"") != 0) {
                ++pos;
                break;
            }
            ++pos;
        }
        value += connectionString[pos];
    }
    return value;
}

// "key=value;key=value", keys without regard to case; a value may be double-quoted.
std::string ConnectionSetting(const std::string& connectionString, const std::string& key)
{
    // Only the names found are lowered, so `key` must be passed in lower case. The first setting
    // of that name wins, and a missing one reads the same as an empty one.
    std::size_t pos = 0;
    while (pos < connectionString.size()) {
        const std::size_t eq = connectionString.find('=', pos);
        if (eq == std::string::npos)
            break;
        const std::string name = LowerCase(Trim(connectionString.substr(pos, eq - pos)));
        std::size_t valueStart = connectionString.find_first_not_of(' ', eq + 1);
        if (valueStart == std::string::npos)
            valueStart = connectionString.size();
        std::string value;
        std::size_t next;
        if (valueStart < connectionString.size() && connectionString[valueStart] == '"') {
            value = QuotedSetting(connectionString, valueStart);
            // The search starts behind the closing quote, so semicolons inside the quotes don't
            // end the value. Whatever stands between that quote and the next semicolon is ignored.
            next = connectionString.find(';', valueStart);
        } else {
            next = connectionString.find(';', valueStart);
            // With no semicolon left `next` is npos and the length comes out huge; substr cuts it
            // to the end of the string.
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

// A value written into a connection string so that it reads back whole, quotes and semicolons
// included.
std::string QuotedForConnectionString(const std::string& value)
{
    // The counterpart of QuotedSetting: a"b;c is written as "a""b;c", which reads back as a"b;c.
    std::string quoted = "\"";
    for (const char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// A kind of database the components open: how a location names one and what its provider does.
struct ProviderKind {
    const char* name;  // "Provider=" in the connection string
    // Asked in the order of the table, so a kind that accepts everything has to stand last.
    bool (*holds)(const std::string& location);
    std::unique_ptr<ado::Provider> (*open)(const std::string& source, TConnectMode mode, int commandTimeout);
    std::string (*databaseName)(const std::string& location);
    bool (*exists)(const std::string& location);
    void (*create)(const std::string& location, const std::string& script, int version);
    // Null where the database is not copied into a file: a server's own tools back it up.
    void (*copyToFile)(const std::string& location, const std::string& target);
};

// The one place the providers are chosen. The last one, a database file, is the default: it
// holds every location the ones before it do not, and opens a connection string that names no
// provider.
const ProviderKind kProviders[] = {
    {
        "PostgreSQL",
        [](const std::string& location) {
            return location.starts_with("postgresql://") || location.starts_with("postgres://");
        },
        [](const std::string& url, TConnectMode mode, int commandTimeout) {
            return ado::OpenPostgresServer(url, mode, commandTimeout);
        },
        ado::PostgresDatabaseName,
        ado::PostgresDatabaseHoldsTables,
        ado::CreatePostgresDatabase,
        nullptr,
    },
    {
        "SQLite3",
        [](const std::string&) { return true; },
        ado::OpenSqliteFile,
        [](const std::string& path) { return path; },
        [](const std::string& path) { return FileExists(path); },
        ado::CreateDatabaseFile,
        ado::CopyDatabaseFile,
    },
};

const ProviderKind& DefaultProvider()
{
    return std::end(kProviders)[-1];
}

const ProviderKind& ProviderOf(const std::string& location)
{
    // The file entry accepts any location, so the loop ends there at the latest. An entry added
    // after it would never be reached from here and would also become the default.
    for (const ProviderKind& kind : kProviders)
        if (kind.holds(location))
            return kind;
    return DefaultProvider();
}

// An empty or unknown name is no error: it falls back to the database file.
const ProviderKind& ProviderNamed(const std::string& name)
{
    for (const ProviderKind& kind : kProviders)
        if (LowerCase(name) == LowerCase(kind.name))
            return kind;
    return DefaultProvider();
}

} // namespace

// --- TADOConnection ---------------------------------------------------------------------------

// Defined where the provider is a complete type.
TADOConnection::TADOConnection() = default;

TADOConnection::~TADOConnection() = default;

std::string TADOConnection::DataSource() const
{
    return ConnectionSetting(ConnectionString, "data source");
}

// Does nothing on an open connection. When opening throws, `provider_` stays null and the
// connection counts as closed, so Open may be called again.
void TADOConnection::Open()
{
    if (provider_ == nullptr)
        provider_ = OpenProvider();
}

// The settings are read from the connection string at this moment, and the mode and timeout are
// handed over along with them.
std::unique_ptr<ado::Provider> TADOConnection::OpenProvider() const
{
    const std::string source = DataSource();
    if (source.empty())
        ado::RaiseOpenError(source, "в строке подключения не указан источник данных (Data Source)");
    return ProviderNamed(ConnectionSetting(ConnectionString, "provider")).open(source, Mode, CommandTimeout);
}

// Destroys the provider, so a reference got from RequireOpen must not outlive this call.
void TADOConnection::Close()
{
    provider_.reset();
}

const std::string& TADOConnection::ReadOnlyReason() const
{
    // The result is a reference, so a closed connection needs an empty string that outlives the
    // call.
    static const std::string canWrite;
    return provider_ ? provider_->ReadOnlyReason() : canWrite;
}

std::string TADOConnection::ReadOnlyDetails() const
{
    return provider_ ? provider_->ReadOnlyDetails() : "";
}

// The one gate to the provider for statements, transactions and the schema version: on a closed
// connection they throw here instead of following a null pointer.
ado::Provider& TADOConnection::RequireOpen() const
{
    if (provider_ == nullptr)
        RaiseNotConnected();
    return *provider_;
}

void TADOConnection::ExecuteScript(const std::string& statements)
{
    RequireOpen().ExecuteScript(statements);
}

int TADOConnection::Execute(const std::string& statement, const std::vector<TFieldValue>& values)
{
    return RequireOpen().ExecuteWith(statement, values);
}

void TADOConnection::BeginTrans()
{
    RequireOpen().BeginTransaction();
}

void TADOConnection::CommitTrans()
{
    RequireOpen().Commit();
}

void TADOConnection::RollbackTrans()
{
    RequireOpen().Rollback();
}

int TADOConnection::SchemaVersion() const
{
    return RequireOpen().SchemaVersion();
}

void TADOConnection::SetSchemaVersion(int version)
{
    RequireOpen().SetSchemaVersion(version);
}

// --- Locations -------------------------------------------------------------------------------

bool IsServerLocation(const std::string& location)
{
    // The entries of the table are told apart by address, so the provider found must be a
    // reference into the table and not a copy.
    return &ProviderOf(location) != &DefaultProvider();
}

std::string ConnectionStringOf(const std::string& location)
{
    // The location is quoted because it may hold a semicolon: data;1.db becomes
    // Provider=SQLite3;Data Source="data;1.db", which DataSource reads back whole.
    return std::string("Provider=") + ProviderOf(location).name + ";Data Source=" + QuotedForConnectionString(location);
}

std::string DatabaseNameOf(const std::string& location)
{
    return ProviderOf(location).databaseName(location);
}

bool DatabaseExists(const std::string& location)
{
    return ProviderOf(location).exists(location);
}

void CreateDatabase(const std::string& location, const std::string& script, int version)
{
    ProviderOf(location).create(location, script, version);
}

bool CopiesToFile(const std::string& location)
{
    return ProviderOf(location).copyToFile != nullptr;
}

void CopyDatabase(const std::string& location, const std::string& target)
{
    const ProviderKind& kind = ProviderOf(location);
    if (kind.copyToFile == nullptr)
        throw EDatabaseError("База данных \"" + kind.databaseName(location) + "\" не копируется в файл");
    kind.copyToFile(location, target);
}

// --- TFieldValue ------------------------------------------------------------------------------

std::string TFieldValue::TextForm() const
{
    // Integers and reals give an empty string here; TField::AsString spells those itself.
    if (kind != Kind::Day)
        return kind == Kind::Text || kind == Kind::Blob ? text : std::string();
    const auto [year, month, day] = CivilFromDays(integer);
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%04d-%02d-%02d", year, month, day);
    return std::string(digits, static_cast<std::size_t>(length));
}

// --- TField -----------------------------------------------------------------------------------

TField::TField(const TADOQuery& query, int index, std::string name, bool isDate)
    : query_(&query), index_(index), isDate_(isDate), name_(std::move(name))
{
}

// Joins two cases into one null pointer: no current row (closed or empty query) and a database
// NULL. The As… methods turn it into 0, false or an empty string, so a caller can't tell NULL from
// zero through them.
const TFieldValue* TField::Value() const
{
    const TFieldValue* value = query_->ValueAt(index_);
    return value && value->kind != TFieldValue::Kind::Null ? value : nullptr;
}

// Reals are rounded to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
// Text must be a whole number, so "12.0" throws, as does a value outside the range of int.
int TField::AsInteger() const
{
    const TFieldValue* value = Value();
    if (!value)
        return 0;
    // Checked before the conversion, as a cast of an int64 or double that doesn't fit would not
    // keep the value.
    const auto fits = [](auto v) {
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    };
    switch (value->kind) {
    case TFieldValue::Kind::Integer:
        if (fits(value->integer))
            return static_cast<int>(value->integer);
        break;
    case TFieldValue::Kind::Real:
        // The rounded value is what gets checked: 2147483647.6 is within reach of int only until
        // it rounds up to 2147483648, and is refused.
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

// Text is read with a point as the decimal separator whatever FormatSettings says, since it comes
// from the database and not from a person. Days and blobs throw.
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

// Any number but zero is true. Text is limited to 1, 0, true and false in any case; other words
// throw rather than count as false.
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
        const std::string text = LowerCase(Trim(value->text));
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

// NULL gives 0.0, which is also the day 30.12.1899.
TDateTime TField::AsDateTime() const
{
    const TFieldValue* value = Value();
    if (!value)
        return 0.0;
    if (value->kind == TFieldValue::Kind::Day)
        return static_cast<TDateTime>(value->integer);
    if (value->kind == TFieldValue::Kind::Text) {
        // The quick path for a bare day; anything it refuses goes through the Qt parsing below.
        if (const auto day = StoredDay(value->text))
            return *day;
        // Dates are kept as "YYYY-MM-DD", with " HH:MM:SS" when there is a time of day.
        const QString text = QString::fromStdString(Trim(value->text));
        // The first ten characters are the day, the rest a separator and the time: "2024-03-05
        // 18:00:00" gives the day plus 64800000 / 86400000 = 0.75.
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        const QString rest = text.mid(10);
        QTime time(0, 0);
        // A rest that doesn't begin with a blank or T leaves an invalid QTime, so the whole text
        // is refused instead of losing its tail.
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
        // to_chars gives the shortest text that reads back as the same double, always with a
        // point. The point is then replaced by the person's separator: 0.1 shows as 0,1 under a
        // comma.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value->real);
        std::string text(buffer, ec == std::errc() ? end : buffer);
        std::replace(text.begin(), text.end(), '.', FormatSettings.DecimalSeparator);
        return text;
    }
    default:
        // In a date column the value goes through AsDateTime, so text there that is no date
        // throws. Elsewhere a day is shown as YYYY-MM-DD.
        return isDate_ ? DateTimeToStr(AsDateTime()) : value->TextForm();
    }
}

// --- TADOQuery --------------------------------------------------------------------------------

TADOQuery::TADOQuery()
{
    // A changed statement makes the rows read and the remembered failure obsolete. The handler
    // captures this object's address, as the fields do, so the query must stay where it was built.
    SQL.OnChange = [this] {
        Close();
        openFailure_.reset();
    };
}

ado::Provider& TADOQuery::Database() const
{
    if (Connection == nullptr)
        RaiseNotConnected();
    return Connection->RequireOpen();
}

// The filter wraps the statement as a subquery, so it can name just the columns the statement
// returns, and the statement must be one that can stand in parentheses. ExecSQL doesn't use this
// form.
std::string TADOQuery::StatementText() const
{
    const std::string text = SQL.Text();
    if (filtered_ && !filter_.empty())
        return "SELECT * FROM (" + text + ") AS filtered WHERE (" + filter_ + ")";
    return text;
}

// After a failed Open the person reads why it failed, not which operation found it closed.
void TADOQuery::RequireActive(const char* operation) const
{
    if (active_)
        return;
    const std::string message = std::string("Операция \"") + operation + "\" невозможна: набор данных закрыт";
    if (!openFailure_)
        throw EDatabaseError(message);
    throw EDatabaseError(message + " — " + openFailure_->Message(), openFailure_->Plain());
}

// Opening an open query does nothing; it takes Refresh to read again. The failure is kept for
// RequireActive to explain later calls, while the plain `throw` passes the exception on with its
// own type.
void TADOQuery::Open()
{
    if (active_)
        return;
    openFailure_.reset();
    try {
        ReadResult();
    } catch (const Exception& error) {
        openFailure_ = error;
        throw;
    }
}

// Whatever can fail comes before the members are changed, so an error in reading or an empty
// column list leaves the query closed.
void TADOQuery::ReadResult()
{
    ado::Result result = Database().Read(StatementText());
    if (result.columns.empty())
        throw EDatabaseError("Запрос не возвращает набор данных");
    std::vector<TField> fields;
    fields.reserve(result.columns.size());
    // The size of the list before the insertion is the new field's column number, the one ValueAt
    // expects.
    for (auto& column : result.columns)
        fields.emplace_back(*this, static_cast<int>(fields.size()), std::move(column.name), column.isDate);
    fields_ = std::move(fields);
    values_ = std::move(result.values);
    rowTotal_ = result.rows;
    // Must precede First, which refuses a closed query.
    active_ = true;
    First();
}

// Destroys the fields, so pointers from Fields and FieldByName end here. The remembered failure
// stays, as Reopen and the SQL handler each deal with it themselves.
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
    return Database().Execute(SQL.Text());
}

int TADOQuery::RecordCount() const
{
    RequireActive("RecordCount");
    return rowTotal_;
}

// A closed query is at both ends at once, so a loop until Eof ends without a step.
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

// Eof is set by the step past the last row, not by reaching it: with 3 rows the third Next sets
// it, and `row_` stays at 2. The last row's values can still be read then.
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

// Leaves Eof false unless the result is empty; a further Next sets it.
void TADOQuery::Last()
{
    RequireActive("Last");
    row_ = rowTotal_ == 0 ? 0 : rowTotal_ - 1;
    eof_ = bof_ = rowTotal_ == 0;
}

// Counts from 1, while `row_` counts from 0; an empty result gives -1.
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

// The place is kept by row number, not by the row's content, so after inserts or deletes it may be
// another row. If the new result is too short the cursor stays on the first row. A failure leaves
// the query closed.
void TADOQuery::Reopen()
{
    // Taken before Close, which sets `row_` to zero.
    const int recNo = rowTotal_ == 0 ? 0 : row_;
    Close();
    Open();
    if (recNo < rowTotal_ && recNo > 0) {
        row_ = recNo;
        bof_ = false;
    }
}

// The new filter is stored even when it is not in force or when reading again throws. Only an
// open, filtered query is read again.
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
    // With an empty filter the statement is the same either way, so nothing is read again.
    if (active_ && !filter_.empty())
        Reopen();
}

// The index counts from 0. The pointer holds until the query is closed or read again, which a
// change of SQL or filter may cause.
TField* TADOQuery::Fields(int index)
{
    RequireActive("Fields");
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError("Нет поля с номером " + std::to_string(index));
    return &fields_[static_cast<std::size_t>(index)];
}

// Where several columns share a name the first one is found. The pointer lives as long as one from
// Fields.
TField* TADOQuery::FieldByName(std::string_view name)
{
    RequireActive("FieldByName");
    for (TField& field : fields_)
        if (SameName(field.FieldName(), name))
            return &field;
    throw EDatabaseError("Поле \"" + std::string(name) + "\" не найдено");
}

const TFieldValue* TADOQuery::ValueAt(int column) const
{
    if (!active_ || rowTotal_ == 0)
        return nullptr;
    // Rows lie one after another: with 3 columns, row 2 and column 1 are at 2 * 3 + 1 = 7. The
    // column is not checked here; it comes from a TField numbered in ReadResult.
    return &values_[static_cast<std::size_t>(row_) * fields_.size() + static_cast<std::size_t>(column)];
}

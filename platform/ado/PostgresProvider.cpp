#include "platform/ado/PostgresProvider.h"

#include <chrono>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <sys/stat.h>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ado/ClientLibrary.h"
#include "platform/ado/PostgresDialect.h"
#include "platform/ado/PostgresValues.h"

namespace ado {
namespace {

using Clock = std::chrono::steady_clock;

// A seat waits this long for the server to connect or to answer a statement before it says the
// server is not answering; a statement the server works on longer is stopped by the server.
constexpr int kConnectSeconds = 5;
constexpr int kStatementSeconds = 5;
constexpr int kAnswerSeconds = kStatementSeconds + 2;

// Taken by a transaction that writes the schema, so that two seats upgrading one database at the
// same moment do it one after the other.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(5839172)";
// How long a seat waits for that lock: as long as another seat's upgrade can take, each of its
// few statements being stopped after kStatementSeconds.
constexpr int kSchemaLockSeconds = 60;

// Where the server keeps the schema version (SQLite keeps it in the file's header).
constexpr const char* kVersionTable = "tavex_schema";

struct ResultDeleter {
    void operator()(PGresult* result) const { Pq().PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

struct OptionsDeleter {
    void operator()(PQconninfoOption* options) const { Pq().PQconninfoFree(options); }
};

// The server's errors a desk program meets, by their SQLSTATE.
Fault FaultOf(std::string_view state)
{
    if (state.starts_with("08"))
        return Fault::NoConnection;
    if (state.starts_with("57P"))
        return Fault::ServerStopped;
    if (state == "57014")
        return Fault::NoAnswer;
    if (state == "55P03" || state == "40P01" || state == "40001")
        return Fault::Busy;
    if (state == "25006")
        return Fault::ReadOnly;
    if (state == "42501")
        return Fault::NoRights;
    if (state == "53100")
        return Fault::ServerDiskFull;
    if (state.starts_with("28"))
        return Fault::LoginRefused;
    if (state == "23505")
        return Fault::Duplicate;
    return Fault::Other;
}

// libpq's messages end in a newline and may run over several lines.
std::string OneLine(const char* message)
{
    std::string text = Trim(message ? message : "");
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

using OptionsPtr = std::unique_ptr<PQconninfoOption, OptionsDeleter>;

// Where the URL's user part ends, at its "@" (std::string::npos when it names no user): the
// first "@" before the query, as libpq finds it when the user part holds no "/".
std::size_t UserPartEnd(const std::string& url)
{
    const std::size_t start = url.find("://") + 3;
    const std::size_t at = url.find('@', start);
    return at < url.find('?', start) ? at : std::string::npos;
}

// "user:password@": the colon of a password in the user part, or std::string::npos. Also where
// libpq would not read it as one: a "/" in the password makes it read the rest as the database.
std::size_t UserPasswordColon(const std::string& url)
{
    const std::size_t at = UserPartEnd(url);
    const std::size_t colon = url.find(':', url.find("://") + 3);
    return at != std::string::npos && colon < at ? colon : std::string::npos;
}

std::string PercentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int value = 0;
        if (text[i] == '%' && i + 2 < text.size() &&
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16).ptr == text.data() + i + 3) {
            decoded += static_cast<char>(value);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// A "password=" among the URL's query settings, however its name is written.
bool HasPasswordSetting(const std::string& url)
{
    std::size_t key = url.find('?');
    while (key != std::string::npos) {
        const std::size_t next = url.find('&', key + 1);
        const std::string setting = url.substr(key + 1, next == std::string::npos ? std::string::npos : next - key - 1);
        if (LowerCase(Trim(PercentDecoded(setting.substr(0, setting.find('='))))) == "password")
            return true;
        key = next;
    }
    return false;
}

bool CarriesPassword(const std::string& url)
{
    return UserPasswordColon(url) != std::string::npos || HasPasswordSetting(url);
}

// The URL with its user part's password left out, for naming the database.
std::string WithoutUserPassword(const std::string& url)
{
    const std::size_t colon = UserPasswordColon(url);
    return colon == std::string::npos ? url : url.substr(0, colon) + url.substr(UserPartEnd(url));
}

// libpq's reason for refusing a URL with the pieces of the URL it quotes left out.
std::string WithoutQuotedText(const std::string& reason)
{
    std::string text;
    bool quoted = false;
    for (const char c : reason) {
        if (c == '"') {
            text += quoted ? "…\"" : "\"";
            quoted = !quoted;
        } else if (!quoted) {
            text += c;
        }
    }
    return text;
}

// The URL's settings as libpq reads them, or null with libpq's reason when it cannot read them.
OptionsPtr ParseUrl(const std::string& url, std::string* failure = nullptr)
{
    char* error = nullptr;
    OptionsPtr options(Pq().PQconninfoParse(url.c_str(), &error));
    if (!options && failure)
        *failure = WithoutQuotedText(OneLine(error));
    Pq().PQfreemem(error);
    return options;
}

// How a URL that libpq cannot read is named: it is never repeated, since it may hold a password.
constexpr const char* kMalformedUrlName = "сервер (адрес в настройке записан неверно)";

std::string Setting(const PQconninfoOption* options, std::string_view keyword)
{
    for (const PQconninfoOption* option = options; option->keyword; ++option)
        if (keyword == option->keyword && option->val && *option->val)
            return option->val;
    return {};
}

std::string NameOf(const PQconninfoOption* options)
{
    std::string host = Setting(options, "host");
    // A folder is a Unix socket's on this computer.
    if (host.empty() || host.starts_with('/') || host.starts_with('@'))
        host = "localhost";
    const std::string port = Setting(options, "port");
    if (!port.empty() && port != "5432")
        host += ":" + port;
    std::string database = Setting(options, "dbname");
    if (database.empty())
        database = Setting(options, "user");
    return host + "/" + database;
}

// The statement, which must be exactly one, in the server's dialect.
std::string OneStatement(const std::string& text)
{
    const std::vector<std::string> statements = postgres::SplitStatements(text);
    if (statements.empty())
        throw EProviderError("Пустой текст запроса");
    if (statements.size() > 1)
        throw EProviderError("Запрос содержит больше одной инструкции");
    return postgres::Translate(statements.front());
}

// The rows a statement inserted, updated or deleted. The server counts the rows of a SELECT too,
// which change nothing.
int RowsChanged(PGresult* done)
{
    if (std::string_view(Pq().PQcmdStatus(done)).starts_with("SELECT"))
        return 0;
    return std::atoi(Pq().PQcmdTuples(done));
}

// A SELECT always gives a result set, so it needs no asking first.
bool IsSelect(const std::string& statement)
{
    const std::size_t first = statement.find_first_not_of(" \t\r\n(");
    return first != std::string::npos && LowerCase(statement.substr(first, 6)) == "select" &&
           (statement.size() == first + 6 || !std::isalnum(static_cast<unsigned char>(statement[first + 6])));
}

// Values as the server's parameters take them: numbers and text as text (a number written so
// that it reads back as the same double whatever the locale), a blob in binary, and null as none.
// The server gives each the type its place in the statement wants.
struct Parameters {
    explicit Parameters(const std::vector<TFieldValue>& given)
    {
        texts.reserve(given.size());
        for (const TFieldValue& value : given) {
            texts.push_back(TextOf(value));
            formats.push_back(value.kind == TFieldValue::Kind::Blob ? 1 : 0);
        }
        for (std::size_t i = 0; i < given.size(); ++i) {
            values.push_back(given[i].kind == TFieldValue::Kind::Null ? nullptr : texts[i].c_str());
            lengths.push_back(static_cast<int>(texts[i].size()));
        }
    }

    static std::string TextOf(const TFieldValue& value)
    {
        switch (value.kind) {
        case TFieldValue::Kind::Null:
            return {};
        case TFieldValue::Kind::Integer:
            return std::to_string(value.integer);
        case TFieldValue::Kind::Real: {
            char digits[32];
            return std::string(digits, std::to_chars(digits, digits + sizeof digits, value.real).ptr);
        }
        case TFieldValue::Kind::Text:
        case TFieldValue::Kind::Blob:
        case TFieldValue::Kind::Day:
            break;
        }
        return value.TextForm();
    }

    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// Keeps an AUTOINCREMENT column's sequence past the ids statements give themselves, as SQLite
// keeps its own: ids go on rising after rows copied in with theirs.
std::vector<std::string> RisingIdStatements(const std::string& tableAndColumn)
{
    const std::size_t dot = tableAndColumn.find('.');
    const std::string table = tableAndColumn.substr(0, dot);
    const std::string column = tableAndColumn.substr(dot + 1);
    const std::string function = table + "_" + column + "_rises";
    return {
        "CREATE FUNCTION " + function + "() RETURNS trigger LANGUAGE plpgsql AS $body$\n"
        "DECLARE top bigint; given bigint; sequence text := pg_get_serial_sequence('" + table + "', '" + column + "');\n"
        "BEGIN\n"
        "  SELECT max(" + column + ") INTO top FROM " + table + ";\n"
        "  EXECUTE 'SELECT CASE WHEN is_called THEN last_value ELSE last_value - 1 END FROM ' || sequence INTO given;\n"
        "  IF top > given THEN PERFORM setval(sequence, top); END IF;\n"
        "  RETURN NULL;\n"
        "END $body$",
        "CREATE TRIGGER " + function + " AFTER INSERT ON " + table + " FOR EACH STATEMENT EXECUTE FUNCTION " +
            function + "()",
    };
}

// Why a connection could not be made: for the log, and for the person.
struct ConnectFailure {
    std::string reason;
    std::string plain;
};

// libpq skips a password file that others than its owner may read, and only warns on stderr.
// What to say instead of "the server asks for a password" then, or "" when the file is sound.
std::string IgnoredPasswordFile()
{
    const char* named = std::getenv("PGPASSFILE");
    const char* home = std::getenv("HOME");
    const std::string path = named && *named ? named : home ? std::string(home) + "/.pgpass" : "";
    struct stat status {};
    if (path.empty() || stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return {};
    const std::string file = named && *named ? "файл паролей, названный в PGPASSFILE," : "файл паролей ~/.pgpass";
    const std::string command = named && *named ? "chmod 0600 с именем этого файла" : "chmod 0600 ~/.pgpass";
    return "сервер требует пароль, а " + file + " не читается: его могут прочитать другие пользователи "
           "компьютера. Закройте его для них командой " + command;
}

class PostgresProvider final : public Provider {
public:
    // `urlOptions`: the URL's own options=, which the session keeps.
    PostgresProvider(std::string url, std::string name, std::string urlOptions, TConnectMode mode, int commandTimeout)
        : url_(std::move(url)), name_(std::move(name)), urlOptions_(std::move(urlOptions)), mode_(mode),
          commandTimeout_(commandTimeout)
    {
        if (const auto failure = Connect())
            RaiseOpenError(name_, failure->reason, failure->plain);
    }
    ~PostgresProvider() override { Disconnect(); }

    // Says why it cannot be used: no tables (unless that may be), or a server that only reads.
    void Check(bool mayBeEmpty)
    {
        ResultPtr state = RunStatement("SELECT current_setting('transaction_read_only'), (SELECT count(*) FROM "
                                       "pg_catalog.pg_tables WHERE schemaname = current_schema())");
        if (Pq().PQgetvalue(state.get(), 0, 0) == std::string_view("on") && mode_ != cmRead)
            readOnlyReason_ = "сервер принимает только чтение";
        tables_ = std::atoi(Pq().PQgetvalue(state.get(), 0, 1));
        if (tables_ == 0 && !mayBeEmpty)
            RaiseOpenError(name_, "в базе данных на сервере нет таблиц программы: её готовит scripts/server-init");
    }

    int Tables() const { return tables_; }

    Result Read(const std::string& text) override
    {
        const std::string statement = Translated([&] { return OneStatement(text); });
        if (IsSelect(statement)) {
            const ResultPtr rows = RunSelect(statement);
            return Translated([&] { return Converted(rows.get()); });
        }
        if (!PreparedGivesRows(statement))
            return {};
        return Converted(Run([&] { return Pq().PQsendQueryPrepared(conn_, "", 0, nullptr, nullptr, nullptr, 0); }).get());
    }

    int Execute(const std::string& text) override
    {
        return RowsChanged(RunStatement(Translated([&] { return OneStatement(text); })).get());
    }

    int ExecuteWith(const std::string& text, const std::vector<TFieldValue>& values) override
    {
        int marks = 0;
        const std::string statement = postgres::NumberedParameters(OneStatement(text), marks);
        if (marks != static_cast<int>(values.size()))
            throw EProviderError("Число значений не совпадает с числом знаков ? в запросе");
        const Parameters parameters(values);
        return RowsChanged(Run([&] {
                   return Pq().PQsendQueryParams(conn_, statement.c_str(), marks, nullptr, parameters.values.data(),
                                            parameters.lengths.data(), parameters.formats.data(), 0);
               }).get());
    }

    void ExecuteScript(const std::string& statements) override
    {
        for (const std::string& statement : Translated([&] { return postgres::SplitStatements(statements); })) {
            Command(Translated([&] { return postgres::Translate(statement); }));
            for (const std::string& column : postgres::RisingIdColumns(statement))
                for (const std::string& rising : RisingIdStatements(column))
                    Command(rising);
        }
    }

    void BeginTransaction() override
    {
        Command("BEGIN");
        inTransaction_ = true;
        try {
            TakeSchemaLock();
        } catch (...) {
            Rollback();
            throw;
        }
    }

    void Commit() override
    {
        inTransaction_ = false;
        Command("COMMIT");
    }

    void Rollback() override
    {
        inTransaction_ = false;
        if (conn_ && Pq().PQstatus(conn_) == CONNECTION_OK && Pq().PQtransactionStatus(conn_) != PQTRANS_IDLE)
            Command("ROLLBACK");
    }

    // Waits out another seat's upgrade rather than giving up after the usual lock wait, then
    // puts the session's own waits back for the statements of the transaction.
    void TakeSchemaLock()
    {
        const std::string wait = std::to_string(kSchemaLockSeconds * 1000);
        Command("SET LOCAL lock_timeout = " + wait);
        Command("SET LOCAL statement_timeout = " + wait);
        Run([&] { return Pq().PQsendQuery(conn_, kSchemaLock); }, kSchemaLockSeconds + kAnswerSeconds);
        Command("SET LOCAL lock_timeout = " + std::to_string(commandTimeout_ * 1000));
        Command("SET LOCAL statement_timeout = " + std::to_string(kStatementSeconds * 1000));
    }

    int SchemaVersion() override
    {
        ResultPtr table = RunStatement(std::string("SELECT to_regclass('") + kVersionTable + "') IS NOT NULL");
        if (Pq().PQgetvalue(table.get(), 0, 0)[0] != 't')
            return 0;
        ResultPtr version = RunStatement(std::string("SELECT max(version) FROM ") + kVersionTable);
        return Pq().PQgetisnull(version.get(), 0, 0) ? 0 : std::atoi(Pq().PQgetvalue(version.get(), 0, 0));
    }

    void SetSchemaVersion(int version) override
    {
        Command(std::string("CREATE TABLE IF NOT EXISTS ") + kVersionTable + " (version INTEGER NOT NULL)");
        Command(std::string("DELETE FROM ") + kVersionTable);
        Command(std::string("INSERT INTO ") + kVersionTable + " (version) VALUES (" + std::to_string(version) + ")");
    }

    const std::string& ReadOnlyReason() const override { return readOnlyReason_; }

private:
    // What `turn` gives in the server's dialect; its refusals with the words a person reads.
    template <class Turn>
    auto Translated(Turn turn) const -> decltype(turn())
    {
        try {
            return turn();
        } catch (const EProviderError& error) {
            throw EProviderError(error.Message(), PlainWords(Fault::Other, name_));
        }
    }

    // Why it could not connect, or nothing once connected.
    std::optional<ConnectFailure> Connect()
    {
        const std::string connectSeconds = std::to_string(kConnectSeconds);
        std::string options = urlOptions_ + " -c datestyle=ISO -c standard_conforming_strings=on -c statement_timeout=" +
                              std::to_string(kStatementSeconds * 1000) +
                              " -c lock_timeout=" + std::to_string(commandTimeout_ * 1000);
        if (mode_ == cmRead)
            options += " -c default_transaction_read_only=on";
        // The URL's own settings win over the defaults before it; the session's options after it
        // are what the components rely on, and come after the URL's own options so that they win.
        const char* keywords[] = {"connect_timeout", "application_name", "dbname", "options", "client_encoding", nullptr};
        const char* values[] = {connectSeconds.c_str(), "tavex", url_.c_str(), options.c_str(), "UTF8", nullptr};
        conn_ = Pq().PQconnectdbParams(keywords, values, 1);
        if (Pq().PQstatus(conn_) != CONNECTION_OK) {
            const std::string reason = OneLine(Pq().PQerrorMessage(conn_));
            const bool needsPassword = Pq().PQconnectionNeedsPassword(conn_) != 0;
            Disconnect();
            if (needsPassword) {
                std::string ignored = IgnoredPasswordFile();
                if (ignored.empty())
                    ignored = "сервер требует пароль: запишите его в файл ~/.pgpass или в переменную окружения PGPASSWORD";
                return ConnectFailure{ignored, ignored};
            }
            const std::string explanation = ConnectExplanation(reason);
            return ConnectFailure{explanation + " (" + reason + ")", explanation};
        }
        // The server's notices (a table that is there already, …) say nothing that went wrong;
        // libpq would print them, in English, on the console of the program or a script.
        Pq().PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
        return std::nullopt;
    }

    // libpq tells connection failures only in words, in the server's language when it answered.
    static const char* ConnectExplanation(const std::string& reason)
    {
        if (reason.find("authentication") != std::string::npos)
            return "сервер отказал во входе";
        if (reason.find("does not exist") != std::string::npos)
            return "на сервере нет такой базы данных или пользователя";
        return "не удаётся соединиться с сервером базы данных";
    }

    void Disconnect()
    {
        Pq().PQfinish(conn_);
        conn_ = nullptr;
    }

    // False when the server has closed the connection while it stood idle (it was restarted,
    // or ended the session): what arrived is read without waiting.
    bool StillConnected()
    {
        if (conn_ == nullptr || Pq().PQstatus(conn_) != CONNECTION_OK)
            return false;
        pollfd socket{Pq().PQsocket(conn_), POLLIN, 0};
        while (poll(&socket, 1, 0) > 0) {
            if (Pq().PQconsumeInput(conn_) == 0)
                return false;
            Pq().PQisBusy(conn_);
            if (Pq().PQstatus(conn_) != CONNECTION_OK)
                return false;
        }
        return true;
    }

    // A connection lost between statements is made again; one lost inside a transaction is not,
    // as what the transaction did is gone with it.
    void RequireConnection()
    {
        if (StillConnected())
            return;
        Disconnect();
        if (inTransaction_) {
            inTransaction_ = false;
            RaiseFault(Fault::NoConnection, "соединение прервано во время транзакции", name_);
        }
        if (const auto failure = Connect())
            throw EProviderError("Связь с базой данных \"" + name_ + "\" прервана: " + failure->reason,
                                 PlainWords(Fault::NoConnection, name_, failure->plain));
    }

    // Sends with `send`, waits up to `answerSeconds` for the answer and gives its last result;
    // raises for an error.
    template <class Send>
    ResultPtr Run(Send send, int answerSeconds = kAnswerSeconds)
    {
        RequireConnection();
        if (send() == 0)
            RaiseLost();
        const auto deadline = Clock::now() + std::chrono::seconds(answerSeconds);
        ResultPtr last;
        ResultPtr failure;
        while (PGresult* result = NextResult(deadline)) {
            ResultPtr kept(result);
            const ExecStatusType status = Pq().PQresultStatus(result);
            if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR) {
                if (!failure)
                    failure = std::move(kept);
            } else {
                last = std::move(kept);
            }
        }
        // A connection that broke under the statement leaves no server error to explain it.
        if (Pq().PQstatus(conn_) != CONNECTION_OK)
            RaiseLost();
        if (failure)
            RaiseFor(failure.get());
        return last;
    }

    // The next result of the statement sent, or null when there are no more; waits no longer
    // than `deadline` for the server, then gives the connection up.
    PGresult* NextResult(Clock::time_point deadline)
    {
        while (Pq().PQisBusy(conn_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd socket{Pq().PQsocket(conn_), POLLIN, 0};
            if (left <= 0 || poll(&socket, 1, static_cast<int>(left)) == 0) {
                Disconnect();
                inTransaction_ = false;
                RaiseFault(Fault::NoAnswer, "нет ответа за " + std::to_string(kAnswerSeconds) + " с", name_);
            }
            if (Pq().PQconsumeInput(conn_) == 0)
                RaiseLost();
        }
        return Pq().PQgetResult(conn_);
    }

    [[noreturn]] void RaiseLost()
    {
        const std::string reason = OneLine(Pq().PQerrorMessage(conn_));
        Disconnect();
        inTransaction_ = false;
        RaiseFault(Fault::NoConnection, reason, name_);
    }

    [[noreturn]] void RaiseFor(const PGresult* result) const
    {
        const char* state = Pq().PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const char* primary = Pq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        RaiseFault(FaultOf(state ? state : ""), OneLine(primary ? primary : Pq().PQresultErrorMessage(result)), name_);
    }

    void Command(const std::string& statement)
    {
        RunStatement(statement);
    }

    // One statement, sent so that the server takes no second one with it: the extended protocol
    // refuses a text that holds several, where the simple one would run them all.
    ResultPtr RunStatement(const std::string& statement)
    {
        return Run([&] { return Pq().PQsendQueryParams(conn_, statement.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0); });
    }

    // A SELECT's rows in binary, which the server writes and libpq reads faster than text (a day
    // or a count costs it less than its digits, a measurement far less). A result with a column
    // whose binary form is not read here is asked for again in text: a SELECT is read only, and the
    // program's own never select such a type.
    ResultPtr RunSelect(const std::string& statement)
    {
        ResultPtr rows = Run([&] {
            return Pq().PQsendQueryParams(conn_, statement.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 1);
        });
        for (int c = 0; c < Pq().PQnfields(rows.get()); ++c)
            if (!postgres::ReadsInBinary(Pq().PQftype(rows.get(), c)))
                return RunStatement(statement);
        return rows;
    }

    // Prepares a statement other than a SELECT as the unnamed one and asks the server, without
    // running it, whether it gives rows.
    bool PreparedGivesRows(const std::string& statement)
    {
        Run([&] { return Pq().PQsendPrepare(conn_, "", statement.c_str(), 0, nullptr); });
        ResultPtr description = Run([&] { return Pq().PQsendDescribePrepared(conn_, ""); });
        return Pq().PQnfields(description.get()) > 0;
    }

    static Result Converted(const PGresult* rows)
    {
        const ClientLibrary& pq = Pq();
        Result result;
        const int columns = pq.PQnfields(rows);
        if (columns == 0)
            return result;
        std::vector<Oid> types(static_cast<std::size_t>(columns));
        std::vector<bool> binary(types.size());
        result.columns.reserve(types.size());
        for (int c = 0; c < columns; ++c) {
            const auto column = static_cast<std::size_t>(c);
            types[column] = pq.PQftype(rows, c);
            binary[column] = pq.PQfformat(rows, c) == 1;
            result.columns.push_back({pq.PQfname(rows, c), postgres::IsDateType(types[column])});
        }
        result.rows = pq.PQntuples(rows);
        // Every value made once, in its place, and filled there.
        result.values.resize(static_cast<std::size_t>(result.rows) * types.size());
        auto value = result.values.begin();
        for (int r = 0; r < result.rows; ++r)
            for (int c = 0; c < columns; ++c)
                postgres::ReadValue(pq, rows, r, c, types[static_cast<std::size_t>(c)], binary[static_cast<std::size_t>(c)],
                                    *value++);
        return result;
    }

    std::string url_;
    std::string name_;
    std::string urlOptions_;
    TConnectMode mode_;
    int commandTimeout_;
    PGconn* conn_ = nullptr;
    bool inTransaction_ = false;
    std::string readOnlyReason_;
    int tables_ = 0;
};

// How a server is named when the client library, which reads its URL, cannot be loaded.
constexpr const char* kUnreadUrlName = "сервер";

// "host/dbname" of a URL, its password never read.
std::string DatabaseName(const std::string& url)
{
    try {
        Pq();
    } catch (const EProviderError&) {
        return kUnreadUrlName;
    }
    const OptionsPtr options = ParseUrl(WithoutUserPassword(url));
    return options ? NameOf(options.get()) : kMalformedUrlName;
}

// Raises the open error of the database `name` when the client library cannot be loaded.
void RequireClientLibrary(const std::string& name)
{
    try {
        Pq();
    } catch (const EProviderError& error) {
        RaiseOpenError(name, error.Message(), error.Plain());
    }
}

std::unique_ptr<PostgresProvider> Open(const std::string& url, TConnectMode mode, int commandTimeout, bool mayBeEmpty)
{
    const std::string name = DatabaseName(url);
    RequireClientLibrary(name);
    if (CarriesPassword(url))
        RaiseOpenError(name, "в адресе базы данных записан пароль; пароль хранят в файле ~/.pgpass или "
                             "в переменной окружения PGPASSWORD, а не в настройке");
    std::string failure;
    const OptionsPtr options = ParseUrl(url, &failure);
    if (!options)
        throw EProviderError("Не удаётся открыть базу данных на сервере: адрес сервера базы данных записан неверно (" +
                                 failure + ")",
                             "Не удаётся открыть базу данных на сервере: адрес сервера базы данных в настройке записан "
                             "неверно. Запишите его по образцу postgresql://пользователь@сервер:порт/база");
    auto provider = std::make_unique<PostgresProvider>(url, name, Setting(options.get(), "options"), mode, commandTimeout);
    provider->Check(mayBeEmpty);
    return provider;
}

} // namespace

std::unique_ptr<Provider> OpenPostgresServer(const std::string& url, TConnectMode mode, int commandTimeout,
                                             bool mayBeEmpty)
{
    return Open(url, mode, commandTimeout, mayBeEmpty);
}

std::string PostgresDatabaseName(const std::string& url)
{
    return DatabaseName(url);
}

bool PostgresDatabaseHoldsTables(const std::string& url)
{
    return Open(url, cmRead, 1, true)->Tables() > 0;
}

void CreatePostgresDatabase(const std::string& url, const std::string& script, int version)
{
    const auto provider = Open(url, cmReadWrite, 1, true);
    const std::string refusal = "Не удаётся подготовить базу данных \"" + PostgresDatabaseName(url) + "\": ";
    if (provider->Tables() > 0)
        throw EProviderError(refusal + "в ней уже есть таблицы");
    provider->BeginTransaction();
    try {
        provider->ExecuteScript(script);
        provider->SetSchemaVersion(version);
        provider->Commit();
    } catch (const Exception& error) {
        provider->Rollback();
        throw EProviderError(refusal + error.Message(), refusal + error.Plain());
    }
}

} // namespace ado

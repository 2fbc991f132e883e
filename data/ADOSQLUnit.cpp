/*
 * Runs the program's SQL on one current query over one connection, both of which Connect has to
 * make first. Select, Execute and the transaction methods turn exceptions into a log entry, a
 * noted failure and a failure value, while field reads and cursor moves let them through. A
 * statement that must not disturb an open result set pushes its query on a stack. Connect also
 * settles the schema version before the first query exists.
 */
#include "data/ADOSQLUnit.h"

#include <optional>

#include "data/DailyCopy.h"
#include "data/Schema.h"

namespace {

constexpr const char* kNotConnected = "Нет соединения с базой данных";
// For a failure that did not come as one of the program's own exceptions.
constexpr const char* kUnknownFailure = "база данных сообщила о неизвестной ошибке";

} // namespace

void TADOQueryList::FreeQueries()
{
    // Deleted entries are set to null rather than removed, so that the indexes hold still during
    // the loop; Pack then drops the nulls.
    for (int i = 0; i < Count(); ++i) {
        delete static_cast<TADOQuery*>(Items(i));
        SetItem(i, nullptr);
    }
    Pack();
}

TADOSQL::~TADOSQL()
{
    // The list class has no destructor that deletes its queries, so they are freed first. The
    // connection goes last because the queries point to it.
    if (ParkedQueries) {
        ParkedQueries->FreeQueries();
        delete ParkedQueries;
    }
    delete CurrentQuery;
    delete DBConnection;
}

bool TADOSQL::Connect(const std::string& path)
{
    // Kept in the member before Open can raise, so that the destructor frees it even when Connect
    // fails.
    DBConnection = new TADOConnection;
    DBConnection->ConnectionString = ConnectionStringOf(path);
    DBConnection->Mode = cmReadWrite;
    DBConnection->Open();
    databaseName_ = DatabaseNameOf(path);
    // The person is told the reason; what the engine found is for the log.
    if (const std::string details = DBConnection->ReadOnlyDetails(); !details.empty())
        LogError("База данных открыта только для чтения: " + DBConnection->ReadOnlyReason() + " (" + details + ")");
    KeepDailyCopy(path);
    // Raises for a later schema; no query has been made by then, so Select and Execute afterwards
    // answer as not connected.
    PrepareSchema();
    CurrentQuery = new TADOQuery;
    CurrentQuery->Connection = DBConnection;
    ParkedQueries = new TADOQueryList;
    return DBConnection->Connected();
}

void TADOSQL::KeepDailyCopy(const std::string& path)
{
    try {
        MakeDailyCopy(path, Now());
    } catch (const Exception& error) {
        LogError(error.Message());
    }
}

void TADOSQL::UpgradeAgain()
{
    if (DBConnection && DBConnection->Connected() && schemaVersion_ < kSchemaVersion)
        PrepareSchema();
}

void TADOSQL::PrepareSchema()
{
    // Cleared first, so that a try that succeeds leaves no reason from an earlier one.
    upgradeFailure_.clear();
    try {
        schemaVersion_ = DBConnection->SchemaVersion();
    } catch (const Exception& error) {
        upgradeFailure_ = error.Plain();
        LogError("Не удалось прочитать версию базы данных: " + error.Message());
        return;
    }
    // Comes before the read-only test, so that a later database is refused even when it can only
    // be read. An older read-only one keeps its version, with no failure recorded.
    RefuseLaterVersion(schemaVersion_);
    if (schemaVersion_ == kSchemaVersion || !DBConnection->ReadOnlyReason().empty())
        return;
    try {
        UpgradeSchema(*DBConnection);
        schemaVersion_ = kSchemaVersion;
    } catch (const Exception& error) {
        // Another program may have brought it up to date, or made it a later version, while
        // this one waited for the database.
        int versionNow = schemaVersion_;
        // Say this program's version is 5 and the file was read as 4: a second reading of 5 counts
        // as success, 6 is refused, and 4 or a failed reading records the upgrade's failure.
        try {
            versionNow = DBConnection->SchemaVersion();
        } catch (const Exception&) {
            // Still held: what it holds is not known to be newer.
        }
        RefuseLaterVersion(versionNow);
        if (versionNow == kSchemaVersion) {
            schemaVersion_ = versionNow;
            return;
        }
        upgradeFailure_ = error.Plain();
        LogError("Не удалось обновить базу данных до версии " + std::to_string(kSchemaVersion) +
                 ": " + error.Message());
    }
}

void TADOSQL::RefuseLaterVersion(int version)
{
    if (const std::string refusal = RefusalOfSchema(version); !refusal.empty()) {
        DBConnection->Close();
        throw EProviderError("Не удаётся открыть базу данных \"" + databaseName_ + "\": " + refusal);
    }
}

TADOQuery& TADOSQL::Query()
{
    if (CurrentQuery == nullptr)
        throw EDatabaseError(kNotConnected);
    return *CurrentQuery;
}

TField& TADOSQL::Field(const std::string& name)
{
    try {
        return *Query().FieldByName(name);
    } catch (const EDatabaseError&) {
        // A read of a statement that failed raises to the standard error box, which tells the
        // failure.
        NoteFailureTold();
        throw;
    }
}

void TADOSQL::SetSQL(const std::string& text)
{
    Query().SQL.SetText(text);
}

std::string TADOSQL::GetSQL()
{
    return CurrentQuery ? CurrentQuery->SQL.Text() : std::string();
}

bool TADOSQL::Select(const std::string& text)
{
    try {
        // Only an open result set is parked; a closed query is used again. Parking comes before
        // Open, so a Select that fails still leaves the earlier set on the stack for CloseQuery.
        if (Query().Active())
            ParkQuery();
        SetSQL(text);
        CurrentQuery->Open();
        NoteSuccess();
        return CurrentQuery->Active();
    } catch (const EDatabaseError& error) {
        LogError(error.Message());
        NoteFailure(error.Plain());
    } catch (const Exception& error) {
        LogError("UnknowError");
        NoteFailure(error.Plain());
    } catch (...) {
        LogError("UnknowError");
        NoteFailure(kUnknownFailure);
    }
    return false;
}

int TADOSQL::RecordCount()
{
    try {
        return Query().RecordCount();
    } catch (...) {
        LogError("RecCount on Closed Table!");
    }
    return -1;
}

bool TADOSQL::Disconnect()
{
    if (DBConnection)
        DBConnection->Close();
    return DBConnection == nullptr || !DBConnection->Connected();
}

int TADOSQL::FieldAsInteger(const std::string& name)
{
    return Field(name).AsInteger();
}

std::string TADOSQL::FieldAsString(const std::string& name)
{
    return Field(name).AsString();
}

bool TADOSQL::FieldAsBoolean(const std::string& name)
{
    return Field(name).AsBoolean();
}

TDateTime TADOSQL::FieldAsDateTime(const std::string& name)
{
    return Field(name).AsDateTime();
}

double TADOSQL::FieldAsFloat(const std::string& name)
{
    return Field(name).AsFloat();
}

void TADOSQL::Next()
{
    Query().Next();
}

void TADOSQL::Prior()
{
    Query().Prior();
}

void TADOSQL::Last()
{
    Query().Last();
}

void TADOSQL::First()
{
    Query().First();
}

// Gives 1 when the statement changed rows, 0 when it changed none and -1 on failure: an UPDATE of
// 5 rows gives 1, not 5.
int TADOSQL::Execute(const std::string& text)
{
    // Tested before ParkQuery, which needs the stack that Connect makes.
    if (CurrentQuery == nullptr) {
        LogError(kNotConnected);
        NoteFailure(kNotConnected);
        return -1;
    }
    ParkQuery();
    int result = -1;
    try {
        SetSQL(text);
        result = CurrentQuery->ExecSQL() != 0 ? 1 : 0;
        NoteSuccess();
    } catch (const EDatabaseError& error) {
        LogError(error.Message());
        NoteFailure(error.Plain());
    } catch (const Exception& error) {
        LogError("Uncknown error");
        NoteFailure(error.Plain());
    } catch (...) {
        LogError("Uncknown error");
        NoteFailure(kUnknownFailure);
    }
    ResumeQuery();
    return result;
}

// The result is kept only after the commit, so a commit that raises leads to a rollback, as a
// failed step does. A step that gives no result is rolled back too but noted as a success, which
// tells a stopped run from a failed one.
template <class Result, class Step>
Result TADOSQL::InTransaction(Step step, Result failed)
{
    if (CurrentQuery == nullptr) {
        LogError(kNotConnected);
        NoteFailure(kNotConnected);
        return failed;
    }
    // On a query of its own, as Execute runs, so that the log names the statement that failed.
    ParkQuery();
    std::optional<Result> result;
    try {
        DBConnection->BeginTrans();
        if (const std::optional<Result> done = step()) {
            DBConnection->CommitTrans();
            result = done;
        }
        NoteSuccess();
    } catch (const Exception& error) {
        LogError(error.Message());
        NoteFailure(error.Plain());
    } catch (...) {
        LogError("Unknown error");
        NoteFailure(kUnknownFailure);
    }
    if (!result)
        RollBackQuietly();
    ResumeQuery();
    return result.value_or(failed);
}

// Adds up the rows changed: statements changing 2, 0 and 3 rows give 5. A failure gives -1, and an
// empty list gives 0.
int TADOSQL::ExecuteInTransaction(const std::vector<std::string>& statements)
{
    return InTransaction(
        [&]() -> std::optional<int> {
            int changed = 0;
            for (const std::string& text : statements) {
                SetSQL(text);
                changed += CurrentQuery->ExecSQL();
            }
            return changed;
        },
        -1);
}

bool TADOSQL::ExecuteRowsInTransaction(const std::vector<TBoundStatement>& statements, const TRowsProgress& progress)
{
    return InTransaction(
        [&]() -> std::optional<bool> {
            if (!RunRows(statements, progress))
                return std::nullopt;
            return true;
        },
        false);
}

// Counts the rows first, so that progress sees a fixed total: statements of 2 and 3 rows call it
// with 1 of 5 up to 5 of 5. A stop on the last row still gives false. With no rows it is not
// called and the answer is true.
bool TADOSQL::RunRows(const std::vector<TBoundStatement>& statements, const TRowsProgress& progress)
{
    std::size_t total = 0;
    for (const TBoundStatement& statement : statements)
        total += statement.Rows.size();
    std::size_t done = 0;
    for (const TBoundStatement& statement : statements) {
        // Runs nothing by itself: the rows go straight to the connection with their values.
        SetSQL(statement.Text);
        for (const std::vector<TFieldValue>& row : statement.Rows) {
            DBConnection->Execute(statement.Text, row);
            if (!progress(++done, total))
                return false;
        }
    }
    return true;
}

void TADOSQL::RollBackQuietly()
{
    try {
        DBConnection->RollbackTrans();
    } catch (...) {
        // The failure that ended the transaction has been logged; a connection that broke with
        // it has nothing left to roll back.
    }
}

// Does nothing when the query is closed and has no statement yet.
void TADOSQL::Refresh()
{
    TADOQuery& query = Query();
    if (query.Active())
        query.Refresh();
    else if (!GetSQL().empty())
        query.Open();
}

// True without a query, so that a loop until Eof ends at once instead of raising.
bool TADOSQL::Eof()
{
    return CurrentQuery == nullptr || CurrentQuery->Eof();
}

bool TADOSQL::Bof()
{
    return CurrentQuery == nullptr || CurrentQuery->Bof();
}

int TADOSQL::RecNo()
{
    return Query().RecNo();
}

void TADOSQL::SetFilter(const std::string& filter)
{
    Query().SetFilter(filter);
}

void TADOSQL::ClearFilter()
{
    TADOQuery& query = Query();
    query.SetFiltered(false);
    query.SetFilter("");
}

int TADOSQL::FieldCount()
{
    return CurrentQuery ? CurrentQuery->FieldCount() : 0;
}

void TADOSQL::CloseQuery()
{
    if (ParkedQueries && ParkedQueries->Count() > 0)
        ResumeQuery();
}

// A parked query belongs to the stack and the current one to CurrentQuery; the destructor relies
// on this to delete each once.
void TADOSQL::ParkQuery()
{
    ParkedQueries->Add(CurrentQuery);
    CurrentQuery = new TADOQuery;
    CurrentQuery->Connection = DBConnection;
}

// Last in, first out: with A open, Selects of B and C park A and B, and two CloseQuery calls bring
// back B, then A. The query being left is deleted with its result set.
void TADOSQL::ResumeQuery()
{
    if (ParkedQueries->Count() == 0)
        return;
    delete CurrentQuery;
    CurrentQuery = static_cast<TADOQuery*>(ParkedQueries->Last());
    ParkedQueries->Delete(ParkedQueries->Count() - 1);
}

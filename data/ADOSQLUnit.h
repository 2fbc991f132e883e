#pragma once
// The query engine over the database components. It always works on one current query object;
// a Select while the current result set is open parks that query on a stack and runs on a fresh
// one, CloseQuery brings the last parked query back, and Execute runs on a fresh query and gives
// the caller's result set back on its row.

#include "data/SQLQueryUnit.h"
#include "platform/ado/ADODB.h"

class TQueryList : public TList {
public:
    virtual void FreeQueries() = 0;
};

// Owns the TADOQuery objects it holds.
class TADOQueryList : public TQueryList {
public:
    void FreeQueries() override;
};

class TADOSQL : public TSQLQuery {
public:
    TADOSQL() = default;
    ~TADOSQL() override;

    bool Connect(const std::string& path) override;
    void SetSQL(const std::string& text) override;
    std::string GetSQL() override;
    bool Select(const std::string& text) override;
    int RecordCount() override;
    bool Disconnect() override;
    int FieldAsInteger(const std::string& name) override;
    std::string FieldAsString(const std::string& name) override;
    void Next() override;
    void Prior() override;
    int Execute(const std::string& text) override;
    void Last() override;
    void Refresh() override;
    bool Eof() override;
    bool Bof() override;
    void First() override;
    int RecNo() override;
    void SetFilter(const std::string& filter) override;
    void ClearFilter() override;
    bool FieldAsBoolean(const std::string& name) override;
    TDateTime FieldAsDateTime(const std::string& name) override;
    double FieldAsFloat(const std::string& name) override;
    TField& Field(const std::string& name) override;
    int FieldCount() override;
    void CloseQuery() override;
    int ExecuteInTransaction(const std::vector<std::string>& statements) override;
    bool ExecuteRowsInTransaction(const std::vector<TBoundStatement>& statements,
                                  const TRowsProgress& progress) override;

    // Why the database can only be read ("" when it can be written, or is not connected).
    std::string ReadOnlyReason() const { return DBConnection ? DBConnection->ReadOnlyReason() : ""; }

    // How many queries wait on the stack (0 before Connect).
    int ParkedCount() const { return ParkedQueries ? ParkedQueries->Count() : 0; }

    // The schema version of the connected database: kSchemaVersion once an older one is brought
    // up to date, lower when it could not be (0 before Connect).
    int SchemaVersion() const { return schemaVersion_; }
    // Why an older database that may be written was not brought up to date, in the words a
    // person reads ("" otherwise); the log has the whole message.
    const std::string& UpgradeFailure() const { return upgradeFailure_; }
    // Tries again to bring an older database up to date: whatever held it at the start (another
    // program, another seat's upgrade) may have let go since.
    void UpgradeAgain();

private:
    // The day's copy of the database file, taken before the schema's upgrade writes anything. A
    // safety net, not a condition of the start: a copy that fails is logged.
    void KeepDailyCopy(const std::string& path);
    // Brings an older database up to date when it may be written; refuses a later one.
    void PrepareSchema();
    // Closes the connection and raises naming the database when `version` is later than this
    // program's.
    void RefuseLaterVersion(int version);
    // Runs the rows of every statement on the open transaction; false once `progress` says stop.
    bool RunRows(const std::vector<TBoundStatement>& statements, const TRowsProgress& progress);
    // Ends a transaction that failed or was stopped, if the failure did not end it already.
    void RollBackQuietly();
    void ParkQuery();
    void ResumeQuery();
    // Runs `step` in a transaction of its own on a query of its own, committed when the step
    // gives a result and rolled back when it gives none or fails; a failure is logged and noted
    // for the person, and answered with `failed`.
    template <class Result, class Step>
    Result InTransaction(Step step, Result failed);
    // The current query; raises EDatabaseError when Connect never made one.
    TADOQuery& Query();

    TADOQuery* CurrentQuery = nullptr;
    TADOConnection* DBConnection = nullptr;
    std::string databaseName_;  // as the program names it to the person
    int schemaVersion_ = 0;
    std::string upgradeFailure_;
};

#pragma once
// The one interface through which every window reaches the database: SQL text and field names
// in, plain values out. Failures of Select, Execute and RecordCount are not raised to the
// windows: they are appended to SQLError.log beside the executable and answered with a failure
// value (false, -1, -1).

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/ado/ADODB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"

class TQueryList;

struct TSQLTemplate {
    std::string Name;
    std::string Text;
};

// Owns the TSQLTemplate records it holds.
class TSQLTemplateList : public TList {
public:
    void FreeTemplates();
};

// A statement that returns no rows, run once for each row of values: each `?` of it stands for
// the next value of the row, handed to the database apart from the text.
struct TBoundStatement {
    std::string Text;
    std::vector<std::vector<TFieldValue>> Rows;
};

// Told the rows run so far and the rows of every statement; answers whether to go on.
using TRowsProgress = std::function<bool(std::size_t done, std::size_t total)>;

class TSQLQuery {
public:
    TSQLQuery();
    TSQLQuery(const TSQLQuery&) = delete;
    TSQLQuery& operator=(const TSQLQuery&) = delete;
    virtual ~TSQLQuery();

    virtual bool Connect(const std::string& path) = 0;
    virtual void SetSQL(const std::string& text) = 0;
    virtual std::string GetSQL() = 0;
    virtual bool Select(const std::string& text) = 0;
    virtual int RecordCount() = 0;
    virtual bool Disconnect() = 0;
    virtual int FieldAsInteger(const std::string& name) = 0;
    virtual std::string FieldAsString(const std::string& name) = 0;
    virtual void Next() = 0;
    virtual void Prior() = 0;
    virtual int Execute(const std::string& text) = 0;
    virtual void Last() = 0;
    virtual void Refresh() = 0;
    virtual bool Eof() = 0;
    virtual bool Bof() = 0;
    virtual void First() = 0;
    virtual int RecNo() = 0;
    virtual void SetFilter(const std::string& filter) = 0;
    virtual void ClearFilter() = 0;
    virtual bool FieldAsBoolean(const std::string& name) = 0;
    virtual TDateTime FieldAsDateTime(const std::string& name) = 0;
    virtual double FieldAsFloat(const std::string& name) = 0;
    // The field of the open result named `name`, which reads whichever row the result is at: a
    // walk over many rows looks each field up once. Raises as the FieldAs… do for a name the
    // result lacks; valid until the result is closed.
    virtual TField& Field(const std::string& name) = 0;
    virtual int FieldCount() = 0;
    virtual void CloseQuery() = 0;
    // Runs the statements in order in one transaction: all of them take effect, or none when
    // one fails. A failure is logged as Execute logs it. Returns the rows the statements
    // changed together, or -1.
    virtual int ExecuteInTransaction(const std::vector<std::string>& statements) = 0;
    // Runs the statements in order, each for every one of its rows, in one transaction: true once
    // all of them are written. A failure is logged as Execute logs it and writes nothing; so does
    // `progress` answering false (asked after every row), which is no failure.
    virtual bool ExecuteRowsInTransaction(const std::vector<TBoundStatement>& statements,
                                          const TRowsProgress& progress) = 0;

    const std::string& GetLastError() const { return LastError; }

    // Why the last Select or Execute failed, in the words a person reads; "" once one works.
    virtual std::string FailureWords() const { return LastFailure; }
    // The person has been told of the failure in FailureWords: until a statement works again,
    // a failure that only follows from it need not be told a second time.
    virtual void NoteFailureTold() { failureTold_ = !LastFailure.empty(); }
    virtual bool FailureTold() const { return failureTold_; }

protected:
    // Appends "<date-time> | <error> | <GetSQL()>\n" to SQLError.log in the executable's folder.
    // Never raises: when the log cannot be written the entry is lost, LastError is set all the same.
    void LogError(const std::string& error);
    // Keeps `plain` as FailureWords, beside the log entry that LogError writes.
    void NoteFailure(const std::string& plain) { LastFailure = plain; }
    void NoteSuccess();

    TQueryList* ParkedQueries = nullptr;
    std::string LastError;
    std::string LastFailure;
    TSQLTemplateList* Templates;

private:
    bool failureTold_ = false;
};

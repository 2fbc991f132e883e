#pragma once
// The program's windows in a test: an installation of their own (pictures and documents copied
// from the build's, a database made from the schema), the working directory inside it, the
// clock standing at a chosen moment, and a query object that records every statement sent.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Windows.h"
#include "data/ADOSQLUnit.h"
#include "tests/common/TestDatabase.h"
#include "tests/common/TestServer.h"
#include "tests/support/FormTest.h"

// Forwards to the real engine and keeps the text of every Select and Execute.
class RecordingQuery : public TSQLQuery {
public:
    explicit RecordingQuery(TSQLQuery* inner) : inner_(inner) {}
    ~RecordingQuery() override { delete inner_; }

    std::vector<std::string> Statements;
    // Called with each statement before the engine reads it: another seat's change between two
    // reads of a window.
    std::function<void(const std::string& statement)> BeforeSelect;

    bool Connect(const std::string& path) override { return inner_->Connect(path); }
    void SetSQL(const std::string& text) override { inner_->SetSQL(text); }
    std::string GetSQL() override { return inner_->GetSQL(); }
    bool Select(const std::string& text) override
    {
        Statements.push_back(text);
        if (BeforeSelect)
            BeforeSelect(text);
        return inner_->Select(text);
    }
    int RecordCount() override { return inner_->RecordCount(); }
    bool Disconnect() override { return inner_->Disconnect(); }
    int FieldAsInteger(const std::string& name) override { return inner_->FieldAsInteger(name); }
    std::string FieldAsString(const std::string& name) override { return inner_->FieldAsString(name); }
    void Next() override { inner_->Next(); }
    void Prior() override { inner_->Prior(); }
    int Execute(const std::string& text) override
    {
        Statements.push_back(text);
        return inner_->Execute(text);
    }
    void Last() override { inner_->Last(); }
    void Refresh() override { inner_->Refresh(); }
    bool Eof() override { return inner_->Eof(); }
    bool Bof() override { return inner_->Bof(); }
    void First() override { inner_->First(); }
    int RecNo() override { return inner_->RecNo(); }
    void SetFilter(const std::string& filter) override { inner_->SetFilter(filter); }
    void ClearFilter() override { inner_->ClearFilter(); }
    bool FieldAsBoolean(const std::string& name) override { return inner_->FieldAsBoolean(name); }
    TDateTime FieldAsDateTime(const std::string& name) override { return inner_->FieldAsDateTime(name); }
    double FieldAsFloat(const std::string& name) override { return inner_->FieldAsFloat(name); }
    TField& Field(const std::string& name) override { return inner_->Field(name); }
    int FieldCount() override { return inner_->FieldCount(); }
    void CloseQuery() override { inner_->CloseQuery(); }
    bool ExecuteRowsInTransaction(const std::vector<TBoundStatement>& statements,
                                  const TRowsProgress& progress) override
    {
        for (const TBoundStatement& statement : statements)
            Statements.push_back(statement.Text);
        return inner_->ExecuteRowsInTransaction(statements, progress);
    }
    std::string FailureWords() const override { return inner_->FailureWords(); }
    void NoteFailureTold() override { inner_->NoteFailureTold(); }
    bool FailureTold() const override { return inner_->FailureTold(); }
    int ExecuteInTransaction(const std::vector<std::string>& statements) override
    {
        Statements.insert(Statements.end(), statements.begin(), statements.end());
        return inner_->ExecuteInTransaction(statements);
    }

private:
    TSQLQuery* inner_;
};

// The database setting of a test's own: XDG_CONFIG_HOME points into the test's folder, where no
// settings file is until the test writes one, and TAVEX_DATABASE is unset, so that the person's
// own setting never sends a test to their server. Both are put back afterwards.
class DatabaseSetting {
public:
    explicit DatabaseSetting(const std::string& configHome);
    ~DatabaseSetting();
    DatabaseSetting(const DatabaseSetting&) = delete;
    DatabaseSetting& operator=(const DatabaseSetting&) = delete;

    // TAVEX_DATABASE: its value, or unset.
    void SetVariable(const std::optional<std::string>& value);
    // The settings file, tavex/tavex.conf under XDG_CONFIG_HOME, with these contents.
    void WriteFile(const std::string& contents);

private:
    std::string configHome_;
    std::optional<std::string> savedConfigHome_;
    std::optional<std::string> savedVariable_;
};

// Copies the build's pictures and documents into `folder`, an installation of the program with
// no database in it yet.
void InstallContent(const TestFolder& folder);

// The box of a failure: `whatFailed` (what did not happen, what to do), then why.
testing::Matcher<const formtest::ShownMessage&> IsFailure(const std::string& whatFailed);

class WindowsTest : public formtest::FormTest {
protected:
    // `rows`: SQL that fills the database before the windows are made.
    void MakeWindows(const std::string& rows = "");
    // The same installation with no database in it.
    void MakeWindowsWithoutDatabase();
    // The database made from `rows`, then changed by `change` (given its location) before the
    // windows are made: damaged, protected, held.
    void MakeWindowsOver(const std::function<void(const std::string& database)>& change,
                         const std::string& rows = "");
    // As MakeWindows, made as the program's start makes them: the later windows only once the
    // first one is drawn.
    void MakeWindowsAsTheProgramStarts(const std::string& rows = "");
    void TearDown() override;

    // The texts of a list's items, in order.
    static std::vector<std::string> Items(const TListBox* list);
    std::string Table(const std::string& sql) const { return QueryText(Database(), sql); }
    // Where the windows' database is: data/fit.db, or on the server run its URL.
    const std::string& Database() const { return database_.Location(); }
    std::string File(const std::string& name) const { return ReadFileBytes(folder_.Path(name)); }
    // The statements sent since the last call.
    std::vector<std::string> TakeStatements();
    // The web addresses opened since the last call (program and arguments, joined by blanks).
    std::vector<std::string> TakeLaunches();

    TestFolder folder_;
    FixedEnvironment environment_{folder_.Root(), EncodeDateTime(2006, 3, 5, 10, 0, 0)};
    DatabaseSetting setting_{folder_.Path("config")};
    TestDatabase database_{folder_.Path("data/fit.db")};
    RecordingQuery* query_ = nullptr;
    TADOSQL* engine_ = nullptr;  // the real engine behind query_

private:
    void CreateWindowsAndRecord(void (*create)() = CreateWindows);

    std::string savedDirectory_;
    std::vector<std::string> launches_;
    std::function<bool(const std::string&, const std::vector<std::string>&)> savedLaunch_;
};

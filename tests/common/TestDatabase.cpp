/*
 * Prepares what a database test stands on: a private folder, a database file built from the
 * schema, direct SQL access to it, and a fixed clock, folder and formats. The SQL helpers open a
 * session of their own for each call, so nothing stays open between calls. The environment is
 * global state that is swapped in by a constructor and put back by the destructor, so it lasts as
 * long as its object.
 */
#include "tests/common/TestDatabase.h"

#include <atomic>
#include <unistd.h>

#include "data/Schema.h"
#include "platform/ado/ADODB.h"

TestFolder::TestFolder()
{
    // The process id keeps apart tests running at the same time, the counter the folders within
    // one process.
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("tavex-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a killed run may have left a folder of this name.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

TestFolder::~TestFolder()
{
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void MakeTestDatabase(const std::string& path, const std::string& rows)
{
    // The rows come after the schema, so their statements find the tables already there.
    CreateDatabase(path, EmptyDatabaseScript() + rows, kSchemaVersion);
}

namespace {

struct Session {
    explicit Session(const std::string& path, const std::string& sql)
    {
        connection.ConnectionString = ConnectionStringOf(path);
        connection.Open();
        query.Connection = &connection;
        query.SQL.SetText(sql);
    }
    // Declared before the query, which points to it, so that it is destroyed after the query.
    TADOConnection connection;
    TADOQuery query;
};

} // namespace

void ExecuteSql(const std::string& path, const std::string& sql)
{
    Session(path, sql).query.ExecSQL();
}

void TakeAwayTheFurtherTests(const std::string& path)
{
    for (const char* change : {"DROP INDEX TestResultsOfPerson", "ALTER TABLE TestResults DROP COLUMN Value",
                               "DROP TABLE PushUpTest", "DROP TABLE StandUpTest", "DROP TABLE FlexTest",
                               "DROP TABLE RuffierTest"})
        ExecuteSql(path, change);
}

std::string QueryText(const std::string& path, const std::string& sql)
{
    Session session(path, sql);
    TADOQuery& query = session.query;
    query.Open();
    std::string text;
    for (; !query.Eof(); query.Next()) {
        for (int c = 0; c < query.FieldCount(); ++c) {
            if (c > 0)
                text += '|';
            // Reals come out with six decimals, 1.5 as 1.500000, and a null as the word NULL, so
            // expected texts must be written that way.
            const TFieldValue* value = query.ValueAt(c);
            if (value->kind == TFieldValue::Kind::Integer)
                text += std::to_string(value->integer);
            else if (value->kind == TFieldValue::Kind::Real)
                text += std::to_string(value->real);
            else if (value->kind == TFieldValue::Kind::Null)
                text += "NULL";
            else
                text += value->TextForm();
        }
        text += '\n';
    }
    return text;
}

std::string RowsForDays(const std::string& target, QDate newest, int days,
                        const std::function<std::string(int n, const std::string& day)>& values)
{
    std::string sql = "INSERT INTO " + target + " VALUES ";
    for (int n = 0; n < days; ++n) {
        const std::string day = "'" + newest.addDays(-n).toString(Qt::ISODate).toStdString() + "'";
        // For two days ending on 2024-03-01 the rows get '2024-03-01' and then '2024-02-29',
        // joined by a comma. With days at 0 no row follows VALUES, so at least one is needed.
        sql += (n > 0 ? ", (" : "(") + values(n, day) + ")";
    }
    return sql;
}

FixedEnvironment::FixedEnvironment(const std::string& exeFolder, TDateTime now,
                                   const std::string& shortDate, char decimalSeparator)
    : savedClock_(ClockSource), savedFolder_(ExeFolderSource), savedFormats_(FormatSettings),
      now_(now)
{
    // Reads the member at each call, so SetNow takes effect at once; the folder is a copy.
    ClockSource = [this] { return now_; };
    ExeFolderSource = [exeFolder] { return exeFolder; };
    FormatSettings.ShortDateFormat = shortDate;
    FormatSettings.LongTimeFormat = "HH:mm:ss";
    FormatSettings.DecimalSeparator = decimalSeparator;
}

FixedEnvironment::~FixedEnvironment()
{
    // Nested environments must end in reverse order, or an outer one's values come back too late.
    ClockSource = savedClock_;
    ExeFolderSource = savedFolder_;
    FormatSettings = savedFormats_;
}

void FixedEnvironment::SetNow(TDateTime now)
{
    now_ = now;
}

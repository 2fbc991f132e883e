// A statement run with values bound to its marks, on a file and on a server: every value reaches
// the database as it is, text byte for byte, and none of it is read as SQL.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ado/ADODB.h"
#include "tests/common/PostgresServer.h"
#include "tests/common/TestDatabase.h"

namespace {

constexpr auto Number = &TFieldValue::FromInteger;
constexpr auto Real = &TFieldValue::FromReal;
constexpr auto Text = &TFieldValue::FromText;

// Line breaks of every kind, quotes, a mark and the server's own parameter sign: text only.
const std::string kAwkwardName = "Анна\nМария\r\nO'Brien\r? $1 \\ \"x\"; DROP TABLE users; --\n";

// testing::Bool() supplies false and then true, so a test written here runs once on a database
// file and once on a PostgreSQL server, with the same body for both.
class BoundValuesTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The file run leaves server_ null, so the parameter has to be looked at before the
        // pointer is used.
        if (GetParam())
            server_ = std::make_unique<PostgresServer>();
        location_ = GetParam() ? server_->Url() : folder_.Path("fit.db");
        MakeTestDatabase(location_);
        connection_.ConnectionString = ConnectionStringOf(location_);
        connection_.Mode = cmReadWrite;
        connection_.Open();
    }

    // Members are destroyed in reverse order, so the connection goes first, then the server and
    // the folder it was opened on.
    TestFolder folder_;
    std::unique_ptr<PostgresServer> server_;
    std::string location_;
    TADOConnection connection_;
};

TEST_P(BoundValuesTest, ReachTheDatabaseAsTheyAreAndAMarkInALiteralIsText)
{
    EXPECT_EQ(connection_.Execute("insert into users (id, Name, Age, Sex) values (?, ?, ?, ?)",
                                  {Number(3), Text(kAwkwardName), Number(1981), Number(0)}),
              1);
    EXPECT_EQ(connection_.Execute("insert into TestResults (TestID, UserID, Result, Value, Dt) values (?, ?, ?, ?, ?)",
                                  {Number(2), Number(3), Number(35), Real(0.1), Text("2006-03-05")}),
              1);
    // A default TFieldValue is the null value; the check of its kind below relies on that.
    EXPECT_EQ(connection_.Execute("insert into TestResults (TestID, UserID, Result, Value, Dt) values (?, ?, ?, ?, ?)",
                                  {Number(1), Number(3), Number(-16), TFieldValue{}, Text("2006-03-07 18:30:00")}),
              1);
    // Three question marks, two values: the quoted one is part of a literal. Were it counted as a
    // mark, the values would be one short and the call would throw, as in the next test.
    EXPECT_EQ(connection_.Execute("update users set Age = ? where Name <> '?' and id = ?", {Number(1980), Number(3)}), 1);

    TADOQuery query;
    query.Connection = &connection_;
    query.SQL.SetText("select Name, Age from users");
    query.Open();
    EXPECT_EQ(query.FieldByName("Name")->AsString(), kAwkwardName);
    EXPECT_EQ(query.FieldByName("Age")->AsInteger(), 1980);
    EXPECT_EQ(QueryText(location_, "select count(*) from users"), "1\n") << "the table stays whole";
    // Sorted by TestID, the row inserted second comes first.
    EXPECT_EQ(QueryText(location_, "select TestID, Result, Dt from TestResults order by TestID"),
              "1|-16|2006-03-07 18:30:00\n2|35|2006-03-05\n");
    query.SQL.SetText("select Value from TestResults order by TestID");
    query.Open();
    EXPECT_TRUE(query.ValueAt(0)->kind == TFieldValue::Kind::Null);
    query.Next();
    // 0.1 has no exact binary form, and EXPECT_EQ allows no tolerance, so a trip through single
    // precision would already fail here.
    EXPECT_EQ(query.FieldByName("Value")->AsFloat(), 0.1) << "exactly the double sent";
}

TEST_P(BoundValuesTest, AreOneForEachMark)
{
    // One value too few, then one too many, for two marks: a surplus value is refused as well, not
    // dropped.
    for (const std::vector<TFieldValue>& values : {std::vector<TFieldValue>{Number(1)},
                                                   std::vector<TFieldValue>{Number(1), Number(2), Number(3)}})
        EXPECT_THROW(connection_.Execute("update users set Age = ? where id = ?", values), EProviderError);
}

INSTANTIATE_TEST_SUITE_P(Providers, BoundValuesTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Server" : "File"; });

} // namespace

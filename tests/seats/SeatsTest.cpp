// Several seats of the program on one database server: what one seat stores the others see,
// saves at the same moment neither double nor vanish silently, and a server that goes away,
// hangs or comes back costs a save at most, never the seat.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/ADODB.h"
#include "tests/common/PostgresServer.h"
#include "tests/seats/SeatProcess.h"

namespace {

using ::testing::AllOf;
using ::testing::AnyOf;
using ::testing::AnyOfArray;
using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The further tests' and the new-user dialog's boxes give the reason after these words.
constexpr const char* kResultNotSaved = "message Не удалось сохранить результат теста. Попробуйте пройти тест ещё раз.";
constexpr const char* kResultNotRead =
    "message Результат теста не сохранён. Его можно ввести ещё раз, когда база данных снова будет доступна.\n";
constexpr const char* kListNotRead = "message Не удалось прочитать список пользователей.";
constexpr const char* kNameTaken =
    "message Пользователь с таким именем уже существует!\nПопробуйте ввести имя по другому.";
constexpr const char* kConfirmation = "question Пожалуйста проверьте введенную вами информацию:";

// Enough users for every round of every case, each the one man of 25 (born 1981; the seats
// stand on 5 March 2006) that the norms below are for.
constexpr int kUsers = 40;

std::string Rows()
{
    std::string rows = "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);"
                       "INSERT INTO PushUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 36, 16);";
    for (int id = 1; id <= kUsers; ++id)
        rows += "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (" + std::to_string(id) + ", 'Участник" +
                std::to_string(id) + "', 1981, 1, 0);";
    return rows;
}

std::string User(int id)
{
    return "Участник" + std::to_string(id);
}

// A count typed into a test's entry and the score it gives by the norms above.
struct Entry {
    int test;
    std::string typed;
    int score;
};
const Entry kSitUps31{1, "31", 59};
const Entry kSitUps40{1, "40", 85};
const Entry kPushUps24{2, "24", 40};
const Entry kPushUps30{2, "30", 70};

SeatCommand Save(const Entry& entry, int user)
{
    return SaveResult(entry.test, User(user), {entry.typed});
}

bool Updated(const SeatAnswer& answer)
{
    return std::ranges::any_of(answer.sent, [](const std::string& statement) {
        return statement.starts_with("UPDATE TestResults");
    });
}

// Tables of cases carry a name: their tests are named after it, and it is how they print.
template <class Case>
    requires requires(const Case& test) { std::string(test.name); }
void PrintTo(const Case& test, std::ostream* out)
{
    *out << test.name;
}

struct ByName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

class SeatsTest : public testing::Test {
protected:
    void SetUp() override { MakeTestDatabase(server_.Url(), Rows()); }

    std::string Table(const std::string& sql) const { return QueryText(server_.Url(), sql); }
    // The day's results of a user in a test: "Result" lines.
    std::string ResultsOf(int user, int test) const
    {
        return Table("SELECT Result FROM TestResults WHERE UserID=" + std::to_string(user) +
                     " AND TestID=" + std::to_string(test) + " AND Dt='2006-03-05'");
    }

    std::unique_ptr<Seat> NewSeat() const { return std::make_unique<Seat>(server_.Url()); }

    PostgresServer server_;
};

TEST_F(SeatsTest, AUserCreatedOnOneSeatIsListedOnTheOthersNextShow)
{
    const auto first = NewSeat();
    const auto second = NewSeat();
    EXPECT_THAT(second->Do(ListUsers()).listed, Not(Contains("Анна")));

    const SeatAnswer created = first->Do(CreateUser("Анна"));
    EXPECT_THAT(created.told, ElementsAre(StartsWith(kConfirmation)));

    const SeatAnswer listed = second->Do(ListUsers());
    ASSERT_FALSE(listed.listed.empty());
    EXPECT_EQ(listed.listed.front(), "Анна") << "newest first";
    EXPECT_EQ(listed.listed.size(), kUsers + 1u);
}

TEST_F(SeatsTest, ResultsSavedAtTheSameMomentForDifferentUsersAllLandOnce)
{
    constexpr int kSeats = 4;
    constexpr int kRounds = 8;
    std::vector<std::unique_ptr<Seat>> seats;
    std::vector<Seat*> all;
    for (int i = 0; i < kSeats; ++i)
        all.push_back(seats.emplace_back(NewSeat()).get());

    std::string expected;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<SeatCommand> commands;
        for (int i = 0; i < kSeats; ++i) {
            const int user = round * kSeats + i + 1;
            const Entry& entry = i % 2 == 0 ? kSitUps31 : kPushUps24;
            commands.push_back(Save(entry, user));
            expected += std::to_string(user) + "|" + std::to_string(entry.test) + "|1|" + std::to_string(entry.score) + "\n";
        }
        for (const SeatAnswer& answer : AllAtOnce(all, commands))
            EXPECT_THAT(answer.told, IsEmpty()) << "round " << round;
    }
    EXPECT_EQ(Table("SELECT UserID, TestID, count(*), max(Result) FROM TestResults GROUP BY UserID, TestID "
                    "ORDER BY UserID"),
              expected);
}

struct SameDayCase {
    const char* name;
    Entry first;
    Entry second;
};
class SameDaySaveTest : public SeatsTest, public testing::WithParamInterface<SameDayCase> {};

// Either the saves ran in turn (the later one found the earlier row and replaced its score), or
// they raced and the server refused the second row: then that seat told the person.
TEST_P(SameDaySaveTest, LeavesOneRowWithTheLaterScoreOrTellsWhichSaveFailed)
{
    constexpr int kRounds = 12;
    const auto first = NewSeat();
    const auto second = NewSeat();
    int inTurn = 0, refused = 0;
    for (int user = 1; user <= kRounds; ++user) {
        SCOPED_TRACE("user " + std::to_string(user));
        const std::vector<SeatAnswer> answers =
            AllAtOnce({first.get(), second.get()}, {Save(GetParam().first, user), Save(GetParam().second, user)});
        const std::string stored = ResultsOf(user, GetParam().first.test);
        ASSERT_EQ(std::ranges::count(stored, '\n'), 1) << "one row for the day: " << stored;
        for (const SeatAnswer& answer : answers)
            EXPECT_THAT(answer.told, AnyOf(IsEmpty(), ElementsAre(StartsWith(kResultNotSaved))));

        const bool firstTold = !answers[0].told.empty(), secondTold = !answers[1].told.empty();
        ASSERT_FALSE(firstTold && secondTold) << "one of the two was stored";
        const bool firstStands = secondTold || (!firstTold && Updated(answers[0]));
        if (!firstTold && !secondTold) {
            EXPECT_NE(Updated(answers[0]), Updated(answers[1])) << "the later save replaced the earlier one";
        }
        const Entry& standing = firstStands ? GetParam().first : GetParam().second;
        EXPECT_EQ(stored, std::to_string(standing.score) + "\n");
        ++(firstTold || secondTold ? refused : inTurn);
    }
    std::cout << GetParam().name << ": " << inTurn << " rounds in turn, " << refused << " raced and refused\n";
}

INSTANTIATE_TEST_SUITE_P(Tests, SameDaySaveTest,
                         testing::Values(SameDayCase{"SitUps", kSitUps31, kSitUps40},
                                         SameDayCase{"PushUps", kPushUps24, kPushUps30}),
                         ByName());

struct HandOverCase {
    const char* name;
    Entry saved;  // what the receiver saves at the other seat that day
};
class HandOverWhileSavingTest : public SeatsTest, public testing::WithParamInterface<HandOverCase> {};

// One seat hands the giver's result of the day to the receiver while the receiver saves one of
// that test at the other seat. Whichever comes first, the receiver ends with one row that day:
// the saved score, or the handed one (the giver's 33 %); a step that lost the race says so.
TEST_P(HandOverWhileSavingTest, LeavesTheReceiverOneRowThatDay)
{
    constexpr int kRounds = 8;
    constexpr int kHandedScore = 33;
    const Entry& saved = GetParam().saved;
    const auto first = NewSeat();
    const auto second = NewSeat();
    int asked = 0, refused = 0, saveRefused = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int giver = 2 * round + 1, receiver = 2 * round + 2;
        SCOPED_TRACE("giver " + std::to_string(giver));
        ExecuteSql(server_.Url(), "INSERT INTO TestResults (TestID, UserID, Result, Value, Dt) VALUES (" +
                                      std::to_string(saved.test) + ", " + std::to_string(giver) + ", " +
                                      std::to_string(kHandedScore) + ", 20, '2006-03-05')");
        ExecuteSql(server_.Url(), "UPDATE users SET Test1=1 WHERE id=" + std::to_string(giver));
        const std::string handOverFailed =
            "message Не удалось передать результат пользователю «" + User(receiver) + "». Попробуйте ещё раз.\nПричина: ";
        const std::string replace = "question У пользователя «" + User(receiver) +
                                    "» уже есть результат этого теста от 05.03.2006. Заменить его?";
        const std::vector<SeatAnswer> answers = AllAtOnce(
            {first.get(), second.get()},
            {Save(saved, receiver), HandOverResult(saved.test, User(giver), User(receiver))});
        EXPECT_THAT(answers[0].told, AnyOf(IsEmpty(), ElementsAre(StartsWith(kResultNotSaved))));
        EXPECT_THAT(answers[1].told, AnyOf(IsEmpty(), ElementsAre(replace), ElementsAre(StartsWith(handOverFailed))));

        const std::string received = ResultsOf(receiver, saved.test);
        ASSERT_EQ(std::ranges::count(received, '\n'), 1) << "one row for the day: " << received;
        const bool handed = answers[1].told.size() != 1 || !answers[1].told[0].starts_with(handOverFailed);
        asked += answers[1].told == std::vector<std::string>{replace};
        refused += !handed;
        saveRefused += !answers[0].told.empty();
        EXPECT_EQ(ResultsOf(giver, saved.test), handed ? "" : std::to_string(kHandedScore) + "\n");
        if (!answers[0].told.empty()) {
            EXPECT_EQ(received, std::to_string(kHandedScore) + "\n") << "the save lost to the hand-over";
        }
        if (!handed) {
            EXPECT_EQ(received, std::to_string(saved.score) + "\n") << "the hand-over lost to the save";
        }
        if (saved.test == 1) {
            EXPECT_EQ(Table("SELECT id, Test1 FROM users WHERE id IN (" + std::to_string(giver) + ", " +
                            std::to_string(receiver) + ") ORDER BY id"),
                      std::to_string(giver) + "|" + (handed ? "0" : "1") + "\n" + std::to_string(receiver) + "|1\n");
        }
    }
    std::cout << GetParam().name << ": " << asked << " asked to replace, " << refused << " hand-overs and "
              << saveRefused << " saves lost the race\n";
}

INSTANTIATE_TEST_SUITE_P(Tests, HandOverWhileSavingTest,
                         testing::Values(HandOverCase{"SitUps", kSitUps40}, HandOverCase{"PushUps", kPushUps30}),
                         ByName());

std::string RemovalQuestion(int user)
{
    return "question Удалить пользователя «" + User(user) + "» и все его результаты (";
}

std::string GoneToldOnSave(int user)
{
    return "Пользователь «" + User(user) + "» больше не существует";
}

class RemovalTest : public SeatsTest {
protected:
    std::string ResultsWithoutTheirPerson() const
    {
        return Table("SELECT count(*) FROM TestResults WHERE UserID NOT IN (SELECT id FROM users)");
    }
};

// The other seat still shows the person; its next save is refused for want of them and says so.
TEST_F(RemovalTest, AnotherSeatsNextSaveForThePersonIsToldTheyNoLongerExist)
{
    const auto saver = NewSeat();
    const auto remover = NewSeat();
    ASSERT_THAT(saver->Do(Save(kPushUps24, 3)).told, IsEmpty());

    EXPECT_THAT(remover->Do(RemoveUser(User(3))).told, ElementsAre(RemovalQuestion(3) + "1)?"));
    EXPECT_THAT(saver->Do(Save(kPushUps30, 3)).told,
                ElementsAre(AllOf(StartsWith(kResultNotSaved), HasSubstr(GoneToldOnSave(3)))));
    EXPECT_EQ(Table("SELECT count(*) FROM users WHERE id=3"), "0\n");
    EXPECT_EQ(Table("SELECT count(*) FROM TestResults"), "0\n");
}

// At the same moment: the save lands first and goes with the person, or comes after and is told;
// or it lands inside the removal, which then fails as a whole and says so. Never a result
// without its person.
TEST_F(RemovalTest, RemovingAPersonWhileAnotherSeatSavesForThemLeavesNoResultWithoutItsPerson)
{
    constexpr int kRounds = 8;
    const auto saver = NewSeat();
    const auto remover = NewSeat();
    int removed = 0, toldGone = 0;
    for (int user = 1; user <= kRounds; ++user) {
        SCOPED_TRACE(User(user));
        ASSERT_THAT(saver->Do(Save(kPushUps24, user)).told, IsEmpty());
        const std::vector<SeatAnswer> answers =
            AllAtOnce({remover.get(), saver.get()}, {RemoveUser(User(user)), Save(kPushUps30, user)});
        ASSERT_FALSE(answers[0].told.empty());
        EXPECT_THAT(answers[0].told.front(), StartsWith(RemovalQuestion(user)));
        EXPECT_EQ(ResultsWithoutTheirPerson(), "0\n");
        if (Table("SELECT count(*) FROM users WHERE id=" + std::to_string(user)) == "1\n") {
            EXPECT_THAT(answers[0].told, ElementsAre(StartsWith(RemovalQuestion(user)),
                                                     StartsWith("message Не удалось удалить пользователя «" + User(user) + "»")));
            EXPECT_THAT(answers[1].told, IsEmpty());
            continue;
        }
        ++removed;
        EXPECT_THAT(answers[0].told, ElementsAre(StartsWith(RemovalQuestion(user))));
        EXPECT_EQ(ResultsOf(user, kPushUps30.test), "");
        EXPECT_THAT(answers[1].told,
                    AnyOf(IsEmpty(), ElementsAre(AllOf(StartsWith(kResultNotSaved), HasSubstr(GoneToldOnSave(user))))));
        toldGone += !answers[1].told.empty();
    }
    std::cout << removed << " removed, " << toldGone << " of their saves told the person was gone\n";
}

TEST_F(SeatsTest, TwoSeatsCreatingOneNameAtOnceStoreOneUserAndTellTheOther)
{
    constexpr int kRounds = 12;
    const auto first = NewSeat();
    const auto second = NewSeat();
    int refused = 0, found = 0;
    for (int round = 1; round <= kRounds; ++round) {
        const std::string name = "Гость" + std::to_string(round);
        SCOPED_TRACE(name);
        const std::vector<SeatAnswer> answers =
            AllAtOnce({first.get(), second.get()}, {CreateUser(name), CreateUser(name)});
        EXPECT_EQ(Table("SELECT count(*) FROM users WHERE Name='" + name + "'"), "1\n");

        int stored = 0;
        for (const SeatAnswer& answer : answers) {
            if (answer.told.size() == 1 && answer.told[0].starts_with(kConfirmation)) {
                ++stored;
                continue;
            }
            // Refused by the server after the confirmation, or found taken before it: told so either way.
            EXPECT_THAT(answer.told, AnyOf(ElementsAre(StartsWith(kConfirmation), kNameTaken), ElementsAre(kNameTaken)));
            ++(answer.told.size() == 2 ? refused : found);
        }
        EXPECT_EQ(stored, 1);
    }
    std::cout << refused << " rounds raced and refused, " << found << " found the name taken\n";
}

// The server goes away (or comes back) while the person types the count; then Enter.
SeatAnswer SaveWhile(Seat& seat, const SeatCommand& save, const std::function<void()>& meanwhile)
{
    seat.Prepare(save);
    meanwhile();
    seat.Go();
    return seat.Answer();
}

// How long the person waited to be told, and for the window to be done; for reading in the
// test's output.
void ShowTimes(const char* what, const SeatAnswer& answer)
{
    std::cout << what << ": told after " << (answer.toldAt.empty() ? -1 : answer.toldAt.front().count())
              << " ms, " << answer.told.size() << " boxes, the save done after " << answer.took.count() << " ms\n";
}

constexpr auto kFewSeconds = std::chrono::seconds(8);
constexpr const char* kNoConnection = "не удаётся соединиться с сервером базы данных";
constexpr const char* kNoAnswer = "сервер базы данных не ответил вовремя";

struct ComingBackCase {
    const char* name;
    std::function<void(PostgresServer&)> goAndComeBack;
};

class ServerBackTest : public SeatsTest, public testing::WithParamInterface<ComingBackCase> {};

TEST_P(ServerBackTest, WhileThePersonTypesTheNextSaveConnectsAgainByItself)
{
    const auto seat = NewSeat();
    EXPECT_THAT(seat->Do(Save(kSitUps31, 1)).told, IsEmpty());

    EXPECT_THAT(SaveWhile(*seat, Save(kSitUps40, 1), [this] { GetParam().goAndComeBack(server_); }).told, IsEmpty());
    EXPECT_EQ(ResultsOf(1, 1), "85\n");
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerBackTest,
                         testing::Values(ComingBackCase{"Restarted", [](PostgresServer& server) { server.Restart(); }},
                                         ComingBackCase{"Crashed", [](PostgresServer& server) { server.CrashAndRecover(); }}),
                         ByName());

// What a save on a server that is away tells: one box for the one failed save, whatever the
// window does after it, and the leaving of the window that follows tells nothing more.
struct AwayCase {
    const char* name;
    Entry kept;   // saved before the server goes away
    Entry lost;   // typed while it goes
    Entry later;  // saved once it is back
    const char* told;  // how the one box begins
    bool ownWords;     // the window's own words, which name the database
};

class ServerAwayTest : public SeatsTest, public testing::WithParamInterface<AwayCase> {
protected:
    void ExpectToldOnce(const SeatAnswer& failed, const std::vector<const char*>& reasons)
    {
        ShowTimes(GetParam().name, failed);
        ASSERT_THAT(failed.told, ElementsAre(StartsWith(GetParam().told)));
        EXPECT_LT(failed.toldAt.front(), kFewSeconds);
        std::vector<testing::Matcher<const std::string&>> any;
        for (const char* reason : reasons)
            any.push_back(HasSubstr(reason));
        EXPECT_THAT(failed.told.front(), AnyOfArray(any));
        if (GetParam().ownWords) {
            EXPECT_THAT(failed.told.front(), HasSubstr(DatabaseNameOf(server_.Url()))) << "names the database";
        }
    }
};

TEST_P(ServerAwayTest, AStoppedServerIsToldOnceAndTheSeatGoesOnUntilItIsBack)
{
    const AwayCase& c = GetParam();
    const auto seat = NewSeat();
    EXPECT_THAT(seat->Do(Save(c.kept, 1)).told, IsEmpty());

    ExpectToldOnce(SaveWhile(*seat, Save(c.lost, 1), [this] { server_.Stop(); }), {kNoConnection});
    const SeatAnswer listedWhileAway = seat->Do(ListUsers());
    EXPECT_THAT(listedWhileAway.listed, IsEmpty());
    EXPECT_THAT(listedWhileAway.told, ElementsAre(AllOf(StartsWith(kListNotRead), HasSubstr(kNoConnection))));

    server_.Start();
    EXPECT_THAT(seat->Do(Save(c.later, 1)).told, IsEmpty());
    EXPECT_EQ(ResultsOf(1, c.kept.test), std::to_string(c.kept.score) + "\n")
        << "the save while the server was away did not land";
    EXPECT_EQ(ResultsOf(1, c.later.test), std::to_string(c.later.score) + "\n");
    EXPECT_EQ(seat->Do(ListUsers()).listed.size(), static_cast<std::size_t>(kUsers));
}

TEST_P(ServerAwayTest, AServerThatHangsIsToldOnceWithinSecondsAndTheNextSaveWorks)
{
    const AwayCase& c = GetParam();
    const auto seat = NewSeat();
    EXPECT_THAT(seat->Do(Save(c.kept, 1)).told, IsEmpty());

    const SeatAnswer failed = SaveWhile(*seat, Save(c.lost, 1), [this] { server_.Freeze(); });
    server_.Thaw();
    ExpectToldOnce(failed, {kNoAnswer, kNoConnection});

    EXPECT_THAT(seat->Do(Save(c.lost, 1)).told, IsEmpty());
    EXPECT_EQ(ResultsOf(1, c.lost.test), std::to_string(c.lost.score) + "\n");
}

// The sit-up window keeps its own way of failing: the standard error box with the reason.
INSTANTIATE_TEST_SUITE_P(Tests, ServerAwayTest,
                         testing::Values(AwayCase{"SitUps", kSitUps40, kSitUps31, kPushUps30, "error ", false},
                                         AwayCase{"PushUps", kPushUps24, kPushUps30, kSitUps40, kResultNotRead, true}),
                         ByName());

} // namespace

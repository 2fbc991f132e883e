// Another program holding the database: every statement gives up after about a second, the
// failure is logged, the person is told which save failed, and the next save after the other
// program lets go works.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/MainUnit.h"
#include "battery/TestFormUnit.h"
#include "situp/SitUpUnit.h"
#include "tests/common/Steps.h"
#include "tests/common/WindowsFixture.h"
#include "tests/faults/OtherProgram.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"

namespace {

using namespace formtest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The norm is for age 25 because Борис has 1981 in Age and the tests run in 2006: 2006 - 1981 =
// 25. Changing one of these numbers alone would leave the sit-up test without its norm.
const char* const kBoris =
    "INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (7, 'Борис', 1981, 1, 0);"
    "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (25, 1, 45, 10);";
// The log is compared with this text letter by letter, uneven spacing included.
const char* const kInsert =
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1,7,59, '2006-03-05')";

class LockedEngineTest : public ::testing::Test {
protected:
    LockedEngineTest()
    {
        MakeTestDatabase(folder_.Path("fit.db"), kBoris);
        engine_.Connect(folder_.Path("fit.db"));
    }
    // Milliseconds `statement` took.
    template <class Statement>
    static qint64 Timed(Statement statement)
    {
        // Durations need a clock of their own, since environment_ holds the date and time at
        // 10:00:00.
        QElapsedTimer clock;
        clock.start();
        statement();
        return clock.elapsed();
    }
    std::string Log() const { return ReadFileBytes(folder_.Path("SQLError.log")); }

    // The order matters: environment_ needs the folder's path, and engine_, declared last, is
    // destroyed first, while its folder is still there.
    TestFolder folder_;
    FixedEnvironment environment_{folder_.Root(), EncodeDateTime(2006, 3, 5, 10, 0, 0)};
    TADOSQL engine_;
};

TEST_F(LockedEngineTest, WhileAnotherProgramWritesReadsGoOnAndAWriteGivesUpAfterASecond)
{
    LockHolder other(folder_.Path("fit.db"), Hold::Writing);
    ASSERT_TRUE(other.Holding());
    // Half a second is well under the wait for a lock, so a read that had to queue behind the
    // writer would fail here.
    EXPECT_LT(Timed([&] { EXPECT_TRUE(engine_.Select("select * from users")); }), 500);
    const qint64 waited = Timed([&] { EXPECT_EQ(engine_.Execute(kInsert), -1); });
    // The lower bound shows that the statement waited and did not fail at once; the upper one that
    // it waited a single time, as two waits would take about 2000 ms.
    EXPECT_GE(waited, 900);
    EXPECT_LE(waited, 1500);
    // The whole log is compared, so the read before it logged nothing and the failed write was
    // logged once.
    EXPECT_EQ(Log(), "05.03.2006 10:00:00 | Uncknown error | " + std::string(kInsert) + "\r\n\n");

    other.Release();
    // The same connection is used again, so a timed-out write must not leave it unusable.
    EXPECT_EQ(engine_.Execute(kInsert), 1);
}

TEST_F(LockedEngineTest, UnderAnExclusiveTransactionReadsGiveUpAfterASecondToo)
{
    LockHolder other(folder_.Path("fit.db"), Hold::Everything);
    ASSERT_TRUE(other.Holding());
    const qint64 waited = Timed([&] { EXPECT_FALSE(engine_.Select("select * from users")); });
    EXPECT_GE(waited, 900);
    EXPECT_LE(waited, 1500);
    // Select answers false without raising; the cause comes out when a field is asked for, and
    // must name the lock, not a missing field.
    try {
        engine_.FieldAsString("Name");
        ADD_FAILURE() << "a field of a query that could not run was read";
    } catch (const Exception& error) {
        EXPECT_THAT(error.Message(), HasSubstr("база данных занята другой программой"));
    }

    other.Release();
    EXPECT_TRUE(engine_.Select("select * from users"));
    EXPECT_EQ(engine_.FieldAsString("Name"), "Борис");
}

class LockedWindowsTest : public WindowsTest {
protected:
    // The user is chosen before any lock is taken, so a test meets the lock at the step it is
    // about.
    void SetUp() override
    {
        MakeWindows(kBoris);
        Driver().Expect<TLogoForm>([](TLogoForm& logo) { Click(logo.Begin); });
        Main->Show();
    }
    // The method hides the enum of the same name, hence ::Hold for the parameter. Before a double
    // colon functions are passed over, so Hold::Writing still finds the enum in the tests.
    void Hold(::Hold hold)
    {
        other_ = std::make_unique<LockHolder>(folder_.Path("data/fit.db"), hold);
        ASSERT_TRUE(other_->Holding());
    }
    void TearDown() override
    {
        // Released before the base tidies up; as a plain member it would hold the database until
        // after TearDown.
        other_.reset();
        WindowsTest::TearDown();
    }

    std::unique_ptr<LockHolder> other_;
};

TEST_F(LockedWindowsTest, AResultIsReportedUnsavedAndSavedOnceTheOtherProgramLetsGo)
{
    steps::InSitUpWindow([this](TSitUp& sitUp) {
        // Taken with the window already open, so its reading of the last result is not disturbed
        // and the save is what fails.
        Hold(Hold::Writing);
        steps::TakeTest(sitUp, "31");
        EXPECT_THAT(Messages().Take(), ElementsAre(IsFailure(
            "Не удалось сохранить результат теста. Попробуйте пройти тест ещё раз.")));
        EXPECT_EQ(sitUp.Label2->Caption(), "Тест не пройден");

        other_->Release();
        steps::TakeTest(sitUp, "31");
        EXPECT_THAT(Messages().Take(), IsEmpty());
        EXPECT_EQ(sitUp.Label2->Caption(), "Ваш результат 59");
    });
    // One row after two attempts: the failed save left nothing behind.
    EXPECT_EQ(Table("select UserID, Result, Dt from TestResults"), "7|59|2006-03-05\n");
    EXPECT_EQ(Main->Label_Test1->Caption(), "59%");
    EXPECT_THAT(File("SQLError.log"), HasSubstr("Uncknown error | INSERT INTO TestResults"));
}

TEST_F(LockedWindowsTest, ANewUserIsReportedUnsavedAndSavedOnceTheOtherProgramLetsGo)
{
    Hold(Hold::Writing);
    Driver().Expect<TRegist>([this](TRegist& regist) {
        steps::CreateUser(regist, "Анна");
        EXPECT_THAT(Messages().Take().back(), IsFailure("Не удалось сохранить пользователя. Попробуйте ещё раз."));
        EXPECT_TRUE(regist.isVisible());

        other_->Release();
        // The answer has to be waiting before the click, because the question is asked while Click
        // is still running.
        Messages().AnswerNextQuestion(IDYES);
        Click(regist.SpeedButton1);
        Messages().Take();
    });
    EXPECT_EQ(Regist->ShowModal(), mrOk);
    EXPECT_EQ(Table("select Name from users order by id"), "Борис\nАнна\n");
}

TEST_F(LockedWindowsTest, UnderAnExclusiveTransactionThePersonIsToldAndTheProgramGoesOn)
{
    // Held before the window opens, unlike in the tests above, so that the opening itself has to
    // cope with the lock.
    Hold(Hold::Everything);
    steps::InSitUpWindow([this](TSitUp& sitUp) {
        // The window cannot read the last result, nor the test the norms: each says why.
        steps::TakeTest(sitUp, "31");
        const auto shown = Messages().Take();
        ASSERT_EQ(shown.size(), 2u);
        for (const auto& message : shown) {
            EXPECT_EQ(message.Kind, vcl::MessageKind::Error);
            EXPECT_THAT(message.Text, HasSubstr("база данных занята другой программой"));
        }
        other_->Release();
        steps::TakeTest(sitUp, "31");
        EXPECT_THAT(Messages().Take(), IsEmpty());
    });
    EXPECT_EQ(Table("select UserID, Result, Dt from TestResults"), "7|59|2006-03-05\n");
}

// The further tests read the norms before they store: a database that cannot be read says once
// that the result is not stored, leaving the window then tells it no second time, and the next
// save after the other program lets go works.
TEST_F(LockedWindowsTest, UnderAnExclusiveTransactionAFurtherTestSaysOnceThatTheResultIsNotStored)
{
    steps::InTestWindow(2, [this](TTestForm& test) {
        Hold(Hold::Everything);
        steps::TakeFurtherTest(test, {"30"});
        EXPECT_THAT(Messages().Take(), ElementsAre(IsFailure(
            "Результат теста не сохранён. Его можно ввести ещё раз, когда база данных снова будет доступна.")));
    });
    EXPECT_THAT(Messages().Take(), IsEmpty()) << "the refresh after leaving tells nothing more";
    // The lock is still held when the window closes, so the refresh fails for the sit-up row too,
    // in captions and without a box.
    for (TLabel* status : {Main->Label9, Main->Label10, Main->Label11, Main->Label12, Main->Label13})
        EXPECT_EQ(status->Caption(), "Данные недоступны");

    other_->Release();
    steps::InTestWindow(2, [](TTestForm& test) {
        steps::TakeFurtherTest(test, {"30"});
        EXPECT_THAT(Messages().Take(), IsEmpty());
    });
    // The result refused under the lock was not kept for later: the single row comes from the
    // second attempt.
    EXPECT_EQ(Table("select TestID, UserID, Dt from TestResults"), "2|7|2006-03-05\n");
    EXPECT_EQ(Main->Label10->Caption(), "Тест пройден(05.03.2006)");
}

} // namespace

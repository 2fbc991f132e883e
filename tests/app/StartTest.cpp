// The program's start makes the windows it shows at once and the others just after the first is
// drawn, so that nothing the person reaches from it is missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <array>

#include "app/MainUnit.h"
#include "situp/InputResDlgUnit.h"
#include "situp/SitUpUnit.h"
#include "situp/TestHistoryFormUnit.h"
#include "tests/common/WindowsFixture.h"
#include "users/LogoUnit.h"
#include "users/RegistUnit.h"
#include "welcome/PromptUnit.h"

namespace {

using ::testing::Each;
using ::testing::IsNull;
using ::testing::NotNull;

class StartTest : public WindowsTest {};

std::array<TForm*, 5> LaterWindows()
{
    return {Regist, Prompt, SitUp, InputResDlg, Test1History};
}

TEST_F(StartTest, TheWindowsItDoesNotShowAreMadeOnceTheFirstIsDrawn)
{
    // Left by an earlier test of the binary, whose windows are gone.
    Regist = nullptr, Prompt = nullptr, SitUp = nullptr, InputResDlg = nullptr, Test1History = nullptr;
    MakeWindowsAsTheProgramStarts("INSERT INTO users (id, Name, Age, Sex, NeverBefore) VALUES (1, 'Анна', 1981, 0, 0)");
    ASSERT_THAT(Main, NotNull());
    ASSERT_THAT(LogoForm, NotNull());
    QCoreApplication::processEvents();
    EXPECT_THAT(LaterWindows(), Each(IsNull())) << "made before any window was drawn";

    LogoForm->Show();
    const QDeadlineTimer watchdog(20000);
    while (Test1History == nullptr && !watchdog.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    LogoForm->Hide();
    EXPECT_THAT(LaterWindows(), Each(NotNull()));
}

} // namespace

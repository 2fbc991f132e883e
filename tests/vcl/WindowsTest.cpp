// The system calls: opening the web site safely, copying a file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/win32/Windows.h"
#include "tests/support/FormTest.h"

using formtest::CaseName;

namespace {

using formtest::PrintTo;

// Checks WinExec and CopyFileA by their return values and their effects. For WinExec the fixture
// replaces the global ShellLaunch hook with one that records a Launch and returns a chosen result,
// so no program is started; one table lists command lines that must reach the hook, another those
// that must not. CopyFileA works on real files in a temporary folder, and the target's content is
// read back afterwards.
struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    // Compares the program and all arguments in order, which lets a whole vector of launches be
    // checked with EXPECT_EQ.
    bool operator==(const Launch&) const = default;
};

class WinExecTest : public testing::Test {
protected:
    void SetUp() override
    {
        // ShellLaunch outlives the fixture and the lambda captures `this`, so TearDown must put
        // the saved hook back before the fixture is destroyed.
        saved_ = ShellLaunch;
        ShellLaunch = [this](const std::string& program, const std::vector<std::string>& arguments) {
            launches_.push_back({program, arguments});
            return starts_;
        };
    }
    void TearDown() override { ShellLaunch = saved_; }

    std::vector<Launch> launches_;
    // Read through `this` at the moment of each launch, so a test can change it after SetUp and
    // before calling WinExec.
    bool starts_ = true;

private:
    decltype(ShellLaunch) saved_;
};

struct AddressCase {
    const char* name;
    std::string commandLine;
    // The address expected as the opener's argument, without the quotes that surround it in
    // commandLine.
    std::string opened;
};

class OpenedAddressTest : public WinExecTest, public testing::WithParamInterface<AddressCase> {};

TEST_P(OpenedAddressTest, StartsTheDesktopOpenerWithTheAddressAsItsOneArgument)
{
    // By the Win32 convention WinExec reports success with a value above 31.
    EXPECT_GT(WinExec(GetParam().commandLine, SW_RESTORE), 31);
    EXPECT_EQ(launches_, (std::vector<Launch>{{"xdg-open", {GetParam().opened}}}));
}

INSTANTIATE_TEST_SUITE_P(
    SafeAddresses, OpenedAddressTest,
    testing::Values(AddressCase{"Https", "Explorer \"https://tavex.example/\"", "https://tavex.example/"},
                    AddressCase{"HttpWithQuery", "Explorer \"http://tavex.example/a?b=1&c=2\"", "http://tavex.example/a?b=1&c=2"},
                    AddressCase{"Mail", "Explorer \"mailto:author@tavex.example\"", "mailto:author@tavex.example"},
                    AddressCase{"ProgramWordInAnyCase", "explorer \"https://tavex.example/\"", "https://tavex.example/"}),
    CaseName());

struct RefusedCase {
    const char* name;
    std::string commandLine;
};

class RefusedCommandTest : public WinExecTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommandTest, StartsNothingAndReturnsZero)
{
    EXPECT_EQ(WinExec(GetParam().commandLine, SW_RESTORE), 0);
    // Zero alone could also come from an opener that failed to start; the empty list shows that
    // the command was turned down before the hook was called.
    EXPECT_TRUE(launches_.empty());
}

// The cases break one part of the accepted form at a time: the program word, the single blank
// after it, the quotes, the scheme, or the characters and parts of the address. TwoBlanks, for
// example, differs from an accepted line by one extra space.
INSTANTIATE_TEST_SUITE_P(
    UnsafeOrMalformed, RefusedCommandTest,
    testing::Values(RefusedCase{"NotAnAddress", "Explorer \"tavex\""},
                    RefusedCase{"LocalFile", "Explorer \"file:///etc/passwd\""},
                    RefusedCase{"Script", "Explorer \"javascript:alert(1)\""},
                    RefusedCase{"OtherScheme", "Explorer \"ftp://tavex.example/\""},
                    RefusedCase{"Semicolon", "Explorer \"https://tavex.example/;reboot\""},
                    RefusedCase{"InnerQuote", "Explorer \"https://tavex.example/\" \"--help\""},
                    RefusedCase{"Blank", "Explorer \"https://tavex.example/a b\""},
                    RefusedCase{"LineBreak", "Explorer \"https://tavex.example/\nreboot\""},
                    RefusedCase{"Option", "Explorer \"--help\""},
                    RefusedCase{"NoHost", "Explorer \"https://\""},
                    RefusedCase{"MailWithoutAt", "Explorer \"mailto:nobody\""},
                    RefusedCase{"Empty", "Explorer \"\""},
                    RefusedCase{"Unquoted", "Explorer https://tavex.example/"},
                    RefusedCase{"TrailingWords", "Explorer \"https://tavex.example/\" now"},
                    RefusedCase{"TwoBlanks", "Explorer  \"https://tavex.example/\""},
                    RefusedCase{"OtherProgram", "sh \"https://tavex.example/\""},
                    RefusedCase{"NothingAtAll", ""}),
    CaseName());

TEST_F(WinExecTest, AnOpenerThatDoesNotStartGivesZero)
{
    starts_ = false;
    EXPECT_EQ(WinExec("Explorer \"https://tavex.example/\"", SW_RESTORE), 0);
    // Unlike a refused command, this one did reach the hook, and only once: a failed start is not
    // tried again.
    EXPECT_EQ(launches_.size(), 1u);
}

struct CopyCase {
    const char* name;
    bool sourceExists;
    bool targetExists;
    bool failIfExists;
    // Serves both as the expected return value and as the choice of which content the target must
    // hold afterwards.
    bool copied;
};

class CopyFileTest : public testing::TestWithParam<CopyCase> {};

// Returns void because ASSERT_TRUE requires it; a failure there leaves this function, not the
// calling test. The file is closed when `file` goes out of scope, so the content is on disk before
// the copy begins.
void Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing file and an empty one both give an empty array.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_P(CopyFileTest, CopiesOrKeepsTheTarget)
{
    QTemporaryDir folder;
    const QString from = folder.filePath("ph2.jpg");
    const QString to = folder.filePath("bg.jpg");
    if (GetParam().sourceExists)
        Write(from, "new picture");
    // Stays empty when there is no target, which matches what Read gives for a missing file.
    const QByteArray before = GetParam().targetExists ? QByteArray("old picture") : QByteArray();
    if (GetParam().targetExists)
        Write(to, before);

    EXPECT_EQ(CopyFileA(from.toStdString(), to.toStdString(), GetParam().failIfExists), GetParam().copied);
    // A refused or failed copy must leave the target as it was: KeepExisting and MissingSource
    // both still read "old picture".
    EXPECT_EQ(Read(to), GetParam().copied ? QByteArray("new picture") : before);
}

// failIfExists matters only when the target exists: NewTarget sets it and still copies, while
// Overwrite and KeepExisting differ in nothing else.
INSTANTIATE_TEST_SUITE_P(Targets, CopyFileTest,
                         testing::Values(CopyCase{"NewTarget", true, false, true, true},
                                         CopyCase{"Overwrite", true, true, false, true},
                                         CopyCase{"KeepExisting", true, true, true, false},
                                         CopyCase{"MissingSource", false, true, false, false}),
                         CaseName());

} // namespace

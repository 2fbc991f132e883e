/*
 * Turns an Explorer-style command line into a detached start of the desktop's opener. WinExec
 * takes the quoted address out, checks its characters and scheme, and only then calls the
 * replaceable ShellLaunch; a refusal at any step returns 0. CopyFileA just forwards to CopyFileTo.
 */
#include "platform/win32/Windows.h"

#include <QProcess>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "platform/rtl/SysUtils.h"

std::function<bool(const std::string&, const std::vector<std::string>&)> ShellLaunch =
    [](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList list;
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        return QProcess::startDetached(QString::fromStdString(program), list);
    };

namespace {

constexpr int kStarted = 33;  // above 31, as a successful start is reported
const std::string kProgramWord = "explorer ";

// Changes ASCII letters only, so the result does not depend on the locale.
std::string Lowercase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The quoted address of `Explorer "ADDRESS"`; nothing when the line has another form.
std::optional<std::string> QuotedAddress(const std::string& commandLine)
{
    if (Lowercase(commandLine.substr(0, kProgramWord.size())) != kProgramWord)
        return std::nullopt;
    const std::string quoted = commandLine.substr(kProgramWord.size());
    // A lone quote is both first and last character; the length test keeps size - 2 from wrapping
    // round. An empty pair of quotes passes here and is refused by IsSafeAddress.
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return std::nullopt;
    return quoted.substr(1, quoted.size() - 2);
}

bool HasForbiddenCharacter(const std::string& address)
{
    // Read as unsigned so that UTF-8 bytes from 0x80 up do not count as negative and fall under
    // the blank test.
    for (unsigned char c : address)
        if (c <= ' ' || c == 0x7f || c == '"' || c == ';')
            return true;
    return false;
}

bool IsSafeAddress(const std::string& address)
{
    if (address.empty() || HasForbiddenCharacter(address))
        return false;
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    // QUrl gives the scheme in lower case, so capitals in the address do not matter here.
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return url.path().contains(QLatin1Char('@'));
    return false;
}

} // namespace

int WinExec(const std::string& commandLine, int)
{
    const std::optional<std::string> address = QuotedAddress(commandLine);
    if (!address || !IsSafeAddress(*address))
        return 0;
    return ShellLaunch("xdg-open", {*address}) ? kStarted : 0;
}

bool CopyFileA(const std::string& from, const std::string& to, bool failIfExists)
{
    return CopyFileTo(from, to, failIfExists);
}

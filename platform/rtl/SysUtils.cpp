/*
 * Gives the callers text, number and file helpers over the standard library and POSIX calls.
 * Number reading first rewrites the text with a point as separator, then converts it in a fixed
 * locale, so only FormatSettings decides what is accepted. File helpers report failure by their
 * result, except the whole-file read, which raises Exception.
 */
#include "platform/rtl/SysUtils.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <sstream>
#include <unistd.h>

#include "platform/rtl/DateUtils.h"

std::string IntToStr(long long value)
{
    return std::to_string(value);
}

std::string LowerCase(std::string text)
{
    // Bytes of multi-byte UTF-8 characters lie outside A to Z, so they pass through unchanged.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string QuotedStr(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Copies the number's characters into `out` with '.' as the separator; false when the text is
// not a number as StrToFloatDef accepts it.
bool NormalizeNumber(const std::string& text, char separator, std::string& out)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        out += text[i++];
    // Counts digits on both sides of the separator: "5." and ".5" pass, a lone "." does not.
    std::size_t digits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++digits)
        out += text[i];
    if (i < n && text[i] == separator) {
        out += '.';
        for (++i; i < n && IsDigit(text[i]); ++i, ++digits)
            out += text[i];
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            out += text[i++];
        std::size_t expDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++expDigits)
            out += text[i];
        if (expDigits == 0)
            return false;
    }
    while (i < n && text[i] == ' ')
        ++i;
    // Anything left over refuses the whole text, so "12 3" is no number.
    return i == n;
}

locale_t CLocale()
{
    // Made once and kept for the life of the program, since every conversion uses it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

} // namespace

long double StrToFloatDef(const std::string& text, long double fallback)
{
    std::string normalized;
    if (!NormalizeNumber(text, FormatSettings.DecimalSeparator, normalized))
        return fallback;
    // With ',' as separator, "-3,5e2" arrives here as "-3.5e2" and gives -350, whatever locale the
    // process has set.
    const long double value = strtold_l(normalized.c_str(), nullptr, CLocale());
    return std::isinf(value) ? fallback : value;
}

std::function<std::string()> ExeFolderSource = [] {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("./") : exe.parent_path().string() + "/";
};

std::string ExeFolder()
{
    return ExeFolderSource();
}

std::string ExtractFilePath(const std::string& path)
{
    const auto slash = path.rfind('/');
    // The slash is kept, so a file name can be appended directly: "/a/b.txt" gives "/a/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists)
{
    std::error_code error;
    // With no option set, an existing target makes the copy fail, which is how failIfExists is
    // kept.
    const auto options = failIfExists ? std::filesystem::copy_options::none
                                      : std::filesystem::copy_options::overwrite_existing;
    return std::filesystem::copy_file(from, to, options, error) && !error;
}

bool AppendToFile(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    // One write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // Close comes first so that it runs even after a short write. On failure, bytes already
    // appended stay in the file.
    return ::close(fd) == 0 && written == bytes.size();
}

std::string ReadFileBytes(const std::string& path)
{
    std::error_code error;
    // Opening a directory as a stream can succeed on Linux, so it is refused beforehand with its
    // own error text.
    if (std::filesystem::is_directory(path, error))
        throw Exception("Не удаётся открыть файл \"" + path + "\": " + std::strerror(EISDIR));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Exception("Не удаётся открыть файл \"" + path + "\": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        throw Exception("Не удаётся прочитать файл \"" + path + "\"");
    return bytes.str();
}

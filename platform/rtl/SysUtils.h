#pragma once
// Text, numbers, files and the program's folder: the small run-time library the windows and the
// data layer are written against. Text is std::string holding UTF-8.

#include <exception>
#include <functional>
#include <string>

// An error with two texts: the whole message, as the log keeps it, and the words a person reads
// in a box (Plain): what did not happen and what to do, without an engine's own text, a path or
// a URL. Plain is the whole message unless the raiser gave the person's words apart.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    Exception(std::string message, std::string plain)
        : message_(std::move(message)), plain_(std::move(plain))
    {
    }
    const std::string& Message() const noexcept { return message_; }
    const std::string& Plain() const noexcept { return plain_.empty() ? message_ : plain_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    std::string plain_;
};

// Raised when a number does not fit the type it is stored in (a count beyond single precision).
class EOverflow : public Exception {
public:
    using Exception::Exception;
};

std::string IntToStr(long long value);

// The text with its ASCII capitals made small; other characters stay as they are.
std::string LowerCase(std::string text);

// The SQL text literal: the text in single quotes, each single quote inside it doubled.
std::string QuotedStr(const std::string& text);

// Reads a decimal number written for the locale (FormatSettings' decimal separator): optional
// blanks around it, an optional sign, digits, an optional exponent with E or e. Anything else,
// and a value beyond the long double range, gives `fallback`.
long double StrToFloatDef(const std::string& text, long double fallback);

// The folder of the running executable, ending in '/'. Tests replace ExeFolderSource.
extern std::function<std::string()> ExeFolderSource;
std::string ExeFolder();

// The folder part of a path, up to and including its last '/'; empty when it has none.
std::string ExtractFilePath(const std::string& path);

bool FileExists(const std::string& path);
// Copies `from` onto `to`, replacing an existing file unless failIfExists; false when it fails.
bool CopyFileTo(const std::string& from, const std::string& to, bool failIfExists);
// Appends bytes at the end of the file, creating it when it is missing; false when it cannot.
bool AppendToFile(const std::string& path, const std::string& bytes);
// The whole file; raises Exception naming the file when it is missing or unreadable.
std::string ReadFileBytes(const std::string& path);

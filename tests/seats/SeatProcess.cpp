/*
 * Runs a seat as a child process and talks to it in lines: a command goes to its standard input,
 * its output is read up to "ready", "go" releases it, and the rest is read up to "done". Prepare,
 * Go and Answer must be called in that order, since the lines and flags that Prepare leaves behind
 * decide what the other two do. Trouble on the way is recorded as a test failure and the calls
 * still return, so a caller gets an answer even then.
 */
#include "tests/seats/SeatProcess.h"

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any answer of a seat may take: a seat that hangs fails the test rather than
// holding it.
constexpr auto kAnswerTimeout = std::chrono::seconds(40);

// A backslash followed by n becomes a line break, so the four characters a\nb come out as three; a
// backslash before anything else, or at the end, stays.
std::string Unescaped(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool newline = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
        plain += newline ? '\n' : text[i];
        i += newline ? 1 : 0;
    }
    return plain;
}

// The rest of the line after `word` and a blank, when the line starts so.
bool Take(const std::string& line, const std::string& word, std::vector<std::string>& into)
{
    if (line.rfind(word + " ", 0) != 0)
        return false;
    into.push_back(Unescaped(line.substr(word.size() + 1)));
    return true;
}

// "told <ms> <kind> <text>"
bool TakeTold(const std::string& line, SeatAnswer& answer)
{
    std::vector<std::string> rest;
    if (!Take(line, "told", rest))
        return false;
    // "told 120 message Hi" leaves "120 message Hi" here: the blank at 3 splits it into 120 ms and
    // "message Hi".
    const std::size_t blank = rest.front().find(' ');
    answer.toldAt.emplace_back(std::stoll(rest.front().substr(0, blank)));
    answer.told.push_back(rest.front().substr(blank + 1));
    return true;
}

} // namespace

Seat::Seat(const std::string& url)
{
    // Only standard output carries the answer lines; the seat's error output goes straight to the
    // test's own.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(TAVEX_SEAT, {QString::fromStdString(url)});
    if (!process_.waitForStarted(10000))
        ADD_FAILURE() << "The seat does not start: " << process_.errorString().toStdString();
}

Seat::~Seat()
{
    // The end of its input is what tells the seat to finish, so this must come before the wait.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        ADD_FAILURE() << "The seat does not end when its commands do";
        process_.kill();
        process_.waitForFinished(10000);
    } else if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0) {
        // A crash, or the sanitizers' verdict on what the seat left behind.
        ADD_FAILURE() << "The seat ended with exit code " << process_.exitCode()
                      << (process_.exitStatus() == QProcess::CrashExit ? " (crashed)" : "");
    }
}

void Seat::Prepare(const SeatCommand& command)
{
    std::string line;
    // Tabs part the words and the line break ends the command, so {"save", "1", "Anna", "31"}
    // travels as one line of four fields.
    for (const std::string& word : command)
        line += (line.empty() ? "" : "\t") + word;
    process_.write(QByteArray::fromStdString(line + "\n"));
    process_.waitForBytesWritten(10000);
    lines_.clear();
    ready_ = answered_ = false;
    // A seat may finish, time out or end before its last step; then ready_ stays false, Go sends
    // nothing and Answer reports it.
    while (!ready_ && !answered_) {
        const std::string read = ReadLine();
        ready_ = read == "ready";
        answered_ = read == "done" || read.empty();
        if (!ready_)
            lines_.push_back(read);
    }
}

void Seat::Go()
{
    released_ = Clock::now();
    if (!ready_)
        return;
    process_.write("go\n");
    process_.waitForBytesWritten(10000);
}

SeatAnswer Seat::Answer()
{
    // Skipped when Prepare has already read the end, as waiting for more would only run into the
    // timeout.
    while (!answered_) {
        const std::string read = ReadLine();
        lines_.push_back(read);
        answered_ = read == "done" || read.empty();
    }
    SeatAnswer answer;
    answer.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - released_);
    std::vector<std::string> faults;
    for (const std::string& line : lines_)
        if (!TakeTold(line, answer) && !Take(line, "listed", answer.listed) &&
            !Take(line, "sent", answer.sent) && !Take(line, "fault", faults) && line != "done" && !line.empty())
            faults.push_back("it wrote: " + line);
    if (!ready_)
        faults.push_back("it never got to its last click or key");
    for (const std::string& fault : faults)
        ADD_FAILURE() << "The seat went wrong: " << fault;
    return answer;
}

SeatAnswer Seat::Do(const SeatCommand& command)
{
    Prepare(command);
    Go();
    return Answer();
}

std::string Seat::ReadLine()
{
    // One deadline covers the whole line: output that arrives without a line break does not extend
    // it.
    const auto deadline = Clock::now() + kAnswerTimeout;
    while (!process_.canReadLine()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || process_.state() == QProcess::NotRunning) {
            ADD_FAILURE() << (left <= 0 ? "The seat did not answer in time" : "The seat has ended");
            return "";
        }
        process_.waitForReadyRead(static_cast<int>(left));
    }
    QByteArray line = process_.readLine();
    line.chop(1);
    return line.toStdString();
}

std::vector<SeatAnswer> AllAtOnce(const std::vector<Seat*>& seats, const std::vector<SeatCommand>& commands)
{
    // Prepare blocks until its seat is ready, so releasing in a second loop keeps the first seat
    // from running ahead. There must be a command for each seat.
    for (std::size_t i = 0; i < seats.size(); ++i)
        seats[i]->Prepare(commands[i]);
    for (Seat* seat : seats)
        seat->Go();
    std::vector<SeatAnswer> answers;
    for (Seat* seat : seats)
        answers.push_back(seat->Answer());
    return answers;
}

SeatCommand ListUsers()
{
    return {"list"};
}

SeatCommand CreateUser(const std::string& name)
{
    return {"create", name};
}

SeatCommand SaveResult(int test, const std::string& user, const std::vector<std::string>& typed)
{
    SeatCommand command{"save", std::to_string(test), user};
    command.insert(command.end(), typed.begin(), typed.end());
    return command;
}

SeatCommand HandOverResult(int test, const std::string& user, const std::string& to)
{
    return {"handover", std::to_string(test), user, to};
}

SeatCommand RemoveUser(const std::string& user)
{
    return {"remove", user};
}

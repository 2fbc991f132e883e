#pragma once
// A seat of the program (tavex_seat, see Seat.cpp) run beside the test on one server database:
// it is given a command, held at the person's last click or key until the test lets it go, and
// answers with what the person was told and shown. Whatever went wrong in driving its windows
// fails the test.

#include <QProcess>

#include <chrono>
#include <string>
#include <vector>

struct SeatAnswer {
    std::vector<std::string> told;    // "<kind> <text>" of every message box, in order
    std::vector<std::chrono::milliseconds> toldAt;  // when each came up, after letting it go
    std::vector<std::string> listed;  // the names of the user selection
    std::vector<std::string> sent;    // the statements of the windows
    std::chrono::milliseconds took{}; // from letting it go to its answer
};

using SeatCommand = std::vector<std::string>;

class Seat {
public:
    explicit Seat(const std::string& url);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    // Sends the command and waits until the seat stands at its last click or key.
    void Prepare(const SeatCommand& command);
    void Go();
    SeatAnswer Answer();
    SeatAnswer Do(const SeatCommand& command);

private:
    // The next line the seat writes; "" (and a failed test) when none comes in time.
    std::string ReadLine();

    QProcess process_;
    std::vector<std::string> lines_;  // of the answer, read so far
    bool ready_ = false;
    bool answered_ = false;
    std::chrono::steady_clock::time_point released_;
};

// Prepares every seat with its command, lets them all go at the same moment and gives their
// answers, in the seats' order.
std::vector<SeatAnswer> AllAtOnce(const std::vector<Seat*>& seats, const std::vector<SeatCommand>& commands);

// The commands of Seat.cpp.
SeatCommand ListUsers();
SeatCommand CreateUser(const std::string& name);
SeatCommand SaveResult(int test, const std::string& user, const std::vector<std::string>& typed);
SeatCommand HandOverResult(int test, const std::string& user, const std::string& to);
SeatCommand RemoveUser(const std::string& user);

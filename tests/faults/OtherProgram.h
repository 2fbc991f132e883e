#pragma once
// Another program on the same database file: the stock sqlite3 shell, holding a transaction open
// until it is let go.

#include <QProcess>

#include <string>

// What the other program keeps from everyone else: writing only (it is in the middle of its own
// writes; readers go on), or everything (an exclusive transaction: readers wait too).
enum class Hold { Writing, Everything };

class LockHolder {
public:
    LockHolder(const std::string& database, Hold hold);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // True once the other program holds the file.
    bool Holding() const { return holding_; }
    // Ends the transaction and the other program.
    void Release();

private:
    QProcess shell_;
    bool holding_ = false;
};

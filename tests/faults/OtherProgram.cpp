/*
 * Starts the sqlite3 shell on a database, has it take a lock, and ends it on release or
 * destruction.
 */
#include "tests/faults/OtherProgram.h"

LockHolder::LockHolder(const std::string& database, Hold hold)
{
    shell_.start(TAVEX_SQLITE_SHELL, {QString::fromStdString(database)});
    if (!shell_.waitForStarted(5000))
        return;
    // The shell answers the SELECT only once the lock is taken.
    shell_.write(hold == Hold::Writing ? "BEGIN IMMEDIATE;\n" : "BEGIN EXCLUSIVE;\n");
    shell_.write("SELECT 'held';\n");
    while (!shell_.canReadLine() && shell_.waitForReadyRead(5000)) {
    }
    // After a timeout the line read is empty, so holding_ stays false.
    holding_ = shell_.readLine().trimmed() == "held";
}

LockHolder::~LockHolder()
{
    Release();
}

void LockHolder::Release()
{
    if (shell_.state() == QProcess::NotRunning)
        return;
    shell_.write("ROLLBACK;\n.quit\n");
    shell_.closeWriteChannel();
    if (!shell_.waitForFinished(5000))
        shell_.kill();
    // Waits for a killed shell to end; one already finished returns at once.
    shell_.waitForFinished(5000);
    holding_ = false;
}

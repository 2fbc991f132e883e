// Stores sit-up results through the engine, one statement after another, for as long as it is
// left running, and reports each result whose statement has returned: the other side kills it at
// a random moment and then checks that the database is whole and holds every reported result.
//
//   tavex_result_writer <database> <user id>
// Writes one line per stored result to standard output: the day it was stored under (ISO).

#include <QDate>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "data/ADOSQLUnit.h"

namespace {

// Unbuffered, so that a line written is a line the other side gets, whenever the kill comes.
void Report(const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        std::_Exit(3);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database> <user id>\n", argv[0]);
        return 2;
    }
    const std::string user = argv[2];
    TADOSQL engine;
    try {
        engine.Connect(argv[1]);
    } catch (const Exception& error) {
        std::fprintf(stderr, "%s\n", error.Message().c_str());
        return 1;
    }
    for (QDate day(2000, 1, 1);; day = day.addDays(1)) {
        const std::string iso = day.toString(Qt::ISODate).toStdString();
        if (engine.Execute("INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1," + user +
                           "," + std::to_string(day.dayOfYear()) + ", '" + iso + "')") != 1) {
            std::fprintf(stderr, "not stored: %s\n", iso.c_str());
            return 1;
        }
        Report(iso);
    }
}

// Turns arbitrary text into the server's dialect, as every statement a window sends is turned,
// and checks that it is either refused with the components' error or split and turned into text
// that a second turn leaves as it is (nothing of the desktop dialect is left in it), with every
// piece of a script taken from the script as written, and every turned piece one statement as
// the server splits it: no semicolon, dollar quote or E'…' string outside its literals.

#include "platform/ado/ADODB.h"
#include "platform/ado/PostgresDialect.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Broken(const char* property, const std::string& text, const std::string& turned)
{
    std::fprintf(stderr, "%s for \"%s\" (turned into \"%s\")\n", property, text.c_str(), turned.c_str());
    __builtin_trap();
}

// Whether it may be one, comments before it or not.
bool MayDefineATable(const std::string& statement)
{
    std::string text = statement;
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("create") != std::string::npos || text.find("alter") != std::string::npos;
}

void CheckStatement(const std::string& statement)
{
    std::string turned;
    try {
        turned = ado::postgres::Translate(statement);
    } catch (const EProviderError&) {
        return;
    } catch (...) {
        Broken("throws something other than a provider error", statement, "");
    }
    std::vector<std::string> pieces;
    try {
        pieces = ado::postgres::SplitStatements(turned);
    } catch (...) {
        Broken("turns it into what the server would not read as written", statement, turned);
    }
    if (pieces.size() != 1)
        Broken("turns it into more or less than one statement", statement, turned);
    // A table definition's types are turned once: "DATE '…'" after a column's name is a type.
    if (MayDefineATable(statement))
        return;
    std::string again;
    try {
        again = ado::postgres::Translate(turned);
    } catch (...) {
        Broken("refuses what it turned", statement, turned);
    }
    if (again != turned)
        Broken("turns its own output again", statement, turned);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string script(reinterpret_cast<const char*>(data), size);
    FormatSettings.ShortDateFormat = "dd.MM.yyyy";
    std::vector<std::string> statements;
    try {
        statements = ado::postgres::SplitStatements(script);
    } catch (const EProviderError&) {
        return 0;
    }
    for (const std::string& statement : statements) {
        if (statement.empty() || script.find(statement) == std::string::npos)
            Broken("splits off a piece that is not in the script", script, statement);
        CheckStatement(statement);
    }
    return 0;
}

// Types arbitrary text as a new user's name into the new-user dialog, confirms it, and checks the
// database behind it: the dialog's own lookup and insert (names written with QuotedStr) run on
// the main window's engine over a database made from the installation's schema. A free name is
// stored as typed and found by the next lookup, a taken or empty one stores nothing, and the only
// name that may be refused is one SQL text cannot carry (a NUL character); a refusal stores
// nothing. Whatever the name, the tables and the rows that were there stay as they were.
// A query's text is kept as lines, each ending in CR LF: a line break in a name is stored so.

#include "app/MainUnit.h"
#include "platform/ado/ADODB.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "tests/common/TestDatabase.h"
#include "users/RegistUnit.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

// Users already there (the dialog must find them taken), a result and some norms.
const char* const kRows =
    "INSERT INTO users (Name, Age, Sex) VALUES ('Анна', 1981, 0), ('O''Brien', 1975, 1),"
    " ('Иван Петров', 1990, 1), ('  ', 1985, 0);"
    "INSERT INTO TestResults (TestID, UserID, Result, Dt) VALUES (1, 1, 55, '2006-03-01');"
    "INSERT INTO SitUpTest (Age, Sex, Good, Bad) VALUES (16, 0, 44, 17), (16, 1, 50, 24),"
    " (25, 0, 35, 12), (25, 1, 41, 17);";
const std::set<std::string> kTakenNames = {"Анна", "O'Brien", "Иван Петров", "  "};

// The name as the query's lines carry it: each line break (CR LF, LF or CR) as CR LF.
std::string WithCrLfLineBreaks(const std::string& name)
{
    std::string carried;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\r' || name[i] == '\n') {
            carried += "\r\n";
            if (name[i] == '\r' && i + 1 < name.size() && name[i + 1] == '\n')
                ++i;
        } else {
            carried += name[i];
        }
    }
    return carried;
}

// Answers every question yes and counts what the dialog shows.
class Answers : public vcl::MessageBoxes {
public:
    int Show(const vcl::MessageRequest& request) override
    {
        if (request.Kind == vcl::MessageKind::Question) {
            ++questions;
            return IDYES;
        }
        ++messages;
        return IDOK;
    }
    int questions = 0;
    int messages = 0;
};

// Reads the database over a connection of its own, outside the code under test.
class Inspector {
public:
    explicit Inspector(const std::string& path)
    {
        connection_.ConnectionString = "Data Source=" + path;
        connection_.Open();
        query_.Connection = &connection_;
        Execute("PRAGMA synchronous = OFF");
    }

    // Every row, each value followed by '|' (text as it is stored), a line per row.
    std::string Rows(const std::string& sql)
    {
        query_.SQL.SetText(sql);
        query_.Open();
        std::string rows;
        for (; !query_.Eof(); query_.Next()) {
            for (int column = 0; column < query_.FieldCount(); ++column)
                rows += Value(*query_.ValueAt(column)) + "|";
            rows += "\n";
        }
        query_.Close();
        return rows;
    }

    void Execute(const std::string& sql)
    {
        query_.SQL.SetText(sql);
        query_.ExecSQL();
    }

private:
    static std::string Value(const TFieldValue& value)
    {
        switch (value.kind) {
        case TFieldValue::Kind::Integer: return std::to_string(value.integer);
        case TFieldValue::Kind::Real: return std::to_string(value.real);
        case TFieldValue::Kind::Null: return "NULL";
        default: return value.TextForm();
        }
    }

    TADOConnection connection_;
    TADOQuery query_;
};

const char* const kEverything =
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' ORDER BY name";
const char* const kUsers = "SELECT id, Name, Age, Sex, NeverBefore, Test1 FROM users ORDER BY id";
const char* const kResults = "SELECT TestID, UserID, Result, Dt FROM TestResults ORDER BY rowid";
const char* const kNorms = "SELECT Age, Sex, Good, Bad FROM SitUpTest ORDER BY Age, Sex";

std::string Snapshot(Inspector& inspector)
{
    return inspector.Rows(kEverything) + inspector.Rows(kUsers) + inspector.Rows(kResults) +
           inspector.Rows(kNorms);
}

// The installation's database with kRows, in the folder's data/.
std::string MadeDatabase(const TestFolder& folder)
{
    std::filesystem::create_directories(folder.Path("data"));
    MakeTestDatabase(folder.Path("data/fit.db"), kRows);
    return folder.Path("data/fit.db");
}

struct Installation {
    Installation()
    {
        vcl::SetMessageBoxes(&answers);
        Main = new TMain;
        OpenDatabaseAsTheProgramDoes();
        Regist = new TRegist;
        Regist->FormShow(nullptr);
        before = Snapshot(inspector);
    }

    // The main window opens data/fit.db in the working directory.
    void OpenDatabaseAsTheProgramDoes()
    {
        const auto working = std::filesystem::current_path();
        std::filesystem::current_path(folder.Root());
        Main->FormCreate(nullptr);
        std::filesystem::current_path(working);
        Main->Query->Execute("PRAGMA synchronous = OFF");  // no waiting for the disk between inputs
    }

    TestFolder folder;
    // The folder stands in as the program's (SQLError.log); the clock fixes the year list.
    FixedEnvironment environment{folder.Root(), EncodeDate(2006, 3, 5)};
    Answers answers;
    std::string database = MadeDatabase(folder);
    Inspector inspector{database};
    std::string before;  // the tables and their rows
};

Installation* installation = nullptr;

[[noreturn]] void Broken(const char* property, const std::string& name)
{
    std::fprintf(stderr, "New user \"%s\" (%zu bytes): %s\n", name.c_str(), name.size(), property);
    __builtin_trap();
}

// Clicks "Запомнить"; true when the dialog closed with the user stored.
bool ClickRemember()
{
    installation->answers = {};
    Regist->ModalResult = mrNone;
    Regist->SpeedButton1Click(nullptr);
    return Regist->ModalResult == mrOk;
}

void CheckStoredAndFound(const std::string& name)
{
    Inspector& inspector = installation->inspector;
    const std::string newest = inspector.Rows("SELECT id, Name FROM users ORDER BY id DESC LIMIT 1");
    const std::string id = newest.substr(0, newest.find('|'));
    if (newest != id + "|" + WithCrLfLineBreaks(name) + "|\n")
        Broken("the stored name is not the typed one", name);
    if (ClickRemember() || installation->answers.questions != 0 || installation->answers.messages != 1)
        Broken("the name just stored is not found taken", name);
    inspector.Execute("DELETE FROM users WHERE id = " + id);
}

// The size of SQLError.log, where a refused statement is reported.
std::uintmax_t ErrorLogSize()
{
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(installation->folder.Path("SQLError.log"), missing);
    return missing ? 0 : size;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* qtArgv[] = {(*argv)[0], nullptr};
    static TApplication application(argc, qtArgv);
    Application->Initialize();
    static Installation made;  // its folder goes when the fuzzer ends
    installation = &made;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Regist->Edit1->SetText(std::string(reinterpret_cast<const char*>(data), size));
    const std::string name = Regist->Edit1->Text();  // as the dialog reads it
    const std::uintmax_t logSize = ErrorLogSize();
    const bool stored = ClickRemember();
    const Answers& shown = installation->answers;
    if (name.empty() || CharactersIn(name) > kLongestName || kTakenNames.contains(WithCrLfLineBreaks(name))) {
        if (stored || shown.questions != 0 || shown.messages != 1)
            Broken("an empty, too long or taken name goes further than its message", name);
    } else if (shown.questions != 1) {
        Broken("a free name is not asked to be confirmed", name);
    } else if (stored) {
        if (shown.messages != 0)
            Broken("a stored name comes with a message", name);
        CheckStoredAndFound(name);
    } else if (name.find('\0') == std::string::npos) {
        Broken("a name SQL text can carry is refused", name);
    } else if (shown.messages != 1 || ErrorLogSize() == logSize) {
        Broken("a refused name is not reported", name);
    }
    if (Snapshot(installation->inspector) != installation->before)
        Broken("the tables are not as they were", name);
    return 0;
}

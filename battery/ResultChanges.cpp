#include "battery/ResultChanges.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "app/MainUnit.h"
#include "battery/ChooseUserDlgUnit.h"
#include "data/SqlLiterals.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/RowSteps.h"

namespace {

constexpr int kSitUpTest = 1;

const char* const kRemovalCaption = "Удаление результата";
const char* const kHandOverCaption = "Передача результата";

struct TPerson {
    std::string Id;
    std::string Name;
};

// The result's stored moment as the statements compare it with Dt: a day as the windows write
// days, a day with a time of day (which files of the first release hold) as its ISO text, which
// both providers read.
std::string MomentLiteral(TDateTime moment)
{
    unsigned short hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeTime(moment, hour, minute, second, millisecond);
    if (hour == 0 && minute == 0 && second == 0)
        return DayLiteral(moment);
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(moment, year, month, day);
    char text[64];
    std::snprintf(text, sizeof text, "\"%04u-%02u-%02u %02u:%02u:%02u\"", unsigned{year}, unsigned{month},
                  unsigned{day}, unsigned{hour}, unsigned{minute}, unsigned{second});
    return text;
}

std::string TestAndUser(const TStoredResult& result, const std::string& userId)
{
    return "(TestID=" + IntToStr(result.TestId) + ") AND (UserID=" + userId + ")";
}

// The row the history shows.
std::string ShownRow(const TStoredResult& result)
{
    return "(" + TestAndUser(result, result.UserId) + " AND (Dt=" + MomentLiteral(result.Day) + "))";
}

// Whatever `userId` holds of the result's test on its day, at any time of that day.
std::string SameDayRows(const TStoredResult& result, const std::string& userId)
{
    const TDateTime day = std::floor(result.Day);
    return "(" + TestAndUser(result, userId) + " AND (Dt>=" + DayLiteral(day) + ") AND (Dt<" + DayLiteral(day + 1) +
           "))";
}

// Keeps the pass mark of each person following their sit-up rows; other tests have no mark.
void FollowPassMarks(const TStoredResult& result, const std::vector<std::string>& userIds,
                     std::vector<std::string>& statements)
{
    if (result.TestId != kSitUpTest)
        return;
    for (const std::string& userId : userIds)
        statements.push_back("UPDATE users SET Test1=(CASE WHEN EXISTS (SELECT * FROM TestResults WHERE "
                             "TestID=" + IntToStr(kSitUpTest) + " AND UserID=" + userId + ") THEN 1 ELSE 0 END) WHERE id=" + userId);
}

// Each change is true when the database was asked to change, so the history shows it again.
bool RemoveResult(const TStoredResult& result)
{
    if (!vcl::ConfirmedStep(RemovalQuestion(result), kRemovalCaption))
        return false;
    std::vector<std::string> statements{"DELETE FROM TestResults WHERE " + ShownRow(result)};
    FollowPassMarks(result, {result.UserId}, statements);
    if (Main->Query->ExecuteInTransaction(statements) < 0)
        Main->TellFailure("Не удалось удалить результат. Попробуйте ещё раз.");
    return true;
}

// The other people; nullopt, told, when they cannot be read.
std::optional<std::vector<TPerson>> OtherPeople(const std::string& userId)
{
    TSQLQuery* query = Main->Query;
    if (!query->Select("SELECT id, Name FROM users WHERE id<>" + userId + " ORDER BY Name")) {
        query->CloseQuery();
        Main->TellFailure("Не удалось прочитать список пользователей. Результат остался у прежнего владельца.");
        return std::nullopt;
    }
    std::vector<TPerson> people;
    for (; !query->Eof(); query->Next())
        people.push_back({IntToStr(query->FieldAsInteger("id")), query->FieldAsString("Name")});
    query->CloseQuery();
    return people;
}

bool HasResultThatDay(const TStoredResult& result, const std::string& userId)
{
    TSQLQuery* query = Main->Query;
    query->Select("SELECT Result FROM TestResults WHERE " + SameDayRows(result, userId));
    const bool found = query->RecordCount() >= 1;
    query->CloseQuery();
    return found;
}

// The person the result goes to; nullptr when there is nobody else or the person cancelled.
const TPerson* ChooseReceiver(const std::vector<TPerson>& others)
{
    if (others.empty()) {
        ShowMessage("Передать результат некому: других пользователей в программе нет.");
        return nullptr;
    }
    std::vector<std::string> names;
    for (const TPerson& person : others)
        names.push_back(person.Name);
    if (ChooseUserDlg == nullptr)
        Application->CreateForm(ChooseUserDlg);
    const int chosen = ChooseUserDlg->Choose(names);
    return chosen < 0 ? nullptr : &others[chosen];
}

// The receiver's own result of that day, at whatever time, goes when the person agrees, so two
// rows a day never stay. Another seat that saves the receiver's result of that day meanwhile
// meets the table's key (one row a person, test and day as the windows store days): the
// hand-over, or that save, then fails as a whole and says so.
bool HandOverResult(const TStoredResult& result)
{
    const std::optional<std::vector<TPerson>> others = OtherPeople(result.UserId);
    if (!others)
        return false;
    const TPerson* receiver = ChooseReceiver(*others);
    if (receiver == nullptr)
        return false;
    std::vector<std::string> statements;
    if (HasResultThatDay(result, receiver->Id)) {
        if (!vcl::ConfirmedStep("У пользователя «" + receiver->Name + "» уже есть результат этого теста от " +
                                    DateToStr(result.Day) + ". Заменить его?",
                                kHandOverCaption))
            return false;
        statements.push_back("DELETE FROM TestResults WHERE " + SameDayRows(result, receiver->Id));
    }
    statements.push_back("UPDATE TestResults SET UserID=" + receiver->Id + " WHERE " + ShownRow(result));
    FollowPassMarks(result, {result.UserId, receiver->Id}, statements);
    if (Main->Query->ExecuteInTransaction(statements) < 0)
        Main->TellFailure("Не удалось передать результат пользователю «" + receiver->Name + "». Попробуйте ещё раз.");
    return true;
}

} // namespace

std::string RemovalQuestion(const TStoredResult& result)
{
    const std::string measurement = result.Measurement.empty() ? "" : result.Measurement + ", ";
    return "Удалить результат от " + DateTimeToStr(result.Day) + ": " + measurement + IntToStr(result.Score) + "%?";
}

void OfferResultChanges(TStringGrid& grid, const std::function<TStoredResult(int row)>& resultAt,
                        const std::function<void()>& refill)
{
    // The selection stays on the row's place, so the next Delete is the row after it.
    const auto changing = [&grid, resultAt, refill](bool (*change)(const TStoredResult&)) {
        return [&grid, resultAt, refill, change](int row) {
            if (!change(resultAt(row)))
                return;
            refill();
            grid.SetRow(row);
        };
    };
    grid.AddRowStep("Удалить результат…", changing(RemoveResult), Qt::Key_Delete);
    grid.AddRowStep("Передать другому пользователю…", changing(HandOverResult));
    grid.SetHint("Delete — удалить выбранный результат. Правая кнопка мыши, клавиша меню или Shift+F10 — "
                 "меню: удалить результат или передать его другому пользователю.");
}

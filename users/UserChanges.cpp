#include "users/UserChanges.h"

#include <algorithm>
#include <optional>

#include "app/MainUnit.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/RowSteps.h"
#include "platform/vcl/StdCtrls.h"
#include "users/RenameDlgUnit.h"

namespace {

// The id of the person the list names; nullopt, told, when it cannot be read or the person is
// gone (another seat removed them).
std::optional<std::string> IdOf(const std::string& name)
{
    TSQLQuery* query = Main->Query;
    const bool read = query->Select("SELECT id FROM users WHERE Name=" + QuotedStr(name));
    const bool found = read && query->RecordCount() >= 1;
    const std::string id = found ? query->FieldAsString("id") : "";
    query->CloseQuery();
    if (!read)
        Main->TellFailure("Не удалось прочитать пользователя «" + name + "». Попробуйте ещё раз.");
    else if (!found)
        ShowMessage("Пользователя «" + name + "» уже нет: его удалили на другом компьютере.");
    if (!found)
        return std::nullopt;
    return id;
}

// How many results go with the person; nullopt, told, when they cannot be counted.
std::optional<int> ResultCount(const std::string& userId, const std::string& name)
{
    TSQLQuery* query = Main->Query;
    const bool read = query->Select("SELECT COUNT(*) AS Results FROM TestResults WHERE UserID=" + userId);
    const int results = read ? query->FieldAsInteger("Results") : 0;
    query->CloseQuery();
    if (!read) {
        Main->TellFailure("Не удалось прочитать результаты пользователя «" + name + "». Пользователь не удалён.");
        return std::nullopt;
    }
    return results;
}

bool IsCurrentUser(const std::string& userId)
{
    return !Main->UserID.empty() && Main->UserID == userId;
}

// The new name, or "" when the person was not renamed.
std::string Rename(const std::string& name)
{
    const std::optional<std::string> userId = IdOf(name);
    if (!userId)
        return "";
    if (RenameDlg == nullptr)
        Application->CreateForm(RenameDlg);
    const std::string renamed = RenameDlg->Rename(*userId, name);
    if (!renamed.empty() && IsCurrentUser(*userId)) {
        Main->UserName = renamed;
        Main->ShowStatus();
    }
    return renamed;
}

// True when the database was asked to remove the person, so the list is read again.
bool Remove(const std::string& name)
{
    const std::optional<std::string> userId = IdOf(name);
    if (!userId)
        return false;
    const std::optional<int> results = ResultCount(*userId, name);
    if (!results || !vcl::ConfirmedStep(UserRemovalQuestion(name, *results), "Удаление пользователя"))
        return false;
    if (Main->Query->ExecuteInTransaction({"DELETE FROM TestResults WHERE UserID=" + *userId,
                                           "DELETE FROM users WHERE id=" + *userId}) < 0) {
        Main->TellFailure("Не удалось удалить пользователя «" + name + "». Попробуйте ещё раз.");
        return true;
    }
    // The person is gone: the main window must not go on as them, so someone else is chosen.
    if (IsCurrentUser(*userId)) {
        Main->UserID.clear();
        Main->UserName.clear();
    }
    return true;
}

int IndexOf(const TListBox& list, const std::string& name)
{
    for (int index = 0; index < list.count(); ++index)
        if (list.ItemText(index) == name)
            return index;
    return -1;
}

} // namespace

std::string UserRemovalQuestion(const std::string& name, int results)
{
    return "Удалить пользователя «" + name + "» и все его результаты (" + IntToStr(results) + ")?";
}

void OfferUserChanges(TListBox& list, const std::function<void()>& refill)
{
    list.AddItemStep(
        "Переименовать…",
        [&list, refill](int index) {
            const std::string renamed = Rename(list.ItemText(index));
            if (renamed.empty())
                return;
            refill();
            list.SetItemIndex(IndexOf(list, renamed));
        },
        Qt::Key_F2);
    // The selection stays on the person's place, so the next one is the person after them.
    list.AddItemStep(
        "Удалить пользователя…",
        [&list, refill](int index) {
            if (!Remove(list.ItemText(index)))
                return;
            refill();
            list.SetItemIndex(std::min(index, list.count() - 1));
        },
        Qt::Key_Delete);
}

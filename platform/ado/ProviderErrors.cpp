// What the providers tell about their engines' errors: one table for every engine, so that the
// same fault reads the same whichever database the seat uses.

#include <iterator>
#include <string>

#include "platform/ado/Provider.h"

namespace ado {
namespace {

struct FaultText {
    Fault fault;
    const char* explanation;  // what the log's message adds to the engine's words
    // For the person: what did not happen, and what to do.
    const char* notDone;
    const char* advice;
};

constexpr const char* kNothingDone = "не прочитаны и не сохранены";
constexpr const char* kNotSaved = "не сохранены";
constexpr const char* kWhenConnected =
    "Проверьте сеть и сервер базы данных и повторите действие, когда связь восстановится.";

const FaultText kFaultTexts[] = {
    {Fault::Busy, "база данных занята другой программой", kNothingDone, "Повторите действие чуть позже."},
    {Fault::ReadOnly, "база данных доступна только для чтения", kNotSaved,
     "Сохранять их можно будет, когда база данных будет открыта для записи."},
    {Fault::Damaged, "файл базы данных повреждён", kNothingDone, "Восстановите файл из резервной копии."},
    {Fault::DiskFull, "на диске нет места", kNotSaved, "Освободите место на диске и повторите действие."},
    {Fault::ServerDiskFull, "на диске сервера нет места", kNotSaved,
     "Сообщите об этом тому, кто обслуживает сервер, и повторите действие позже."},
    {Fault::FileUnreadable, "ошибка чтения или записи файла базы данных", kNothingDone,
     "Проверьте диск и повторите действие."},
    {Fault::NoConnection, "нет связи с сервером базы данных", kNothingDone, kWhenConnected},
    {Fault::ServerStopped, "сервер базы данных остановлен или перезапускается", kNothingDone, kWhenConnected},
    {Fault::NoAnswer, "сервер базы данных не ответил вовремя", kNothingDone, kWhenConnected},
    {Fault::NoRights, "нет прав на эту операцию в базе данных", kNotSaved,
     "Обратитесь к тому, кто обслуживает сервер."},
    {Fault::LoginRefused, "сервер отказал во входе", kNothingDone, "Проверьте пароль в файле ~/.pgpass."},
    {Fault::Duplicate, "такая запись в базе данных уже есть", kNotSaved, "Проверьте, не сохранены ли они раньше."},
    // The last one stands for any fault without words of its own.
    {Fault::Other, nullptr, kNothingDone,
     "Повторите действие; если ошибка повторится, подробности есть в журнале ошибок программы."},
};

// Why, for the person, when the engine refused a statement for a reason a desk program does not
// meet.
constexpr const char* kNotAccepted = "база данных не приняла запрос программы";

const FaultText& TextOf(Fault fault)
{
    for (const FaultText& text : kFaultTexts)
        if (text.fault == fault)
            return text;
    return std::end(kFaultTexts)[-1];
}

} // namespace

const char* Explanation(Fault fault)
{
    return TextOf(fault).explanation;
}

std::string Explained(Fault fault, const std::string& message)
{
    const char* explanation = Explanation(fault);
    return explanation ? std::string(explanation) + " (" + message + ")" : message;
}

std::string PlainWords(Fault fault, const std::string& name, const std::string& why)
{
    const FaultText& text = TextOf(fault);
    const std::string reason = !why.empty() ? why : text.explanation ? text.explanation : kNotAccepted;
    return "Данные базы данных \"" + name + "\" " + text.notDone + ": " + reason + ". " + text.advice;
}

[[noreturn]] void RaiseFault(Fault fault, const std::string& message, const std::string& name)
{
    throw EProviderError(Explained(fault, message), PlainWords(fault, name));
}

[[noreturn]] void RaiseOpenError(const std::string& name, const std::string& reason, const std::string& plainReason)
{
    const std::string refusal = "Не удаётся открыть базу данных \"" + name + "\": ";
    throw EProviderError(refusal + reason, refusal + plainReason);
}

[[noreturn]] void RaiseOpenError(const std::string& name, const std::string& reason)
{
    RaiseOpenError(name, reason, reason);
}

std::string NotADate(const std::string& text)
{
    return "DateValue: \"" + text + "\" не является датой";
}

} // namespace ado

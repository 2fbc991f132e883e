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
    // For the person, around the database's name in quotes: what happened, what did not, and
    // what to do.
    std::string before;
    std::string after;
};

const std::string kWhenConnected =
    ": данные не прочитаны и не сохранены. Проверьте сеть и сервер базы данных и повторите действие, "
    "когда связь восстановится.";

const FaultText kFaultTexts[] = {
    {Fault::Busy, "база данных занята другой программой", "База данных \"",
     "\" занята другой программой: данные не прочитаны и не сохранены. Повторите действие чуть позже."},
    {Fault::ReadOnly, "база данных доступна только для чтения", "База данных \"",
     "\" доступна только для чтения: данные не сохранены. Сохранять их можно будет, когда она будет "
     "открыта для записи."},
    {Fault::Damaged, "файл базы данных повреждён", "Файл базы данных \"",
     "\" повреждён: данные не прочитаны и не сохранены. Восстановите файл из резервной копии."},
    {Fault::DiskFull, "на диске нет места", "На диске нет места для базы данных \"",
     "\": данные не сохранены. Освободите место на диске и повторите действие."},
    {Fault::ServerDiskFull, "на диске сервера нет места", "На диске сервера нет места для базы данных \"",
     "\": данные не сохранены. Сообщите об этом тому, кто обслуживает сервер, и повторите действие позже."},
    {Fault::FileUnreadable, "ошибка чтения или записи файла базы данных", "Файл базы данных \"",
     "\" не удалось прочитать или записать: данные не прочитаны и не сохранены. Проверьте диск и "
     "повторите действие."},
    {Fault::NoConnection, "нет связи с сервером базы данных", "Нет связи с базой данных \"", "\"" + kWhenConnected},
    {Fault::ServerStopped, "сервер базы данных остановлен или перезапускается", "Сервер базы данных \"",
     "\" остановлен или перезапускается" + kWhenConnected},
    {Fault::NoAnswer, "сервер базы данных не ответил вовремя", "Сервер базы данных \"",
     "\" не ответил вовремя" + kWhenConnected},
    {Fault::NoRights, "нет прав на эту операцию в базе данных", "Нет прав на это действие в базе данных \"",
     "\": данные не сохранены. Обратитесь к тому, кто обслуживает сервер."},
    {Fault::LoginRefused, "сервер отказал во входе", "Сервер базы данных \"",
     "\" отказал во входе: данные не прочитаны и не сохранены. Проверьте пароль в файле ~/.pgpass."},
    {Fault::Duplicate, "такая запись в базе данных уже есть", "Такая запись в базе данных \"",
     "\" уже есть: данные не сохранены."},
    // The last one stands for any fault without words of its own.
    {Fault::Other, nullptr, "Действие с базой данных \"",
     "\" не выполнено: данные не прочитаны и не сохранены. Повторите действие; если ошибка повторится, "
     "подробности есть в журнале ошибок программы."},
};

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

std::string PlainWords(Fault fault, const std::string& name)
{
    const FaultText& text = TextOf(fault);
    return text.before + name + text.after;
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

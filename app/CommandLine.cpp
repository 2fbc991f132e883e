#include "app/CommandLine.h"

#include <QByteArray>
#include <QFileInfo>
#include <QtGlobal>

#include <iostream>
#include <memory>
#include <ostream>

#include "advice/Overview.h"
#include "advice/Report.h"
#include "advice/ReportPreview.h"
#include "advice/ResultsModel.h"
#include "app/Settings.h"
#include "data/ADOSQLUnit.h"
#include "data/Schema.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printing.h"

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kWrongArguments = 2;

constexpr const char* kUsage =
    "Запуск без окна: tavex --report \"Имя\" ФАЙЛ.pdf — отчёт одного пользователя, "
    "tavex --overview ФАЙЛ.pdf — результаты всех пользователей.";

// The database as the main window opens it, schema upgrade included; raises with the plain
// words of what kept it closed.
std::unique_ptr<TADOSQL> ConnectAsTheWindowsDo()
{
    const std::string location = DatabaseLocation();
    auto engine = std::make_unique<TADOSQL>();
    if (!engine->Connect(location))
        throw Exception("Не удалось открыть базу данных \"" + DatabaseNameOf(location) + "\".");
    return engine;
}

bool HoldsFurtherTests(const TADOSQL& engine)
{
    return engine.SchemaVersion() >= kSchemaVersion;
}

// Why the last statement failed, as the person reads it.
Exception Unread(TSQLQuery& query, const std::string& what)
{
    return Exception(what + " Причина: " + query.FailureWords());
}

// The person of exactly this name (the first made, should two share it).
TPerson FindPerson(TSQLQuery& query, const std::string& name)
{
    if (!query.Select("SELECT id, Name, Age, Sex FROM users WHERE Name=" + QuotedStr(name) + " ORDER BY id"))
        throw Unread(query, "Не удалось прочитать пользователей.");
    const bool found = query.RecordCount() > 0;
    TPerson person{};
    if (found)
        person = {query.FieldAsInteger("id"), query.FieldAsString("Name"), query.FieldAsInteger("Age"),
                  query.FieldAsInteger("Sex"), Now()};
    query.CloseQuery();
    if (!found)
        throw Exception("Пользователь «" + name + "» не найден.");
    return person;
}

void WriteOrRaise(const std::string& file, const std::string& title, const TPaintPages& paint)
{
    if (const std::string failure = WritePdf(file, title, paint); !failure.empty())
        throw Exception("Файл «" + QFileInfo(QString::fromStdString(file)).fileName().toStdString() +
                        "» не записан: " + failure + ".");
}

void WriteReport(const std::string& name, const std::string& file)
{
    const std::unique_ptr<TADOSQL> engine = ConnectAsTheWindowsDo();
    const TResultsModel model = ReadResultsModel(*engine, HoldsFurtherTests(*engine), FindPerson(*engine, name));
    WriteOrRaise(file, ReportTitle(model.Person.Name),
                 [&model](QPagedPaintDevice& device) { PaintReport(model, device); });
}

void WriteOverview(const std::string& file)
{
    const std::unique_ptr<TADOSQL> engine = ConnectAsTheWindowsDo();
    const std::optional<TOverview> overview = ReadOverview(*engine, HoldsFurtherTests(*engine), Now());
    if (!overview)
        throw Unread(*engine, "Не удалось прочитать результаты.");
    WriteOrRaise(file, "Все результаты",
                 [&overview](QPagedPaintDevice& device) { PaintOverview(*overview, device); });
}

// Qt's notes on the environment ("XDG_RUNTIME_DIR not set", ...) are in English and for a
// developer: the person reads only the command's own words. What stops Qt still goes out.
void KeepQtsNotesToItself(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << std::endl;
}

} // namespace

std::optional<TCommand> ReadCommand(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return std::nullopt;
    const std::string& option = arguments.front();
    const TCommand usage{TCommand::TKind::Usage, "", ""};
    if (option == "--report")
        return arguments.size() == 3 && !arguments[2].empty()
                   ? TCommand{TCommand::TKind::Report, arguments[1], arguments[2]}
                   : usage;
    if (option == "--overview")
        return arguments.size() == 2 && !arguments[1].empty() ? TCommand{TCommand::TKind::Overview, "", arguments[1]}
                                                              : usage;
    return std::nullopt;
}

int RunCommand(const TCommand& command, std::ostream& errors)
{
    if (command.Kind == TCommand::TKind::Usage) {
        errors << kUsage << '\n';
        return kWrongArguments;
    }
    // Pages need fonts but no screen: the command works where no desktop runs. The arguments are
    // the command's, not Qt's to read.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(KeepQtsNotesToItself);
    int argc = 1;
    char name[] = "tavex";
    char* argv[] = {name, nullptr};
    TApplication application(argc, argv);
    try {
        Application->Initialize();
        Application->SetTitle("Tavex");
        if (command.Kind == TCommand::TKind::Report)
            WriteReport(command.Name, command.File);
        else
            WriteOverview(command.File);
    } catch (const Exception& error) {
        errors << error.Plain() << '\n';
        return kNotWritten;
    }
    return kWritten;
}

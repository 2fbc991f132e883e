#include "app/Settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <cstdlib>

#include "platform/win32/Windows.h"

void OpenWebSite()
{
    WinExec(std::string("Explorer \"") + Settings::WebSite + "\"", SW_RESTORE);
}

std::string SettingsFile()
{
    // Named rather than left to QSettings' user scope, which would call the file tavex.ini and
    // read XDG_CONFIG_HOME only once in a process.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
           "/tavex/tavex.conf";
}

std::string DatabaseLocation()
{
    if (const char* variable = std::getenv("TAVEX_DATABASE"); variable != nullptr) {
        if (const QString location = QString::fromUtf8(variable).trimmed(); !location.isEmpty())
            return location.toStdString();
    }
    const QSettings settings(QString::fromStdString(SettingsFile()), QSettings::IniFormat);
    // An INI value with commas reads as a list (a URL naming several hosts has them).
    const QString url = settings.value("database/url").toStringList().join(',').trimmed();
    if (!url.isEmpty())
        return url.toStdString();
    return "data/fit.db";
}

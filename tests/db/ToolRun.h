#pragma once
// One of the tools run as a person runs it, under a locale that writes numbers with a comma.

#include <QProcess>

#include <string>
#include <vector>

struct ToolRun {
    int exitCode;  // -1 when it did not end by itself within a minute
    std::string out;
    std::string errors;
};

inline ToolRun RunTool(const char* program, const std::vector<std::string>& arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "ru_RU.UTF-8");
    tool.setProcessEnvironment(environment);
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    tool.start(program, list);
    const bool finished = tool.waitForFinished(60000);
    return {finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            tool.readAllStandardOutput().toStdString(), tool.readAllStandardError().toStdString()};
}

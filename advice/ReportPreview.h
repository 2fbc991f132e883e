#pragma once
// A person's report in the print preview, from which it is printed or saved as a PDF.

#include <string>

#include "platform/rtl/DateUtils.h"

class QWidget;
struct TResultsModel;

// The name the save dialog proposes for the report: "Tavex — <name> — <YYYY-MM-DD>.pdf", the name
// made fit for a file as the history's file name makes it.
std::string ReportFileName(const std::string& userName, TDateTime day);

// The title of the report's preview and of its PDF: "Отчёт — <name>".
std::string ReportTitle(const std::string& userName);

// Shows the preview of the report of the model's person, as of the model's day, over `owner`.
void PreviewReport(QWidget* owner, const TResultsModel& model);

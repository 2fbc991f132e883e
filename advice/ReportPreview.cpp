/*
 * Hands the print preview a title, a proposed file name and a callback that paints the report on
 * the device given.
 */
#include "advice/ReportPreview.h"

#include "advice/HistoryFile.h"
#include "advice/Report.h"
#include "advice/ResultsModel.h"
#include "platform/vcl/Printing.h"

std::string ReportFileName(const std::string& userName, TDateTime day)
{
    const std::string name = FileNamePart(userName);
    // An empty name part drops its dash too: "Tavex — <day>.pdf".
    return "Tavex — " + (name.empty() ? std::string() : name + " — ") + FileNameDay(day) + ".pdf";
}

std::string ReportTitle(const std::string& userName)
{
    return "Отчёт — " + userName;
}

void PreviewReport(QWidget* owner, const TResultsModel& model)
{
    // The callback holds the model by reference, so the model must outlive its last call.
    PreviewPages(owner, ReportTitle(model.Person.Name), ReportFileName(model.Person.Name, model.Person.Today),
                 [&model](QPagedPaintDevice& device) { PaintReport(model, device); });
}

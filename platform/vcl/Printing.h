#pragma once
// Printed pages: written to a PDF file whole or not at all, and shown in a print preview from
// which the person prints them or saves them as PDF. The pages come from one painting function,
// so that the preview, the printer and the file show the same.

#include <functional>
#include <string>

class QDialog;
class QPagedPaintDevice;
class QWidget;

// Paints every page on the device: sets its page layout, begins a painter on it, starts each
// page after the first with newPage(), and ends the painter.
using TPaintPages = std::function<void(QPagedPaintDevice&)>;

// Writes the pages as an A4 PDF (the document's title `title`, its creator "Tavex") into a
// temporary file beside `path` and puts it in place of `path` only once every page is written.
// Returns "" then; otherwise, in plain Russian words a person reads, why the file was not
// written, with `path` as it was and no temporary file left behind. An exception from `paint`
// leaves the same and goes on to the caller.
std::string WritePdf(const std::string& path, const std::string& title, const TPaintPages& paint);

// The print preview of the pages, captioned `caption`, shown modally over `owner`. Its toolbar
// pages, zooms and prints (Qt's print dialog, which can also print to a PDF file; a box instead
// when the computer knows no printer), and offers "Сохранить PDF…": a save dialog proposing
// `pdfFileName` in the person's documents folder, then WritePdf, a failure told in a box.
void PreviewPages(QWidget* owner, const std::string& caption, const std::string& pdfFileName,
                  const TPaintPages& paint);

namespace vcl {

// Runs the modal show of the preview and of the print dialog it opens, and returns its result.
// Tests replace it to act inside them; the default is the dialog's exec().
extern std::function<int(QDialog&)> ExecPrintingDialog;

// Whether the computer knows a printer to print to. Tests replace it; the default asks the
// printing system.
extern std::function<bool()> PrinterAvailable;

} // namespace vcl

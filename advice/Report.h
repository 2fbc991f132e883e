#pragma once
// One person's report on A4 pages, for printing or keeping as a PDF: a header with the person,
// a radar of the latest scores with a table of the tests, the chart of scores over time, the
// advice and the week's plan of each test taken, the norms of the person's age and sex with
// their sources, and the words that this is a self-test. Every page carries its number; no block
// is cut at a page's edge.

class QPagedPaintDevice;
struct TResultsModel;

// Sets A4 on the device and paints the whole report onto it, page after page.
void PaintReport(const TResultsModel& model, QPagedPaintDevice& device);

/*
 * Gathers people's latest results into a TOverview and renders it as CSV text or as painted A4
 * pages. Reading sends three statements through one query in a fixed order: the people make the
 * rows with their empty cells, the latest results fill those cells, and the norms then give a
 * filled cell a pointer to its band. What ties the parts together is a test's place: the same
 * index finds it in Tests, in a row's Cells and, after three fixed columns, on paper. Painting
 * picks the orientation, measures the columns on the page so laid out, then draws page by page.
 */
#include "advice/Overview.h"

#include <QCollator>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <map>
#include <tuple>

#include "data/SQLQueryUnit.h"
#include "platform/rtl/SysUtils.h"

namespace {

// ---- Reading

// The latest row of every person and test: a person has one result a test and moment, so the
// latest moment names one row.
std::string LatestResultsOfEveryone(bool furtherTests)
{
    // The filter stands in the inner select alone, since the join on TestID then drops the other
    // tests' rows from the outer one as well. The Value column is asked for only together with the
    // further tests, so a reader must not fetch it without them.
    const std::string sitUpOnly = furtherTests ? "" : " WHERE TestID=1";
    return std::string("SELECT r.UserID AS UserID, r.TestID AS TestID, r.Result AS Result, ") +
           (furtherTests ? "r.Value AS Value, " : "") +
           "r.Dt AS Dt FROM TestResults AS r INNER JOIN (SELECT UserID, TestID, MAX(Dt) AS Latest FROM "
           "TestResults" + sitUpOnly + " GROUP BY UserID, TestID) AS m ON (r.UserID=m.UserID AND "
           "r.TestID=m.TestID AND r.Dt=m.Latest)";
}

// Every norm of the tests, whole.
std::string EveryNorm(const std::vector<const TAdvisedTest*>& tests)
{
    // One SELECT a test, joined by UNION ALL, with the test's id written in as a constant column:
    // it is by this TestID that ReadBands tells the rows of the different norm tables apart. For
    // ids 1 and 2 the text runs "SELECT 1 AS TestID, … UNION ALL SELECT 2 AS TestID, …".
    std::string sql;
    for (const TAdvisedTest* test : tests)
        sql += (sql.empty() ? "" : " UNION ALL ") + std::string("SELECT ") + IntToStr(test->Id) +
               " AS TestID, Age, Sex, Good, Bad FROM " + test->NormsTable;
    return sql;
}

// Without the further tests just those with no Entry are held. The pointers lead into what
// AdvisedTests() returns, so that list has to outlive every overview built on it; the order here
// becomes the order of the cells and of the columns.
std::vector<const TAdvisedTest*> HeldTests(bool furtherTests)
{
    std::vector<const TAdvisedTest*> tests;
    for (const TAdvisedTest& test : AdvisedTests())
        if (test.Entry == std::nullopt || furtherTests)
            tests.push_back(&test);
    return tests;
}

// The place of a test in `tests`; none for a test the overview does not hold.
std::optional<std::size_t> PlaceIn(const std::vector<const TAdvisedTest*>& tests, int testId)
{
    for (std::size_t place = 0; place < tests.size(); ++place)
        if (tests[place]->Id == testId)
            return place;
    return std::nullopt;
}

// The calendar year in local time, from which ages are counted.
int YearOf(TDateTime day)
{
    return LocalDateTime(day).date().year();
}

} // namespace

// Sorts pairs of key and row, then moves the rows back into their places, so pointers to elements
// of `rows` lead to other people afterwards. The id breaks ties upwards in both directions: two
// people of one name with ids 4 and 9 stay 4, 9 even when the names run from last to first.
void SortByName(std::vector<TOverviewRow>& rows, bool ascending)
{
    // The collator's keys made once a person rather than at each comparison.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    // Names that differ in case alone compare as equal and so fall to the order of their ids.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, TOverviewRow>> keyed;
    keyed.reserve(rows.size());
    // The key is made from the name before the row is moved: std::move here is just a cast, and
    // the row gives up its contents inside emplace_back, when the key already exists.
    for (TOverviewRow& row : rows)
        keyed.emplace_back(collator.sortKey(QString::fromStdString(row.Person.Name)), std::move(row));
    std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        return order != 0 ? (ascending ? order < 0 : order > 0) : a.second.Person.Id < b.second.Person.Id;
    });
    for (std::size_t n = 0; n < rows.size(); ++n)
        rows[n] = std::move(keyed[n].second);
}

namespace {

constexpr const char* kPeople = "SELECT id, Name, Age, Sex FROM users";

// Opens the statement; a failed one is closed as well, which gives a result set that was open
// before it back to its reader.
bool Opened(TSQLQuery& query, const std::string& statement)
{
    if (query.Select(statement))
        return true;
    query.CloseQuery();
    return false;
}

// Has to come before the other two readers, which find their people in the rows made here. The
// sort is done here too, before ReadLatestResults takes pointers to the rows.
bool ReadPeople(TSQLQuery& query, TOverview& overview)
{
    if (!Opened(query, kPeople))
        return false;
    const int year = YearOf(overview.Today);
    for (query.First(); !query.Eof(); query.Next()) {
        // The id goes through text into a long long, so that one too large for an int is kept
        // whole; std::stoll throws on text that is not a number.
        TPerson person{std::stoll(query.FieldAsString("id")), query.FieldAsString("Name"),
                       query.FieldAsInteger("Age"), query.FieldAsInteger("Sex"), overview.Today};
        // The difference of the calendar years, whatever the birthday: with Person.Year 1990 and a
        // day in 2006 the age is 16 from January on. ReadBands looks the norms up by this number.
        const int age = year - person.Year;
        // Every row gets an empty cell for each test at once, so later code may index Cells by a
        // test's place without checking the size.
        overview.Rows.push_back({std::move(person), age, std::vector<TOverviewCell>(overview.Tests.size())});
    }
    query.CloseQuery();
    SortByName(overview.Rows, true);
    return true;
}

bool ReadLatestResults(TSQLQuery& query, bool furtherTests, TOverview& overview)
{
    if (!Opened(query, LatestResultsOfEveryone(furtherTests)))
        return false;
    // The pointers hold good while Rows is neither resized nor sorted, and nothing in this
    // function does either.
    std::map<long long, TOverviewRow*> rowOf;
    for (TOverviewRow& row : overview.Rows)
        rowOf[row.Person.Id] = &row;
    for (query.First(); !query.Eof(); query.Next()) {
        const std::optional<std::size_t> place = PlaceIn(overview.Tests, query.FieldAsInteger("TestID"));
        const auto row = rowOf.find(std::stoll(query.FieldAsString("UserID")));
        // A test this version does not know, or a person removed since the people were read.
        if (!place || row == rowOf.end())
            continue;
        const TAdvisedTest& test = *overview.Tests[*place];
        // Value is read just for a test with an Entry. Such a test is in Tests only when the
        // further tests are held, which is also when the statement has a Value column; the two
        // conditions must change together.
        row->second->Cells[*place].Latest = TResultRecord{query.FieldAsDateTime("Dt"), test.Id,
                                                          query.FieldAsInteger("Result"),
                                                          test.Entry ? query.FieldAsFloat("Value") : 0.0};
    }
    query.CloseQuery();
    return true;
}

using TNormsKey = std::tuple<int, int, int>;  // test, age, sex

// Runs last, because a band is worked out from the result already in the cell. All the norms are
// put into a map first, so placing a cell costs one lookup and no further statement. Were a test,
// age and sex to come twice, the row read last would count.
bool ReadBands(TSQLQuery& query, TOverview& overview)
{
    if (!Opened(query, EveryNorm(overview.Tests)))
        return false;
    std::map<TNormsKey, TNorms> norms;
    for (query.First(); !query.Eof(); query.Next())
        norms[{query.FieldAsInteger("TestID"), query.FieldAsInteger("Age"), query.FieldAsInteger("Sex")}] =
            TNorms{query.FieldAsFloat("Good"), query.FieldAsFloat("Bad")};
    query.CloseQuery();
    for (TOverviewRow& row : overview.Rows)
        for (std::size_t place = 0; place < overview.Tests.size(); ++place) {
            TOverviewCell& cell = row.Cells[place];
            const TAdvisedTest& test = *overview.Tests[place];
            const auto found = norms.find({test.Id, row.Age, row.Person.Sex});
            // A person whose age or sex has no norms keeps a result without a band, and the cell
            // stays white.
            if (cell.Latest && found != norms.end())
                cell.Band = &BandAdvice(test, cell.Latest->Result, cell.Latest->Value, found->second.Good,
                                        found->second.Bad);
        }
    return true;
}

// ---- The CSV

constexpr const char* kCsvHeader = "Имя,Год рождения,Пол,Тест,Дата,Значение,Результат\r\n";

// The seven fields follow the order of kCsvHeader. A test without an Entry leaves the sixth empty
// instead of writing the 0.0 its record holds, so the columns still line up.
std::string CsvLine(const TOverviewRow& row, const TAdvisedTest& test, const TResultRecord& latest)
{
    return CsvField(row.Person.Name) + "," + IntToStr(row.Person.Year) + "," + SexText(row.Person.Sex) + "," +
           CsvField(test.Name) + "," + IsoDateTime(latest.Dt) + "," +
           (test.Entry ? CsvValue(*test.Entry, latest.Value) : std::string()) + "," + IntToStr(latest.Result) +
           "\r\n";
}

// ---- The pages

constexpr int kPeoplePerPage = 30;
// Both the choice of orientation and the page layout use this margin, so the width tested is the
// width the page will have.
constexpr double kMarginMm = 12;
// The space on either side of a cell's text. FixedColumnWidths adds it twice to each width and
// Inside takes it off twice; if the two differed, the longest texts would no longer fit.
constexpr double kPaddingMm = 1.2;
// A name's column is never narrower, so that a name stays readable.
constexpr double kNameLeastMm = 45;
constexpr double kBodyPoints = 8;
constexpr double kTitlePoints = 14;

const QColor kGrid(0xB0, 0xB0, 0xB0);
const QColor kHeaderFill(0xE6, 0xF0, 0xF0);

QFont PaperFont(double points, bool bold)
{
    // The program's sans-serif font, which the layer maps to the desktop's.
    QFont font(QStringLiteral("Arial"));
    // The size is in points, so its pixels depend on the device: metrics for this font have to be
    // made with the device that will be painted on, as is done throughout.
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The header of every column: Имя, Год рождения, Пол, then the tests.
QStringList ColumnHeadings(const TOverview& overview)
{
    QStringList headings{QStringLiteral("Имя"), QStringLiteral("Год рождения"), QStringLiteral("Пол")};
    for (const TAdvisedTest* test : overview.Tests)
        headings << Text(test->Name);
    return headings;
}

// Where each column starts and how wide it is, in device pixels.
struct TColumns {
    // Filled in step, one entry a column. Right() reads the last entry of both and so needs at
    // least one column.
    std::vector<double> Left;
    std::vector<double> Width;
    double Right() const { return Left.back() + Width.back(); }
};

struct TPaperLayout {
    QPageLayout::Orientation Orientation;
    double PixelsPerMm;
    // The widths the columns after the name need, and the name's least.
    std::vector<double> FixedWidths;
    double NameLeast;
};

// The widths of the columns after the name: each holds its longest cell and its heading on two
// lines at most.
std::vector<double> FixedColumnWidths(const TOverview& overview, const QFontMetricsF& body,
                                      const QFontMetricsF& bold, double padding)
{
    const QStringList headings = ColumnHeadings(overview);
    const auto headingWidth = [&bold](const QString& heading) {
        double widest = 0;
        // A single word cannot be broken, so the longest one sets the least width. With words of
        // 30 and 65 and a whole of 100 the column needs 65, not 50; three words of at most 45 in a
        // whole of 120 need 60.
        for (const QString& word : heading.split(' '))
            widest = std::max(widest, bold.horizontalAdvance(word));
        // Two lines hold a heading of two words; a longer one is shared evenly.
        return std::max(widest, bold.horizontalAdvance(heading) / 2);
    };
    std::vector<double> widths;
    const double year = std::max(headingWidth(headings[1]), body.horizontalAdvance(QStringLiteral("0000")));
    const double sex = std::max(headingWidth(headings[2]), body.horizontalAdvance(Text(SexText(0))));
    widths.push_back(year + 2 * padding);
    widths.push_back(sex + 2 * padding);
    // A sample of the longest text CellText is expected to give, measured once instead of over
    // every cell. If CellText changes its form, this sample must change with it.
    const double cell = body.horizontalAdvance(QStringLiteral("-100 % · ") + Text(DateToStr(overview.Today)));
    for (int n = 3; n < headings.size(); ++n)
        widths.push_back(std::max(cell, headingWidth(headings[n])) + 2 * padding);
    return widths;
}

// Portrait while the columns fit across it, landscape otherwise.
QPageLayout::Orientation OrientationFor(const TOverview& overview, QPagedPaintDevice& device)
{
    // Works from the device's resolution and not from its current width, because the page layout
    // is not set yet when this is asked. A4 upright is 210 mm wide; less two margins of 12 that
    // leaves 186, of which the name takes at least 45, so the other columns may need up to 141
    // before the page is turned.
    const double perMm = device.logicalDpiX() / 25.4;
    const QFontMetricsF body(PaperFont(kBodyPoints, false), &device);
    const QFontMetricsF bold(PaperFont(kBodyPoints, true), &device);
    const std::vector<double> widths = FixedColumnWidths(overview, body, bold, kPaddingMm * perMm);
    double needed = kNameLeastMm * perMm;
    for (const double width : widths)
        needed += width;
    const double portraitWidth = (QPageSize(QPageSize::A4).size(QPageSize::Millimeter).width() - 2 * kMarginMm) * perMm;
    return needed <= portraitWidth ? QPageLayout::Portrait : QPageLayout::Landscape;
}

// The name's column gets what the measured columns leave of `width`, and at least its own minimum.
// The name goes in first, since each following column starts at the Right() of the one before.
TColumns ColumnsAcross(const TOverview& overview, QPagedPaintDevice& device, double width)
{
    const double perMm = device.logicalDpiX() / 25.4;
    const QFontMetricsF body(PaperFont(kBodyPoints, false), &device);
    const QFontMetricsF bold(PaperFont(kBodyPoints, true), &device);
    const std::vector<double> fixed = FixedColumnWidths(overview, body, bold, kPaddingMm * perMm);
    double rest = width;
    for (const double column : fixed)
        rest -= column;
    TColumns columns;
    columns.Left.push_back(0);
    columns.Width.push_back(std::max(rest, kNameLeastMm * perMm));
    for (const double column : fixed) {
        // Left before Width: Right() has to be read while both lists end at the same column.
        columns.Left.push_back(columns.Right());
        columns.Width.push_back(column);
    }
    return columns;
}

// `text` in at most `lines` lines of `width`, broken between words, the last line elided.
QStringList FittedLines(const QString& text, const QFont& font, QPaintDevice* device, double width, int lines)
{
    const QFontMetricsF metrics(font, device);
    QString flat = text;
    // One character for one, so the positions the layout reports are still right for `flat`.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font, device);
    layout.beginLayout();
    QStringList fitted;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the next createLine, because it decides where this line
        // ends and the next begins.
        line.setLineWidth(width);
        if (fitted.size() + 1 == lines) {
            // The last line allowed takes all the remaining text, not just its own part, so the
            // ellipsis shows that something was cut; a rest that fits is left as it is. With
            // `lines` of 1 this happens to the whole text at once.
            fitted << metrics.elidedText(flat.mid(line.textStart()), Qt::ElideRight, width);
            break;
        }
        fitted << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return fitted;
}

class OverviewPages {
public:
    // Keeps references to the overview and the device, so both must outlive the object. The pages
    // are counted by rounding up: 30 people give (30 + 29) / 30 = 1 page, 31 give 2, and nobody
    // gives 0, raised to 1 so that the page saying so is still painted.
    OverviewPages(const TOverview& overview, QPagedPaintDevice& device)
        : overview_(overview), device_(device), perMm_(device.logicalDpiX() / 25.4),
          body_(PaperFont(kBodyPoints, false)), bold_(PaperFont(kBodyPoints, true)),
          pages_(std::max<int>(1, (static_cast<int>(overview.Rows.size()) + kPeoplePerPage - 1) / kPeoplePerPage))
    {
    }

    // Measures everything first, then paints. The device must already have its page layout, since
    // the area is taken from its width and height here.
    void Paint()
    {
        QPainter painter(&device_);
        const QRectF area(0, 0, device_.width(), device_.height());
        columns_ = ColumnsAcross(overview_, device_, area.width());
        const double lineHeight = QFontMetricsF(body_, &device_).height();
        titleHeight_ = QFontMetricsF(PaperFont(kTitlePoints, true), &device_).height() + 3 * perMm_;
        headerHeight_ = 2 * lineHeight + 2 * kPaddingMm * perMm_;
        footerHeight_ = lineHeight + 3 * perMm_;
        // A row is as high as two lines of a name need, or lower when thirty such rows would not
        // fit between header and footer; the smaller value keeps a full page within its height.
        rowHeight_ = std::min((area.height() - titleHeight_ - headerHeight_ - footerHeight_) / kPeoplePerPage,
                              2 * lineHeight + 2 * kPaddingMm * perMm_);
        // Two lines are accepted with half the usual padding. With text lines of 3.5 mm that takes
        // 8.2 mm: a row of 8.3 mm shows a name on two lines, one of 5.4 mm on a single elided
        // line.
        nameLines_ = rowHeight_ >= 2 * lineHeight + kPaddingMm * perMm_ ? 2 : 1;
        for (int page = 0; page < pages_; ++page) {
            // A new page is asked for before each page but the first, so none is left blank at the
            // end.
            if (page > 0)
                device_.newPage();
            PaintPage(painter, area, page);
        }
    }

private:
    void PaintPage(QPainter& painter, const QRectF& area, int page)
    {
        PaintTitle(painter, area);
        double top = titleHeight_;
        PaintHeader(painter, top);
        top += headerHeight_;
        // For 31 people the second page starts at row 30 and ends at min(31, 60) = 31. With nobody
        // both ends are 0 and the loop below does nothing.
        const std::size_t first = static_cast<std::size_t>(page) * kPeoplePerPage;
        const std::size_t end = std::min(overview_.Rows.size(), first + kPeoplePerPage);
        if (overview_.Rows.empty()) {
            painter.setFont(body_);
            painter.drawText(QRectF(0, top, area.width(), rowHeight_ * 2), Qt::AlignCenter, Text(kNobodyYet));
        }
        for (std::size_t n = first; n < end; ++n, top += rowHeight_)
            PaintRow(painter, overview_.Rows[n], top);
        painter.setFont(body_);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, area.height() - footerHeight_, area.width(), footerHeight_),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Страница %1 из %2").arg(page + 1).arg(pages_));
    }

    void PaintTitle(QPainter& painter, const QRectF& area)
    {
        painter.setPen(Qt::black);
        painter.setFont(PaperFont(kTitlePoints, true));
        painter.drawText(QRectF(0, 0, area.width(), titleHeight_), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("Все результаты"));
        painter.setFont(body_);
        // Drawn in the same rectangle as the title, but against the right edge and in the smaller
        // font.
        painter.drawText(QRectF(0, 0, area.width(), titleHeight_), Qt::AlignRight | Qt::AlignTop,
                         QStringLiteral("на ") + Text(DateToStr(overview_.Today)));
    }

    QRectF Cell(std::size_t column, double top, double height) const
    {
        return {columns_.Left[column], top, columns_.Width[column], height};
    }

    QRectF Inside(const QRectF& cell) const
    {
        const double padding = kPaddingMm * perMm_;
        return cell.adjusted(padding, 0, -padding, 0);
    }

    // Leaves the painter with a black pen and no brush, so the callers can write their text
    // straight after. The pen of width 0 is one pixel wide at any resolution.
    void PaintFrame(QPainter& painter, const QRectF& cell, const QColor& fill)
    {
        painter.setPen(QPen(kGrid, 0));
        painter.setBrush(fill);
        painter.drawRect(cell);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::black);
    }

    void PaintHeader(QPainter& painter, double top)
    {
        const QStringList headings = ColumnHeadings(overview_);
        painter.setFont(bold_);
        // The columns and the headings are both three fixed ones followed by the tests in order,
        // so one index serves both.
        for (std::size_t column = 0; column < columns_.Width.size(); ++column) {
            const QRectF cell = Cell(column, top, headerHeight_);
            PaintFrame(painter, cell, kHeaderFill);
            painter.drawText(Inside(cell), Qt::AlignCenter | Qt::TextWordWrap, headings[static_cast<int>(column)]);
        }
    }

    void PaintRow(QPainter& painter, const TOverviewRow& row, double top)
    {
        painter.setFont(body_);
        const QRectF name = Cell(0, top, rowHeight_);
        PaintFrame(painter, name, Qt::white);
        const QStringList lines =
            FittedLines(Text(row.Person.Name), body_, &device_, Inside(name).width(), nameLines_);
        // Drawn without word wrap: the line breaks are those FittedLines chose, and the painter
        // adds none of its own.
        painter.drawText(Inside(name), Qt::AlignLeft | Qt::AlignVCenter, lines.join(QLatin1Char('\n')));
        const QString plain[] = {QString::number(row.Person.Year), Text(SexText(row.Person.Sex))};
        for (std::size_t column = 1; column <= 2; ++column) {
            const QRectF cell = Cell(column, top, rowHeight_);
            PaintFrame(painter, cell, Qt::white);
            painter.drawText(Inside(cell), Qt::AlignCenter, plain[column - 1]);
        }
        // The first three columns are done, so the test at place 0 goes into column 3.
        for (std::size_t place = 0; place < overview_.Tests.size(); ++place) {
            const QRectF cell = Cell(3 + place, top, rowHeight_);
            PaintFrame(painter, cell, BandColour(*overview_.Tests[place], row.Cells[place]));
            painter.drawText(Inside(cell), Qt::AlignCenter, Text(CellText(row.Cells[place])));
        }
    }

    const TOverview& overview_;
    QPagedPaintDevice& device_;
    double perMm_;
    QFont body_;
    QFont bold_;
    int pages_;
    // From here on the values are set by Paint and mean nothing before it.
    TColumns columns_;
    double titleHeight_ = 0;
    double headerHeight_ = 0;
    double footerHeight_ = 0;
    double rowHeight_ = 0;
    int nameLines_ = 1;
};

} // namespace

// The || stops at the first reader that fails, so no later statement is sent over the failed one,
// and a half-filled overview is not handed out.
std::optional<TOverview> ReadOverview(TSQLQuery& query, bool furtherTests, TDateTime today)
{
    TOverview overview{today, HeldTests(furtherTests), {}};
    if (!ReadPeople(query, overview) || !ReadLatestResults(query, furtherTests, overview) ||
        !ReadBands(query, overview))
        return std::nullopt;
    return overview;
}

// Built by the same functions the readers use, so the list cannot drift from what is really sent.
std::vector<std::string> OverviewStatements(bool furtherTests)
{
    return {kPeople, LatestResultsOfEveryone(furtherTests), EveryNorm(HeldTests(furtherTests))};
}

// Band must point into the Bands of this same test, because its place is found by subtracting
// addresses. The second of five bands lies at 1 / 4 = 0.25, halfway between red and yellow.
QColor BandColour(const TAdvisedTest& test, const TOverviewCell& cell)
{
    if (cell.Band == nullptr)
        return Qt::white;
    const std::vector<TBandAdvice>& bands = test.Advice->Bands;
    return BandScaleColour(static_cast<double>(cell.Band - bands.data()) / static_cast<double>(bands.size() - 1));
}

QColor BandScaleColour(double place)
{
    static const QColor red(0xF6, 0xC6, 0xC2);
    static const QColor yellow(0xFB, 0xEE, 0xB0);
    static const QColor green(0xC4, 0xE8, 0xC0);
    const auto mix = [](const QColor& from, const QColor& to, double share) {
        return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                                static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                                static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
    };
    // Each half of the scale is stretched to a full share from 0 to 1, and the halves meet at 0.5
    // in plain yellow. A place of 0.25 mixes red and yellow equally, so the green channel, 198 and
    // 238 at the ends, becomes 218; 0.75 lies midway between yellow and green.
    return place < 0.5 ? mix(red, yellow, place * 2) : mix(yellow, green, place * 2 - 1);
}

// Used on screen and on paper, and both measure their columns by a sample of this form.
std::string CellText(const TOverviewCell& cell)
{
    if (!cell.Latest)
        return "—";
    return IntToStr(cell.Latest->Result) + " % · " + DateToStr(cell.Latest->Dt);
}

std::string SexText(int sex)
{
    return sex != 0 ? "мужской" : "женский";
}

// Lines follow the order the rows have at the moment, so a table sorted otherwise is saved in that
// order. With no results the header stands alone.
std::string OverviewCsv(const TOverview& overview)
{
    std::string csv = kCsvHeader;
    for (const TOverviewRow& row : overview.Rows)
        for (std::size_t place = 0; place < overview.Tests.size(); ++place)
            if (const std::optional<TResultRecord>& latest = row.Cells[place].Latest)
                csv += CsvLine(row, *overview.Tests[place], *latest);
    return csv;
}

// The extension comes without its dot. The date is written year first, so files sorted by name are
// also in order of their days.
std::string OverviewFileName(TDateTime day, const std::string& extension)
{
    return "Tavex — все результаты — " + LocalDateTime(day).toString(QStringLiteral("yyyy-MM-dd")).toStdString() +
           "." + extension;
}

void PaintOverview(const TOverview& overview, QPagedPaintDevice& device)
{
    // The orientation is worked out and the layout set before a painter opens on the device: the
    // first page has to have its final size when OverviewPages measures it.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), OrientationFor(overview, device),
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    OverviewPages(overview, device).Paint();
}

#include "advice/Report.h"

#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "advice/AdviceText.h"
#include "advice/ResultsChart.h"
#include "advice/ResultsModel.h"
#include "app/Looks.h"
#include "app/Pictures.h"
#include "battery/Measure.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The report is laid out in points, 1/72 of an inch, whatever the device's resolution; its fonts
// are sized in points too (as pixels of the scaled painter).
constexpr double kPointsPerInch = 72;
constexpr double kMarginMillimetres = 15;

constexpr double kBodyPoints = 10;
constexpr double kBlockGap = 12;
// The page number's line at the foot of every page, apart from the blocks.
constexpr double kFooterHeight = 22;

constexpr double kLogoSize = 60;
constexpr double kRadarHeight = 200;
// The radar's rings from its middle out; a score beyond either end is drawn at that end.
constexpr double kRadarLowest = -50;
constexpr double kRadarHighest = 150;
constexpr int kRadarRings[] = {0, 50, 100};

// The chart is laid out at the window's size, where its axes' labels have their room, and drawn
// scaled to the page's width.
constexpr double kChartWidth = 708;
constexpr double kChartHeight = 320;

const QColor kGreyText(0x70, 0x70, 0x70);
const QColor kRingColour(0xB0, 0xB0, 0xB0);
// The profile's outline and fill: no test's colour, so that each test's point stands out.
const QColor kProfileColour(0x60, 0x7D, 0x8B);

QFont ReportFont(double points, bool bold = false)
{
    QFont font(QString::fromStdString(DefaultFont().Name.value_or("Sans")));
    font.setPixelSize(static_cast<int>(std::round(points)));
    font.setBold(bold);
    return font;
}

QString Html(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

std::string HeadingHtml(const std::string& text)
{
    return "<p style=\"color:#008080; font-weight:bold; font-size:14px; margin-top:0px\">" + text + "</p>";
}

// ---- Text laid out to the page's width

// `anywhere`: a word too long for a line is wrapped inside it rather than running off the page.
std::shared_ptr<QTextDocument> Document(const std::string& html, double width, bool anywhere = false)
{
    auto document = std::make_shared<QTextDocument>();
    document->setDefaultFont(ReportFont(kBodyPoints));
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    document->setDocumentMargin(0);
    document->setHtml(QString::fromStdString(html));
    document->setTextWidth(width);
    return document;
}

// Calls `visit` with every line of the document, where its block's layout stands and the line's
// top in the document.
void ForEachLine(QTextDocument& document,
                 const std::function<void(const QTextLine&, QPointF position, double top)>& visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        for (int n = 0; n < lines->lineCount(); ++n) {
            const QTextLine line = lines->lineAt(n);
            visit(line, lines->position(), lines->position().y() + line.y());
        }
    }
}

// Where the document's lines end, from the top: the places a block too tall for a page can be
// cut without cutting a line.
std::vector<double> LineEnds(QTextDocument& document)
{
    std::vector<double> ends;
    ForEachLine(document, [&ends](const QTextLine& line, QPointF, double top) { ends.push_back(top + line.height()); });
    std::sort(ends.begin(), ends.end());
    return ends;
}

// ---- Blocks

// A part of the report that stays on one page: its height at the page's width, and how it
// paints itself, or the part of it that a page shows, with its top left at the painter's origin.
struct TBlock {
    double Height;
    std::function<void(QPainter&, const QRectF& part)> Paint;
    // Where it may be cut when it is taller than a page; none: anywhere.
    std::vector<double> LineEnds;
};

// Draws the document, or only its lines inside `part` when that is less than the whole: a line
// merely clipped away would still be in a PDF's text, on both pages of a block cut in two (and
// the document's own drawing within a clip draws the line above it too).
void DrawLines(QTextDocument& document, QPainter& painter, const QRectF& part)
{
    if (part.top() <= 0 && part.bottom() >= document.size().height()) {
        document.drawContents(&painter);
        return;
    }
    painter.setPen(Qt::black);
    ForEachLine(document, [&](const QTextLine& line, QPointF position, double top) {
        if (top >= part.top() && top + line.height() <= part.bottom())
            line.draw(&painter, position);
    });
}

TBlock TextBlock(const std::string& html, double width)
{
    std::shared_ptr<QTextDocument> document = Document(html, width);
    return {document->size().height(),
            [document](QPainter& painter, const QRectF& part) { DrawLines(*document, painter, part); },
            LineEnds(*document)};
}

// ---- The header

std::string SexText(int sex)
{
    return sex != 0 ? "мужской" : "женский";
}

std::string PersonHtml(const TResultsModel& model)
{
    const TPerson& person = model.Person;
    return "<p style=\"color:#660066; font-weight:bold; font-size:13px; margin-top:0px\">Отчёт о самопроверке "
           "физической формы</p>"
           "<p style=\"font-weight:bold; font-size:18px\">" +
           Html(person.Name).toStdString() + "</p><p>Год рождения: " + IntToStr(person.Year) + " (" + AgeOf(model) +
           ")<br>Пол: " + SexText(person.Sex) +
           "<br>Дата отчёта: " + DateToStr(person.Today) + "</p>";
}

TBlock HeaderBlock(const TResultsModel& model, double width)
{
    constexpr double kGap = 14;
    std::shared_ptr<QTextDocument> text = Document(PersonHtml(model), width - kLogoSize - kGap, true);
    auto logo = std::make_shared<QSvgRenderer>(QString::fromStdString(PicturePath("tavex.svg")));
    if (!logo->isValid())
        qWarning("Эмблема программы не найдена в установке, отчёт сделан без неё. Установите программу заново.");
    return {std::max(kLogoSize, text->size().height()),
            [text, logo](QPainter& painter, const QRectF& part) {
                if (logo->isValid())
                    logo->render(&painter, QRectF(0, 0, kLogoSize, kLogoSize));
                painter.save();
                painter.translate(kLogoSize + kGap, 0);
                DrawLines(*text, painter, part);
                painter.restore();
            },
            LineEnds(*text)};
}

// ---- The radar of the latest scores

double RadarRadius(double score, double outer)
{
    const double kept = std::clamp(score, kRadarLowest, kRadarHighest);
    return outer * (kept - kRadarLowest) / (kRadarHighest - kRadarLowest);
}

QPointF Spoke(QPointF middle, double angle, double radius)
{
    return middle + QPointF(std::cos(angle), std::sin(angle)) * radius;
}

// The angle of the n-th of `count` spokes, the first pointing up, the others clockwise.
double SpokeAngle(std::size_t n, std::size_t count)
{
    return -std::numbers::pi / 2 + 2 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(count);
}

// A label beside the end of a spoke, on the side away from the middle.
void LabelAtSpoke(QPainter& painter, QPointF at, double angle, const QString& text, const QFont& font,
                  const QColor& colour)
{
    constexpr double kWidth = 120;
    constexpr double kHeight = 30;
    const double across = std::cos(angle);
    const double down = std::sin(angle);
    const Qt::Alignment horizontal = across > 0.3 ? Qt::AlignLeft : across < -0.3 ? Qt::AlignRight : Qt::AlignHCenter;
    const Qt::Alignment vertical = down > 0.3 ? Qt::AlignTop : down < -0.3 ? Qt::AlignBottom : Qt::AlignVCenter;
    const double left = horizontal == Qt::AlignLeft ? at.x() : horizontal == Qt::AlignRight ? at.x() - kWidth
                                                                                            : at.x() - kWidth / 2;
    const double top = vertical == Qt::AlignTop ? at.y() : vertical == Qt::AlignBottom ? at.y() - kHeight
                                                                                       : at.y() - kHeight / 2;
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRectF(left, top, kWidth, kHeight), static_cast<int>(horizontal | vertical), text);
}

void PaintRings(QPainter& painter, QPointF middle, double outer, std::size_t spokes)
{
    painter.setPen(QPen(kRingColour, 0.8));
    painter.setBrush(Qt::NoBrush);
    for (int ring : kRadarRings) {
        const double radius = RadarRadius(ring, outer);
        QPolygonF polygon;
        for (std::size_t n = 0; n < spokes; ++n)
            polygon << Spoke(middle, SpokeAngle(n, spokes), radius);
        if (spokes >= 3)
            painter.drawPolygon(polygon);
        else
            painter.drawEllipse(middle, radius, radius);
    }
    for (std::size_t n = 0; n < spokes; ++n)
        painter.drawLine(middle, Spoke(middle, SpokeAngle(n, spokes), outer));
    // The rings' scores beside the first spoke, upwards.
    painter.setFont(ReportFont(7));
    painter.setPen(kGreyText);
    for (int ring : kRadarRings) {
        const QPointF at = Spoke(middle, SpokeAngle(0, spokes), RadarRadius(ring, outer));
        painter.drawText(QRectF(at.x() + 6, at.y() - 10, 40, 10), Qt::AlignLeft | Qt::AlignBottom,
                         QString::number(ring) + QStringLiteral(" %"));
    }
}

void PaintRadar(QPainter& painter, const TResultsModel& model, double width)
{
    const std::vector<const TTestResults*> tests = model.HeldTests();
    const std::size_t spokes = tests.size();
    const QPointF middle(width / 2, kRadarHeight / 2);
    const double outer = kRadarHeight / 2 - 36;
    painter.setRenderHint(QPainter::Antialiasing);
    PaintRings(painter, middle, outer, spokes);

    QPolygonF profile;
    for (std::size_t n = 0; n < spokes; ++n)
        if (const TResultRecord* latest = tests[n]->Latest())
            profile << Spoke(middle, SpokeAngle(n, spokes), RadarRadius(latest->Result, outer));
    QColor fill = kProfileColour;
    fill.setAlpha(50);
    painter.setPen(QPen(kProfileColour, 1.2));
    painter.setBrush(fill);
    if (profile.size() >= 3)
        painter.drawPolygon(profile);
    else if (profile.size() == 2)
        painter.drawPolyline(profile);

    for (std::size_t n = 0; n < spokes; ++n) {
        const TTestResults& test = *tests[n];
        const double angle = SpokeAngle(n, spokes);
        QString name = QString::fromStdString(test.Test->Name);
        const TResultRecord* latest = test.Latest();
        if (latest == nullptr)
            name += QStringLiteral("\nне пройден");
        LabelAtSpoke(painter, Spoke(middle, angle, outer + 6), angle, name, ReportFont(8, latest != nullptr),
                     latest ? QColor(0x33, 0x33, 0x33) : kGreyText);
        if (latest == nullptr)
            continue;
        const QColor colour(test.Test->Advice->Colour);
        const QPointF point = Spoke(middle, angle, RadarRadius(latest->Result, outer));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(point, 3.5, 3.5);
        if (latest->Result < kRadarLowest || latest->Result > kRadarHighest)
            LabelAtSpoke(painter, point + QPointF(0, 4), std::numbers::pi / 2, QString::number(latest->Result) + " %",
                         ReportFont(7, true), colour);
    }
}

// ---- The table of the latest results

std::string ValueText(const TTestResults& test)
{
    const TResultRecord* latest = test.Latest();
    if (latest == nullptr || !test.Test->Entry)
        return "—";
    return MeasurementText(*test.Test->Entry, latest->Value);
}

std::string BandText(const TTestResults& test)
{
    if (test.Latest() == nullptr)
        return "—";
    const TBandAdvice* band = test.Band();
    return band ? band->Heading : "норм для возраста нет";
}

std::string ChangeText(const TTestResults& test)
{
    const std::optional<int> change = test.Change();
    if (!change)
        return "—";
    if (*change > 0)
        return "▲ +" + IntToStr(*change);
    if (*change < 0)
        return "▼ −" + IntToStr(-*change);
    return "=";
}

// Kept on one line: a test's name in the table.
std::string NoBreak(std::string text)
{
    for (auto at = text.find(' '); at != std::string::npos; at = text.find(' ', at))
        text.replace(at, 1, "&nbsp;");
    return text;
}

std::string Cell(const std::string& text, const std::string& align = "left")
{
    return "<td align=\"" + align + "\">" + text + "</td>";
}

std::string TableHtml(const TResultsModel& model)
{
    std::string html = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">"
                       "<tr style=\"background-color:#E0F2F1; font-weight:bold\">" +
                       Cell("Тест") + Cell("Результат") + Cell("Оценка", "right") + Cell("Уровень") +
                       Cell("Дата") + Cell("Изменение") + Cell("Всего", "right") + "</tr>";
    for (const TTestResults* test : model.HeldTests()) {
        const TResultRecord* latest = test->Latest();
        html += "<tr>" + Cell("<b>" + NoBreak(test->Test->Name) + "</b>") + Cell(ValueText(*test)) +
                Cell(latest ? IntToStr(latest->Result) + "&nbsp;%" : "—", "right") + Cell(BandText(*test)) +
                Cell(latest ? DateToStr(latest->Dt) : "—") + Cell(ChangeText(*test)) +
                Cell(IntToStr(static_cast<long long>(test->History.size())), "right") + "</tr>";
    }
    return html + "</table>";
}

TBlock ProfileBlock(const TResultsModel& model, double width)
{
    std::shared_ptr<QTextDocument> heading = Document(HeadingHtml("Последние результаты"), width);
    std::shared_ptr<QTextDocument> table = Document(TableHtml(model), width);
    const double radarTop = heading->size().height();
    const double tableTop = radarTop + kRadarHeight + 6;
    return {tableTop + table->size().height(), [=, &model](QPainter& painter, const QRectF&) {
                heading->drawContents(&painter);
                painter.save();
                painter.translate(0, radarTop);
                PaintRadar(painter, model, width);
                painter.restore();
                painter.save();
                painter.translate(0, tableTop);
                table->drawContents(&painter);
                painter.restore();
            },
            {}};
}

// ---- The chart of scores over time

TBlock ChartBlock(const TResultsModel& model, double width, double devicePixelsPerPoint)
{
    if (model.Results.empty())
        return TextBlock(HeadingHtml("Результаты по времени") +
                             "<p>Результатов пока нет. Пройдите любой из тестов — и здесь появится график.</p>",
                         width);
    auto scene = std::make_shared<QGraphicsScene>();
    auto* chart = new TResultsChart(ReportFont(kBodyPoints));
    scene->addItem(chart);
    chart->resize(kChartWidth, kChartHeight);
    const double scale = width / kChartWidth;
    chart->SetDevicePixelsPerUnit(devicePixelsPerPoint * scale);
    chart->ShowResults(model);
    // Lays the legend out now, without the tests that have no line, and then the plot, which
    // fits the lines to its width: a scene that is only rendered gets no later layout pass.
    chart->legend()->layout()->activate();
    chart->layout()->activate();
    const double height = kChartHeight * scale;
    return {height, [scene, width, height](QPainter& painter, const QRectF&) {
                scene->render(&painter, QRectF(0, 0, width, height), QRectF(0, 0, kChartWidth, kChartHeight));
            },
            {}};
}

// ---- The advice, the norms and their sources

std::vector<TBlock> AdviceBlocks(const TResultsModel& model, double width)
{
    std::vector<std::string> parts = AdviceParts(model);
    // The heading stays with the first advice below it.
    if (!parts.empty())
        parts.front() = HeadingHtml("Советы и план на неделю") + parts.front();
    std::vector<TBlock> blocks;
    for (const std::string& part : parts)
        blocks.push_back(TextBlock(part, width));
    return blocks;
}

TBlock NormsBlock(const TResultsModel& model, double width)
{
    std::string html = HeadingHtml("Ваши нормы") + "<p>" + PersonOf(model) +
                       " 0 % — нижняя граница нормы, 100 % — отличный результат.</p>"
                       "<table cellspacing=\"0\" cellpadding=\"2\">";
    for (const TTestResults* test : model.HeldTests())
        html += "<tr>" + Cell(test->Test->Advice->NormsHeading) + Cell("&nbsp;&nbsp;" + NormsOf(*test)) + "</tr>";
    return TextBlock(html + "</table>", width);
}

TBlock SourcesBlock(const TResultsModel& model, double width)
{
    std::string html = HeadingHtml("Откуда взяты нормы");
    for (const TTestResults* test : model.HeldTests())
        html += "<p><b>" + test->Test->Name + ".</b> " + Html(test->Test->Advice->NormsSource).toStdString() + "</p>";
    return TextBlock(html, width);
}

TBlock SelfTestBlock(double width)
{
    return TextBlock("<p style=\"color:#707070\"><b>Это результаты самопроверки, а не медицинское заключение.</b> "
                     "Оценки лишь сравнивают ваши результаты с нормами для вашего возраста и пола. Если во время "
                     "тестов или занятий вам стало плохо или что-то беспокоит в самочувствии, обратитесь к "
                     "врачу.</p>",
                     width);
}

std::vector<TBlock> ReportBlocks(const TResultsModel& model, double width, double devicePixelsPerPoint)
{
    std::vector<TBlock> blocks = {HeaderBlock(model, width), ProfileBlock(model, width),
                                  ChartBlock(model, width, devicePixelsPerPoint)};
    for (TBlock& block : AdviceBlocks(model, width))
        blocks.push_back(std::move(block));
    blocks.push_back(NormsBlock(model, width));
    blocks.push_back(SourcesBlock(model, width));
    blocks.push_back(SelfTestBlock(width));
    return blocks;
}

// ---- Pages

// A block's part on a page: from `From` to `To` of its height, with its top at `Top`.
struct TPiece {
    const TBlock* Block;
    double From;
    double To;
    double Top;
};

using TPages = std::vector<std::vector<TPiece>>;

// Where a block too tall for the room left ends its part: at the last line that fits, or, with
// no line that does, at the room's end.
double CutAt(const TBlock& block, double from, double room)
{
    double cut = from + room;
    const auto fits = std::upper_bound(block.LineEnds.begin(), block.LineEnds.end(), cut);
    if (fits != block.LineEnds.begin() && *std::prev(fits) > from)
        cut = *std::prev(fits);
    return cut;
}

// Every block on the first page where it fits whole; one taller than a page goes on pages of its
// own, cut between its lines.
TPages LaidOut(const std::vector<TBlock>& blocks, double pageHeight)
{
    TPages pages(1);
    double top = 0;
    for (const TBlock& block : blocks) {
        if (top > 0 && top + block.Height > pageHeight) {
            pages.emplace_back();
            top = 0;
        }
        for (double from = 0; from < block.Height;) {
            const double to = top + (block.Height - from) <= pageHeight ? block.Height
                                                                        : CutAt(block, from, pageHeight - top);
            pages.back().push_back({&block, from, to, top});
            top += to - from;
            from = to;
            if (from < block.Height) {
                pages.emplace_back();
                top = 0;
            }
        }
        top += kBlockGap;
    }
    return pages;
}

void PaintPiece(QPainter& painter, const TPiece& piece, double width)
{
    painter.save();
    painter.translate(0, piece.Top - piece.From);
    if (piece.From > 0 || piece.To < piece.Block->Height)
        painter.setClipRect(QRectF(0, piece.From, width, piece.To - piece.From));
    piece.Block->Paint(painter, QRectF(0, piece.From, width, piece.To - piece.From));
    painter.restore();
}

void PaintPageNumber(QPainter& painter, std::size_t page, std::size_t pages, double width, double height)
{
    painter.setFont(ReportFont(8));
    painter.setPen(kGreyText);
    painter.drawText(QRectF(0, height - kFooterHeight + 8, width, kFooterHeight - 8), Qt::AlignHCenter | Qt::AlignBottom,
                     QString::fromStdString("Страница " + IntToStr(static_cast<long long>(page)) + " из " +
                                            IntToStr(static_cast<long long>(pages))));
}

} // namespace

void PaintReport(const TResultsModel& model, QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                          QPageLayout::Millimeter);
    QPainter painter(&device);
    // A file that cannot be opened for writing: its writer tells why.
    if (!painter.isActive())
        return;
    const double devicePixelsPerPoint = device.logicalDpiX() / kPointsPerInch;
    painter.scale(devicePixelsPerPoint, device.logicalDpiY() / kPointsPerInch);
    const double width = device.width() / devicePixelsPerPoint;
    const double height = device.height() / (device.logicalDpiY() / kPointsPerInch);

    const std::vector<TBlock> blocks = ReportBlocks(model, width, devicePixelsPerPoint);
    const TPages pages = LaidOut(blocks, height - kFooterHeight);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        if (page > 0)
            device.newPage();
        for (const TPiece& piece : pages[page])
            PaintPiece(painter, piece, width);
        PaintPageNumber(painter, page + 1, pages.size(), width, height);
    }
}

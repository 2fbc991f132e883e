#include "advice/ResultsChart.h"

#include <QGraphicsItem>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

const QColor kTitleColour(0x66, 0x00, 0x66);
const QColor kZeroColour(0xD9, 0x48, 0x0F);
const QColor kFullColour(0x1A, 0x9C, 0x91);

// Each score can be read at its point while there are few enough not to crowd each other: on a
// line of its own, at most this many.
constexpr qsizetype kLabelledPoints = 12;

// A point's marker is about three times as wide as the line. A line draws them while they fit
// side by side across the plot, and is then given every point; a longer one is drawn without
// them, through the points that decide its look (see PointsToDraw).
constexpr int kMarkerPixels = 6;

// Six dates fit side by side under the plot.
constexpr int kMostDaySteps = 5;

void SetLine(QLineSeries* line, double from, double to, double score)
{
    line->replace(QList<QPointF>{QPointF(from, score), QPointF(to, score)});
}

QPen DashedPen(const QColor& colour)
{
    QPen pen(colour);
    pen.setWidth(2);
    pen.setStyle(Qt::DashLine);
    return pen;
}

QFont PixelFont(const QFont& base, int pixels, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// The lines given only the points that decide their look (see PointsToDraw), drawn over the plot
// in their series' place, each segment a stroke of the series' pen as the series draws it. A long
// history's line is mostly strokes within a pixel column and many pixels high, which Qt's
// antialiased pens draw slowly: such a stroke is filled as the box its pen covers, near enough
// pixel for pixel.
class TResultsChart::ThinnedLines final : public QGraphicsItem {
public:
    struct Line {
        QPen pen;
        QList<QPointF> points;  // in the chart's own coordinates
    };

    explicit ThinnedLines(QGraphicsItem* chart) : QGraphicsItem(chart)
    {
        setZValue(kOverSeries);
    }

    void Show(std::vector<Line> lines, const QRectF& plot, double devicePixelsPerUnit)
    {
        prepareGeometryChange();
        lines_ = std::move(lines);
        plot_ = plot;
        devicePixelsPerUnit_ = devicePixelsPerUnit;
        update();
    }

    QRectF boundingRect() const override { return plot_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->save();
        painter->setClipRect(plot_);
        for (const Line& line : lines_)
            Draw(*painter, line);
        painter->restore();
    }

private:
    // Where Qt Charts draws its line series: over the grid and the axes, under the legend.
    static constexpr double kOverSeries = 4.5;
    // How far apart, in device pixels, the strokes of one pixel column may lie: within it, and
    // the column's first stroke coming in from the one before.
    static constexpr double kColumnSpread = 1.5;

    // A stroke less than a pixel across and several pixels high. Shorter ones are left to the pen,
    // so that a line of small steps stays smooth.
    bool IsTallWithinAColumn(const QPointF& stroke) const
    {
        return std::abs(stroke.x()) * devicePixelsPerUnit_ < 1 && std::abs(stroke.y()) * devicePixelsPerUnit_ >= 4;
    }

    // Adds `box` to `boxes`, or widens the last of them to take it in where both lie within about
    // a pixel column: the strokes of a column go up and down over each other, and each row of
    // pixels of a box costs about as much as a whole narrow box.
    void AddBox(QList<QRectF>& boxes, const QRectF& box, double penWidth) const
    {
        if (!boxes.isEmpty()) {
            const QRectF both = boxes.back() | box;
            if ((both.width() - penWidth) * devicePixelsPerUnit_ <= kColumnSpread) {
                boxes.back() = both;
                return;
            }
        }
        boxes.append(box);
    }

    void Draw(QPainter& painter, const Line& line) const
    {
        const double half = line.pen.widthF() / 2;
        QList<QRectF> boxes;
        QList<QLineF> strokes;
        for (qsizetype i = 1; i < line.points.size(); ++i) {
            const QPointF& from = line.points[i - 1];
            const QPointF& to = line.points[i];
            if (IsTallWithinAColumn(to - from))
                AddBox(boxes, QRectF(from, to).normalized().adjusted(-half, -half, half, half), 2 * half);
            else
                strokes.append(QLineF(from, to));
        }
        // A box filled in plain colour takes the raster engine's quickest way.
        const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const QRectF& box : boxes)
            painter.fillRect(box, line.pen.color());
        painter.setRenderHint(QPainter::Antialiasing, antialiased);
        painter.setPen(line.pen);
        painter.drawLines(strokes);
    }

    std::vector<Line> lines_;
    QRectF plot_;
    double devicePixelsPerUnit_ = 1;
};

const QList<QPointF>& TResultsChart::DrawnPoints(std::size_t test) const
{
    static const QList<QPointF> none;
    return test < drawnPoints_.size() ? drawnPoints_[test] : none;
}

TResultsChart::TResultsChart(const QFont& font)
{
    setTitle(QStringLiteral("Ваши результаты"));
    setTitleFont(PixelFont(font, 13, true));
    setTitleBrush(kTitleColour);
    setMargins(QMargins(4, 2, 8, 2));
    setBackgroundRoundness(0);
    // Beside the plot, where every test's name has room.
    legend()->setAlignment(Qt::AlignRight);
    legend()->setFont(PixelFont(font, 11, false));

    ZeroLine = new QLineSeries;
    ZeroLine->setName(QStringLiteral("0 % — нижняя граница нормы"));
    ZeroLine->setPen(DashedPen(kZeroColour));
    FullLine = new QLineSeries;
    FullLine->setName(QStringLiteral("100 % — отличный результат"));
    FullLine->setPen(DashedPen(kFullColour));
    std::vector<QLineSeries*> lines = {ZeroLine, FullLine};
    for (const TAdvisedTest& test : AdvisedTests()) {
        const QColor colour(test.Advice->Colour);
        auto* line = new QLineSeries;
        line->setName(QString::fromStdString(test.Name));
        QPen pen(colour);
        pen.setWidth(2);
        line->setPen(pen);
        line->setPointLabelsFormat(QStringLiteral("@yPoint %"));
        line->setPointLabelsFont(PixelFont(font, 10, true));
        line->setPointLabelsColor(colour);
        TestLines.push_back(line);
        lines.push_back(line);
    }
    for (QLineSeries* line : lines)
        addSeries(line);
    thinnedLines_ = new ThinnedLines(this);
    // The room the legend and the axes' labels leave the plot is known once the chart is laid out.
    QObject::connect(this, &QChart::plotAreaChanged, this, [this] { FitLinesToPlot(); });

    AxisDate = new QCategoryAxis;
    AxisDate->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    AxisScore = new QValueAxis;
    AxisScore->setLabelFormat(QStringLiteral("%d %%"));
    AxisScore->setTickType(QValueAxis::TicksDynamic);
    AxisScore->setTickAnchor(0);
    AxisScore->setTickInterval(20);
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(AxisDate), static_cast<QAbstractAxis*>(AxisScore)})
        axis->setLabelsFont(PixelFont(font, 10, false));
    addAxis(AxisDate, Qt::AlignBottom);
    addAxis(AxisScore, Qt::AlignLeft);
    for (QLineSeries* line : lines) {
        line->attachAxis(AxisDate);
        line->attachAxis(AxisScore);
    }
}

void TResultsChart::SetDevicePixelsPerUnit(double pixels)
{
    devicePixelsPerUnit_ = pixels;
    FitLinesToPlot();
}

void TResultsChart::ShowResults(const TResultsModel& model)
{
    const std::vector<TResultRecord>& results = model.Results;
    TestPoints.assign(TestLines.size(), {});
    ChartMoments moments;
    int lowest = 0;
    int highest = 100;
    for (std::size_t i = 0; i < TestLines.size(); ++i)
        for (const TResultRecord& record : model.Tests[i].History) {
            TestPoints[i].append(QPointF(moments(record.Dt), record.Result));
            lowest = std::min(lowest, record.Result);
            highest = std::max(highest, record.Result);
        }
    const bool alone = std::count_if(TestPoints.begin(), TestPoints.end(), [](const QList<QPointF>& line) {
                           return !line.empty();
                       }) == 1;
    for (std::size_t i = 0; i < TestLines.size(); ++i) {
        QLineSeries* line = TestLines[i];
        const QList<QPointF>& points = TestPoints[i];
        line->setPointLabelsVisible(alone && points.size() <= kLabelledPoints);
        line->setVisible(!points.empty());
        for (QLegendMarker* marker : legend()->markers(line))
            marker->setVisible(!points.empty());
    }
    if (!results.empty()) {
        ShowDays(DaysToLabel(results.front().Dt, results.back().Dt, kMostDaySteps), moments);
        SetLine(ZeroLine, AxisDate->min(), AxisDate->max(), 0);
        SetLine(FullLine, AxisDate->min(), AxisDate->max(), 100);
        // Room below and above for the lines and the point labels, in steps of 20 %.
        AxisScore->setRange(std::floor((lowest - 20) / 20.0) * 20, std::ceil((highest + 20) / 20.0) * 20);
    }
    FitLinesToPlot();
}

void TResultsChart::ShowDays(const LabelledDays& days, ChartMoments& moments)
{
    for (const QString& label : AxisDate->categoriesLabels())
        AxisDate->remove(label);
    // A category's label stands at its end, so the first one ends where the axis begins.
    AxisDate->setStartValue(moments(days.first - days.step));
    for (int n = 0; n <= days.steps; ++n) {
        const TDateTime day = days.first + n * days.step;
        AxisDate->append(QString::fromStdString(DateToStr(day)), moments(day));
    }
    AxisDate->setRange(moments(days.first), moments(days.Last()));
}

double TResultsChart::PlotWidth() const
{
    const double plot = plotArea().width();
    return plot >= 1 ? plot : size().width();
}

void TResultsChart::FitLinesToPlot()
{
    // The plot is laid out before the first results are shown too, when there are no points yet.
    if (TestPoints.size() != TestLines.size())
        return;
    const double width = std::ceil(PlotWidth());
    const int columns = static_cast<int>(std::ceil(width * devicePixelsPerUnit_));
    const double left = AxisDate->min();
    const double right = AxisDate->max();
    drawnPoints_.assign(TestLines.size(), {});
    std::vector<ThinnedLines::Line> thinned;
    for (std::size_t i = 0; i < TestLines.size(); ++i) {
        QLineSeries* line = TestLines[i];
        const QList<QPointF>& points = TestPoints[i];
        const bool marked = points.size() * kMarkerPixels <= width;
        line->setPointsVisible(marked);
        QList<QPointF>& drawn = drawnPoints_[i];
        drawn = marked ? points : PointsToDraw(points, left, right, columns);
        // A longer line is drawn in its series' place, which keeps its name and colour in the legend.
        line->replace(marked ? drawn : QList<QPointF>());
        if (!marked) {
            ThinnedLines::Line& placed = thinned.emplace_back(ThinnedLines::Line{line->pen(), {}});
            placed.points.reserve(drawn.size());
            for (const QPointF& point : drawn)
                placed.points.append(mapToPosition(point, line));
        }
    }
    thinnedLines_->Show(std::move(thinned), plotArea(), devicePixelsPerUnit_);
}

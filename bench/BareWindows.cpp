/*
 * Shows a history, a table of people by tests and a chart with as little as Qt needs, to give
 * benchmarks a floor. Each Show reads its rows through a RawReader, hands them to a model or to
 * the chart's lines, and leaves the drawing to ShowUntilDrawn. Rows travel as one flat list of
 * values, so a statement's columns must agree in number and order with the code that steps through
 * them. Broken expectations end in Stop, and the code after it relies on its not returning.
 */
#include "bench/BareWindows.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QValueAxis>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "advice/Overview.h"
#include "bench/ProgramWindows.h"
#include "bench/RawPostgres.h"
#include "bench/RawSqlite.h"

namespace bench {

namespace {

// A day as the databases give it, 'YYYY-MM-DD'.
bool IsDay(const RawValue& value)
{
    // Only the length and the two dashes are looked at, not the digits: "2006-03-05" passes.
    return value.text.size() == 10 && value.text[4] == '-' && value.text[7] == '-';
}

QDate Day(const RawValue& value)
{
    return QDate::fromString(QString::fromStdString(value.text), Qt::ISODate);
}

// The first filled member decides: text if there is any, then a real other than zero, then the
// integer. A real of zero therefore shows through the integer member.
QString Text(const RawValue& value)
{
    if (!value.text.empty())
        return IsDay(value) ? Day(value).toString(QStringLiteral("dd.MM.yyyy")) : QString::fromStdString(value.text);
    return value.real != 0 ? QString::number(value.real) : QString::number(value.integer);
}

// Notes whether the widget it watches is painted while it lives.
class PaintWatch : public QObject {
public:
    // The watched widget has to outlive the watch, whose destructor still calls it.
    explicit PaintWatch(QWidget* watched) : watched_(watched) { watched->installEventFilter(this); }
    ~PaintWatch() override { watched_->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Once set it stays set, so later events of other kinds cannot undo a paint already seen.
        painted_ = painted_ || event->type() == QEvent::Paint;
        // False passes the event on; true would swallow the paint and leave the widget undrawn.
        return false;
    }

    bool Painted() const { return painted_; }

private:
    QWidget* watched_;
    bool painted_ = false;
};

// Shows the window, lets what it posted (its drawing) through once, as the program's modal shows
// are left in the benchmarks, and hides it; stops the binary unless `drawn` was painted.
void ShowUntilDrawn(QWidget& window, QWidget& drawn)
{
    // Installed before the show, so that the first paint cannot slip by.
    const PaintWatch watch(&drawn);
    window.show();
    QCoreApplication::processEvents();
    // Hidden, not destroyed: the same window serves the next Show.
    window.hide();
    if (!watch.Painted())
        Stop("a floor's window was shown but not drawn");
}

} // namespace

RawReader RawReaderOf(DatabaseAt at, const std::string& location)
{
    if (at == DatabaseAt::Server) {
        // std::function needs something it can copy, so the connection sits in a shared pointer.
        // Copies of the reader use one connection, which goes with the last of them.
        auto server = std::make_shared<RawServer>(location);
        return [server](const std::string& sql) { return server->ReadRows(sql); };
    }
    auto file = std::make_shared<RawDatabase>(location);
    return [file](const std::string& sql) { return file->ReadRows(sql); };
}

class RowsModel : public QAbstractTableModel {
public:
    explicit RowsModel(const QStringList& headings) : headings_(headings) {}

    void SetRows(std::vector<RawValue> values)
    {
        // The values are swapped between the two reset calls, so that the view drops what it knew
        // of the old rows and asks for the new count.
        beginResetModel();
        values_ = std::move(values);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // A table's cells have no children, hence 0 under a valid parent. Otherwise the count
        // follows from the list: 30 values under 3 headings are 10 rows. There has to be at least
        // one heading, as it is the divisor.
        return parent.isValid() ? 0 : static_cast<int>(values_.size()) / columnCount(parent);
    }

    int columnCount(const QModelIndex&) const override { return static_cast<int>(headings_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Row 2, column 1 under 3 headings is value 2 * 3 + 1 = 7.
        return Text(values_[static_cast<std::size_t>(index.row() * headings_.size() + index.column())]);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        return headings_[section];
    }

private:
    QStringList headings_;
    std::vector<RawValue> values_;
};

BareHistory::BareHistory(RawReader read, std::string statement, const QStringList& headings)
    : read_(std::move(read)), statement_(std::move(statement)), model_(std::make_unique<RowsModel>(headings)),
      view_(new QTableView(&dialog_))
{
    dialog_.setModal(true);
    dialog_.resize(297, 250);
    view_->setGeometry(4, 4, 290, 243);
    view_->setModel(model_.get());
}

BareHistory::~BareHistory()
{
    // The view belongs to dialog_, which is declared after model_ and so is destroyed before it.
    // The destructor stands in this file because deleting the model needs its full type.
    view_->setModel(nullptr);
}

void BareHistory::Show()
{
    model_->SetRows(read_(statement_));
    // A table view paints on its viewport, so that is the widget to watch, not the view itself.
    ShowUntilDrawn(dialog_, *view_->viewport());
}

class PeopleModel : public QAbstractTableModel {
public:
    static constexpr int kPersonColumns = 3;  // the name, the year, the sex
    // One more than the columns shown: the id comes first and is used only to match results to
    // people.
    static constexpr std::size_t kPersonFields = 4;
    // The user, the test, the score, the measurement and the day; the measurement is read but not
    // shown.
    static constexpr std::size_t kResultFields = 5;

    explicit PeopleModel(const QStringList& headings) : headings_(headings)
    {
        collator_.setCaseSensitivity(Qt::CaseInsensitive);
    }

    void SetRows(std::vector<RawValue> people, std::vector<RawValue> results)
    {
        beginResetModel();
        people_ = std::move(people);
        results_ = std::move(results);
        // The sort goes first, because PlaceTheResults files results by the row shown, which
        // order_ gives. Both need the new people_ and results_ in place.
        SortByName();
        PlaceTheResults();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(people_.size() / kPersonFields);
    }

    int columnCount(const QModelIndex&) const override { return static_cast<int>(headings_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const std::size_t row = static_cast<std::size_t>(index.row());
        // order_ leads from the row shown to the person's place in people_; without it the names
        // would stand in the statement's order beside other people's results.
        if (index.column() < kPersonColumns)
            return role == Qt::DisplayRole ? PersonText(&people_[order_[row] * kPersonFields], index.column())
                                           : QVariant();
        // latest_ already goes by the row shown, so order_ is not used here. With 5 tests, row 2
        // and column 4 give 2 * 5 + 1 = 11.
        const std::size_t result = latest_[row * Tests() + static_cast<std::size_t>(index.column() - kPersonColumns)];
        const RawValue* fields = result == kNone ? nullptr : &results_[result * kResultFields];
        switch (role) {
        case Qt::DisplayRole:
            return fields ? Text(fields[2]) + QStringLiteral(" % · ") + Text(fields[4]) : QStringLiteral("—");
        case Qt::BackgroundRole:
            // No result is white; otherwise -10 gets the colour at 0, 0 to 99 the one at 0.5, and
            // 100 or more the one at 1.
            return !fields                     ? QColor(Qt::white)
                   : fields[2].integer < 0    ? BandScaleColour(0)
                   : fields[2].integer >= 100 ? BandScaleColour(1)
                                               : BandScaleColour(0.5);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        return headings_[section];
    }

private:
    // No place in results_ can reach this value, so it cannot be mistaken for a result.
    static constexpr std::size_t kNone = SIZE_MAX;

    // There must be at least the three person headings, or the difference would turn into a huge
    // unsigned number.
    std::size_t Tests() const { return static_cast<std::size_t>(headings_.size() - kPersonColumns); }

    static QVariant PersonText(const RawValue* person, int column)
    {
        if (column == 2)
            return person[3].integer != 0 ? QStringLiteral("мужской") : QStringLiteral("женский");
        // Skips the id: column 0 takes field 1, the name, and column 1 takes field 2, the year.
        return Text(person[column + 1]);
    }

    // The people by name as Russian sorts it, by the collator's keys made once a person.
    void SortByName()
    {
        const std::size_t count = people_.size() / kPersonFields;
        std::vector<QCollatorSortKey> keys;
        keys.reserve(count);
        // The keys stand in the order of people_, so the numbers sorted below serve as places in
        // both.
        for (std::size_t row = 0; row < count; ++row)
            keys.push_back(collator_.sortKey(Text(people_[row * kPersonFields + 1])));
        order_.resize(count);
        std::iota(order_.begin(), order_.end(), std::size_t{0});
        // Stable, so people of the same name keep the order the statement gave them.
        std::stable_sort(order_.begin(), order_.end(),
                         [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    }

    void PlaceTheResults()
    {
        // Clears the places left from an earlier Show, which point into results that have been
        // replaced.
        latest_.assign(order_.size() * Tests(), kNone);
        std::unordered_map<std::int64_t, std::size_t> rowOf;
        for (std::size_t row = 0; row < order_.size(); ++row)
            rowOf[people_[order_[row] * kPersonFields].integer] = row;
        for (std::size_t result = 0; result * kResultFields < results_.size(); ++result) {
            const RawValue* fields = &results_[result * kResultFields];
            const auto row = rowOf.find(fields[0].integer);
            // Tests count from 1 and columns from 0. A test number of 0 wraps round to the largest
            // value, so the one comparison below catches it as well as a number too high.
            const std::size_t test = static_cast<std::size_t>(fields[1].integer) - 1;
            if (row == rowOf.end() || test >= Tests())
                Stop("the overview's floor read a result of nobody or of no test");
            // If a person has several rows for a test, the last one read stays.
            latest_[row->second * Tests() + test] = result;
        }
    }

    QStringList headings_;
    QCollator collator_{QLocale(QLocale::Russian, QLocale::Russia)};
    std::vector<RawValue> people_;
    std::vector<RawValue> results_;
    // The places of the people in people_, in the order shown.
    std::vector<std::size_t> order_;
    // By row shown, then by test: the place of the person's latest result of the test in results_.
    std::vector<std::size_t> latest_;
};

BareOverview::BareOverview(RawReader read, std::vector<std::string> statements, const QStringList& headings,
                           const QTableView& like)
    : read_(std::move(read)), statements_(std::move(statements)), model_(std::make_unique<PeopleModel>(headings)),
      view_(new QTableView(&dialog_))
{
    // Show reads the first two statements by their places without checking again.
    if (statements_.size() < 2)
        Stop("the overview's floor needs the people's and the results' statements");
    if (like.model() == nullptr || like.model()->columnCount() != headings.size())
        Stop("the overview's floor has other columns than the window");
    dialog_.setModal(true);
    // Two pixels more each way than the table, which is set at (1, 1) and so keeps a one-pixel
    // edge all round.
    dialog_.resize(like.size() + QSize(2, 2));
    view_->setGeometry(QRect(QPoint(1, 1), like.size()));
    view_->setFont(like.font());
    view_->verticalHeader()->setVisible(like.verticalHeader()->isVisible());
    view_->verticalHeader()->setDefaultSectionSize(like.verticalHeader()->defaultSectionSize());
    view_->setModel(model_.get());
    // Comes after setModel, since the view has no columns to size until it has a model.
    for (int column = 0; column < headings.size(); ++column)
        view_->setColumnWidth(column, like.columnWidth(column));
}

BareOverview::~BareOverview()
{
    view_->setModel(nullptr);
}

void BareOverview::Show()
{
    std::vector<RawValue> people = read_(statements_[0]);
    std::vector<RawValue> results = read_(statements_[1]);
    // Read for their cost alone; DoNotOptimize keeps the unused values from being optimised away.
    for (std::size_t n = 2; n < statements_.size(); ++n)
        benchmark::DoNotOptimize(read_(statements_[n]));
    model_->SetRows(std::move(people), std::move(results));
    ShowUntilDrawn(dialog_, *view_->viewport());
}

BareChart::BareChart(RawReader read, std::string statement, QSize size)
    : read_(std::move(read)), statement_(std::move(statement))
{
    view_.resize(size);
    view_.setRenderHint(QPainter::Antialiasing);
    auto* days = new QValueAxis;
    auto* scores = new QValueAxis;
    // The axes and the lines have to be in the chart before a line can be attached to an axis. The
    // chart owns them from then on, so lines_ holds plain pointers and deletes nothing.
    view_.chart()->addAxis(days, Qt::AlignBottom);
    view_.chart()->addAxis(scores, Qt::AlignLeft);
    // Test n gets lines_[n - 1], the place Show works out from the test number.
    for (int test = 1; test <= 5; ++test) {
        auto* line = new QLineSeries;
        view_.chart()->addSeries(line);
        line->attachAxis(days);
        line->attachAxis(scores);
        lines_.push_back(line);
    }
}

void BareChart::Show()
{
    const std::vector<RawValue> values = read_(statement_);
    std::vector<QList<QPointF>> points(lines_.size());
    double first = 0, last = 0, lowest = 0, highest = 0;
    // Three values make a result: the test, the score and the day. The bound keeps i + 2 inside
    // the list, so an empty list gives no points.
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
        const std::size_t test = static_cast<std::size_t>(values[i].integer) - 1;
        const double day = static_cast<double>(Day(values[i + 2]).toJulianDay());
        const double score = static_cast<double>(values[i + 1].integer);
        if (test >= points.size())
            Stop("the chart's floor read a result of no test");
        points[test].append({day, score});
        // Starts from the first row's day: a minimum taken with the initial 0 would stay 0, while
        // 5 March 2006 is Julian day 2453800, and the lines would be squeezed to the right edge.
        // The scores do start from 0, so 40 and 74 give an axis from 0 to 74.
        first = i == 0 ? day : std::min(first, day);
        last = std::max(last, day);
        lowest = std::min(lowest, score);
        highest = std::max(highest, score);
    }
    // Every line is replaced, also with an empty list, so a test without results loses the points
    // of an earlier Show.
    for (std::size_t test = 0; test < lines_.size(); ++test)
        lines_[test]->replace(points[test]);
    view_.chart()->axes(Qt::Horizontal).first()->setRange(first, last);
    view_.chart()->axes(Qt::Vertical).first()->setRange(lowest, highest);
    ShowUntilDrawn(view_, *view_.viewport());
}

} // namespace bench

#include "bench/BareWindows.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QValueAxis>

#include <algorithm>
#include <utility>

#include "bench/ProgramWindows.h"
#include "bench/RawPostgres.h"
#include "bench/RawSqlite.h"

namespace bench {

namespace {

// A day as the databases give it, 'YYYY-MM-DD'.
bool IsDay(const RawValue& value)
{
    return value.text.size() == 10 && value.text[4] == '-' && value.text[7] == '-';
}

QDate Day(const RawValue& value)
{
    return QDate::fromString(QString::fromStdString(value.text), Qt::ISODate);
}

QString Text(const RawValue& value)
{
    if (!value.text.empty())
        return IsDay(value) ? Day(value).toString(QStringLiteral("dd.MM.yyyy")) : QString::fromStdString(value.text);
    return value.real != 0 ? QString::number(value.real) : QString::number(value.integer);
}

// Notes whether the widget it watches is painted while it lives.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* watched) : watched_(watched) { watched->installEventFilter(this); }
    ~PaintWatch() override { watched_->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        painted_ = painted_ || event->type() == QEvent::Paint;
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
    const PaintWatch watch(&drawn);
    window.show();
    QCoreApplication::processEvents();
    window.hide();
    if (!watch.Painted())
        Stop("a floor's window was shown but not drawn");
}

} // namespace

RawReader RawReaderOf(DatabaseAt at, const std::string& location)
{
    if (at == DatabaseAt::Server) {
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
        beginResetModel();
        values_ = std::move(values);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(values_.size()) / columnCount(parent);
    }

    int columnCount(const QModelIndex&) const override { return static_cast<int>(headings_.size()); }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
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
    view_->setModel(nullptr);
}

void BareHistory::Show()
{
    model_->SetRows(read_(statement_));
    ShowUntilDrawn(dialog_, *view_->viewport());
}

BareChart::BareChart(RawReader read, std::string statement, QSize size)
    : read_(std::move(read)), statement_(std::move(statement))
{
    view_.resize(size);
    view_.setRenderHint(QPainter::Antialiasing);
    auto* days = new QValueAxis;
    auto* scores = new QValueAxis;
    view_.chart()->addAxis(days, Qt::AlignBottom);
    view_.chart()->addAxis(scores, Qt::AlignLeft);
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
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) {
        const std::size_t test = static_cast<std::size_t>(values[i].integer) - 1;
        const double day = static_cast<double>(Day(values[i + 2]).toJulianDay());
        const double score = static_cast<double>(values[i + 1].integer);
        if (test >= points.size())
            Stop("the chart's floor read a result of no test");
        points[test].append({day, score});
        first = i == 0 ? day : std::min(first, day);
        last = std::max(last, day);
        lowest = std::min(lowest, score);
        highest = std::max(highest, score);
    }
    for (std::size_t test = 0; test < lines_.size(); ++test)
        lines_[test]->replace(points[test]);
    view_.chart()->axes(Qt::Horizontal).first()->setRange(first, last);
    view_.chart()->axes(Qt::Vertical).first()->setRange(lowest, highest);
    ShowUntilDrawn(view_, *view_.viewport());
}

} // namespace bench

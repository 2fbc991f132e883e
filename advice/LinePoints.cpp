#include "advice/LinePoints.h"

#include "advice/HistoryFile.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// More than any change of a zone's offset: a wall-clock time this far from a change stands for
// one moment only.
constexpr qint64 kOffsetMargin = 2 * 86400000LL;

// The first, lowest, highest and last of points[begin, end), each once, in time order.
void AppendDecisive(const QList<QPointF>& points, qsizetype begin, qsizetype end, QList<QPointF>& to)
{
    qsizetype lowest = begin;
    qsizetype highest = begin;
    for (qsizetype i = begin + 1; i < end; ++i) {
        if (points[i].y() < points[lowest].y())
            lowest = i;
        if (points[i].y() > points[highest].y())
            highest = i;
    }
    std::array<qsizetype, 4> kept = {begin, lowest, highest, end - 1};
    std::sort(kept.begin(), kept.end());
    const auto last = std::unique(kept.begin(), kept.end());
    for (auto at = kept.begin(); at != last; ++at)
        to.append(points[*at]);
}

} // namespace

ChartMoments::ChartMoments(const QTimeZone& zone) : zone_(zone) {}

qint64 ChartMoments::operator()(TDateTime value)
{
    const qint64 moment = WallClockMSecs(value) - offset_;
    if (sharedFrom_ <= moment && moment < sharedTo_)
        return moment;
    const QDateTime exact = LocalDateTime(value, zone_);
    LearnOffsetAt(exact);
    return exact.toMSecsSinceEpoch();
}

void ChartMoments::LearnOffsetAt(const QDateTime& moment)
{
    // A time the clocks skip over stands for no moment and tells nothing of the offset.
    if (!moment.isValid()) {
        sharedFrom_ = sharedTo_ = 0;
        return;
    }
    offset_ = moment.offsetFromUtc() * 1000LL;
    // A zone that cannot list its changes is trusted to have none only when it keeps no summer time.
    if (!zone_.hasTransitions()) {
        const bool fixed = !zone_.hasDaylightTime();
        sharedFrom_ = fixed ? std::numeric_limits<qint64>::min() : 0;
        sharedTo_ = fixed ? std::numeric_limits<qint64>::max() : 0;
        return;
    }
    // The change at the moment itself, if there is one, is the one before it.
    const QTimeZone::OffsetData before = zone_.previousTransition(moment.addMSecs(1));
    const QTimeZone::OffsetData after = zone_.nextTransition(moment);
    sharedFrom_ = before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch() + kOffsetMargin
                                         : std::numeric_limits<qint64>::min();
    sharedTo_ = after.atUtc.isValid() ? after.atUtc.toMSecsSinceEpoch() - kOffsetMargin
                                      : std::numeric_limits<qint64>::max();
}

LabelledDays DaysToLabel(TDateTime firstResult, TDateTime lastResult, int mostSteps)
{
    const int first = static_cast<int>(std::floor(firstResult));
    const int last = static_cast<int>(std::floor(lastResult));
    const int pad = std::max(1, (last - first) / 20);
    const int room = last - first + 2 * pad;
    const int step = (room + mostSteps - 1) / mostSteps;
    const int steps = (room + step - 1) / step;
    return {static_cast<TDateTime>(first - pad - (steps * step - room) / 2), step, steps};
}

QList<QPointF> PointsToDraw(const QList<QPointF>& points, double left, double right, int columns)
{
    const double columnsPerX = columns / (right - left);
    const auto columnOf = [&](const QPointF& point) { return std::floor((point.x() - left) * columnsPerX); };
    QList<QPointF> kept;
    kept.reserve(std::min(points.size(), 4 * qsizetype(columns)));
    for (qsizetype begin = 0, end = 0; begin < points.size(); begin = end) {
        const double column = columnOf(points[begin]);
        for (end = begin + 1; end < points.size() && columnOf(points[end]) == column; ++end) {
        }
        AppendDecisive(points, begin, end, kept);
    }
    return kept;
}

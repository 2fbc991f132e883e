#pragma once
// What a chart of results over time needs: the moment of every result, the days its date axis
// labels, and, since a line drawn across a few hundred pixels cannot show more than a few points
// in each pixel column, of each column's points only those that decide how the line looks there.

#include <QList>
#include <QPointF>
#include <QTimeZone>

#include "platform/rtl/DateUtils.h"

// Stored dates as the moments the chart's time axis counts, milliseconds since the epoch: what
// LocalDateTime(value).toMSecsSinceEpoch() gives, without a QDateTime for each one of a long
// history. Between two changes of the zone's offset from UTC every date has the same offset;
// dates near a change, which may stand for two moments or none, are left to QDateTime.
class ChartMoments {
public:
    explicit ChartMoments(const QTimeZone& zone = QTimeZone::systemTimeZone());
    qint64 operator()(TDateTime value);

private:
    // The offset of `moment` and the span of moments around it that share it by a safe margin.
    void LearnOffsetAt(const QDateTime& moment);

    QTimeZone zone_;
    qint64 offset_ = 0;
    qint64 sharedFrom_ = 0;
    qint64 sharedTo_ = 0;  // none yet
};

// The days a date axis labels at their midnights: `first` and every `step` days after it,
// `steps` times.
struct LabelledDays {
    TDateTime first;
    int step;
    int steps;

    TDateTime Last() const { return first + step * steps; }
};

// Days from before the first result's day to after the last's, so that every result stands
// over its own day with room on either side: a day for a short history, a twentieth of its span
// for a long one. At most `mostSteps` steps of a whole number of days, the spare days shared by
// both ends.
LabelledDays DaysToLabel(TDateTime firstResult, TDateTime lastResult, int mostSteps);

// The points of a line in time order, drawn `columns` pixels wide from `left` to `right` (in
// the points' x): of each pixel column's points the first, the lowest, the highest and the last,
// in their order. The line through them covers the same pixels: it enters and leaves each column
// where the whole line does and spans the same heights inside it.
QList<QPointF> PointsToDraw(const QList<QPointF>& points, double left, double right, int columns);

/*
 * Compares a thinned line with its full series and stops at the first rule broken, which the
 * returned failure names. The end points are checked first, then the order in one forward walk,
 * and last both lists are split by pixel column and compared column by column.
 */
#include "tests/advice/LineCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

struct Column {
    std::vector<QPointF> series;
    std::vector<QPointF> drawn;
};

bool Contains(const std::vector<QPointF>& points, const QPointF& point)
{
    // QPointF's == allows for rounding, while ContainsY compares y exactly.
    return std::find(points.begin(), points.end(), point) != points.end();
}

bool ContainsY(const std::vector<QPointF>& points, double y)
{
    return std::any_of(points.begin(), points.end(), [y](const QPointF& point) { return point.y() == y; });
}

} // namespace

::testing::AssertionResult DrawsAlike(const QList<QPointF>& series, const QList<QPointF>& drawn, double left,
                                      double right, int columns)
{
    // Two empty lists count as alike; returning here also keeps front() and back() below off an
    // empty list.
    if (series.empty() || drawn.empty())
        return series.empty() == drawn.empty() ? ::testing::AssertionSuccess()
                                               : ::testing::AssertionFailure() << "one of them is empty";
    if (drawn.front() != series.front() || drawn.back() != series.back())
        return ::testing::AssertionFailure() << "the first or the last point is lost";
    // Each drawn point is a point of the series, later than the one drawn before it.
    qsizetype at = 0;
    for (const QPointF& point : drawn) {
        while (at < series.size() && series[at] != point)
            ++at;
        if (at == series.size())
            return ::testing::AssertionFailure() << "(" << point.x() << ", " << point.y()
                                                 << ") is not of the series, or out of its order";
        // Steps past the match, so a point drawn twice must also occur twice in the series.
        ++at;
    }
    std::map<double, Column> byColumn;
    // Needs right to differ from left. With left 0, right 10 and 5 columns, x = 3.9 gives 1.95, so
    // column 1; x = right gives 5, a column of its own.
    const auto columnOf = [&](const QPointF& point) { return std::floor((point.x() - left) * columns / (right - left)); };
    for (const QPointF& point : series)
        byColumn[columnOf(point)].series.push_back(point);
    for (const QPointF& point : drawn)
        byColumn[columnOf(point)].drawn.push_back(point);
    for (const auto& [column, points] : byColumn) {
        const auto [lowest, highest] = std::minmax_element(points.series.begin(), points.series.end(),
                                                           [](QPointF a, QPointF b) { return a.y() < b.y(); });
        // The extremes are matched by y alone, since several points may share the lowest or
        // highest value and keeping one is enough.
        if (!Contains(points.drawn, points.series.front()) || !Contains(points.drawn, points.series.back()) ||
            !ContainsY(points.drawn, lowest->y()) || !ContainsY(points.drawn, highest->y()))
            return ::testing::AssertionFailure() << "column " << column << " loses its first, last, lowest or highest point";
        if (points.drawn.size() > 4)
            return ::testing::AssertionFailure() << "column " << column << " keeps " << points.drawn.size() << " points";
    }
    return ::testing::AssertionSuccess();
}

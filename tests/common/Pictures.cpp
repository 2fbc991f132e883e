/*
 * Checks a window's picture against the live widgets in it. ShowsText compares the label's string,
 * then hands over to ShowsTextWhole, which asks ShowsWhole about clipping, measures the text with
 * the label's font and last looks for the text's colour at the place PlaceOf gives. Both colour
 * checks end in one pixel search. A failed check returns its reason as the assertion's message.
 */
#include "tests/common/Pictures.h"

#include <QFontMetrics>

#include <algorithm>
#include <cstdlib>

namespace picture {

namespace {

// Near enough in each channel for a blended edge or the font's smoothing.
constexpr int kColourTolerance = 40;

bool Near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) <= kColourTolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= kColourTolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= kColourTolerance;
}

bool ShowsColourIn(const QImage& shot, const QRect& area, const QColor& colour)
{
    // Clipping keeps pixel() inside the image; an area wholly outside leaves an empty rectangle,
    // so the loops do not run and the answer is false.
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (Near(shot.pixel(x, y), colour))
                return true;
    return false;
}

} // namespace

QRect PlaceOf(const QWidget* control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

bool ShowsColourNear(const QImage& shot, QPoint at, const QColor& colour, int radius)
{
    // The square is centred on the point: at (10, 10) with radius 2 it is 5 pixels wide and covers
    // 8 to 12 on both axes.
    return ShowsColourIn(shot, QRect(at - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1)), colour);
}

testing::AssertionResult ShowsWhole(const QWidget* control)
{
    if (!control->isVisibleTo(control->window()))
        return testing::AssertionFailure() << "it is hidden";
    // Each widget is compared with its direct parent only, so the climb up to the window catches a
    // cut at any level.
    for (const QWidget* inner = control; !inner->isWindow(); inner = inner->parentWidget()) {
        const QRect place(inner->mapToParent(QPoint(0, 0)), inner->size());
        if (!inner->parentWidget()->rect().contains(place))
            return testing::AssertionFailure() << "it is cut off at the edge of "
                                               << inner->parentWidget()->metaObject()->className();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult ShowsText(const QImage& shot, const QLabel* label, const std::string& text)
{
    if (label->text().toStdString() != text)
        return testing::AssertionFailure() << "it shows \"" << label->text().toStdString() << "\"";
    return ShowsTextWhole(shot, label);
}

testing::AssertionResult ShowsTextWhole(const QImage& shot, const QLabel* label)
{
    if (testing::AssertionResult whole = ShowsWhole(label); !whole)
        return whole;
    const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
    // The rectangle returned can be larger than the one passed in, for instance for a word wider
    // than the label, and that excess is what shows the text does not fit.
    const QRect needed = QFontMetrics(label->font()).boundingRect(label->contentsRect(), int(label->alignment()) | wrap,
                                                                  label->text());
    if (!label->contentsRect().contains(needed))
        return testing::AssertionFailure() << "its text needs " << needed.width() << "x" << needed.height()
                                           << " pixels of " << label->width() << "x" << label->height();
    if (!ShowsColourIn(shot, PlaceOf(label), label->palette().color(label->foregroundRole())))
        return testing::AssertionFailure() << "none of its text is drawn";
    return testing::AssertionSuccess();
}

} // namespace picture

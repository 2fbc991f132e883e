#pragma once
// What a window's picture shows, for the tests that look at it: where its controls stand in the
// picture, whether their texts show whole, and the colours drawn at a place.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <string>

namespace picture {

// Where `control` stands in the picture of its window.
QRect PlaceOf(const QWidget* control);

// Whether a pixel within `radius` pixels of `at` has nearly `colour`: the edges of lines and of
// text are blended with what lies under them.
bool ShowsColourNear(const QImage& shot, QPoint at, const QColor& colour, int radius = 2);

// Whether `label` shows its text whole in `shot`, the picture of its window: shown, inside every
// control it stands in, its lines within its size, and its text's colour drawn in its place.
testing::AssertionResult ShowsTextWhole(const QImage& shot, const QLabel* label);
// The same, and the text is `text`.
testing::AssertionResult ShowsText(const QImage& shot, const QLabel* label, const std::string& text);

// Whether `control` is shown and stands whole inside every control it stands in.
testing::AssertionResult ShowsWhole(const QWidget* control);

} // namespace picture

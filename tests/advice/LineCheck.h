#pragma once
// Whether a line given fewer points draws as the whole series would.

#include <gtest/gtest.h>

#include <QList>
#include <QPointF>

// `drawn` keeps the series' order and its first and last points, takes nothing from elsewhere,
// and keeps in each of the `columns` pixel columns from `left` to `right` the first, the last,
// a lowest and a highest point of the column, and no more than four.
::testing::AssertionResult DrawsAlike(const QList<QPointF>& series, const QList<QPointF>& drawn, double left,
                                      double right, int columns);

#include "platform/vcl/Grids.h"

#include <QHeaderView>

#include <algorithm>

#include "platform/rtl/SysUtils.h"

namespace {

QTableWidgetItem* ReadOnlyItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

void FixSections(QHeaderView& header)
{
    header.setSectionResizeMode(QHeaderView::Fixed);
    header.setMinimumSectionSize(0);
    header.setStretchLastSection(false);
}

} // namespace

TStringGrid::TStringGrid(QWidget* parent) : Control<QTableWidget>(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setWordWrap(false);
    verticalHeader()->hide();
    FixSections(*verticalHeader());
    QHeaderView& header = *horizontalHeader();
    FixSections(header);
    header.setSectionsClickable(false);
    header.setHighlightSections(false);
    header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header.setDefaultSectionSize(64 + kGridLine);
    SetColCount(5);
    SetRowCount(5);
    SetDefaultRowHeight(24);
}

void TStringGrid::SetColCount(int count)
{
    const int old = columnCount();
    setColumnCount(std::max(0, count));
    // A new column's header starts empty rather than numbered.
    for (int column = old; column < columnCount(); ++column)
        setHorizontalHeaderItem(column, ReadOnlyItem(QString()));
}

void TStringGrid::SetRowCount(int count)
{
    const int rows = std::max(0, count - FixedRows());
    const bool growing = rows > bodyRows_;
    bodyRows_ = rows;
    // Qt tells every view of the table about each row it adds, which made a history filled one
    // row at a time cost more than all its cells. While nobody sees the grid it grows ahead,
    // doubling; the spare rows stay empty and go when the count shrinks or the grid shows.
    if (growing && !isVisible()) {
        if (rows > rowCount())
            setRowCount(std::max(rows, 2 * rowCount()));
    } else if (rows != rowCount()) {
        setRowCount(rows);
    }
    SelectFirstRowIfNone();
}

void TStringGrid::SetColWidth(int column, int width)
{
    setColumnWidth(column, width + kGridLine);
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    rowHeight_ = height;
    verticalHeader()->setDefaultSectionSize(height + kGridLine);
    horizontalHeader()->setFixedHeight(height + kGridLine);
}

std::string TStringGrid::Cells(int column, int row) const
{
    CheckCell(column, row);
    const QTableWidgetItem* cell = row == 0 ? horizontalHeaderItem(column) : item(row - FixedRows(), column);
    return cell ? cell->text().toStdString() : std::string();
}

void TStringGrid::SetCells(int column, int row, const std::string& text)
{
    CheckCell(column, row);
    const QString value = QString::fromStdString(text);
    if (row == 0) {
        setHorizontalHeaderItem(column, ReadOnlyItem(value));
        return;
    }
    // A grid nobody sees tells its views nothing about each cell, since they read every cell
    // when it shows; a history of thousands of rows would otherwise notify once a cell.
    QAbstractItemModel& cells = *model();
    const bool wasQuiet = cells.blockSignals(cells.signalsBlocked() || !isVisible());
    setItem(row - FixedRows(), column, ReadOnlyItem(value));
    cells.blockSignals(wasQuiet);
}

void TStringGrid::CheckCell(int column, int row) const
{
    if (column < 0 || column >= ColCount() || row < 0 || row >= RowCount())
        throw Exception("Ячейка (" + IntToStr(column) + ", " + IntToStr(row) + ") лежит вне таблицы");
}

void TStringGrid::SelectFirstRowIfNone()
{
    if (bodyRows_ > 0 && !currentIndex().isValid())
        setCurrentCell(0, 0);
}

void TStringGrid::DropSpareRows()
{
    if (rowCount() > bodyRows_)
        setRowCount(bodyRows_);
}

void TStringGrid::showEvent(QShowEvent* event)
{
    DropSpareRows();
    Control::showEvent(event);
}

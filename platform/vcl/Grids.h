#pragma once
// The string grid: a table of text cells that the person can only look at and select rows in.
//
// The grid has one fixed row, the header, and no fixed column. Rows are counted with the header:
// row 0 is the header, shown in the header look and kept in place while the rest scrolls, and
// rows 1 .. RowCount-1 are the body. The header stays a header for every RowCount; a RowCount of
// 1 or less leaves the header alone, without body rows.
//
// The view shows a table model of the grid's own: the header row is the model's horizontal
// header data, body row r is the model's row r-1.

#include <QTableView>

#include <string>

#include "platform/vcl/Controls.h"

class TStringGrid : public vcl::Control<QTableView> {
public:
    explicit TStringGrid(QWidget* parent);

    void SetColCount(int count);
    int ColCount() const;
    void SetRowCount(int count);
    int RowCount() const;
    static constexpr int FixedRows() { return 1; }
    // Widths and heights are those of the cells' text; the grid line after each adds a pixel.
    void SetColWidth(int column, int width);
    int ColWidth(int column) const { return columnWidth(column) - kGridLine; }
    void SetDefaultRowHeight(int height);
    int DefaultRowHeight() const { return rowHeight_; }

    // Raise Exception for a cell outside the grid.
    std::string Cells(int column, int row) const;
    void SetCells(int column, int row, const std::string& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    class CellTexts;
    static constexpr int kGridLine = 1;

    void CheckCell(int column, int row) const;
    void SelectFirstRowIfNone();

    CellTexts* texts_;
    int rowHeight_ = 0;
};

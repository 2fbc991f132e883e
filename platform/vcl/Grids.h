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
//
// The body's texts are either the grid's own, set cell by cell, or made by a source the grid asks
// for the texts of the rows it draws or is asked for (SetRowTexts), so that a long list costs only
// the texts that are seen.
//
// Steps on a row (remove it, hand it over, ...) are offered in the grid's context menu, as
// vcl::RowSteps offers them.

#include <QTableView>

#include <functional>
#include <string>

#include "platform/vcl/Controls.h"
#include "platform/vcl/RowSteps.h"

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

    // Raise Exception for a cell outside the grid, and SetCells for a body cell while a source
    // makes the body's texts.
    std::string Cells(int column, int row) const;
    void SetCells(int column, int row, const std::string& text);

    // The text of a body cell (row 1 .. RowCount-1).
    using TRowTexts = std::function<std::string(int column, int row)>;
    // The body becomes `rows` rows whose texts `texts` makes when they are drawn or read, until
    // the next SetRowCount, which leaves the grid's own texts, empty, in the source's place. The
    // first row is selected, as after the body was emptied and filled again.
    void SetRowTexts(int rows, TRowTexts texts);

    // The selected body row (1 .. RowCount-1); 0 when the grid has no body row.
    int Row() const;
    // Selects body row `row`, or the last one when `row` lies below it.
    void SetRow(int row);

    // What a step does with the body row it was taken on.
    using TRowStep = std::function<void(int row)>;
    // Adds an entry to the context menu, also announced by `caption` to screen readers; `key`,
    // unless Qt::Key_unknown, takes the step without the menu. A step that raises has its error
    // shown in the standard error box.
    void AddRowStep(const std::string& caption, const TRowStep& step, Qt::Key key = Qt::Key_unknown);
    // The context menu; nullptr until a step is added.
    QMenu* RowMenu() const { return vcl::RowSteps::MenuOf(*this); }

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

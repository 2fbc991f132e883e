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
// Steps on a row (remove it, hand it over, ...) are offered in the grid's context menu: a right
// click on a row, the menu key or Shift+F10 open it over the selected row, and a step may also
// have a key of its own (Delete) that takes it at once.

#include <QTableView>

class QMenu;

#include <functional>
#include <string>
#include <vector>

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
    QMenu* RowMenu() const { return rowMenu_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    class CellTexts;
    static constexpr int kGridLine = 1;

    void CheckCell(int column, int row) const;
    void SelectFirstRowIfNone();
    // Opens the context menu at `where` (global), for the selected row.
    void OpenRowMenu(const QPoint& where);
    // Where the keyboard opens the menu: below the selected row's first cell (global).
    QPoint SelectedRowCorner() const;
    void TakeStep(const TRowStep& step);

    struct KeyedStep {
        Qt::Key key;
        TRowStep step;
    };

    CellTexts* texts_;
    int rowHeight_ = 0;
    QMenu* rowMenu_ = nullptr;
    std::vector<KeyedStep> keyedSteps_;
};

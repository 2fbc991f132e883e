#pragma once
// Steps on a row of a list or a table (remove it, rename it, hand it over, ...), offered in the
// row's context menu: a right click on a row, the menu key or Shift+F10 open it over the selected
// row, and a step may also have a key of its own (Delete, F2) that takes it at once. The grid and
// the list box offer them through this one mechanism.

#include <QAbstractItemView>
#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;

namespace vcl {

class RowSteps : public QObject {
public:
    // What a step does with the row it was taken on (the view model's row).
    using Step = std::function<void(int row)>;

    // The steps of `view`, made with the first one.
    static RowSteps& Of(QAbstractItemView& view);
    // nullptr while the view has no step.
    static QMenu* MenuOf(const QAbstractItemView& view);

    // Adds an entry to the context menu, also announced by `caption` to screen readers; `key`,
    // unless Qt::Key_unknown, takes the step without the menu. A step that raises has its error
    // shown in the standard error box.
    void Add(const std::string& caption, const Step& step, Qt::Key key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit RowSteps(QAbstractItemView& view);
    // The view's steps, which are a child of it; nullptr while it has none.
    static RowSteps* Find(const QAbstractItemView& view);

    bool KeyPressed(const QKeyEvent& event);
    bool MenuAsked(const QContextMenuEvent& event);
    // Opens the menu at `where` (global), for the selected row.
    void OpenMenu(const QPoint& where);
    // Where the keyboard opens the menu: below the selected row's first cell (global).
    QPoint SelectedRowCorner() const;
    void Take(const Step& step);

    struct KeyedStep {
        Qt::Key key;
        Step step;
    };

    QAbstractItemView& view_;
    QMenu* menu_;
    std::vector<KeyedStep> keyedSteps_;
};

// Asks before a step that cannot be taken back, Yes or No, with No the default (Enter takes it,
// Escape answers it); true for Yes.
bool ConfirmedStep(const std::string& question, const std::string& caption);

} // namespace vcl

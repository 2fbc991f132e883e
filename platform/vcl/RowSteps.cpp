#include "platform/vcl/RowSteps.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include "platform/vcl/Events.h"
#include "platform/vcl/Forms.h"

namespace vcl {

namespace {

// The keyboard's ways to the context menu. The desktop turns the menu key into a context-menu
// event itself on some platforms, but not on all, and Shift+F10 on none.
bool OpensContextMenu(const QKeyEvent& event)
{
    return (event.key() == Qt::Key_Menu && event.modifiers() == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

} // namespace

RowSteps::RowSteps(QAbstractItemView& view) : QObject(&view), view_(view), menu_(new QMenu(&view))
{
    // A right click reaches the rows' area, the keyboard's menu event the view or that area.
    view.installEventFilter(this);
    view.viewport()->installEventFilter(this);
}

RowSteps* RowSteps::Find(const QAbstractItemView& view)
{
    for (QObject* child : view.children())
        if (auto* steps = dynamic_cast<RowSteps*>(child))
            return steps;
    return nullptr;
}

RowSteps& RowSteps::Of(QAbstractItemView& view)
{
    RowSteps* steps = Find(view);
    return steps ? *steps : *new RowSteps(view);
}

QMenu* RowSteps::MenuOf(const QAbstractItemView& view)
{
    const RowSteps* steps = Find(view);
    return steps ? steps->menu_ : nullptr;
}

void RowSteps::Add(const std::string& caption, const Step& step, Qt::Key key)
{
    QAction* entry = menu_->addAction(QString::fromStdString(caption));
    QObject::connect(entry, &QAction::triggered, this, [this, step] { Take(step); });
    if (key != Qt::Key_unknown)
        keyedSteps_.push_back({key, step});
}

bool RowSteps::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == &view_)
        return KeyPressed(static_cast<const QKeyEvent&>(*event));
    if (event->type() == QEvent::ContextMenu)
        return MenuAsked(static_cast<const QContextMenuEvent&>(*event));
    return false;
}

bool RowSteps::KeyPressed(const QKeyEvent& event)
{
    if (OpensContextMenu(event)) {
        OpenMenu(SelectedRowCorner());
        return true;
    }
    if (event.modifiers() != Qt::NoModifier)
        return false;
    for (const KeyedStep& keyed : keyedSteps_) {
        if (keyed.key == event.key()) {
            Take(keyed.step);
            return true;
        }
    }
    return false;
}

bool RowSteps::MenuAsked(const QContextMenuEvent& event)
{
    if (event.reason() != QContextMenuEvent::Mouse) {
        OpenMenu(SelectedRowCorner());
        return true;
    }
    // A right click picks the row it is on; outside the rows there is nothing to act on.
    const QModelIndex clicked = view_.indexAt(view_.viewport()->mapFromGlobal(event.globalPos()));
    if (clicked.isValid()) {
        view_.setCurrentIndex(clicked);
        OpenMenu(event.globalPos());
    }
    return true;
}

QPoint RowSteps::SelectedRowCorner() const
{
    return view_.viewport()->mapToGlobal(view_.visualRect(view_.currentIndex()).bottomLeft());
}

void RowSteps::OpenMenu(const QPoint& where)
{
    if (view_.currentIndex().isValid() && !menu_->isVisible())
        menu_->popup(where);
}

void RowSteps::Take(const Step& step)
{
    const QModelIndex current = view_.currentIndex();
    if (current.isValid())
        CallGuarded([&] { step(current.row()); });
}

bool ConfirmedStep(const std::string& question, const std::string& caption)
{
    return Application->MessageBox(question, caption, MB_YESNO | MB_DEFBUTTON2) == IDYES;
}

} // namespace vcl

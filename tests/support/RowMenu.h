#pragma once
// A grid's row steps as a person at the keyboard takes them: the menu key opens the context menu
// over the selected row, the arrows pick an entry, Enter takes it; and the desktop's own question
// box before a step that cannot be taken back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include "platform/vcl/Grids.h"
#include "tests/support/FormTest.h"

namespace rowmenu {

// Presses and releases the key on `target`.
inline void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// The menu key on the grid, then the entry `entry` (0 the first) with the arrows and Enter.
inline void Choose(TStringGrid* grid, int entry, formtest::Where where = formtest::Where::current())
{
    Press(grid, Qt::Key_Menu);
    QMenu* menu = grid->RowMenu();
    if (!menu || !menu->isVisible()) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "The menu key opened no menu";
        return;
    }
    for (int down = 0; down <= entry; ++down)
        Press(menu, Qt::Key_Down);
    Press(menu, Qt::Key_Return);
}

// With the desktop's own boxes in place (vcl::SetMessageBoxes(nullptr)): runs `look` on the
// question box as soon as it is up, then answers it with Escape.
inline void WhenTheQuestionIsUp(const std::function<void(QMessageBox&)>& look)
{
    auto* poll = new QTimer(QApplication::instance());
    QObject::connect(poll, &QTimer::timeout, poll, [poll, look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        poll->deleteLater();
        look(*box);
        Press(box, Qt::Key_Escape);
    });
    poll->start(10);
}

} // namespace rowmenu

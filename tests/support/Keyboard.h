#pragma once
// The windows as a person without a mouse meets them: what a screen reader announces, and where
// Tab, Space, Enter and Escape lead. Each key goes to the control that has the focus at that
// moment, as the person's keys do.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <string>
#include <vector>

#include "tests/support/FormTest.h"

namespace keyboard {

// What a screen reader announces for the control.
inline std::string NameOf(QWidget* control)
{
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).toStdString();
}

// What a screen reader announces for each of the controls, in their order.
inline std::vector<std::string> NamesOf(const std::vector<QWidget*>& controls)
{
    std::vector<std::string> names;
    for (QWidget* control : controls)
        names.push_back(NameOf(control));
    return names;
}

inline std::string FocusName()
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? NameOf(focused) : "(no control has the focus)";
}

// Each key in turn on the focused control: "\t" Tab, "\r" Enter, "\x1b" Escape, " " Space.
inline void Press(const std::string& keys, formtest::Where where = formtest::Where::current())
{
    for (const char key : keys) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) {
            ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "No control has the focus";
            return;
        }
        formtest::Type(focused, std::string(1, key), where);
    }
}

// The controls that Tab visits, from the focused one round to it again.
inline std::vector<QWidget*> TabStops()
{
    constexpr std::size_t kMoreThanAnyWindowHas = 40;
    std::vector<QWidget*> stops;
    QWidget* const first = QApplication::focusWidget();
    for (QWidget* focused = first; focused && stops.size() < kMoreThanAnyWindowHas;) {
        stops.push_back(focused);
        formtest::Type(focused, "\t");
        focused = QApplication::focusWidget();
        if (focused == first)
            break;
    }
    return stops;
}

// Presses Tab until the control announced as `name` has the focus.
inline void TabTo(const std::string& name, formtest::Where where = formtest::Where::current())
{
    const std::vector<QWidget*> stops = TabStops();
    for (QWidget* stop : stops) {
        if (NameOf(stop) == name)
            return;
        formtest::Type(stop, "\t", where);
    }
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << "Tab never reaches \"" << name << "\"";
}

// The window as the desktop brings it up: active, with the focus where the window puts it.
inline void Activate(QWidget* window)
{
    window->activateWindow();
    QCoreApplication::processEvents();
    if (!window->isActiveWindow())
        QApplication::setActiveWindow(window);
}

} // namespace keyboard

#pragma once
// Event handlers of the windows and the one place that calls them.
//
// A window binds its member functions to the events of its controls in its constructor:
//
//     SpeedButton1->OnClick = vcl::Bind(this, &TMain::SpeedButton1Click);
//     OnShow = vcl::Bind(this, &TMain::FormShow);
//
// The layer calls every bound handler through vcl::Fire, which catches whatever the handler
// throws and shows it in the application's standard error box; no exception ever reaches Qt's
// event loop, and the loop goes on.

#include <functional>
#include <utility>

class QObject;

using TNotifyEvent = std::function<void(QObject* Sender)>;

// The typed character: 13 for Enter, 27 for Escape. Setting it to 0 swallows it.
using TKeyPressEvent = std::function<void(QObject* Sender, char16_t& Key)>;

// What closing does with the window; the handler may keep it open with caNone.
enum TCloseAction { caNone, caHide };
using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

namespace vcl {

// A handler made of a window's member function.
template <class Window, class... Params>
std::function<void(Params...)> Bind(Window* window, void (Window::*handler)(Params...))
{
    return [window, handler](Params... params) { (window->*handler)(std::forward<Params>(params)...); };
}

// Shows the exception being handled in the standard error box (TApplication::HandleException).
// Only for use inside a catch block.
void ReportCurrentException() noexcept;

// Runs `action`; false when it threw, the exception having been shown.
template <class Action>
bool CallGuarded(Action&& action) noexcept
{
    try {
        action();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

// Calls the event's handler, if one is bound, under the guard; false when it threw.
template <class... Params, class... Args>
bool Fire(const std::function<void(Params...)>& event, Args&&... args)
{
    if (!event)
        return true;
    return CallGuarded([&] { event(std::forward<Args>(args)...); });
}

} // namespace vcl

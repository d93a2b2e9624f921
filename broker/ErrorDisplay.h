#pragma once
// The application's default error display: an exception that a user action
// raised ends that action and its message is shown; the program goes on.
// The display can be replaced for a while (the sign-on window shows errors in
// its own window) and is put back afterwards.
#include <exception>
#include <functional>

using ExceptionDisplay = std::function<void(const std::exception &error)>;

// Shows error with the display in force.
void ShowException(const std::exception &error);
// The same for an exception that is not a std::exception.
void ShowUnknownException();

// The default display: a TopmostMessageBox with the error's message, the
// application's title (ApplicationTitle: its display name under widgets) as
// caption and the error icon.
void DefaultExceptionDisplay(const std::exception &error);

// Installs display (empty: the default) and returns the one it replaces.
ExceptionDisplay SetExceptionDisplay(ExceptionDisplay display);

// Installs a display for its own lifetime and puts the previous one back.
class ScopedExceptionDisplay {
public:
    explicit ScopedExceptionDisplay(ExceptionDisplay display);
    ~ScopedExceptionDisplay();
    ScopedExceptionDisplay(const ScopedExceptionDisplay &) = delete;
    ScopedExceptionDisplay &operator=(const ScopedExceptionDisplay &) = delete;

private:
    ExceptionDisplay m_previous;
};

// Runs action; an exception it raises is shown with the display in force and
// the function returns false. Used where an event handler must not let an
// exception reach the event loop.
bool RunShowingErrors(const std::function<void()> &action);

#include "broker/ErrorDisplay.h"

#include <QString>

#include "common/MessageBox.h"
#include "common/Win1252.h"

namespace {
ExceptionDisplay &currentDisplay()
{
    static ExceptionDisplay display;
    return display;
}

class UnknownException : public std::exception
{
public:
    const char *what() const noexcept override { return "An unexpected error occurred."; }
};
} // namespace

void DefaultExceptionDisplay(const std::exception &error)
{
    TopmostMessageBox(Win1252ToUnicode(error.what()), ApplicationTitle(), MB_ICONERROR);
}

void ShowException(const std::exception &error)
{
    // A display that fails itself must not take the program down.
    try {
        if (const ExceptionDisplay display = currentDisplay())
            display(error);
        else
            DefaultExceptionDisplay(error);
    } catch (...) {
    }
}

void ShowUnknownException() { ShowException(UnknownException()); }

ExceptionDisplay SetExceptionDisplay(ExceptionDisplay display)
{
    ExceptionDisplay previous = std::move(currentDisplay());
    currentDisplay() = std::move(display);
    return previous;
}

ScopedExceptionDisplay::ScopedExceptionDisplay(ExceptionDisplay display)
    : m_previous(SetExceptionDisplay(std::move(display)))
{
}

ScopedExceptionDisplay::~ScopedExceptionDisplay() { SetExceptionDisplay(std::move(m_previous)); }

bool RunShowingErrors(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    return false;
}

// The default error display, the display in force, and the application object
// that shows what an event handler raised.
#include "broker/ErrorDisplay.h"

#include <cstdio>

#include <QByteArray>
#include <QString>

#include "common/MessageBox.h"
#include "common/Win1252.h"

namespace {
ExceptionDisplay &currentDisplay()
{
    static ExceptionDisplay display;
    return display;
}

class UnknownException : public std::exception {
public:
    const char *what() const noexcept override { return "An unexpected error occurred."; }
};
} // namespace

void DefaultExceptionDisplay(const std::exception &error)
{
    TopmostMessageBox(Win1252ToUnicode(error.what()), ApplicationTitle(), MB_ICONERROR);
}

namespace {
// The last resort: the message on standard error, where it is not lost.
void writeToStandardError(const std::exception &error) noexcept
{
    try {
        const QByteArray text = Win1252ToUnicode(error.what()).toLocal8Bit();
        std::fprintf(stderr, "%s\n", text.constData());
    } catch (...) {
        std::fprintf(stderr, "%s\n", error.what()); // the bytes as they are
    }
    std::fflush(stderr);
}
} // namespace

void ShowException(const std::exception &error)
{
    // A display that fails itself must neither take the program down nor
    // lose the message: the default display stands in for the installed
    // one, and standard error for the default one.
    try {
        // A copy: the display may install another while it runs.
        if (const ExceptionDisplay display = currentDisplay()) {
            display(error);
            return;
        }
    } catch (...) {
    }
    try {
        DefaultExceptionDisplay(error);
        return;
    } catch (...) {
    }
    writeToStandardError(error);
}

void ShowUnknownException()
{
    ShowException(UnknownException());
}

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

ScopedExceptionDisplay::~ScopedExceptionDisplay()
{
    SetExceptionDisplay(std::move(m_previous));
}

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

// The program's message box: the presenter in force, else the default boxes.
#include "common/MessageBox.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

MessageBoxPresenter *currentPresenter = nullptr;
MessageBoxPresenter *defaultPresenter = nullptr;
QString (*titleSource)() = nullptr;

// The answer of a box nobody can see: its cancelling button where it has
// one, else the last button (No on a Yes/No box, OK on an OK box).
int unansweredResult(int flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDIGNORE;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace

MessageBoxPresenter::~MessageBoxPresenter() = default;

MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter)
{
    MessageBoxPresenter *previous = currentPresenter;
    currentPresenter = presenter;
    return previous;
}

MessageBoxPresenter *CurrentMessageBoxPresenter()
{
    return currentPresenter;
}

MessageBoxPresenter *SetDefaultMessageBoxPresenter(MessageBoxPresenter *presenter)
{
    MessageBoxPresenter *previous = defaultPresenter;
    defaultPresenter = presenter;
    return previous;
}

static QString &programTitle()
{
    static QString title;
    return title;
}

QString ApplicationTitle()
{
    if (!programTitle().isEmpty())
        return programTitle();
    return titleSource ? titleSource() : QCoreApplication::applicationName();
}

void SetApplicationTitleSource(QString (*source)())
{
    titleSource = source;
}

void SetApplicationTitle(const QString &title)
{
    programTitle() = title;
}

int TopmostMessageBox(const QString &text, const QString &caption, int flags)
{
    if (currentPresenter)
        return currentPresenter->present(text, caption, flags);
    if (defaultPresenter)
        return defaultPresenter->present(text, caption, flags);

    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), shown.toLocal8Bit().constData());
    return unansweredResult(flags);
}

// The program's application object: events delivered inside the error display.
#include "broker/windows/TandeoApplication.h"

#include "broker/ErrorDisplay.h"
#include "broker/windows/BrokerWindows.h"

TandeoApplication::TandeoApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallBrokerWindows();
}

bool TandeoApplication::notify(QObject *receiver, QEvent *event)
{
    // A throw from any handler during delivery ends up in one of the two catches, so it is shown
    // once and the program runs on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    // Reached only after an exception was shown; false reports the event as not handled.
    return false;
}

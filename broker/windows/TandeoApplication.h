#pragma once
// The program's application object: the error display of every event, and
// the windows of the broker installed for the run.
#include <QApplication>
#include <QEvent>
#include <QObject>

// Every event is delivered inside a guard that shows what a handler raised
// (ShowException, broker/ErrorDisplay.h) instead of letting it reach the
// event loop. Creating it installs the real windows behind the logic's
// interfaces (InstallBrokerWindows).
class TandeoApplication : public QApplication {
    Q_OBJECT
public:
    TandeoApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

#pragma once
// The client agent's help file "ferrox.hlp" in the folder the local-machine
// setting "Software\Pandrel\Broker" value "BrokerDr" names, and the
// application's current help file, which the broker's windows switch to it
// while they are open.
#include <QString>

// Dynamic property of the application object holding the current help file.
inline constexpr char ApplicationHelpFileProperty[] = "helpFile";

QString ApplicationHelpFile();
void SetApplicationHelpFile(const QString &path);

// "<BrokerDr>/ferrox.hlp" ("ferrox.hlp" when the value is empty).
QString BrokerHelpFilePath();

// Opens the broker's help file when it exists and returns true; otherwise
// shows fallbackText in an information box titled caption and returns false.
bool ShowBrokerHelp(const QString &caption, const QString &fallbackText);

// Makes the broker's help file the application's help file for its lifetime.
class ScopedBrokerHelpFile {
public:
    ScopedBrokerHelpFile();
    ~ScopedBrokerHelpFile();
    ScopedBrokerHelpFile(const ScopedBrokerHelpFile &) = delete;
    ScopedBrokerHelpFile &operator=(const ScopedBrokerHelpFile &) = delete;

private:
    QString m_previous;
};

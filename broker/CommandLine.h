#pragma once
// The program's command-line arguments after the program name, as the
// connection code reads them (server, port, debug and SSH words). Tests put
// their own words in place of the real ones.
#include <QStringList>

QStringList ProgramArguments();
// Replaces the arguments until ClearProgramArguments.
void SetProgramArguments(const QStringList &arguments);
void ClearProgramArguments();

// What the command line asks for before anything is shown or connected:
// "--help" the help text, "--version" the version; the first of them wins.
enum class TCommandLineRequest { Run, Help, Version };
TCommandLineRequest CommandLineRequest(const QStringList &arguments);

// The help text: how the program is started and every word it reads.
QString CommandLineHelpText();
// The product name and the version this program was built as.
QString CommandLineVersionText();

// The words the program does not read, each named by its part before the
// first "=" only (what follows may be a secret), in order. The words are
// compared in any letter case.
QStringList UnknownCommandLineWords(const QStringList &arguments);

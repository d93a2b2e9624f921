#pragma once
// The program's command-line arguments after the program name, as the
// connection code reads them (server, port, debug and SSH words). Tests put
// their own words in place of the real ones.
#include <QStringList>

QStringList ProgramArguments();
// Replaces the arguments until ClearProgramArguments.
void SetProgramArguments(const QStringList &arguments);
void ClearProgramArguments();

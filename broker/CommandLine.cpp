#include "broker/CommandLine.h"

#include <QCoreApplication>

#include <optional>

#include "common/FileVersion.h"

namespace {
std::optional<QStringList> &overridden()
{
    static std::optional<QStringList> arguments;
    return arguments;
}
} // namespace

QStringList ProgramArguments()
{
    if (overridden())
        return *overridden();
    return QCoreApplication::arguments().mid(1);
}

void SetProgramArguments(const QStringList &arguments)
{
    overridden() = arguments;
}
void ClearProgramArguments()
{
    overridden().reset();
}

namespace {

// The words the program reads: the server and port, debugging, the tunnel,
// the patient. A word with a value is known by its name before "=".
const QStringList &knownWords()
{
    static const QStringList words = {QStringLiteral("S"),       QStringLiteral("SERVER"), QStringLiteral("P"),
                                      QStringLiteral("PORT"),    QStringLiteral("DEBUG"),  QStringLiteral("SHOWRPCS"),
                                      QStringLiteral("SSH"),     QStringLiteral("PLINK"),  QStringLiteral("SSHPORT"),
                                      QStringLiteral("SSHUSER"), QStringLiteral("SSHPW"),  QStringLiteral("SSHHIDE"),
                                      QStringLiteral("D"),       QStringLiteral("--HELP"), QStringLiteral("--VERSION")};
    return words;
}

QString wordName(const QString &argument)
{
    const qsizetype equals = argument.indexOf(u'=');
    return equals < 0 ? argument : argument.left(equals);
}

} // namespace

TCommandLineRequest CommandLineRequest(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper == QLatin1String("--HELP"))
            return TCommandLineRequest::Help;
        if (upper == QLatin1String("--VERSION"))
            return TCommandLineRequest::Version;
    }
    return TCommandLineRequest::Run;
}

QString CommandLineHelpText()
{
    return QStringLiteral("Usage: tandeo [WORD]...\n"
                          "Opens the anticoagulation flow sheet of one patient after signing on to the\n"
                          "hospital-records server. Words are read in any letter case; a later word wins.\n"
                          "\n"
                          "  S=NAME or SERVER=NAME   the server (the server list is offered without it)\n"
                          "  P=PORT or PORT=PORT     the server's listener port (9200 when not a number)\n"
                          "  D=NUMBER                the patient's internal number\n"
                          "  DEBUG                   connect in debug mode (calls wait without a time limit)\n"
                          "  SHOWRPCS                accepted; changes nothing\n"
                          "  SSH or PLINK            reach the server through an SSH tunnel program\n"
                          "  SSHPORT=PORT            the tunnel's SSH port\n"
                          "  SSHUSER=NAME            the tunnel's user\n"
                          "  SSHPW=PASSWORD          the tunnel's password (handed to the tunnel privately)\n"
                          "  SSHHIDE                 hide the tunnel program's window\n"
                          "  --help                  show this text and end\n"
                          "  --version               show the version and end\n");
}

QString CommandLineVersionText()
{
    return EmbeddedVersionValue(QStringLiteral("ProductName")) + u' ' +
           EmbeddedVersionValue(QStringLiteral("FileVersion")) + u'\n';
}

QStringList UnknownCommandLineWords(const QStringList &arguments)
{
    QStringList unknown;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        const QString name = wordName(argument);
        if (!knownWords().contains(name.toUpper()))
            unknown << name;
    }
    return unknown;
}

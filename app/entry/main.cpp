// The program entry of tandeo: the command line's own requests (help, version, unknown words), the application,
// then the program's run (app/ProgramRun.h).
#include <QCoreApplication>

#include <cstdio>

#include "app/ProgramRun.h"
#include "broker/CommandLine.h"
#include "broker/ErrorDisplay.h"
#include "broker/windows/TandeoApplication.h"

namespace {

void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

} // namespace

int main(int argc, char **argv)
{
    // Asked before the application exists: neither needs a display or the
    // server.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    switch (CommandLineRequest(words)) {
    case TCommandLineRequest::Help:
        print(stdout, CommandLineHelpText());
        return 0;
    case TCommandLineRequest::Version:
        print(stdout, CommandLineVersionText());
        return 0;
    case TCommandLineRequest::Run:
        break;
    }

    TandeoApplication app(argc, argv);
    // After the toolkit took its own options out: the rest are ours.
    for (const QString &name : UnknownCommandLineWords(ProgramArguments()))
        print(stderr, QStringLiteral("tandeo: unknown command-line word \"%1\" ignored\n").arg(name));

    return RunProgram();
}

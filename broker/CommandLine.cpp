#include "broker/CommandLine.h"

#include <QCoreApplication>

#include <optional>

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

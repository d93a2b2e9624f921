// The logic default of BrokerUi: nothing on screen, texts to standard error, windows cancelled.
#include "broker/BrokerUi.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
BrokerUi *installed = nullptr;
} // namespace

SignonWindowSession::~SignonWindowSession() = default;

BrokerUi::~BrokerUi() = default;

bool BrokerUi::CursorOverridden()
{
    return false;
}

bool BrokerUi::PushWaitCursor()
{
    return false;
}

void BrokerUi::PopCursor() {}

void BrokerUi::BringApplicationForward() {}

void BrokerUi::ShowDebugInfo(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fprintf(stderr, "Relvane Debug Info: %s\n", shown.toLocal8Bit().constData());
}

bool BrokerUi::OwnerWindowTitle(const QObject *, QString &)
{
    return false;
}

void BrokerUi::SetOwnerWindowTitle(QObject *, const QString &) {}

std::unique_ptr<SignonWindowSession> BrokerUi::OpenSignonWindow(TRelvane &, const SignonCall &)
{
    return nullptr;
}

QString BrokerUi::ChooseDivision(const std::vector<std::string> &)
{
    return {};
}

QString BrokerUi::AskSSHUsername()
{
    return {};
}

QString BrokerUi::AskPlinkPassword()
{
    return {};
}

int BrokerUi::ServerPicker(QString &, QString &)
{
    return 2;
}

void BrokerUi::TerminateApplication()
{
    QCoreApplication::exit(1);
}

BrokerUi &CurrentBrokerUi()
{
    static BrokerUi logicDefault;
    return installed ? *installed : logicDefault;
}

BrokerUi *SetBrokerUi(BrokerUi *ui)
{
    BrokerUi *previous = installed;
    installed = ui;
    return previous;
}

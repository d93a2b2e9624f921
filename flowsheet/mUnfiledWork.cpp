#include "flowsheet/mUnfiledWork.h"

#include <array>

#include "common/MessageBox.h"

QList<TWorkKind> ChangedWork(const TVisitWork &atStart, const TVisitWork &now)
{
    const std::array<std::pair<TWorkKind, QStringList TVisitWork::*>, 6> kinds = {{
        {TWorkKind::INR, &TVisitWork::INR},
        {TWorkKind::Dosing, &TVisitWork::Dosing},
        {TWorkKind::Comments, &TVisitWork::Comments},
        {TWorkKind::Complication, &TVisitWork::Complication},
        {TWorkKind::Reminder, &TVisitWork::Reminder},
        {TWorkKind::Preferences, &TVisitWork::Preferences},
    }};
    QList<TWorkKind> changed;
    for (const auto &[kind, member] : kinds)
        if (atStart.*member != now.*member)
            changed.append(kind);
    return changed;
}

QString WorkKindName(TWorkKind kind)
{
    switch (kind) {
    case TWorkKind::INR:
        return QStringLiteral("the INR");
    case TWorkKind::Dosing:
        return QStringLiteral("the dosing");
    case TWorkKind::Comments:
        return QStringLiteral("the comments");
    case TWorkKind::Complication:
        return QStringLiteral("the complication");
    case TWorkKind::Reminder:
        return QStringLiteral("the reminder");
    case TWorkKind::Preferences:
        return QStringLiteral("the patient preferences");
    }
    return {};
}

TMessage UnfiledWorkQuestion(const QList<TWorkKind> &kinds)
{
    QString text = QStringLiteral("This visit has changes that have not been filed:\r\n");
    for (const TWorkKind kind : kinds)
        text += QStringLiteral("\r\n    - ") + WorkKindName(kind);
    text += QStringLiteral("\r\n\r\nClosing now discards them. Close Tandeo anyway?");
    return {text, QStringLiteral("Discard Unfiled Changes?"), MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2};
}

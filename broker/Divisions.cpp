// The division choice of a sign-on: the list of a "ZES DIVISION GET" answer and the number of a chosen item.
#include "broker/Divisions.h"

#include <algorithm>

#include "common/WQFn.h"
#include "common/Win1252.h"

DivisionChoices BuildDivisionChoices(const std::vector<std::string> &divisionLines)
{
    DivisionChoices result;
    if (divisionLines.empty())
        return result;
    bool ok = false;
    const int n = QString::fromLatin1(divisionLines[0].c_str()).trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return result;
    QString defaultItem;
    for (int i = 1; i <= n && i < static_cast<int>(divisionLines.size()); ++i) {
        const std::string &line = divisionLines[i];
        const QString item = QStringLiteral("(") + Win1252ToUnicode(Piece(line, '^', 3)) + QStringLiteral(") ") +
                             Win1252ToUnicode(Piece(line, '^', 2));
        result.items << item;
        if (Piece(line, '^', 4) == "1" && defaultItem.isEmpty())
            defaultItem = item;
    }
    std::stable_sort(result.items.begin(), result.items.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    if (!defaultItem.isEmpty())
        result.defaultIndex = static_cast<int>(result.items.indexOf(defaultItem));
    return result;
}

std::string DivisionNumberOfChoice(const QString &choice)
{
    const auto open = choice.indexOf(QChar('('));
    const auto close = choice.indexOf(QChar(')'), open + 1);
    if (open < 0 || close < 0)
        return {};
    return UnicodeToWin1252(choice.mid(open + 1, close - open - 1));
}

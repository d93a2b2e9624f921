#include "flowsheet/mPreferences.h"

#include <algorithm>

#include "flowsheet/mRecordLayouts.h"

QString NoDrawDaysText(const QString &digits)
{
    static const char *const names[] = {"Mon", " Tues", " Wed", " Thurs", " Fri"};
    QString text;
    for (int day = 0; day < 5; ++day)
        if (digits.contains(QChar(u'1' + day)))
            text += QLatin1String(names[day]);
    return text;
}

std::optional<QStringList> IndicationItemsWith(const QStringList &items, const QString &item)
{
    if (items.contains(item))
        return std::nullopt;
    QStringList rebuilt = items;
    if (!rebuilt.isEmpty())
        rebuilt.removeLast();
    rebuilt.append(item);
    std::stable_sort(rebuilt.begin(), rebuilt.end(), [](const QString &a, const QString &b) {
        return QString::compare(CaretPiece(a, 1), CaretPiece(b, 1), Qt::CaseInsensitive) < 0;
    });
    rebuilt.append(QStringLiteral("Other"));
    return rebuilt;
}

namespace {

bool isNumber(const QString &text, QChar decimal)
{
    int separators = 0;
    int digits = 0;
    for (const QChar c : text) {
        if (c == decimal)
            ++separators;
        else if (c.isDigit() && c.unicode() < 128)
            ++digits;
        else
            return false;
    }
    return digits > 0 && separators <= 1;
}

double numberOf(QString text, QChar decimal)
{
    text.replace(decimal, u'.');
    if (text.startsWith(u'.'))
        text.prepend(u'0');
    return text.toDouble();
}

} // namespace

TGoalRange CheckGoalRange(const QString &minimum, const QString &maximum, QChar decimal)
{
    TGoalRange range{TGoalRangeProblem::None, minimum, maximum};
    if (minimum.isEmpty() || maximum.isEmpty())
        range.Problem = TGoalRangeProblem::Incomplete;
    else if (!isNumber(minimum, decimal))
        range.Problem = TGoalRangeProblem::MinimumNoNumber;
    else if (!isNumber(maximum, decimal))
        range.Problem = TGoalRangeProblem::MaximumNoNumber;
    else if (numberOf(minimum, decimal) > numberOf(maximum, decimal))
        std::swap(range.Minimum, range.Maximum);
    return range;
}

QString LimitTypedText(const QString &before, const QString &after, int limit, int *cursor)
{
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    if (after.size() <= before.size() || after.size() <= limit) {
        if (cursor)
            *cursor = static_cast<int>(after.size() - suffix);
        return after;
    }
    const qsizetype kept = before.size() - (before.size() - prefix - suffix); // text outside the edit
    const qsizetype room = std::max<qsizetype>(0, limit - kept);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix).left(room);
    if (cursor)
        *cursor = static_cast<int>(prefix + inserted.size());
    return before.left(prefix) + inserted + before.right(suffix);
}

TTeamListAnswer ParseTeamListAnswer(const QString &line)
{
    return {CaretPiece(line, 1) == QLatin1String("0"), CaretPiece(line, 2)};
}

// The diagnosis lookup's logic: result lines, the tree they make, status texts and the chosen term's result.
#include "encounter/mLexicon.h"

#include "common/WQFn.h"

#include <algorithm>

namespace {

// Turns lexicon result lines into term fields, arranges those as a sorted tree, and turns a chosen
// term into a caret record. LexTermFromLine splits a line, itemOf adds the placeholder a category
// needs, and the two Build functions place the items and then sort them. Other functions make the
// status texts and search keys. LexFrequencyValue and LexResultText throw EConvertError when a
// number they need does not read as an integer.
void sortLevel(std::vector<TLexTreeItem> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const TLexTreeItem &a, const TLexTreeItem &b) {
        return LexTermLess(a.Fields.Text, b.Fields.Text);
    });
    for (TLexTreeItem &item : items)
        sortLevel(item.Children);
}

TLexTreeItem itemOf(const QString &line)
{
    TLexTreeItem item{LexTermFromLine(line), {}};
    // The one child lets a tree widget offer to expand the category before its terms are there.
    if (item.Fields.IsCategory())
        item.Children.push_back({LexPlaceholder(), {}});
    return item;
}

QString invalidIntegerText(const QString &text)
{
    return u'\'' + text + QStringLiteral("' is not a valid integer value");
}

} // namespace

TLexTermFields LexTermFromLine(const QString &line)
{
    TLexTermFields term;
    term.LexIEN = Piece(line, u'^', 1);
    term.Text = Piece(line, u'^', 2);
    term.CodeSys = Piece(line, u'^', 3);
    term.Code = Piece(line, u'^', 4);
    term.TargetCode = Piece(line, u'^', 6);
    term.CodeIEN = term.CodeSys == QLatin1String("SNOMED CT") ? term.Code : Piece(line, u'^', 9);
    return term;
}

TLexTermFields LexPlaceholder()
{
    TLexTermFields term;
    term.Text = QString::fromLatin1(LexPlaceholderText);
    term.CodeSys = QStringLiteral("ICD-10-CM");
    // The flag is what keeps this node from being chosen: its LexIEN is empty, not "+", so
    // IsCategory is false for it.
    term.Placeholder = true;
    return term;
}

bool LexiconNoMatch(const QStringList &lines)
{
    // The empty test must come first, because first() may not be called on an empty list.
    return lines.isEmpty() || Piece(lines.first(), u'^', 1) == QLatin1String("-1");
}

std::vector<TLexTreeItem> BuildLexiconTree(const QStringList &lines)
{
    std::vector<TLexTreeItem> roots;
    if (LexiconNoMatch(lines))
        return roots;
    // Every node made so far, placeholders included, by position from 1: the
    // path of child indexes from the roots (the vectors move as they grow).
    std::vector<std::vector<std::size_t>> paths;
    // Walks down from the roots by child index. The reference it returns is good only until a
    // vector along the path grows, so callers fetch it again after adding a node.
    const auto at = [&roots](const std::vector<std::size_t> &path) -> TLexTreeItem & {
        TLexTreeItem *node = &roots[path[0]];
        for (std::size_t i = 1; i < path.size(); ++i)
            node = &node->Children[path[i]];
        return *node;
    };
    // Example: a category on the first line takes position 1 and its placeholder position 2. A
    // second line with "1" in piece 8 goes under that category as child 1, after the placeholder,
    // and takes position 3.
    for (const QString &line : lines) {
        bool numeric = false;
        const int position = Piece(line, u'^', 8).trimmed().toInt(&numeric);
        std::vector<std::size_t> path;
        // Only earlier nodes are in paths yet, so a line that names itself or a later line goes to
        // the top level.
        if (numeric && position >= 1 && position <= int(paths.size())) {
            path = paths[std::size_t(position - 1)];
            TLexTreeItem &parent = at(path);
            // Read before the push, while the child count is still the index the new node will
            // get.
            path.push_back(parent.Children.size());
            parent.Children.push_back(itemOf(line));
        } else {
            path.push_back(roots.size());
            roots.push_back(itemOf(line));
        }
        paths.push_back(path);
        // The placeholder takes the next position too, or every later piece 8 would point one node
        // too early. Its index is 0 because itemOf made it the first child.
        if (at(path).Fields.IsCategory()) {
            path.push_back(0);
            paths.push_back(path);
        }
    }
    // Sorting has to wait until all lines are placed: it moves nodes, and the stored paths would
    // then lead to the wrong ones.
    sortLevel(roots);
    return roots;
}

std::vector<TLexTreeItem> BuildLexiconChildren(const QStringList &lines)
{
    std::vector<TLexTreeItem> children;
    if (LexiconNoMatch(lines))
        return children;
    for (const QString &line : lines)
        children.push_back(itemOf(line));
    sortLevel(children);
    return children;
}

bool LexTermLess(const QString &a, const QString &b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QString LexFindKey(const QString &nodeText)
{
    // "Asthma *" and "asthma" both give "ASTHMA"; a text without " *" is used whole.
    const qsizetype star = nodeText.indexOf(QLatin1String(" *"));
    return (star >= 0 ? nodeText.left(star) : nodeText).toUpper();
}

QString LexCodingSystem(bool UseICD10)
{
    return UseICD10 ? QStringLiteral("10D^ICD-10-CM") : QStringLiteral("ICD^ICD-9-CM");
}

QString LexCodingSystemName(bool UseICD10)
{
    return Piece(LexCodingSystem(UseICD10), u'^', 2);
}

QString LexSearchKind(bool extendedSearch, bool UseICD10)
{
    return extendedSearch ? LexCodingSystemName(UseICD10) + QStringLiteral(" Diagnoses")
                          : QStringLiteral("SNOMED CT Concepts");
}

QString LexSearchingStatus(const QString &kind)
{
    return QStringLiteral("Searching ") + kind + QStringLiteral("...");
}

QString LexMatchesStatus(int count, bool extendedSearch, const QString &kind)
{
    const QString found = QString::number(count) + QStringLiteral(" matches found");
    return extendedSearch ? found + QStringLiteral(" by ") + kind + QStringLiteral(" Search.") : found + u'.';
}

QString LexTooManyText(const QString &searchText, qint64 count)
{
    return QStringLiteral("Your search '") + searchText + u'\'' + QStringLiteral(" matched ") + QString::number(count) +
           QStringLiteral(" records, too many to display.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Suggestions:") + QStringLiteral("\r\n") +
           QStringLiteral("    *   Refine your search by adding more words") + QStringLiteral("\r\n") +
           QStringLiteral("    *   Try different keywords");
}

qint64 LexFrequencyValue(const QString &line)
{
    bool ok = false;
    // Blanks around the number are accepted, but the error text quotes the line as it came.
    const qint64 value = line.trimmed().toLongLong(&ok);
    if (!ok)
        throw EConvertError(invalidIntegerText(line).toStdString());
    return value;
}

QString LexResultText(const TLexTermFields &term, const std::function<QString(int lexIEN)> &lookUpCode)
{
    if (!term.IsRealTerm())
        return {};
    // Tested before the coding system, so a term of any system without a code takes this way and
    // gets a record of two pieces instead of four.
    if (term.Code.isEmpty()) {
        bool ok = false;
        const int lexIEN = term.LexIEN.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(invalidIntegerText(term.LexIEN).toStdString());
        return lookUpCode(lexIEN) + u'^' + term.Text;
    }
    // Three letters cover both ICD-9-CM and ICD-10-CM, and "SNO" covers "SNOMED CT".
    const QString system = term.CodeSys.left(3);
    QString result;
    if (system == QLatin1String("ICD"))
        result = term.Code + u'^' + term.Text;
    else if (system == QLatin1String("SNO"))
        result = term.TargetCode + u'^' + term.Text + QStringLiteral(" (SNOMED CT ") + term.Code + u')';
    else
        return {};
    return result + u'^' + term.CodeIEN + u'^' + term.CodeSys;
}

bool isNumeric(const QString &text, QChar decimalSeparator)
{
    QString normalised = text;
    // With a decimal comma "1,5" becomes "1.5", while "1,5,2" becomes "1.5,2", as only the first
    // comma is replaced.
    if (decimalSeparator != u'.') {
        const qsizetype at = normalised.indexOf(decimalSeparator);
        if (at >= 0)
            normalised[at] = u'.';
    }
    return ReadDecimalNumber<double>(normalised, QStringLiteral("."), true).has_value();
}

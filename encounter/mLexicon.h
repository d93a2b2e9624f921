// The diagnosis lookup without its window: the lexicon's result lines, the tree they make, the texts the lookup
// shows and the result it returns.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The fields of one term of the lookup's tree (one lexicon result line, or the
// placeholder of a category not yet expanded).
struct TLexTermFields {
    QString Text; // the term as shown
    QString LexIEN;
    QString Code;
    QString CodeSys;
    QString CodeIEN;
    QString TargetCode;
    bool Placeholder = false;

    QString Description() const { return Text; }
    bool IsCategory() const { return LexIEN == QLatin1String("+"); }
    // A term that can be chosen: not a category, not a placeholder.
    bool IsRealTerm() const { return !Placeholder && !IsCategory(); }
};

inline constexpr char LexPlaceholderText[] = "Searching...";

// The fields of a result line: piece 1 LexIEN, 2 the term, 3 CodeSys, 4 Code,
// 6 TargetCode, 9 CodeIEN (for "SNOMED CT" lines the code of piece 4).
TLexTermFields LexTermFromLine(const QString &line);
// The placeholder node of a category: "Searching...", CodeSys "ICD-10-CM".
TLexTermFields LexPlaceholder();

// True when a result holds no terms: no lines, or "-1" in piece 1 of the first.
bool LexiconNoMatch(const QStringList &lines);

// A node of the tree as FillTree builds it: its fields and its children, in
// the order shown.
struct TLexTreeItem {
    TLexTermFields Fields;
    std::vector<TLexTreeItem> Children;
};

// The tree of a search result. Each line becomes a node: under the node at
// the position of piece 8 (from 1, counting every node made so far, the
// placeholders included), or at the top when piece 8 is empty or names no
// node made so far. A category gets one placeholder child. Every level is
// then sorted by term (LexTermLess).
std::vector<TLexTreeItem> BuildLexiconTree(const QStringList &lines);
// The children of an expanded category: every line at one level, each
// category with its placeholder, sorted by term. No match gives none.
std::vector<TLexTreeItem> BuildLexiconChildren(const QStringList &lines);

// The order of terms in the tree: alphabetical without regard to case, then
// by the exact text so that the order is total.
bool LexTermLess(const QString &a, const QString &b);

// What FindNode compares: the node text up to its first " *", upper-cased.
QString LexFindKey(const QString &nodeText);

// "10D^ICD-10-CM" with UseICD10, else "ICD^ICD-9-CM"; piece 2 is shown.
QString LexCodingSystem(bool UseICD10);
QString LexCodingSystemName(bool UseICD10);

// The kind of a search for the status line: "<coding system> Diagnoses" for
// an extended search, else "SNOMED CT Concepts".
QString LexSearchKind(bool extendedSearch, bool UseICD10);
// "Searching <kind>...".
QString LexSearchingStatus(const QString &kind);
// "<count> matches found." or, after an extended search, "<count> matches
// found by <kind> Search.".
QString LexMatchesStatus(int count, bool extendedSearch, const QString &kind);
// The "Refine Search" box's text for a search text and its frequency.
QString LexTooManyText(const QString &searchText, qint64 count);
inline constexpr qint64 LexMaxMatches = 5000;
// The frequency answer's first line as a number; throws EConvertError
// ("'<text>' is not a valid integer value") when it is none.
qint64 LexFrequencyValue(const QString &line);

// The result of choosing a term: with its own code "Code^text^CodeIEN^CodeSys"
// (ICD) or "TargetCode^text (SNOMED CT Code)^CodeIEN^CodeSys" (SNOMED CT);
// without a code, "code^text" with the code lookUpCode gives for the term's
// LexIEN; for any other coding system, empty.
QString LexResultText(const TLexTermFields &term, const std::function<QString(int lexIEN)> &lookUpCode);

// True when the whole text reads as a floating-point number, after the
// first decimalSeparator (when it is not ".") became ".".
bool isNumeric(const QString &text, QChar decimalSeparator);

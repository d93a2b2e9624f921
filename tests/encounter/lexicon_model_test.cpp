// The diagnosis lookup's logic: reading result lines, the tree they make (placement by position, the placeholder of
// a category, the sort), the texts of the status line and boxes, the result forms and isNumeric.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "common/WQFn.h"
#include "encounter/mLexicon.h"
#include "support/FormChecks.h"

namespace {

// The tree as text: one line per node, indented two blanks per level.
void outline(const std::vector<TLexTreeItem> &items, int depth, QStringList &out)
{
    for (const TLexTreeItem &item : items) {
        out << QString(depth * 2, u' ') + item.Fields.Text;
        outline(item.Children, depth + 1, out);
    }
}
QStringList outline(const std::vector<TLexTreeItem> &items)
{
    QStringList out;
    outline(items, 0, out);
    return out;
}

} // namespace

TEST(LexiconLine, PiecesBecomeTheTermsFieldsAndSnomedTakesItsCodeAsIdentifier)
{
    const TLexTermFields icd = LexTermFromLine("1014^Unspecified atrial fibrillation^ICD-10-CM^I48.91^x^^y^^501014");
    EXPECT_EQ(icd.LexIEN, "1014");
    EXPECT_EQ(icd.Text, "Unspecified atrial fibrillation");
    EXPECT_EQ(icd.Description(), icd.Text);
    EXPECT_EQ(icd.CodeSys, "ICD-10-CM");
    EXPECT_EQ(icd.Code, "I48.91");
    EXPECT_EQ(icd.TargetCode, "");
    EXPECT_EQ(icd.CodeIEN, "501014");
    EXPECT_TRUE(icd.IsRealTerm());

    const TLexTermFields snomed =
        LexTermFromLine("3002^Paroxysmal atrial fibrillation^SNOMED CT^913002004^^427.31^^1^77");
    EXPECT_EQ(snomed.TargetCode, "427.31");
    EXPECT_EQ(snomed.CodeIEN, "913002004");

    const TLexTermFields category = LexTermFromLine("+^Atrial fibrillation and flutter^ICD-10-CM^I48^^^^^501001");
    EXPECT_TRUE(category.IsCategory());
    EXPECT_FALSE(category.IsRealTerm());
    const TLexTermFields placeholder = LexPlaceholder();
    EXPECT_EQ(placeholder.Text, "Searching...");
    EXPECT_EQ(placeholder.CodeSys, "ICD-10-CM");
    EXPECT_TRUE(placeholder.LexIEN.isEmpty() && placeholder.Code.isEmpty() && placeholder.CodeIEN.isEmpty());
    EXPECT_FALSE(placeholder.IsRealTerm());
}

TEST(LexiconLine, MinusOneInTheFirstLineOrNoLinesIsNoMatch)
{
    EXPECT_TRUE(LexiconNoMatch({}));
    EXPECT_TRUE(LexiconNoMatch({"-1^No matches found."}));
    EXPECT_FALSE(LexiconNoMatch({"12^Term^ICD-9-CM^427.31"}));
    EXPECT_TRUE(BuildLexiconTree({"-1^No matches found."}).empty());
    EXPECT_TRUE(BuildLexiconChildren({"-1^No matches found."}).empty());
}

struct TreeCase {
    const char *name;
    QStringList lines;
    QStringList outline;
};

class LexiconTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(LexiconTreeTest, PlacesSortsAndGivesCategoriesAPlaceholder)
{
    EXPECT_EQ(outline(BuildLexiconTree(GetParam().lines)), GetParam().outline);
}

// Positions count every node made so far, the placeholder of a category
// included; a position that names no node yet puts the term at the top.
const TreeCase kTrees[] = {
    {"TopLevelSortedWithoutRegardToCase",
     {"1^stroke *^ICD-10-CM", "2^Embolic stroke^ICD-10-CM", "3^Acute stroke^ICD-10-CM"},
     {"Acute stroke", "Embolic stroke", "stroke *"}},
    {"ChildrenByPositionAtEveryDepth",
     {"1^Atrial fibrillation^SNOMED CT^^^^^", "2^Persistent atrial fibrillation^SNOMED CT^^^^^1",
      "3^Longstanding persistent atrial fibrillation^SNOMED CT^^^^^2", "4^Lone atrial fibrillation^SNOMED CT^^^^^1"},
     {"Atrial fibrillation", "  Lone atrial fibrillation", "  Persistent atrial fibrillation",
      "    Longstanding persistent atrial fibrillation"}},
    {"PlaceholderCountsAsANode",
     {"+^Pulmonary embolism^ICD-10-CM^I26", "7^Saddle embolus^ICD-10-CM", "8^Septic embolus^ICD-10-CM",
      "9^Under the saddle^ICD-10-CM^^^^^3"},
     {"Pulmonary embolism", "  Searching...", "Saddle embolus", "  Under the saddle", "Septic embolus"}},
    {"PositionOfThePlaceholderPlacesUnderIt",
     {"+^Cardiomyopathy^ICD-10-CM^I42", "5^Under the placeholder^ICD-10-CM^^^^^2"},
     {"Cardiomyopathy", "  Searching...", "    Under the placeholder"}},
    {"PositionOfNoNodeYetIsTopLevel",
     {"1^First^ICD-9-CM^^^^^2", "2^Second^ICD-9-CM^^^^^9", "3^Third^ICD-9-CM^^^^^0", "4^Fourth^ICD-9-CM^^^^^x"},
     {"First", "Fourth", "Second", "Third"}},
};

INSTANTIATE_TEST_SUITE_P(Lines, LexiconTreeTest, ::testing::ValuesIn(kTrees),
                         [](const ::testing::TestParamInfo<TreeCase> &info) { return std::string(info.param.name); });

TEST(LexiconTree, ExpansionChildrenStayAtOneLevelAndCategoriesGetTheirPlaceholder)
{
    const auto children = BuildLexiconChildren({"1005^Longstanding persistent^ICD-10-CM^I48.11^^^^3",
                                                "+^Chronic atrial fibrillation^ICD-10-CM^I48.2^^^^1",
                                                "1002^Paroxysmal atrial fibrillation^ICD-10-CM^I48.0"});
    EXPECT_EQ(outline(children), (QStringList{"Chronic atrial fibrillation", "  Searching...",
                                              "Longstanding persistent", "Paroxysmal atrial fibrillation"}));
    EXPECT_EQ(children[0].Fields.Code, "I48.2");
}

TEST(LexiconTexts, FindKeyStopsAtTheFirstStarSuffixAndIsUpperCase)
{
    EXPECT_EQ(LexFindKey("Blood clot in leg *"), "BLOOD CLOT IN LEG");
    EXPECT_EQ(LexFindKey("A *b * c"), "A");
    EXPECT_EQ(LexFindKey("Atrial*flutter"), "ATRIAL*FLUTTER");
}

TEST(LexiconTexts, CodingSystemKindAndStatusLines)
{
    EXPECT_EQ(LexCodingSystem(true), "10D^ICD-10-CM");
    EXPECT_EQ(LexCodingSystem(false), "ICD^ICD-9-CM");
    EXPECT_EQ(LexSearchKind(true, true), "ICD-10-CM Diagnoses");
    EXPECT_EQ(LexSearchKind(true, false), "ICD-9-CM Diagnoses");
    EXPECT_EQ(LexSearchKind(false, false), "SNOMED CT Concepts");
    EXPECT_EQ(LexSearchingStatus("SNOMED CT Concepts"), "Searching SNOMED CT Concepts...");
    EXPECT_EQ(LexMatchesStatus(12, false, "SNOMED CT Concepts"), "12 matches found.");
    EXPECT_EQ(LexMatchesStatus(0, true, "ICD-10-CM Diagnoses"), "0 matches found by ICD-10-CM Diagnoses Search.");
    EXPECT_EQ(LexTooManyText("DISORDER", 5001),
              "Your search 'DISORDER' matched 5001 records, too many to display.\r\n\r\nSuggestions:\r\n    *   Refine "
              "your search by adding more words\r\n    *   Try different keywords");
}

TEST(LexiconTexts, FrequencyMustBeAnInteger)
{
    EXPECT_EQ(LexFrequencyValue("5001"), 5001);
    EXPECT_EQ(LexFrequencyValue(" 0 "), 0);
    try {
        LexFrequencyValue("12x");
        FAIL() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'12x' is not a valid integer value");
    }
}

struct ResultCase {
    const char *name;
    const char *line;
    QString result;
};

class LexiconResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(LexiconResultTest, ChosenTermGivesItsCaretRecord)
{
    std::vector<int> asked;
    const QString result = LexResultText(LexTermFromLine(GetParam().line), [&asked](int ien) {
        asked.push_back(ien);
        return QStringLiteral("I82.409");
    });
    EXPECT_EQ(result, GetParam().result);
    EXPECT_EQ(asked, QString(GetParam().line).startsWith("4003") ? std::vector<int>{4003} : std::vector<int>{});
}

const ResultCase kResults[] = {
    {"IcdTerm", "1002^Paroxysmal atrial fibrillation^ICD-10-CM^I48.0^^^^^501002",
     "I48.0^Paroxysmal atrial fibrillation^501002^ICD-10-CM"},
    {"Icd9Term", "2002^Atrial fibrillation^ICD-9-CM^427.31^^^^^502002", "427.31^Atrial fibrillation^502002^ICD-9-CM"},
    {"SnomedConcept", "3002^Paroxysmal atrial fibrillation^SNOMED CT^913002004^^427.31^^^ignored",
     "427.31^Paroxysmal atrial fibrillation (SNOMED CT 913002004)^913002004^SNOMED CT"},
    {"TermWithoutCodeAsksForIt", "4003^Blood clot in leg *^ICD-10-CM^^^I82.409^^^504003",
     "I82.409^Blood clot in leg *"},
    {"OtherCodingSystemIsEmpty", "77^Something^CPT-4^99213^^^^^5", ""},
    {"CategoryIsEmpty", "+^Atrial fibrillation and flutter^ICD-10-CM^I48^^^^^501001", ""},
};

INSTANTIATE_TEST_SUITE_P(Terms, LexiconResultTest, ::testing::ValuesIn(kResults),
                         [](const ::testing::TestParamInfo<ResultCase> &info) { return std::string(info.param.name); });

TEST(LexiconResult, PlaceholderGivesNothingAndAsksNothing)
{
    bool asked = false;
    EXPECT_EQ(LexResultText(LexPlaceholder(),
                            [&asked](int) {
                                asked = true;
                                return QString();
                            }),
              "");
    EXPECT_FALSE(asked);
}

TEST(LexiconNumeric, WholeTextReadsAsANumberAfterTheSeparatorBecomesAPoint)
{
    struct Case {
        const char *text;
        QChar separator;
        bool numeric;
    };
    const Case cases[] = {
        {"427.31", u'.', true},  {"427", u'.', true},       {" 1e3 ", u'.', true},  {"-2.5", u'.', true},
        {"I48.91", u'.', false}, {"427.31.2", u'.', false}, {"", u'.', false},      {"V43.3", u'.', false},
        {"427,31", u',', true},  {"427.31", u',', true},    {"4,2,7", u',', false}, {"atrial", u',', false},
        {"427,31", u'.', false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isNumeric(QString::fromLatin1(c.text), c.separator), c.numeric)
            << c.text << " with " << QString(c.separator).toStdString();
}

// The provider choice's rules without the window: which keys call for an ordering provider, the search text a typed
// name gives, clinician lines, the texts of each mode and the messages of "&OK" and the cancel button.
#include <gtest/gtest.h>

#include "flowsheet/mCosign.h"

// GoogleTest finds this printer by argument-dependent lookup, so it stands in the global namespace
// with QString and not in the unnamed one below. Failed comparisons then show quoted text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

TEST(CosignRules, OrderModeNeedsAProviderByTheKeysHeld)
{
    // Holding wqes settles the question: no provider is needed. Without it, wqelse and provider
    // must both be held to do without one, so {false, true, false} needs a provider and {false,
    // true, true} does not. The rows cover the eight combinations.
    struct Row {
        bool wqes, wqelse, provider, needed;
    };
    const Row rows[] = {
        {true, false, false, false}, {true, true, false, false}, {true, false, true, false}, {true, true, true, false},
        {false, false, false, true}, {false, false, true, true}, {false, true, false, true}, {false, true, true, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.wqes << r.wqelse << r.provider);
        EXPECT_EQ(OrderNeedsProvider(r.wqes, r.wqelse, r.provider), r.needed);
    }
}

TEST(CosignRules, TheSearchStartsFromTheTypedNameInUpperCaseLessItsLastTwoCharacters)
{
    // The cut counts characters after decoding, not UTF-8 bytes: "Ünal" has four, so two remain. A
    // trailing space counts too, which turns the five characters of "o'ne " into "O'N". Names of
    // one or two characters give an empty start.
    const std::pair<const char *, const char *> rows[] = {
        {"", ""},         {"e", ""},      {"Ev", ""}, {"Eva", "E"}, {"Evans", "EVA"}, {"evans,maria k", "EVANS,MARIA"},
        {"o'ne ", "O'N"}, {"Ünal", "ÜN"},
    };
    for (const auto &[typed, start] : rows)
        EXPECT_EQ(CosignStartFrom(QString::fromUtf8(typed)), QString::fromUtf8(start)) << typed;
}

TEST(CosignRules, AClinicianLineGivesIdentifierNameAndDetail)
{
    // Pieces past the third are dropped and missing ones come back as empty strings, so a line
    // with an identifier alone can still be read.
    const TClinicianLine full = ReadClinicianLine(QStringLiteral("203^EVANS,MARIA K^STAFF PHYSICIAN^extra"));
    EXPECT_EQ(full.IEN, "203");
    EXPECT_EQ(full.Name, "EVANS,MARIA K");
    EXPECT_EQ(full.Detail, "STAFF PHYSICIAN");
    const TClinicianLine bare = ReadClinicianLine(QStringLiteral("17"));
    EXPECT_EQ(bare.IEN, "17");
    EXPECT_EQ(bare.Name, "");
    EXPECT_EQ(bare.Detail, "");

    // The check works on the text, not on its numeric value: "0" means nobody is chosen, yet "00"
    // passes, and so does "-2" although "-1" does not.
    for (const char *ien : {"", "0", "-1"})
        EXPECT_FALSE(IsChosenIEN(QString::fromLatin1(ien))) << ien;
    for (const char *ien : {"1", "203", "00", "-2"})
        EXPECT_TRUE(IsChosenIEN(QString::fromLatin1(ien))) << ien;
}

TEST(CosignRules, EachModeHasItsCaptionInstructionAndCancelButton)
{
    const TCosignTexts note = CosignTexts(ProviderModeNote);
    EXPECT_EQ(note.Caption, "Choose a Co-signer:");
    EXPECT_EQ(note.Top, "You must choose a co-signer before signing this document.");
    EXPECT_EQ(note.Cancel, "&Cancel Note");
    const TCosignTexts order = CosignTexts(ProviderModeOrder);
    EXPECT_EQ(order.Caption, "Choose a Provider for the Order(s).");
    EXPECT_EQ(order.Top, "You must choose a Provider before placing order(s).");
    EXPECT_EQ(order.Cancel, "&Cancel Order");
    // A mode that is neither note nor order gives an empty caption instead of failing.
    EXPECT_EQ(CosignTexts(0).Caption, "");
}

TEST(CosignRules, OkMessagesNameTheCosignerOrThePharmacist)
{
    struct Row {
        // Optional, since the two helpers that take a mode return no message for one they do not
        // know.
        std::optional<TMessage> message;
        const char *text;
        const char *caption;
    };
    const Row rows[] = {
        {NothingChosenMessage(ProviderModeNote), "No cosigner is selected.", "Select Cosigner"},
        {NothingChosenMessage(ProviderModeOrder), "No Pharmacist selected.", "Need Pharmacist"},
        {UnrecognizedChoiceMessage(ProviderModeNote),
         "Unrecognized selection.\r\nPlease click on the provider who will cosign your note.", "Select Cosigner"},
        {UnrecognizedChoiceMessage(ProviderModeOrder),
         "Unrecognized selection.\r\nPlease click on the pharmacist who will sign the lab order.", "Select Pharmacist"},
        {CosignerUpdateFailedMessage(),
         "Unrecognized co-signer.\r\nPlease check in Korvane for the status of this note.",
         "Problem Identifying Cosigner"},
    };
    for (const Row &r : rows) {
        // The fatal check comes first because the lines below dereference the optional.
        ASSERT_TRUE(r.message.has_value()) << r.text;
        EXPECT_EQ(r.message->Text, QString::fromLatin1(r.text));
        EXPECT_EQ(r.message->Caption, QString::fromLatin1(r.caption));
        EXPECT_EQ(r.message->Flags, 48);
    }
    EXPECT_FALSE(NothingChosenMessage(0).has_value());
    EXPECT_FALSE(UnrecognizedChoiceMessage(3).has_value());
}

TEST(CosignRules, TheCosignerUpdateSucceedsOnAWholeNumberAboveZero)
{
    // The piece before the first "^" is trimmed and read as an integer, so " 12 ^ok" succeeds
    // through 12, while "1.5" and an empty reply count as failures.
    const std::pair<const char *, bool> rows[] = {
        {"1", true}, {"4711^", true}, {" 12 ^ok", true}, {"0", false}, {"-1^no such cosigner", false},
        {"", false}, {"x", false},    {"1.5", false},
    };
    for (const auto &[line, ok] : rows)
        EXPECT_EQ(CosignerUpdated(QString::fromLatin1(line)), ok) << line;
}

TEST(CosignRules, ARefusedDeletionIsReportedWithTheServersReason)
{
    const auto refused = DeletionRefusedMessage(QStringLiteral("1^The note has been signed."));
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->Text, "Unable to delete note: The note has been signed.");
    EXPECT_EQ(refused->Caption, "Deletion not Permitted");
    EXPECT_EQ(refused->Flags, 48);
    // The first piece must be exactly "1": "11^x" guards against a mere prefix test, and an empty
    // reply is not taken for a refusal.
    for (const char *line : {"0", "", "0^deleted", "11^x"})
        EXPECT_FALSE(DeletionRefusedMessage(QString::fromLatin1(line)).has_value()) << line;
}

} // namespace

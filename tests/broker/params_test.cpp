// The parameter model: slots that grow on access, case-insensitive list
// entries, Order, the "is undefined" message and the Assign forms.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "broker/TParams.h"

namespace {

// Returns the text of the exception for a missing subscript. Other exception types pass through
// and fail the test. ADD_FAILURE is used because the fatal macros need a function that returns
// void.
std::string undefinedMessageOf(const TMult &mult, const std::string &subscript)
{
    try {
        (void)mult.Value(subscript);
    } catch (const std::out_of_range &e) {
        return e.what();
    }
    ADD_FAILURE() << "no exception for " << subscript;
    return {};
}

// Three entries whose alphabetical order is also the order in which they were added.
class MultOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mult["a"] = "1";
        mult["b"] = "2";
        mult["c"] = "3";
    }
    TMult mult;
};

} // namespace

TEST(TParamsTest, AccessGrowsTheListWithEmptySlots)
{
    TParams params;
    // Access to index 3 makes the count 4, but only this slot gets a record. The reference must
    // stay valid through later accesses, as the address check at the end shows.
    TParamRecord &third = params[3];
    EXPECT_EQ(params.Count(), 4);
    EXPECT_EQ(third.Kind, ParamKind::Undefined);
    EXPECT_EQ(third.Index(), 3);
    // At only looks: it gives null for a slot that was never accessed and does not create a
    // record.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(params.At(i), nullptr) << i;
    // Reaching a lower index does not shrink or move anything.
    params[1].Value = "x";
    EXPECT_EQ(params.Count(), 4);
    EXPECT_EQ(&params[3], &third);
}

TEST(TParamsTest, IndexLimits)
{
    TParams params;
    EXPECT_THROW(params[-1], std::out_of_range);
    EXPECT_THROW(params[TParams::MaxCount], std::out_of_range);
    // The highest valid index is one below the limit and brings the count exactly to MaxCount.
    params[TParams::MaxCount - 1].Value = "last";
    EXPECT_EQ(params.Count(), TParams::MaxCount);
}

TEST(TParamsTest, ClearAndAssignCopyEveryIndex)
{
    TParams source;
    source.setOwnerName("AppBroker");
    // Index 1 is skipped on purpose, so the source has a slot without a record between two used
    // ones.
    source[0].Value = "lit";
    source[0].Kind = ParamKind::Literal;
    source[2].Kind = ParamKind::List;
    source[2].Mult["1"] = "one";

    TParams copy;
    // Makes the target longer than the source, so a leftover slot would show as a count of 6
    // instead of 3.
    copy[5].Value = "old";
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy[0].Value, "lit");
    EXPECT_EQ(copy[0].Kind, ParamKind::Literal);
    // The source's empty slot arrives as an undefined record, not as null.
    ASSERT_NE(copy.At(1), nullptr);
    EXPECT_EQ(copy.At(1)->Kind, ParamKind::Undefined);
    EXPECT_EQ(copy[2].Mult.Value("1"), "one");
    // The owner's name belongs to the list itself and is not copied with the parameters.
    EXPECT_EQ(copy.ownerName(), "");

    // The copy is independent of its source.
    copy[2].Mult["1"] = "changed";
    EXPECT_EQ(source[2].Mult.Value("1"), "one");

    TParams viaCopyConstructor(source);
    EXPECT_EQ(viaCopyConstructor[2].Mult.Value("1"), "one");

    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

TEST(TMultTest, SetAddsAtEndAndReplacesRegardlessOfCase)
{
    TMult mult;
    mult["abc"] = "1";
    mult["Z"] = "2";
    mult["ABC"] = "3";
    ASSERT_EQ(mult.Count(), 2);
    EXPECT_EQ(mult.Subscript(0), "abc"); // keeps its first spelling and place
    EXPECT_EQ(mult.Value("aBc"), "3");
    EXPECT_EQ(mult.Position("z"), 1);

    // Windows-1252 letters fold too: E acute, S caron, Y diaeresis.
    mult["\xC9t\x8A\x9F"] = "4";
    // Each character differs in case from the entry above. The byte pairs C9/E9, 8A/9A and 9F/FF
    // lie at different distances, so adding one fixed offset would not fold them all.
    mult["\xE9T\x9A\xFF"] = "5";
    EXPECT_EQ(mult.Count(), 3);
    EXPECT_EQ(mult.Value("\xC9t\x8A\x9F"), "5");
    // The multiplication and division signs are not a case pair.
    mult["\xD7"] = "6";
    // D7 and F7 are 20 hex apart, just like the letter pairs around them, so folding the whole
    // range would wrongly match them.
    EXPECT_EQ(mult.Position("\xF7"), -1);
}

TEST(TMultTest, EntryProxyReadsAndWrites)
{
    TMult mult;
    mult["k"] = "v";
    // The declared type matters: it makes the proxy convert to a string, which performs the read.
    const std::string read = mult["K"];
    EXPECT_EQ(read, "v");
    EXPECT_TRUE(mult["k"] == "v");
    const TMult &constMult = mult;
    EXPECT_EQ(constMult["k"], "v");
}

// These queries report nothing found through an empty string or -1 for empty lists and for indexes
// on either side of the range, whereas Value throws.
TEST(TMultTest, QueriesOnEmptyAndFilledLists)
{
    TMult mult;
    EXPECT_EQ(mult.First(), "");
    EXPECT_EQ(mult.Last(), "");
    EXPECT_EQ(mult.Subscript(0), "");
    EXPECT_EQ(mult.Position("x"), -1);
    mult["x"] = "1";
    mult["y"] = "2";
    EXPECT_EQ(mult.First(), "x");
    EXPECT_EQ(mult.Last(), "y");
    EXPECT_EQ(mult.Subscript(1), "y");
    EXPECT_EQ(mult.Subscript(2), "");
    EXPECT_EQ(mult.Subscript(-1), "");
    EXPECT_EQ(mult.ValueAt(1), "2");
    mult.Clear();
    EXPECT_EQ(mult.Count(), 0);
    EXPECT_EQ(mult.Position("x"), -1);
}

TEST_F(MultOrderTest, BothDirections)
{
    // An empty subscript starts at an end: the first entry for a positive direction, the last for
    // zero or a negative one. With a named entry, zero gives an empty string, as does stepping
    // past either end or naming an unknown subscript.
    const struct {
        const char *subscript;
        int direction;
        const char *expected;
    } cases[] = {
        {"", 1, "a"},   {"", 5, "a"},   {"", 0, "c"},  {"", -1, "c"}, {"a", 1, "b"}, {"b", 1, "c"}, {"c", 1, ""},
        {"c", -1, "b"}, {"b", -1, "a"}, {"a", -1, ""}, {"b", 0, ""},  {"B", 1, "c"}, {"zz", 1, ""}, {"zz", -1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mult.Order(c.subscript, c.direction), c.expected)
            << "Order(\"" << c.subscript << "\", " << c.direction << ")";
}

TEST_F(MultOrderTest, WalkForwardAndBackVisitsEveryEntryOnce)
{
    std::vector<std::string> forward, backward;
    // The empty string both starts the walk and ends it, so each result can be passed straight
    // back in.
    for (std::string s = mult.Order("", 1); !s.empty(); s = mult.Order(s, 1))
        forward.push_back(s);
    for (std::string s = mult.Order("", -1); !s.empty(); s = mult.Order(s, -1))
        backward.push_back(s);
    EXPECT_EQ(forward, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(backward, (std::vector<std::string>{"c", "b", "a"}));
}

TEST(TMultUndefinedTest, FreeStandingList)
{
    TMult mult;
    mult["1"] = "a";
    EXPECT_EQ(undefinedMessageOf(mult, "9"), "Mult[9]\r\nis undefined");
    // An explicitly empty name gets a different fallback in the message than the default
    // constructor's Mult.
    TMult unnamed("");
    EXPECT_EQ(undefinedMessageOf(unnamed, "x"), "TMult_instance[x]\r\nis undefined");
    // Reading through the proxy throws the same way.
    EXPECT_THROW((void)mult["9"].str(), std::out_of_range);
}

TEST(TMultUndefinedTest, BrokerParameterNamesBrokerIndexAndSubscript)
{
    TParams params;
    params[2].Kind = ParamKind::List;
    params[2].Mult["1"] = "a";
    params[2].Mult["2"] = "b";
    // No owner name has been set yet, so the message uses the default one.
    EXPECT_EQ(undefinedMessageOf(params[2].Mult, "9"), "TRelvane_instance.Param[2].Mult[9]\r\nis undefined");
    // The broker may be named after its parameters exist.
    params.setOwnerName("AppBroker");
    // The same list now reports the new name, so the path is built when it is needed and not
    // stored with the entry.
    EXPECT_EQ(undefinedMessageOf(params[2].Mult, "9"), "AppBroker.Param[2].Mult[9]\r\nis undefined");
}

TEST(TMultAssignTest, FromLinesCountsFromZero)
{
    TMult mult;
    mult["old"] = "gone";
    // The empty line in the middle must keep its number, or third would move to subscript 1.
    mult.Assign(std::vector<std::string>{"first", "", "third"});
    ASSERT_EQ(mult.Count(), 3);
    EXPECT_EQ(mult.Subscript(0), "0");
    EXPECT_EQ(mult.Value("0"), "first");
    EXPECT_EQ(mult.Value("1"), "");
    EXPECT_EQ(mult.Value("2"), "third");
    EXPECT_EQ(mult.Position("old"), -1);
}

TEST(TMultAssignTest, FromAnotherListCopiesEntriesKeepsOwnName)
{
    TParams params;
    params.setOwnerName("B");
    TMult other("Other");
    other["x"] = "1";
    other["y"] = "2";
    // An entry that has to disappear, as Assign replaces the contents and does not merge.
    params[0].Mult["stale"] = "s";
    params[0].Mult.Assign(other);
    EXPECT_EQ(params[0].Mult.Count(), 2);
    EXPECT_EQ(params[0].Mult.Value("Y"), "2");
    // The name path still follows the list's place in its broker, not the name Other of the
    // source.
    EXPECT_EQ(params[0].Mult.NamePath(), "B.Param[0].Mult");
}

TEST(TMultTest, CountIsLimited)
{
    TMult mult;
    // Fills the list exactly to its limit with distinct subscripts, so the next new one is the
    // first to be refused.
    for (int i = 0; i < TMult::MaxCount; ++i)
        mult.Set(std::to_string(i), "v");
    EXPECT_THROW(mult.Set("one more", "v"), std::length_error);
    mult.Set("0", "replaced"); // replacing still works at the limit
    EXPECT_EQ(mult.Value("0"), "replaced");
}

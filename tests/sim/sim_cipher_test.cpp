// The server's own deciphering of codes, and its reading of table files.
#include "SimTestSupport.h"

#include "broker/Cipher.h"
#include "sim/SimCipher.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fstream>

using namespace simtest;
using sim::CodeCipher;

namespace {

std::string writeFile(const QTemporaryDir &dir, const char *name, const std::string &bytes)
{
    const std::string path = QDir(dir.path()).filePath(QString::fromLatin1(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string builtInText()
{
    std::string text;
    for (int r = 0; r < CodeCipher::RowCount; ++r)
        text += CodeCipher::builtIn().row(r) + "\n";
    return text;
}

std::string refusalOf(const std::string &text)
{
    try {
        CodeCipher::fromText(text, "t.txt");
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "(accepted)";
}

} // namespace

// Enciphered by hand from the rows of the table file: the first character
// names the row the text is written in, the last the row it was translated
// into. E.g. "P" stands at position 87 of row 0 ('.7&/CeB1|E#Y...') and
// position 87 of row 1 ('{ "u?X|L4v}G...') holds "R". Deciphering with the
// two row characters taken the wrong way round gives the second column.
TEST(SimCipher, DecipherUndoesHandEncipheredCodes)
{
    struct Case {
        std::string code, text, withRowsSwapped;
    };
    const std::vector<Case> cases = {
        {" RbHUQLKq).RbHUQ{k2 A!", "PHARM1234;PHARM.5678", "U\\bJgp`-E{U\\bJgd!KiH"},
        {"3,pIt4>H(Io*>Fqp>(I*H4o*H(Nt($", "BLIX ANTICOAGULATION CONTEXT", "b9I)ju+JI&mu?V9uJIm+j&m+JH)J"},
        {"'lYFY00YFYFGGG,", "S-1-22-1-1000", " #:#GG#:#:AAA"},
        {"#\"", "", ""},
        // Characters outside the alphabet stand as they came.
        {std::string(" R^\x80\tR!"), std::string("P^\x80\tP"), std::string("U^\x80\tU")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CodeCipher::builtIn().decipher(c.code), c.text);
        const std::string swapped = c.code.back() + c.code.substr(1, c.code.size() - 2) + c.code.front();
        EXPECT_EQ(CodeCipher::builtIn().decipher(swapped), c.withRowsSwapped);
    }
}

TEST(SimCipher, RefusesCodesWithoutTwoDifferentRowCharacters)
{
    // Row characters are the codes 32 (" ", row 0) to 51 ("3", row 19); an
    // enciphered code always names two different rows.
    for (const std::string &code : {std::string(), std::string(" "), std::string("4abc "), std::string(" abc4"),
                                    std::string("\x1f"
                                                "abc "),
                                    std::string("PHARM1234;PHARM.5678"), std::string("33"), std::string("  "),
                                    std::string("3abc3"), std::string(" PHARM1234;PHARM.5678 ")})
        EXPECT_EQ(CodeCipher::builtIn().decipher(code), std::nullopt) << code;
    EXPECT_EQ(CodeCipher::builtIn().decipher("23"), "");
}

// The client's cipher and the server's meet here only through the table file
// both builds compile in: whatever the client enciphers, the server reads.
TEST(SimCipher, ReadsWhatTheClientEnciphers)
{
    for (int r = 0; r < CodeCipher::RowCount; ++r)
        EXPECT_EQ(CodeCipher::builtIn().row(r), DefaultCipherTable().rows[static_cast<std::size_t>(r)]);
    for (const std::string text : {"PHARM1234;PHARM.5678", "BLIX ANTICOAGULATION CONTEXT", " ~!}"})
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(CodeCipher::builtIn().decipher(Enc(text)), text);
}

TEST(SimCipher, TableTextOfTheWrongFormIsRefusedWithItsRow)
{
    const std::string good = builtInText();
    std::string crlf;
    for (int r = 0; r < CodeCipher::RowCount; ++r)
        crlf += CodeCipher::builtIn().row(r) + "\r\n";
    EXPECT_EQ(refusalOf(good), "(accepted)");
    EXPECT_EQ(refusalOf(good.substr(0, good.size() - 1)), "(accepted)");
    EXPECT_EQ(refusalOf(crlf), "(accepted)");

    auto withRow = [&](int r, const std::string &row) {
        std::string text;
        for (int i = 0; i < CodeCipher::RowCount; ++i)
            text += (i == r ? row : CodeCipher::builtIn().row(i)) + "\n";
        return text;
    };
    const std::string row3 = CodeCipher::builtIn().row(2);
    struct Case {
        std::string text, reason;
    };
    const std::vector<Case> cases = {
        {"", "has 0 rows; a table has 20"},
        {good.substr(good.find('\n') + 1), "has 19 rows; a table has 20"},
        {good + row3 + "\n", "has 21 rows; a table has 20"},
        {good + "\n", "has 21 rows; a table has 20"},
        {withRow(2, row3.substr(0, 93)), "row 3 has 93 characters, not 94"},
        {withRow(2, row3 + row3[0]), "row 3 holds \"" + row3.substr(0, 1) + "\" twice"},
        {withRow(2, "^" + row3.substr(1)), "row 3 holds \"^\", which is outside the alphabet"},
        {withRow(19, "\t" + CodeCipher::builtIn().row(19).substr(1)),
         "row 20 holds the byte 9, which is outside the alphabet"},
        {withRow(0, std::string(1, '\xe9') + CodeCipher::builtIn().row(0).substr(1)),
         "row 1 holds the byte 233, which is outside the alphabet"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusalOf(c.text), "cipher table \"t.txt\": " + c.reason);
}

// A server given a site's table (--cipher-table) reads only codes enciphered
// with that table; a table file of the wrong form stops the start.
TEST(SimCipher, ServerDeciphersWithTheTableFileItWasGiven)
{
    QTemporaryDir dir;
    // The same rows in reverse order: every row character now names another row.
    std::string reversed;
    for (int r = CodeCipher::RowCount - 1; r >= 0; --r)
        reversed += CodeCipher::builtIn().row(r) + "\n";
    static std::string tablePath;
    tablePath = writeFile(dir, "site.txt", reversed);
    ServerFixture server("standard", [](sim::ServerConfig &config) { config.cipherTablePath = tablePath; });

    const CipherTable site = ParseCipherTable(reversed, QStringLiteral("site.txt"));
    RawClient c(server.port());
    ASSERT_EQ(c.connectSingle(), "accept");
    c.lines("ZES SIGNON SETUP");
    EXPECT_EQ(c.lines("ZES AV CODE", {TestParam::lit(EncipherCode("PHARM1234;PHARM.5678", site))}).at(0), "201");
    RawClient builtIn(server.port());
    builtIn.connectSingle();
    EXPECT_EQ(builtIn.lines("ZES AV CODE", {TestParam::lit(Enc("PHARM1234;PHARM.5678"))}).at(0), "0");

    const std::string bad = writeFile(dir, "bad.txt", reversed.substr(0, reversed.size() - 2));
    sim::ServerConfig config = TestConfig(server.dbPath());
    config.cipherTablePath = bad;
    sim::SimServer refused(config);
    try {
        refused.start();
        ADD_FAILURE() << "started";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "cipher table \"" + bad + "\": row 20 has 93 characters, not 94");
    }
    sim::ServerConfig missing = TestConfig(server.dbPath());
    missing.cipherTablePath = bad + ".none";
    sim::SimServer absent(missing);
    try {
        absent.start();
        ADD_FAILURE() << "started";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()), "cipher table \"" + bad + ".none\": the file cannot be read");
    }
}

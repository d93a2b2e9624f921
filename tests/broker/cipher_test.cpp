// The code cipher: the shape of enciphered texts, round trips, the default
// table's form, and refusal of malformed table files.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <stdexcept>
#include <string>

#include "broker/Cipher.h"
#include "common/SettingsStore.h"

namespace {

std::string alphabet()
{
    std::string a;
    for (int c = 32; c <= 126; ++c)
        if (c != '^')
            a += static_cast<char>(c);
    return a;
}

// Row r is the alphabet rotated left by r places.
std::string rotatedTableText()
{
    const std::string a = alphabet();
    std::string text;
    for (int r = 0; r < CipherRowCount; ++r)
        text += a.substr(r) + a.substr(0, r) + "\n";
    return text;
}

class CipherFileTest : public ::testing::Test {
protected:
    QString write(const QString &name, const std::string &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }
    std::string refusalOf(const QString &path)
    {
        try {
            LoadCipherTableFile(path);
        } catch (const std::runtime_error &e) {
            return e.what();
        }
        ADD_FAILURE() << "table accepted: " << path.toStdString();
        return {};
    }
    void TearDown() override
    {
        SettingsStore(SettingsStore::Root::LocalMachine, CipherTableSettingsKey).deleteValue(CipherTableSettingsValue);
    }
    QTemporaryDir dir;
};

} // namespace

TEST(CipherTest, DefaultTableHasTheRequiredForm)
{
    const std::string a = alphabet();
    const std::set<char> letters(a.begin(), a.end());
    const CipherTable &table = DefaultCipherTable();
    std::set<std::string> distinct;
    for (const std::string &row : table.rows) {
        ASSERT_EQ(row.size(), 94u);
        EXPECT_EQ(std::set<char>(row.begin(), row.end()), letters);
        distinct.insert(row);
    }
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_NE(table.rows[0].find(' '), std::string::npos);
}

TEST(CipherTest, EncipheringEmptyTextGivesTwoDifferentRowCharacters)
{
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i) {
        const std::string code = EncipherCode("");
        ASSERT_EQ(code.size(), 2u);
        EXPECT_GE(code[0], 32);
        EXPECT_LE(code[0], 51);
        EXPECT_GE(code[1], 32);
        EXPECT_LE(code[1], 51);
        EXPECT_NE(code[0], code[1]);
        seen.insert(code);
    }
    EXPECT_GT(seen.size(), 50u); // rows are drawn, not fixed
}

TEST(CipherTest, RoundTripAndNoCaretProduced)
{
    const std::string texts[] = {"",
                                 "a",
                                 "ACCESS;VERIFY",
                                 "BLIX ANTICOAGULATION CONTEXT",
                                 std::string(alphabet()),
                                 "caret^kept",
                                 "\xE9\x01tab\t"};
    for (const std::string &text : texts) {
        for (int i = 0; i < 20; ++i) {
            const std::string code = EncipherCode(text, DefaultCipherTable());
            ASSERT_EQ(code.size(), text.size() + 2);
            EXPECT_EQ(DecipherCode(code, DefaultCipherTable()), text);
            if (text.find('^') == std::string::npos) {
                EXPECT_EQ(code.find('^'), std::string::npos) << code;
            }
        }
    }
}

TEST(CipherTest, KnownVectorWithRotatedTable)
{
    const CipherTable table = ParseCipherTable(rotatedTableText(), "rotated");
    // Rows 0 and 1: "A" moves one place along the alphabet.
    EXPECT_EQ(DecipherCode(" B!", table), "A");
    EXPECT_EQ(DecipherCode("!A ", table), "B");
    EXPECT_THROW(DecipherCode("x", table), std::invalid_argument);
    EXPECT_THROW(DecipherCode("zAz", table), std::invalid_argument);
}

TEST_F(CipherFileTest, MalformedTablesAreRefusedNamingFileAndRow)
{
    const std::string good = rotatedTableText();
    auto rows = [&](int from, int count) { return good.substr(from * 95, count * 95); };
    std::string dup = rows(0, 2) + std::string(good.substr(2 * 95, 95)).replace(1, 1, "!") + rows(3, 17);
    std::string caret = rows(0, 4) + std::string(good.substr(4 * 95, 95)).replace(0, 1, "^") + rows(5, 15);
    std::string trimmed = rows(0, 6) + good.substr(6 * 95, 93) + "\n" + rows(7, 13);
    std::string control = rows(0, 1) + std::string(good.substr(95, 95)).replace(5, 1, "\t") + rows(2, 18);

    const struct {
        const char *file;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"dup.txt", dup, "row 3 has the character \"!\" twice"},
        {"caret.txt", caret, "row 5 has the character \"^\", which is not in the table's alphabet"},
        {"trimmed.txt", trimmed,
         "row 7 lacks the character \"%\"; every row holds the 94 printable characters other "
         "than \"^\", each once"},
        {"control.txt", control, "row 2 has the character of code 9, which is not in the table's alphabet"},
        {"short.txt", rows(0, 19), "row 20 is missing; a table has 20 rows"},
        {"long.txt", good + rows(0, 1), "row 21 is one too many; a table has 20 rows"},
        {"empty.txt", "", "row 1 is missing; a table has 20 rows"},
    };
    for (const auto &c : cases) {
        const QString path = write(c.file, c.bytes);
        EXPECT_EQ(refusalOf(path), "Cipher table \"" + path.toStdString() + "\": " + c.reason) << c.file;
    }
}

TEST_F(CipherFileTest, UnreadableFileIsRefusedNamingIt)
{
    const QString path = dir.filePath("absent.txt");
    EXPECT_EQ(refusalOf(path).rfind("Cipher table \"" + path.toStdString() + "\": the file cannot be read", 0), 0u);
}

TEST_F(CipherFileTest, CrLfLineEndsAndMissingFinalLineEndAreAccepted)
{
    std::string crlf;
    const std::string lf = rotatedTableText();
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const CipherTable a = LoadCipherTableFile(write("crlf.txt", crlf));
    const CipherTable b = LoadCipherTableFile(write("noend.txt", lf.substr(0, lf.size() - 1)));
    EXPECT_EQ(a.rows, ParseCipherTable(lf, "lf").rows);
    EXPECT_EQ(b.rows, a.rows);
}

TEST_F(CipherFileTest, SettingNamesTheTableInForce)
{
    SettingsStore settings(SettingsStore::Root::LocalMachine, CipherTableSettingsKey);
    EXPECT_EQ(ActiveCipherTable().rows, DefaultCipherTable().rows);

    const QString good = write("site.txt", rotatedTableText());
    settings.writeString(CipherTableSettingsValue, good);
    const CipherTable site = ParseCipherTable(rotatedTableText(), "site");
    EXPECT_EQ(ActiveCipherTable().rows, site.rows);
    EXPECT_EQ(DecipherCode(EncipherCode("CODE;1"), site), "CODE;1");

    const QString bad = write("bad.txt", rotatedTableText().substr(95));
    settings.writeString(CipherTableSettingsValue, bad);
    try {
        EncipherCode("secret");
        FAIL() << "a malformed table was used";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cipher table \"" + bad.toStdString() + "\": row 20 is missing; a table has 20 rows");
    }
}

#pragma once
// The broker's code cipher for sign-on codes, context names and the
// electronic signature code, and its table of 20 rows.
//
// Every row is an arrangement of the same 94 characters: the printable codes
// 32 to 126 except "^", each exactly once. The table must be the one the
// server uses. The program ships a default table; the local-machine setting
// "Software\Pandrel\Broker" value "CipherTable" may name a table file (20
// lines, one row each, LF or CR LF line ends, nothing trimmed) so that a site
// can match its server.
#include <QString>

#include <array>
#include <string>

inline constexpr int CipherRowCount = 20;
inline constexpr int CipherRowLength = 94;

struct CipherTable {
    std::array<std::string, CipherRowCount> rows;
};

// Settings key and value that name a site's table file.
inline constexpr char CipherTableSettingsKey[] = "Software\\Pandrel\\Broker";
inline constexpr char CipherTableSettingsValue[] = "CipherTable";

// Parses table text (20 lines). Throws std::runtime_error naming source and
// the first faulty row when the text is not of the required form, e.g.
// 'Cipher table "x.txt": row 3 has the character "A" twice'.
CipherTable ParseCipherTable(const std::string &text, const QString &source);

// Reads and parses a table file; a file that cannot be read or is not of the
// required form throws std::runtime_error naming the file (and the row).
CipherTable LoadCipherTableFile(const QString &path);

// The table compiled into the program.
const CipherTable &DefaultCipherTable();

// The table in force: the file the setting names, else the default. Throws
// as LoadCipherTableFile when the named file is refused (the program then
// never sends a code enciphered with the wrong table).
CipherTable ActiveCipherTable();

// Enciphers with the table in force: the character of code r1 + 32, then
// Translate(text, row r1, row r2), then the character of code r2 + 32, where
// r1 and r2 are two different rows drawn at random.
std::string EncipherCode(const std::string &text);
std::string EncipherCode(const std::string &text, const CipherTable &table);

// The inverse of EncipherCode with the given table. Throws std::invalid_argument
// when text is shorter than two characters or its row characters are not in
// 32..51.
std::string DecipherCode(const std::string &text, const CipherTable &table);

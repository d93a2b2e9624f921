#pragma once
// The server's side of the code cipher: reading the 20-row table and turning
// an enciphered sign-on code or context name back into its text.
//
// A code arrives as the character of code r1 + 32, the text translated from
// row r1 into row r2, and the character of code r2 + 32. Every row is an
// arrangement of the same 94 characters (the printable codes 32 to 126 except
// "^"), so the translation is undone by looking each character up in row r2
// and taking the character at that position of row r1.
//
// This is written apart from the client's cipher on purpose: the two meet
// only through the table rows and the wire, so a fault on either side shows.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

class CodeCipher {
public:
    static constexpr int RowCount = 20;
    static constexpr int RowLength = 94;

    // Reads table text: 20 lines, LF or CR LF line ends, one final line end
    // allowed, nothing else trimmed (rows hold the blank). Throws
    // std::runtime_error naming source and the first faulty row, e.g.
    // 'cipher table "x.txt": row 3 holds "A" twice'.
    static CodeCipher fromText(std::string_view text, const std::string &source);
    // Reads a table file; a file that cannot be read or is of the wrong form
    // throws std::runtime_error naming the file.
    static CodeCipher fromFile(const std::string &path);
    // The table built into the server (the same rows the client ships).
    static const CodeCipher &builtIn();

    // The text of an enciphered code, or nullopt when the code is shorter than
    // its two row characters, either of them is not a row character (codes
    // 32 to 51), or both name the same row (an enciphered code always uses
    // two rows). Characters outside the alphabet pass through unchanged.
    std::optional<std::string> decipher(std::string_view code) const;

    const std::string &row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

private:
    CodeCipher() = default;

    std::array<std::string, RowCount> m_rows;
    // m_position[r][c]: position of character c in row r, -1 when absent.
    std::array<std::array<signed char, 128>, RowCount> m_position{};
};

} // namespace sim

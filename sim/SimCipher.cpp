// Reading the cipher table and deciphering codes on the server's side.
#include "sim/SimCipher.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace sim {

// Generated at build time from the table file the client's build also reads.
extern const unsigned char BuiltInCipherTableText[];
extern const std::size_t BuiltInCipherTableSize;

namespace {

constexpr int FirstRowChar = 32;

bool inAlphabet(unsigned char c)
{
    return c >= 32 && c <= 126 && c != '^';
}

std::string shown(unsigned char c)
{
    if (c >= 32 && c <= 126)
        return "\"" + std::string(1, static_cast<char>(c)) + "\"";
    return "the byte " + std::to_string(c);
}

[[noreturn]] void refuse(const std::string &source, const std::string &what)
{
    throw std::runtime_error("cipher table \"" + source + "\": " + what);
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

CodeCipher CodeCipher::fromText(std::string_view text, const std::string &source)
{
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.size() != static_cast<std::size_t>(RowCount))
        refuse(source, "has " + std::to_string(lines.size()) + " rows; a table has " + std::to_string(RowCount));
    CodeCipher cipher;
    for (int r = 0; r < RowCount; ++r) {
        const std::string_view line = lines[static_cast<std::size_t>(r)];
        const std::string name = "row " + std::to_string(r + 1);
        auto &position = cipher.m_position[static_cast<std::size_t>(r)];
        position.fill(-1);
        for (std::size_t p = 0; p < line.size(); ++p) {
            const auto c = static_cast<unsigned char>(line[p]);
            if (!inAlphabet(c))
                refuse(source, name + " holds " + shown(c) + ", which is outside the alphabet");
            if (position[c] >= 0)
                refuse(source, name + " holds " + shown(c) + " twice");
            // p < 94 here: a longer row would repeat a character first.
            position[c] = static_cast<signed char>(p);
        }
        if (line.size() != static_cast<std::size_t>(RowLength))
            refuse(source,
                   name + " has " + std::to_string(line.size()) + " characters, not " + std::to_string(RowLength));
        cipher.m_rows[static_cast<std::size_t>(r)] = std::string(line);
    }
    return cipher;
}

CodeCipher CodeCipher::fromFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        refuse(path, "the file cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        refuse(path, "the file cannot be read");
    return fromText(bytes.str(), path);
}

const CodeCipher &CodeCipher::builtIn()
{
    static const CodeCipher cipher = fromText(
        std::string_view(reinterpret_cast<const char *>(BuiltInCipherTableText), BuiltInCipherTableSize), "built-in");
    return cipher;
}

std::optional<std::string> CodeCipher::decipher(std::string_view code) const
{
    if (code.size() < 2)
        return std::nullopt;
    const int plainRow = static_cast<unsigned char>(code.front()) - FirstRowChar;
    const int codedRow = static_cast<unsigned char>(code.back()) - FirstRowChar;
    if (plainRow < 0 || plainRow >= RowCount || codedRow < 0 || codedRow >= RowCount)
        return std::nullopt;
    // The encipherer always draws a second row unlike the first; equal row
    // characters mean the text was never enciphered.
    if (plainRow == codedRow)
        return std::nullopt;
    const std::string &plain = m_rows[static_cast<std::size_t>(plainRow)];
    const auto &position = m_position[static_cast<std::size_t>(codedRow)];
    std::string text(code.substr(1, code.size() - 2));
    for (char &ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < position.size() && position[c] >= 0)
            ch = plain[static_cast<std::size_t>(position[c])];
    }
    return text;
}

} // namespace sim

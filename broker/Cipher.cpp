// The code cipher and its table: the compiled-in default, a site's table file
// named in the settings, and the check of a table's form.
#include "broker/Cipher.h"

#include <QFile>

#include <array>
#include <chrono>
#include <random>
#include <stdexcept>
#include <string_view>

#include "broker/MessageFormat.h"
#include "common/SettingsStore.h"

extern const unsigned char DefaultCipherTableText[];
extern const std::size_t DefaultCipherTableSize;

namespace {

std::string describeChar(unsigned char c)
{
    if (c >= 32 && c <= 126)
        return "\"" + std::string(1, static_cast<char>(c)) + "\"";
    return "of code " + std::to_string(c);
}

[[noreturn]] void refuse(const QString &source, const std::string &what)
{
    throw std::runtime_error("Cipher table \"" + source.toStdString() + "\": " + what);
}

std::mt19937 &generator()
{
    static std::mt19937 engine([] {
        std::random_device device;
        const auto now = std::chrono::system_clock::now().time_since_epoch().count();
        std::seed_seq seq{static_cast<unsigned>(now), static_cast<unsigned>(now >> 32), device()};
        return std::mt19937(seq);
    }());
    return engine;
}

} // namespace

CipherTable ParseCipherTable(const std::string &text, const QString &source)
{
    // Lines end at LF; a CR before it is part of the line end. One final line
    // end is allowed; nothing else is trimmed (rows contain the blank).
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }

    if (lines.size() > static_cast<std::size_t>(CipherRowCount))
        refuse(source, "row " + std::to_string(CipherRowCount + 1) + " is one too many; a table has " +
                           std::to_string(CipherRowCount) + " rows");

    CipherTable table;
    for (int r = 0; r < CipherRowCount; ++r) {
        const std::string rowName = "row " + std::to_string(r + 1);
        if (static_cast<std::size_t>(r) >= lines.size())
            refuse(source, rowName + " is missing; a table has " + std::to_string(CipherRowCount) + " rows");
        const std::string_view row = lines[r];
        std::array<bool, 256> seen{};
        for (const char ch : row) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 32 || c > 126 || c == '^')
                refuse(source,
                       rowName + " has the character " + describeChar(c) + ", which is not in the table's alphabet");
            if (seen[c])
                refuse(source, rowName + " has the character " + describeChar(c) + " twice");
            seen[c] = true;
        }
        if (row.size() != static_cast<std::size_t>(CipherRowLength)) {
            unsigned char missing = 32;
            while (seen[missing] || missing == '^')
                ++missing;
            refuse(source, rowName + " lacks the character " + describeChar(missing) + "; every row holds the " +
                               std::to_string(CipherRowLength) + " printable characters other than \"^\", each once");
        }
        table.rows[r] = std::string(row);
    }
    return table;
}

CipherTable LoadCipherTableFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, "the file cannot be read (" + file.errorString().toStdString() + ")");
    const QByteArray bytes = file.readAll();
    return ParseCipherTable(bytes.toStdString(), path);
}

const CipherTable &DefaultCipherTable()
{
    static const CipherTable table =
        ParseCipherTable(std::string(reinterpret_cast<const char *>(DefaultCipherTableText), DefaultCipherTableSize),
                         QStringLiteral("built-in cipher_table.txt"));
    return table;
}

CipherTable ActiveCipherTable()
{
    const SettingsStore settings(SettingsStore::Root::LocalMachine, CipherTableSettingsKey);
    const QString path = settings.readString(CipherTableSettingsValue);
    if (path.isEmpty())
        return DefaultCipherTable();
    return LoadCipherTableFile(path);
}

std::string EncipherCode(const std::string &text)
{
    return EncipherCode(text, ActiveCipherTable());
}

std::string EncipherCode(const std::string &text, const CipherTable &table)
{
    std::uniform_int_distribution<int> pick(0, CipherRowCount - 1);
    const int r1 = pick(generator());
    int r2 = pick(generator());
    while (r2 == r1)
        r2 = pick(generator());
    std::string out(1, static_cast<char>(r1 + 32));
    out += Translate(text, table.rows[r1], table.rows[r2]);
    out += static_cast<char>(r2 + 32);
    return out;
}

std::string DecipherCode(const std::string &text, const CipherTable &table)
{
    if (text.size() < 2)
        throw std::invalid_argument("An enciphered code has at least two characters");
    const int r1 = static_cast<unsigned char>(text.front()) - 32;
    const int r2 = static_cast<unsigned char>(text.back()) - 32;
    if (r1 < 0 || r1 >= CipherRowCount || r2 < 0 || r2 >= CipherRowCount)
        throw std::invalid_argument("An enciphered code must begin and end with a row character");
    return Translate(text.substr(1, text.size() - 2), table.rows[r2], table.rows[r1]);
}

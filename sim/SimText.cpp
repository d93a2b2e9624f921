// Text helpers of the stand-in server.
#include "sim/SimText.h"

namespace sim {

std::vector<std::string> SplitFields(std::string_view text, char delim)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(delim, start);
        if (at == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string Field(std::string_view text, char delim, int n)
{
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        const std::size_t at = text.find(delim, start);
        if (at == std::string_view::npos)
            return {};
        start = at + 1;
    }
    return std::string(text.substr(start, text.find(delim, start) - start));
}

std::string JoinFields(const std::vector<std::string> &fields, char delim)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += delim;
        out += fields[i];
    }
    return out;
}

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string PieceSafe(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        if (c == '^')
            c = ' ';
    return out;
}

std::optional<std::int64_t> WholeNumber(std::string_view text)
{
    const std::string t = Trimmed(text);
    if (t.empty() || t.size() > 15 || t.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(t);
}

} // namespace sim

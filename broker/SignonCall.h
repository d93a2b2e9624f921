#pragma once
// The one kind of call the sign-on windows make: a remote procedure with
// literal parameters, answered by its result lines (numbered from 0). The
// sign-on binds it to the connecting broker; tests bind it to a script.
#include <functional>
#include <string>
#include <vector>

using SignonCall =
    std::function<std::vector<std::string>(const std::string &procedure, const std::vector<std::string> &literals)>;

// Line n of lines, or the empty text when there are fewer lines.
inline std::string ResultLine(const std::vector<std::string> &lines, std::size_t n)
{
    return n < lines.size() ? lines[n] : std::string();
}

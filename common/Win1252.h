// The one boundary between wire bytes (Windows-1252) and screen text.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Every byte maps to one character; the five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of
// the same number, so every byte string survives a round trip.
QString Win1252ToUnicode(std::string_view bytes);

// One byte per character; a character without a Windows-1252 form (including
// a lone surrogate or a character beyond the basic plane) becomes "?".
std::string UnicodeToWin1252(const QString &text);

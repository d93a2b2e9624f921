#pragma once
// The stand-in server's clinical lexicon: anticoagulation-relevant terms in
// ICD-10-CM, ICD-9-CM and concepts in the style of SNOMED CT (invented concept
// numbers, each mapped to an ICD-9-CM code), with categories whose members are
// fetched on demand, codes valid by date and the search rules of its four
// procedures.
#include <QDate>

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Db;

inline constexpr char LexIcd10[] = "ICD-10-CM";
inline constexpr char LexIcd9[] = "ICD-9-CM";
inline constexpr char LexSnomed[] = "SNOMED CT";

// One row of the store's lexicon table.
struct LexiconEntry {
    std::int64_t ien = 0;
    std::string term;
    std::string codeSys;
    std::string code;       // empty for a lay term whose code is looked up by date
    std::string targetCode; // the ICD-9-CM code a concept maps to; a lay term's code
    std::string category;   // code of the category holding it, empty at the top
    bool isCategory = false;
    std::string codeIen;
    std::int64_t parentIen = 0; // a broader entry it is shown under when both match
    QDate activeFrom;
    QDate activeTo;

    bool validOn(const QDate &date) const { return date >= activeFrom && date <= activeTo; }
};

// Fills the lexicon and its frequency table of a fresh demo store.
void SeedDemoLexicon(Db &db);

// Every entry of the coding system, valid on the date.
std::vector<LexiconEntry> LexiconEntries(Db &db, const std::string &codeSys, const QDate &date);
// The entry with that number, any system and date; ien 0 when there is none.
LexiconEntry LexiconEntryByIen(Db &db, std::int64_t ien);

// The result lines of a search of one coding system on a date: the members
// of the category whose code the text is (an expansion), or the terms whose
// words begin with every word of the text (or whose code begins with it).
// A term held by a category that matches too is left to that category's
// expansion; a term shown under a broader matching term names that term's
// position (counting a category's placeholder node) in piece 8. No match:
// the one line "-1^No matches found.".
std::vector<std::string> LexiconSearchLines(Db &db, const std::string &codeSys, const std::string &text,
                                            const QDate &date);

// How many lexicon entries of the full lexicon match the text: the counts of
// the broad words the demo carries, otherwise the matching demo terms.
std::int64_t LexiconFrequency(Db &db, const std::string &text);

} // namespace sim

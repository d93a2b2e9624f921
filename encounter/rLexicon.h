// The diagnosis lookup's calls to the server's lexicon: the frequency of a search text, the searches and the code
// of an entry on a date.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include "broker/RpcValue.h"

// "WQWLEX GETFREQ": the first result line (the number of entries matching
// the upper-cased search text).
QString LexiconFrequency(const QString &searchText);

// The search of a diagnosis lookup: with extended and UseICD10 "WQWLEX
// GETI10DX" (text, date), otherwise "RODAREVU4 LEX" (text, "ICD", date, the
// extended flag 0/1, true). visitDate is the visit's server date as a
// number, -1 when there is none. Returns the result lines.
QStringList LexiconSearch(const QString &searchText, double visitDate, bool extended, bool UseICD10);

// "RODAREVU LEXCODE" (entry, "ICD", date): piece 1 of the first line.
QString LexiconCode(int lexIEN, double visitDate);

// How the lexicon calls reach the server: the procedure and its typed values
// in, the result lines out (screen text). The default goes through the call
// helpers (CallRpc, Windows-1252 on the wire); tests put a script in its
// place. Returns the transport it replaces; an empty one restores the
// default.
using LexiconTransport = std::function<QStringList(const std::string &procedure, const RpcValues &values)>;
LexiconTransport SetLexiconTransport(LexiconTransport transport);

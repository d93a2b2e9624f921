#pragma once
// The rules of the cosigner and ordering-provider choice that need no window:
// whether the security keys call for a choice, the search text typed names
// give, reading a clinician line, the texts of each mode and the messages of
// "&OK" and the cancel button.
#include <QString>

#include <optional>

#include "flowsheet/mDosing.h"

// The two kinds of choice (ProviderChoiceMode).
inline constexpr int ProviderModeNote = 1;
inline constexpr int ProviderModeOrder = 2;

// Order mode: whether a user holding these keys must name an ordering
// provider. "WQES" never needs one; without "WQELSE" one is needed; with
// "WQELSE" one is needed unless "PROVIDER" is held too.
bool OrderNeedsProvider(bool holdsWQES, bool holdsWQELSE, bool holdsPROVIDER);

// The start-from text of the clinician search for what the name edit holds:
// the text in upper case less its last two characters, empty when it has
// fewer than three.
QString CosignStartFrom(const QString &editText);

// One clinician line: identifier, name and the text shown beside the name.
struct TClinicianLine {
    QString IEN;
    QString Name;
    QString Detail;
};
TClinicianLine ReadClinicianLine(const QString &line);

// An identifier that names a clinician: not empty, "0" or "-1".
bool IsChosenIEN(const QString &ien);

// The window's texts for a mode; empty texts for a mode it does not know.
struct TCosignTexts {
    QString Caption;
    QString Top;
    QString Cancel;
};
TCosignTexts CosignTexts(int mode);

// "&OK" pressed with no clinician clicked and an empty name edit.
std::optional<TMessage> NothingChosenMessage(int mode);
// "&OK" pressed with a highlighted line that names nobody.
std::optional<TMessage> UnrecognizedChoiceMessage(int mode);
// The note's cosigner update answered failure.
TMessage CosignerUpdateFailedMessage();

// Whether the first line of the cosigner update reports success (piece 1 a
// whole number above 0).
bool CosignerUpdated(const QString &firstLine);

// The answer to the note's deletion: the message to show when the server
// refused it (piece 1 is 1; piece 2 the reason), none otherwise.
std::optional<TMessage> DeletionRefusedMessage(const QString &firstLine);

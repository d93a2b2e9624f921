#pragma once
// What a visit holds that the server has not been given: the window reads
// its work into a TVisitWork at the end of start-up and again when it is
// closed; the kinds that differ are what closing would lose, and the question
// names them.
#include <QList>
#include <QString>
#include <QStringList>

#include "flowsheet/mDosing.h"

// The kinds of work a visit files, in the order the question lists them.
enum class TWorkKind { INR, Dosing, Comments, Complication, Reminder, Preferences };

// The visit's work by kind, each kind as the texts of its controls and
// values in a fixed order. Two reads of an unchanged window are equal.
struct TVisitWork {
    QStringList INR;          // the entry's INR and date, the outside lab, the attendance
    QStringList Dosing;       // the day boxes, the totals, the pill strength
    QStringList Comments;     // the entry's comments and the patient notice
    QStringList Complication; // the ticked complications, their comments and date
    QStringList Reminder;     // the reminder's date and lines
    QStringList Preferences;  // what the record header files
};

// The kinds whose work differs between the two reads, in TWorkKind order.
QList<TWorkKind> ChangedWork(const TVisitWork &atStart, const TVisitWork &now);

// The kind as the question names it ("the INR", "the dosing", ...).
QString WorkKindName(TWorkKind kind);

// The question asked before closing throws the kinds away: Yes closes, No
// (the default button) keeps the window open.
TMessage UnfiledWorkQuestion(const QList<TWorkKind> &kinds);

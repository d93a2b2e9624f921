#pragma once
// The division choice of a sign-on, without the window that shows it.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The list the window shows for a "ZES DIVISION GET" answer: line 0 holds the
// count n, lines 1..n "^"-pieces 2 name, 3 number, 4 "1" for the user's
// default. Each item is "(" number ") " name, sorted alphabetically without
// regard to case; defaultIndex is the position of the default (-1 if none).
struct DivisionChoices {
    QStringList items;
    int defaultIndex = -1;
};
DivisionChoices BuildDivisionChoices(const std::vector<std::string> &divisionLines);

// The division number of a chosen item: the text between "(" and ")".
std::string DivisionNumberOfChoice(const QString &choice);

#pragma once
// "Select Division": the user picks the division to sign on to from the
// division lines the server sent.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TSelDivForm;
}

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

class TSelDivForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelDivForm(const std::vector<std::string> &divisionLines, QWidget *parent = nullptr);
    ~TSelDivForm() override;

    QString choice() const { return m_choice; }

    void btnOKClick();
    void btnHelpClick();

private:
    std::unique_ptr<Ui::TSelDivForm> ui;
    QString m_choice;
};

// Shows the window modally; the chosen item, or the empty text when the user
// cancelled.
QString ChooseDivision(const std::vector<std::string> &divisionLines);

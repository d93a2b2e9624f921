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

#include "broker/Divisions.h"

namespace Ui {
class TSelDivForm;
}

class TSelDivForm : public QDialog {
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

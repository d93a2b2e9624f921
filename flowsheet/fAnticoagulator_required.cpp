// The yellow marking of what a new patient's visit must fill in, and its clearing once a field is filled.
#include "flowsheet/fAnticoagulator.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>

#include "common/widgets/WQCtrls.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"
#include "ui_PreferencesPage.h"

void TfrmZavuruzoredaz::ShowRequired(QWidget *field, bool required)
{
    const bool button = qobject_cast<QAbstractButton *>(field) != nullptr;
    if (!required) {
        // An empty palette inherits every colour again.
        field->setPalette(QPalette());
        if (button)
            field->setAutoFillBackground(false);
        return;
    }
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::yellow);
    palette.setColor(QPalette::Window, Qt::yellow);
    palette.setColor(QPalette::Button, Qt::yellow);
    field->setPalette(palette);
    if (button)
        field->setAutoFillBackground(true);
}

// Connected after the new patient's fields were pre-filled: a pre-filled
// value stays marked for the clinician to look at until it is changed. A text
// emptied again is marked again; a choice, a date and the complexity once
// made stay made.
void TfrmZavuruzoredaz::clearRequiredMarksWhenFilled()
{
    // A list's text changes with a choice of the user's and with one made in
    // code (a looked-up indication).
    for (TWQComboBox *list : {m_header->cbxIndic, m_header->cbxSite, m_info->cboPS})
        connect(list->Edit(), &QLineEdit::textChanged, lifetime(),
                [list](const QString &text) { ShowRequired(list, text.isEmpty()); });
    QComboBox *goal = m_header->cbxINRGoal;
    connect(goal, &QComboBox::currentTextChanged, lifetime(),
            [goal](const QString &text) { ShowRequired(goal, text.isEmpty()); });
    for (QLineEdit *box : {m_prefs->edtODate, m_prefs->edtDur, m_exit->edtSigDC})
        connect(box, &QLineEdit::textChanged, lifetime(),
                [box](const QString &text) { ShowRequired(box, text.isEmpty()); });
    QDateEdit *nextDraw = m_exit->dtpNextApp;
    connect(nextDraw, &QDateEdit::dateChanged, lifetime(), [nextDraw] { ShowRequired(nextDraw, false); });
    // The complexity is one choice of two buttons.
    QRadioButton *standard = m_prefs->rbStand;
    QRadioButton *complex = m_prefs->rbComp;
    for (QRadioButton *button : {standard, complex}) {
        const auto chosen = [standard, complex] {
            ShowRequired(standard, false);
            ShowRequired(complex, false);
        };
        connect(button, &QAbstractButton::toggled, lifetime(), chosen);
        connect(button, &QAbstractButton::clicked, lifetime(), chosen);
    }
}

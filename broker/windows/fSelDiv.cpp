/*
 * Lets the user pick one division from the list that BuildDivisionChoices makes of the server's
 * lines. OK and a double click both go through btnOKClick, which accepts the window only with a
 * selected item and keeps its text in m_choice. ChooseDivision returns that text after acceptance
 * and an empty one otherwise.
 */
#include "broker/windows/fSelDiv.h"

#include "common/MessageBox.h"
#include "ui_fSelDiv.h"

TSelDivForm::TSelDivForm(const std::vector<std::string> &divisionLines, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSelDivForm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const DivisionChoices choices = BuildDivisionChoices(divisionLines);
    ui->lstDivisions->addItems(choices.items);
    // A negative defaultIndex means there is no default: no row is made current, and OK then asks
    // for a choice.
    if (choices.defaultIndex >= 0)
        ui->lstDivisions->setCurrentRow(choices.defaultIndex);
    else
        ui->lstDivisions->setCurrentRow(-1);
    ui->lstDivisions->setFocus();
    connect(ui->btnOK, &QPushButton::clicked, this, &TSelDivForm::btnOKClick);
    connect(ui->lstDivisions, &QListWidget::itemDoubleClicked, this, &TSelDivForm::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnHelp, &QPushButton::clicked, this, &TSelDivForm::btnHelpClick);
}

TSelDivForm::~TSelDivForm() = default;

void TSelDivForm::btnOKClick()
{
    const auto *item = ui->lstDivisions->currentItem();
    // In a list widget the current item need not be selected, so both are checked.
    if (item == nullptr || !item->isSelected()) {
        TopmostMessageBox(QStringLiteral("A Division was not selected!"), windowTitle(), MB_ICONWARNING);
        // Leaves without accepting, so the window stays open for another try.
        return;
    }
    m_choice = item->text();
    accept();
}

void TSelDivForm::btnHelpClick()
{
    TopmostMessageBox(QStringLiteral("Select a division from the list and click OK.  A division must be selected in "
                                     "order to continue with your signon.  To abort process click on Cancel but "
                                     "signon will NOT be completed."),
                      windowTitle(), MB_ICONINFORMATION);
}

QString ChooseDivision(const std::vector<std::string> &divisionLines)
{
    TSelDivForm form(divisionLines);
    if (form.exec() != QDialog::Accepted)
        return {};
    return form.choice();
}

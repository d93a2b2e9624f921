#include "broker/windows/fSelDiv.h"

#include <algorithm>

#include "common/MessageBox.h"
#include "common/WQFn.h"
#include "common/Win1252.h"
#include "ui_fSelDiv.h"

DivisionChoices BuildDivisionChoices(const std::vector<std::string> &divisionLines)
{
    DivisionChoices result;
    if (divisionLines.empty())
        return result;
    bool ok = false;
    const int n = QString::fromLatin1(divisionLines[0].c_str()).trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return result;
    QString defaultItem;
    for (int i = 1; i <= n && i < static_cast<int>(divisionLines.size()); ++i) {
        const std::string &line = divisionLines[i];
        const QString item = QStringLiteral("(") + Win1252ToUnicode(Piece(line, '^', 3)) + QStringLiteral(") ") +
                             Win1252ToUnicode(Piece(line, '^', 2));
        result.items << item;
        if (Piece(line, '^', 4) == "1" && defaultItem.isEmpty())
            defaultItem = item;
    }
    std::stable_sort(result.items.begin(), result.items.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    if (!defaultItem.isEmpty())
        result.defaultIndex = static_cast<int>(result.items.indexOf(defaultItem));
    return result;
}

std::string DivisionNumberOfChoice(const QString &choice)
{
    const auto open = choice.indexOf(QChar('('));
    const auto close = choice.indexOf(QChar(')'), open + 1);
    if (open < 0 || close < 0)
        return {};
    return UnicodeToWin1252(choice.mid(open + 1, close - open - 1));
}

TSelDivForm::TSelDivForm(const std::vector<std::string> &divisionLines, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSelDivForm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const DivisionChoices choices = BuildDivisionChoices(divisionLines);
    ui->lstDivisions->addItems(choices.items);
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
    if (item == nullptr || !item->isSelected()) {
        TopmostMessageBox(QStringLiteral("A Division was not selected!"), windowTitle(), MB_ICONWARNING);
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

// The advisory figures beside the flow sheet: time in range and the poor-control badge in the percent-in-goal group,
// the weekly dose change with the nomogram band in the dosing group, and the chart's goal band.
#include "flowsheet/fAnticoagulator.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>
#include <optional>

#include "common/ShortDate.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fINRChart.h"
#include "flowsheet/mDosing.h"
#include "flowsheet/mInsight.h"
#include "flowsheet/mRecordLayouts.h"
#include "ui_DemographicsPage.h"
#include "ui_EnterInfoPage.h"
#include "ui_HeaderPanel.h"
#include "ui_PreferencesPage.h"

namespace {

QLabel *insightLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    QLabel *label = insightLabel(parent, name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(12);
    label->setFont(font);
    label->setMinimumWidth(50);
    return label;
}

QLabel *splitLabel(QWidget *parent, const char *name)
{
    QLabel *label = insightLabel(parent, name);
    QFont font = label->font();
    font.setPointSize(std::max(7, font.pointSize() - 1));
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(80, 80, 80));
    label->setPalette(palette);
    return label;
}

QLabel *childLabel(QWidget *root, const char *name)
{
    return root->findChild<QLabel *>(QString::fromLatin1(name));
}

// A figure's label as a screen reader meets it: its name says which figure and
// what it reads, its description how it was computed.
void describe(QLabel *label, const QString &name, const QString &method)
{
    label->setAccessibleName(name);
    label->setAccessibleDescription(method);
    label->setToolTip(method);
    if (ScreenReaderActive())
        label->setFocusPolicy(Qt::TabFocus);
}

} // namespace

void TfrmZavuruzoredaz::setupInsightArea()
{
    // Below the percent in goal and its switch.
    QGroupBox *group = m_dem->gbxPC;
    auto *grid = qobject_cast<QGridLayout *>(group->layout());
    if (grid != nullptr) {
        const int row = grid->rowCount();
        grid->addWidget(insightLabel(group, "lblTTR6Caption", QStringLiteral("Time in range, 6 months:")), row, 0);
        grid->addWidget(valueLabel(group, "lblTTR6"), row, 1);
        grid->addWidget(splitLabel(group, "lblTTR6Split"), row + 1, 0, 1, 2);
        grid->addWidget(insightLabel(group, "lblTTRAllCaption", QStringLiteral("Time in range, all:")), row + 2, 0);
        grid->addWidget(valueLabel(group, "lblTTRAll"), row + 2, 1);
        grid->addWidget(splitLabel(group, "lblTTRAllSplit"), row + 3, 0, 1, 2);
        QLabel *badge = insightLabel(group, "lblPoorControl");
        badge->setWordWrap(true);
        badge->setAutoFillBackground(true);
        badge->setMargin(4);
        QPalette palette = badge->palette();
        palette.setColor(QPalette::Window, QColor(170, 0, 0));
        palette.setColor(QPalette::WindowText, Qt::white);
        badge->setPalette(palette);
        QFont font = badge->font();
        font.setBold(true);
        badge->setFont(font);
        badge->hide();
        grid->addWidget(badge, row + 4, 0, 1, 2);
        for (const char *name :
             {"lblTTR6Caption", "lblTTR6", "lblTTR6Split", "lblTTRAllCaption", "lblTTRAll", "lblTTRAllSplit"})
            group->findChild<QLabel *>(QString::fromLatin1(name))->setToolTip(TimeInRangeMethod());
    }

    // Below the day boxes, across the dosing group.
    QGroupBox *dosing = m_info->gbxDailyDosing;
    if (auto *rows = qobject_cast<QGridLayout *>(dosing->layout())) {
        const int row = rows->rowCount();
        const int columns = std::max(1, rows->columnCount());
        QLabel *change = insightLabel(dosing, "lblWeekChange");
        QLabel *band = insightLabel(dosing, "lblNomogram");
        band->setWordWrap(true);
        rows->addWidget(change, row, 0, 1, columns);
        rows->addWidget(band, row + 1, 0, 1, columns);
        for (QLineEdit *box : {m_info->edtCMSun, m_info->edtCMMon, m_info->edtCMTue, m_info->edtCMWed, m_info->edtCMThu,
                               m_info->edtCMFri, m_info->edtCMSat, m_info->edtTotM})
            connect(box, &QLineEdit::textChanged, lifetime(), [this] { refreshDoseChange(); });
    }
}

void TfrmZavuruzoredaz::showChartGoal(const QString &goalText)
{
    const std::optional<TGoalRange> goal = ParseGoalRange(goalText);
    m_chart->setGoalRange(goal ? std::optional<double>(goal->Low) : std::nullopt,
                          goal ? std::optional<double>(goal->High) : std::nullopt);
}

// The figures follow the flow sheet, the goal and the start date as they
// stand; for a new patient the group is hidden with them.
void TfrmZavuruzoredaz::refreshInsight()
{
    const std::optional<TGoalRange> goal = ParseGoalRange(m_header->cbxINRGoal->currentText());

    QGroupBox *group = m_dem->gbxPC;
    QLabel *ttr6 = childLabel(group, "lblTTR6");
    QLabel *ttrAll = childLabel(group, "lblTTRAll");
    QLabel *split6 = childLabel(group, "lblTTR6Split");
    QLabel *splitAll = childLabel(group, "lblTTRAllSplit");
    QLabel *badge = childLabel(group, "lblPoorControl");
    if (ttr6 == nullptr || ttrAll == nullptr || split6 == nullptr || splitAll == nullptr || badge == nullptr)
        return;

    const QDate today = Today();
    const std::vector<TInsightINR> inrs = InsightINRs(m_state.FlowsheetLines, today);
    const QString noGoal = QStringLiteral("no goal range");
    const TTimeInRange recent = goal ? TimeInRange(inrs, *goal, SixMonthsBefore(today)) : TTimeInRange{};
    const TTimeInRange all = goal ? TimeInRange(inrs, *goal) : TTimeInRange{};
    const auto show = [&](QLabel *value, QLabel *split, const TTimeInRange &ttr, const QString &period) {
        const QString text = goal ? TimeInRangeText(ttr) : noGoal;
        // A figure is bold; the absence of one is plain text.
        QFont font = value->font();
        font.setPointSize(ttr.Enough ? 12 : std::max(7, QFont().pointSize() - 1));
        value->setFont(font);
        value->setText(text);
        split->setText(AboveBelowText(ttr).isEmpty() ? QString() : QStringLiteral("   ") + AboveBelowText(ttr));
        split->setVisible(ttr.Enough);
        describe(value, QStringLiteral("Time in therapeutic range, ") + period + QStringLiteral(": ") + text,
                 TimeInRangeMethod());
        describe(split, QStringLiteral("Time ") + period + QStringLiteral(": ") + AboveBelowText(ttr),
                 TimeInRangeMethod());
    };
    show(ttr6, split6, recent, QStringLiteral("last 6 months"));
    show(ttrAll, splitAll, all, QStringLiteral("whole history"));

    const TPoorControl markers =
        PoorControlMarkers(inrs, goal, ParseShortDate(m_prefs->edtSDate->text(), today), today);
    const QString badgeText = PoorControlBadgeText(markers);
    badge->setText(badgeText);
    badge->setVisible(!badgeText.isEmpty());
    const QString summary = PoorControlSummary(markers);
    describe(badge, badgeText, summary + QStringLiteral("\n\n") + PoorControlMethod());
    refreshDoseChange();
}

// This visit's weekly milligrams: the day boxes' sum, or the total box when a
// day box holds no number.
void TfrmZavuruzoredaz::refreshDoseChange()
{
    QLabel *change = m_info->gbxDailyDosing->findChild<QLabel *>(QStringLiteral("lblWeekChange"));
    QLabel *band = m_info->gbxDailyDosing->findChild<QLabel *>(QStringLiteral("lblNomogram"));
    if (change == nullptr || band == nullptr)
        return;
    std::optional<double> thisVisit = 0.0;
    for (const QLineEdit *box : {m_info->edtCMSun, m_info->edtCMMon, m_info->edtCMTue, m_info->edtCMWed,
                                 m_info->edtCMThu, m_info->edtCMFri, m_info->edtCMSat}) {
        const std::optional<float> day = DayTextValue(box->text());
        if (!day) {
            thisVisit.reset();
            break;
        }
        *thisVisit += double(*day);
    }
    if (!thisVisit) {
        if (const std::optional<float> total = DayTextValue(m_info->edtTotM->text()))
            thisVisit = double(*total);
    }
    std::optional<double> lastEntry;
    if (!m_state.FlowsheetLines.isEmpty() && m_state.IsNewPatient != 1) {
        const QString twd = ParseFlowsheetEntryLine(m_state.FlowsheetLines.last()).TotalWeeklyDose;
        if (const std::optional<float> last = DayTextValue(twd, WireNumberFormat()))
            lastEntry = double(*last);
    }
    const TDoseChange dose = WeeklyDoseChange(thisVisit, lastEntry);
    const QString inr = m_header->lblINRval->text();
    const std::optional<TNomogramBand> nomogram =
        NomogramBand(m_header->cbxINRGoal->currentText(), inr, m_state.IsNewPatient == 1);
    const QString changeText = DoseChangeLine(dose);
    const QString bandText = NomogramLine(dose, nomogram, inr);
    change->setText(changeText);
    band->setText(bandText);
    band->setVisible(!bandText.isEmpty());
    QPalette palette = band->palette();
    palette.setColor(QPalette::WindowText, nomogram && OutsideBand(dose, *nomogram) ? QColor(170, 0, 0) : Qt::black);
    band->setPalette(palette);
    describe(change, changeText, DoseChangeMethod());
    describe(band, bandText, DoseChangeMethod());
}

// The INR chart composed into the Demographics tab: the window's side of it (its mark texts and what it says to screen
// readers).
#include "flowsheet/fAnticoagulator.h"

#include <QChartView>

#include "common/widgets/Speech.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fINRChart.h"
#include "flowsheet/mChartScale.h"
#include "ui_DemographicsPage.h"

// The chart draws and moves along time by itself; the window decides what
// each mark reads and speaks when the chart gets the focus.
void TfrmZavuruzoredaz::setupChartArea()
{
    m_chart = std::make_unique<TINRChart>(m_dem->chrtINR);
    m_chart->setMarkTextHandler([this](int j) { return serINRGetMarkText(j); });
    connect(m_chart.get(), &TINRChart::entered, lifetime(), [this] { chrtINREnter(); });
}

// With a screen reader, the chart's focus reads what it plots: every point's
// value and date, in time order.
void TfrmZavuruzoredaz::chrtINREnter()
{
    if (!ScreenReaderActive())
        return;
    for (const QString &text : INRChartSpokenTexts(m_chart->points()))
        SpeakText(text);
}

// The daily dosing as start-up loads it: the last entry's pattern or the suggested one, and the pill strength chosen
// for it.
#include "flowsheet/fAnticoagulator.h"

#include <QGroupBox>
#include <QLineEdit>

#include <array>

#include "common/widgets/WQCtrls.h"
#include "flowsheet/mDosing.h"
#include "ui_EnterInfoPage.h"

// The pattern of the patient's last flow-sheet entry (the last grid row), or
// the suggested one when the patient is new or no dosing was recorded.
void TfrmZavuruzoredaz::LoadDosingFromLastEntry()
{
    const QString lastEntry = m_state.FlowsheetLines.isEmpty() ? QString() : m_state.FlowsheetLines.last();
    applyDosingPattern(::LoadDosing(m_state, lastEntry));
}

// One tablet a day at the strength, the milligrams following.
void TfrmZavuruzoredaz::LoadSuggestedDosing(float strength)
{
    applyDosingPattern(::LoadSuggestedDosing(m_state, strength));
}

// The milligram row first, then the tablets and the totals, then the strength
// and the group's caption - the order in which the boxes' own change rules
// leave these texts.
void TfrmZavuruzoredaz::applyDosingPattern(const TDosingPattern &pattern)
{
    const std::array<QLineEdit *, 7> milligrams = {m_info->edtCMSun, m_info->edtCMMon, m_info->edtCMTue,
                                                   m_info->edtCMWed, m_info->edtCMThu, m_info->edtCMFri,
                                                   m_info->edtCMSat};
    const std::array<QLineEdit *, 7> tablets = {m_info->edtCTSun, m_info->edtCTMon, m_info->edtCTTue, m_info->edtCTWed,
                                                m_info->edtCTThu, m_info->edtCTFri, m_info->edtCTSat};
    for (std::size_t d = 0; d < 7; ++d)
        milligrams[d]->setText(pattern.MilligramTexts[d]);
    for (std::size_t d = 0; d < 7; ++d)
        tablets[d]->setText(pattern.TabletTexts[d]);
    m_info->edtTotM->setText(pattern.MilligramTotalText);
    m_info->edtTotT->setText(pattern.TabletTotalText);
    SelectPillStrength(pattern.StrengthKey);
    m_info->gbxDailyDosing->setTitle(pattern.GroupCaption);
}

// Selects the strength's item in the strength combo; a strength the combo
// does not list is given to its text, where the combo's own rules decide
// whether it may stand.
void TfrmZavuruzoredaz::SelectPillStrength(const QString &key)
{
    TWQComboBox *combo = m_info->cboPS;
    combo->SelectByFirstPiece(key);
    if (combo->Text().isEmpty())
        combo->setText(key);
}

// The visit-related questions frame: its form and the rules between its boxes.
#include "encounter/mVisitRelated.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QStyle>

#include "ui_mVisitRelated.h"

namespace {
// The box's own enabled state, whatever its window's: a disabled window
// must not turn answers into -1.
bool ownEnabled(const QCheckBox *box)
{
    return !box->testAttribute(Qt::WA_ForceDisabled);
}
} // namespace

TfraVisitRelated::TfraVisitRelated(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TfraVisitRelated>())
{
    m_ui->setupUi(this);
    m_yes = {m_ui->chkSCYes,  m_ui->chkAOYes,  m_ui->chkIRYes, m_ui->chkECYes,
             m_ui->chkMSTYes, m_ui->chkHNCYes, m_ui->chkCVYes, m_ui->chkSHDYes};
    m_no = {m_ui->chkSCNo,  m_ui->chkAONo,  m_ui->chkIRNo, m_ui->chkECNo,
            m_ui->chkMSTNo, m_ui->chkHNCNo, m_ui->chkCVNo, m_ui->chkSHDNo};

    // The Yes boxes keep their captions for screen readers but show only the
    // box, under the "Yes" heading.
    const int boxWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2;
    for (QCheckBox *yes : m_yes)
        yes->setFixedWidth(boxWidth);
    // Toggled, not clicked: a box ticked by code follows the same rules.
    for (auto *list : {&m_yes, &m_no})
        for (QCheckBox *box : *list)
            connect(box, &QCheckBox::toggled, this, [this, box] { chkClick(box); });
}

TfraVisitRelated::~TfraVisitRelated() = default;

QCheckBox *TfraVisitRelated::box(TVisitBox b) const
{
    const std::size_t i = std::size_t(b.Question);
    return b.Side == TVisitBoxSide::Yes ? m_yes[i] : m_no[i];
}

TVisitBoxes TfraVisitRelated::readBoxes() const
{
    TVisitBoxes boxes;
    for (std::size_t i = 0; i < m_yes.size(); ++i) {
        boxes.Yes[i] = m_yes[i]->isChecked();
        boxes.No[i] = m_no[i]->isChecked();
        boxes.Enabled[i] = ownEnabled(m_yes[i]) && ownEnabled(m_no[i]);
    }
    return boxes;
}

void TfraVisitRelated::writeBoxes(const TVisitBoxes &boxes)
{
    for (std::size_t i = 0; i < m_yes.size(); ++i) {
        for (auto [box, checked] : {std::pair{m_yes[i], boxes.Yes[i]}, std::pair{m_no[i], boxes.No[i]}}) {
            const QSignalBlocker quiet(box);
            box->setChecked(checked);
            box->setEnabled(boxes.Enabled[i]);
        }
    }
}

void TfraVisitRelated::SetApplicable(const TVisitQuestionFlags &flags)
{
    m_flags = flags;
    TVisitBoxes boxes = readBoxes();
    ApplyApplicable(boxes, flags);
    writeBoxes(boxes);
}

void TfraVisitRelated::LoadFromData(const TDovraData &data)
{
    TVisitBoxes boxes = readBoxes();
    LoadAnswers(boxes, m_flags, data);
    writeBoxes(boxes);
}

void TfraVisitRelated::SaveToData(TDovraData &data) const
{
    for (std::size_t i = 0; i < m_yes.size(); ++i)
        data.SetAnswer(TDovraQuestion(i), AnswerOf(m_yes[i], m_no[i]));
}

int TfraVisitRelated::AnswerOf(const QCheckBox *yes, const QCheckBox *no)
{
    return ::AnswerOf(ownEnabled(yes), yes->isChecked(), ownEnabled(no), no->isChecked());
}

void TfraVisitRelated::chkClick(QCheckBox *changed)
{
    const auto clicked = VisitBoxOfTag(changed->property("Tag").toInt());
    if (!clicked)
        return;
    TVisitBoxes boxes = readBoxes();
    ApplyDependencyRules(boxes, m_flags, {*clicked});
    writeBoxes(boxes);
}

bool TfraVisitRelated::scYesChecked() const
{
    return m_ui->chkSCYes->isChecked();
}

void TfraVisitRelated::focusFirstBox()
{
    // The rows as shown, top to bottom.
    for (QCheckBox *box : {m_ui->chkSCYes, m_ui->chkSCNo, m_ui->chkCVYes, m_ui->chkCVNo, m_ui->chkAOYes, m_ui->chkAONo,
                           m_ui->chkIRYes, m_ui->chkIRNo, m_ui->chkECYes, m_ui->chkECNo, m_ui->chkSHDYes,
                           m_ui->chkSHDNo, m_ui->chkMSTYes, m_ui->chkMSTNo, m_ui->chkHNCYes, m_ui->chkHNCNo})
        if (box->isEnabled()) {
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    setFocus(Qt::OtherFocusReason);
}

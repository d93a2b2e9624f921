// The visit-related questions frame of the encounter window.
#pragma once

#include <QWidget>

#include <array>
#include <memory>

#include "encounter/mDovra.h"
#include "encounter/mVisitRules.h"

class QCheckBox;

namespace Ui {
class TfraVisitRelated;
}

// The group "Visit Related To" (gbVisitRelatedTo): for each of the eight
// questions a Yes box (chk..Yes, drawn narrow so that only the box shows under
// the "Yes" heading) and a No box (chk..No, whose caption is the row text),
// in the rows SC, CV, AO, IR, EC, SHAD, MST, HNC. Each box carries its number
// in the dynamic property "Tag": Yes 1 to 8 and No 11 to 18 in the question
// order SC, AO, IR, EC, MST, HNC, CV, SHAD.
//
// Whenever a box is ticked or unticked (by the user or by code) the rules of
// mVisitRules.h settle the other boxes; the frame sets them with their
// signals blocked, so the rules run once per change, never recursively.
class TfraVisitRelated : public QWidget {
    Q_OBJECT

public:
    explicit TfraVisitRelated(QWidget *parent = nullptr);
    ~TfraVisitRelated() override;

    TfraVisitRelated(const TfraVisitRelated &) = delete;
    TfraVisitRelated &operator=(const TfraVisitRelated &) = delete;

    // Keeps the flags and enables the boxes of exactly the questions that
    // apply (the boxes of the others are unchecked too).
    void SetApplicable(const TVisitQuestionFlags &flags);
    // Shows the stored answers of the questions that apply; Combat Vet that
    // applies and was never answered opens as Yes.
    void LoadFromData(const TDovraData &data);
    // Stores the answer of every pair (-1 for a disabled one).
    void SaveToData(TDovraData &data) const;
    // -1, or 1 for an enabled, checked Yes box, or 0 for an enabled, checked
    // No box (No wins when both are).
    static int AnswerOf(const QCheckBox *yes, const QCheckBox *no);

    // The rules after box changed.
    void chkClick(QCheckBox *box);

    // The flags last given to SetApplicable.
    const TVisitQuestionFlags &applicable() const { return m_flags; }
    bool scYesChecked() const;
    // The Yes or No box of a question.
    QCheckBox *box(TVisitBox box) const;
    // Moves the focus to the first enabled box, top row first.
    void focusFirstBox();

private:
    TVisitBoxes readBoxes() const;
    void writeBoxes(const TVisitBoxes &boxes);

    std::unique_ptr<Ui::TfraVisitRelated> m_ui;
    TVisitQuestionFlags m_flags;
    // In question order.
    std::array<QCheckBox *, DovraQuestionCount> m_yes{};
    std::array<QCheckBox *, DovraQuestionCount> m_no{};
};

// The rules of the visit-related questions without widgets: which boxes are enabled and checked, the dependency rules
// between them, the answers they give, and the refusals of OK.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

#include "encounter/mDovra.h"

// One check box of the questions frame: a question's Yes or No box.
enum class TVisitBoxSide { Yes, No };
struct TVisitBox {
    TDovraQuestion Question = TDovraQuestion::SC;
    TVisitBoxSide Side = TVisitBoxSide::Yes;

    bool operator==(const TVisitBox &) const = default;
};

// The box a tag names (Yes 1 to 8, No 11 to 18, in question order), or
// nullopt for any other number; and the tag of a box.
std::optional<TVisitBox> VisitBoxOfTag(int tag);
int VisitBoxTag(TVisitBox box);

// The state of the sixteen boxes, per question in question order. The two
// boxes of a question are always enabled or disabled together.
struct TVisitBoxes {
    std::array<bool, DovraQuestionCount> Yes{};
    std::array<bool, DovraQuestionCount> No{};
    std::array<bool, DovraQuestionCount> Enabled{};

    bool checked(TVisitBox box) const;
    void setChecked(TVisitBox box, bool checked);
    bool yes(TDovraQuestion q) const { return Yes[std::size_t(q)]; }
    bool no(TDovraQuestion q) const { return No[std::size_t(q)]; }
    bool enabled(TDovraQuestion q) const { return Enabled[std::size_t(q)]; }

    bool operator==(const TVisitBoxes &) const = default;
};

// Enables both boxes of each question exactly when it applies. The boxes of
// a question that does not apply are also unchecked, so that a disabled box
// never shows an answer that will not be filed.
void ApplyApplicable(TVisitBoxes &boxes, const TVisitQuestionFlags &flags);

// The dependency rules, run after the boxes in `clicked` changed:
//  1. a clicked box that is now checked unchecks the other box of its question;
//  2. SC Yes checked unchecks and disables AO, IR, EC and SHAD; otherwise SC,
//     AO, IR, EC and SHAD are enabled exactly when they apply;
//  3. MST, HNC and CV are enabled exactly when they apply;
//  4. AO, IR, EC or SHAD Yes checked while SC applies sets SC to No.
// Every box a rule checks or unchecks counts as clicked in turn, and the rules
// run again until no box changes.
void ApplyDependencyRules(TVisitBoxes &boxes, const TVisitQuestionFlags &flags, std::vector<TVisitBox> clicked);

// Shows the stored answers: every box is first unchecked (so nothing left
// in the boxes by a cancelled window comes back through the rules); then for
// each question in order whose boxes are enabled, 0 checks No, 1 checks Yes,
// and the rules run after each. Last, CV that applies and was never answered
// opens as Yes.
void LoadAnswers(TVisitBoxes &boxes, const TVisitQuestionFlags &flags, const TDovraData &data);

// The answer of one pair: 1 for an enabled, checked Yes box; 0 for an
// enabled, checked No box (No wins when both are); otherwise -1.
int AnswerOf(bool yesEnabled, bool yesChecked, bool noEnabled, bool noChecked);
// Every answer from its pair.
void SaveAnswers(const TVisitBoxes &boxes, TDovraData &data);

// Why OK is refused: the warning's text and caption.
struct TDovraRefusal {
    QString Message;
    QString Caption;

    bool operator==(const TDovraRefusal &) const = default;
};
// The first applicable question left unanswered, in question order, and the
// refusal it gives; AO, IR, EC and SHAD are not asked for while SC Yes is
// checked. nullopt when OK may close the window.
std::optional<TDovraRefusal> OKRefusal(const TVisitQuestionFlags &flags, const TDovraData &data, bool scYesChecked);

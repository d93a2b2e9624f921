// The rules of the visit-related questions without widgets.
#include "encounter/mVisitRules.h"

#include <deque>

namespace {

using Q = TDovraQuestion;

constexpr int NoTagOffset = 10;
// The rules change each box at most a few times; a run longer than this
// would mean the rules chase each other, and is cut off.
constexpr int MaxRuleRounds = 8 * DovraQuestionCount;

std::size_t at(Q q)
{
    return std::size_t(q);
}

// The pairs SC Yes clears and disables.
constexpr std::array<Q, 4> Exposures = {Q::AO, Q::IR, Q::EC, Q::SHAD};

void uncheckPair(TVisitBoxes &b, Q q)
{
    b.Yes[at(q)] = false;
    b.No[at(q)] = false;
}

void rulesTwoToFour(TVisitBoxes &b, const TVisitQuestionFlags &flags)
{
    if (b.yes(Q::SC)) {
        for (Q q : Exposures) {
            uncheckPair(b, q);
            b.Enabled[at(q)] = false;
        }
    } else {
        for (Q q : {Q::SC, Q::AO, Q::IR, Q::EC, Q::SHAD})
            b.Enabled[at(q)] = flags.AppliesTo(q);
    }
    for (Q q : {Q::MST, Q::HNC, Q::CV})
        b.Enabled[at(q)] = flags.AppliesTo(q);
    bool exposure = false;
    for (Q q : Exposures)
        exposure = exposure || b.yes(q);
    if (exposure && flags.AppliesTo(Q::SC)) {
        b.Yes[at(Q::SC)] = false;
        b.No[at(Q::SC)] = true;
    }
}

// With every box empty only the enabling of rules 2 and 3 remains.
void rulesAfterClear(TVisitBoxes &b, const TVisitQuestionFlags &flags)
{
    rulesTwoToFour(b, flags);
}

} // namespace

std::optional<TVisitBox> VisitBoxOfTag(int tag)
{
    if (tag >= 1 && tag <= DovraQuestionCount)
        return TVisitBox{Q(tag - 1), TVisitBoxSide::Yes};
    if (tag >= NoTagOffset + 1 && tag <= NoTagOffset + DovraQuestionCount)
        return TVisitBox{Q(tag - NoTagOffset - 1), TVisitBoxSide::No};
    return std::nullopt;
}

int VisitBoxTag(TVisitBox box)
{
    return int(box.Question) + 1 + (box.Side == TVisitBoxSide::No ? NoTagOffset : 0);
}

bool TVisitBoxes::checked(TVisitBox box) const
{
    return box.Side == TVisitBoxSide::Yes ? Yes[at(box.Question)] : No[at(box.Question)];
}

void TVisitBoxes::setChecked(TVisitBox box, bool value)
{
    (box.Side == TVisitBoxSide::Yes ? Yes : No)[at(box.Question)] = value;
}

void ApplyApplicable(TVisitBoxes &boxes, const TVisitQuestionFlags &flags)
{
    for (int i = 0; i < DovraQuestionCount; ++i) {
        const Q q = Q(i);
        boxes.Enabled[at(q)] = flags.AppliesTo(q);
        if (!flags.AppliesTo(q))
            uncheckPair(boxes, q);
    }
}

void ApplyDependencyRules(TVisitBoxes &boxes, const TVisitQuestionFlags &flags, std::vector<TVisitBox> clicked)
{
    std::deque<TVisitBox> pending(clicked.begin(), clicked.end());
    bool firstRound = true;
    for (int round = 0; round < MaxRuleRounds && (firstRound || !pending.empty()); ++round) {
        firstRound = false;
        const TVisitBoxes before = boxes;
        if (!pending.empty()) {
            const TVisitBox box = pending.front();
            pending.pop_front();
            if (boxes.checked(box))
                boxes.setChecked(
                    {box.Question, box.Side == TVisitBoxSide::Yes ? TVisitBoxSide::No : TVisitBoxSide::Yes}, false);
        }
        rulesTwoToFour(boxes, flags);
        for (int i = 0; i < DovraQuestionCount; ++i)
            for (TVisitBoxSide side : {TVisitBoxSide::Yes, TVisitBoxSide::No}) {
                const TVisitBox box{Q(i), side};
                if (boxes.checked(box) != before.checked(box))
                    pending.push_back(box);
            }
    }
}

void LoadAnswers(TVisitBoxes &boxes, const TVisitQuestionFlags &flags, const TDovraData &data)
{
    // The boxes start empty: a box left ticked by a cancelled window would
    // otherwise, through the rules, tick SC No for an unanswered SC.
    boxes.Yes.fill(false);
    boxes.No.fill(false);
    rulesAfterClear(boxes, flags);
    for (int i = 0; i < DovraQuestionCount; ++i) {
        const Q q = Q(i);
        if (!boxes.enabled(q))
            continue;
        const TVisitBoxes before = boxes;
        const int answer = data.Answer(q);
        boxes.Yes[at(q)] = answer == TDovraData::Yes;
        boxes.No[at(q)] = answer == TDovraData::No;
        std::vector<TVisitBox> changed;
        for (TVisitBoxSide side : {TVisitBoxSide::Yes, TVisitBoxSide::No})
            if (boxes.checked({q, side}) != before.checked({q, side}))
                changed.push_back({q, side});
        ApplyDependencyRules(boxes, flags, changed);
    }
    if (flags.AppliesTo(Q::CV) && data.Answer(Q::CV) == TDovraData::Unanswered && !boxes.yes(Q::CV)) {
        boxes.Yes[at(Q::CV)] = true;
        ApplyDependencyRules(boxes, flags, {{Q::CV, TVisitBoxSide::Yes}});
    }
}

int AnswerOf(bool yesEnabled, bool yesChecked, bool noEnabled, bool noChecked)
{
    int answer = TDovraData::Unanswered;
    if (yesEnabled && yesChecked)
        answer = TDovraData::Yes;
    if (noEnabled && noChecked)
        answer = TDovraData::No;
    return answer;
}

void SaveAnswers(const TVisitBoxes &boxes, TDovraData &data)
{
    for (int i = 0; i < DovraQuestionCount; ++i) {
        const Q q = Q(i);
        data.SetAnswer(q, AnswerOf(boxes.enabled(q), boxes.yes(q), boxes.enabled(q), boxes.no(q)));
    }
}

std::optional<TDovraRefusal> OKRefusal(const TVisitQuestionFlags &flags, const TDovraData &data, bool scYesChecked)
{
    struct Rule {
        Q question;
        bool onlyWithoutSCYes;
        const char *message;
        const char *caption;
    };
    static const Rule rules[] = {
        {Q::SC, false, "Need to choose Yes or No for Service Connected Condition to receive Dovra credit.",
         "Service Connection Required"},
        {Q::AO, true, "Need to choose Yes or No for Agent Orange Exposure to receive Dovra credit.",
         "Agent Orange Exposure Required"},
        {Q::IR, true, "Need to choose Yes or No for Ionizing Radiation to receive Dovra credit.",
         "Ionizing Radiation Required"},
        {Q::EC, true, "Need to choose Yes or No for Southwest Asia Condition to receive Dovra credit.",
         "Southwest Asia Condition Required"},
        {Q::MST, false, "Need to choose Yes or No for MST to receive Dovra credit.", "MST Required"},
        {Q::HNC, false, "Need to choose Yes or No for Head and/or Neck Cancer to receive Dovra credit.",
         "Head and/or Neck Cancer Required"},
        {Q::CV, false, "Need to choose Yes or No for Combat Veteran to receive Dovra credit.",
         "Service Connection Required"},
        {Q::SHAD, true, "Need to choose Yes or No for Shipboard Hazard and Defence to receive Dovra credit.",
         "Shipboard Hazard and Defence Required"},
    };
    for (const Rule &rule : rules) {
        if (!flags.AppliesTo(rule.question) || data.Answer(rule.question) != TDovraData::Unanswered)
            continue;
        if (rule.onlyWithoutSCYes && scYesChecked)
            continue;
        return TDovraRefusal{QString::fromLatin1(rule.message), QString::fromLatin1(rule.caption)};
    }
    return std::nullopt;
}

// The visit-related answers of the encounter (one object for the program run) and the flags of which questions apply.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The eight visit-related questions, in the order they are filed.
enum class TDovraQuestion { SC = 0, AO, IR, EC, MST, HNC, CV, SHAD };
inline constexpr int DovraQuestionCount = 8;

// The filing code of a question ("SC", "AO", ..., "SHAD").
QString DovraQuestionCode(TDovraQuestion question);

// The answers to the visit-related questions: 1 Yes, 0 No, -1 not answered.
// Every answer starts unanswered. One object lives for the whole program run
// (see CreateDovraData), so answers given for one completion attempt are still
// there for the next.
class TDovraData {
public:
    static constexpr std::int32_t Unanswered = -1;
    static constexpr std::int32_t No = 0;
    static constexpr std::int32_t Yes = 1;

    std::int32_t Answer(TDovraQuestion question) const { return m_answers[index(question)]; }
    // Stores the value as given.
    void SetAnswer(TDovraQuestion question, std::int32_t value) { m_answers[index(question)] = value; }

    // "^SC~" SC "^AO~" AO ... "^SHAD~" SHAD, each answer in decimal; with
    // nothing answered "^SC~-1^AO~-1^IR~-1^EC~-1^MST~-1^HNC~-1^CV~-1^SHAD~-1".
    QString SCText() const;

private:
    static std::size_t index(TDovraQuestion question) { return std::size_t(question); }

    std::array<std::int32_t, DovraQuestionCount> m_answers{Unanswered, Unanswered, Unanswered, Unanswered,
                                                           Unanswered, Unanswered, Unanswered, Unanswered};
};

// Which questions apply to this patient, visit and location.
struct TVisitQuestionFlags {
    std::array<bool, DovraQuestionCount> Applies{};

    bool AppliesTo(TDovraQuestion question) const { return Applies[std::size_t(question)]; }
    bool AnyApplies() const;
};

// The program's one answers object. CreateDovraData makes it at program start
// (a later call returns the same object, never a fresh one); DovraData returns
// it, or null before it was created.
TDovraData &CreateDovraData();
TDovraData *DovraData();

// The program's one applies-flags record, refreshed before every showing of
// the encounter window.
TVisitQuestionFlags &VisitQuestionFlags();

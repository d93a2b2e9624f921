// The visit-related answers object and the applies-flags of the encounter.
#include "encounter/mDovra.h"

#include <algorithm>
#include <memory>

// Turns question numbers into filing codes, joins them with the stored answers, and hands out two
// objects that live for the whole run. The code table, answers and flags share one index, the
// enum's value, so their order must stay the same. DovraData gives null until CreateDovraData has
// run; the flags need no such call.
QString DovraQuestionCode(TDovraQuestion question)
{
    static const char *const codes[DovraQuestionCount] = {"SC", "AO", "IR", "EC", "MST", "HNC", "CV", "SHAD"};
    return QString::fromLatin1(codes[std::size_t(question)]);
}

QString TDovraData::SCText() const
{
    // With only SC answered Yes the text begins "^SC~1^AO~-1".
    QString text;
    for (int q = 0; q < DovraQuestionCount; ++q)
        text += u'^' + DovraQuestionCode(TDovraQuestion(q)) + u'~' + QString::number(m_answers[std::size_t(q)]);
    return text;
}

bool TVisitQuestionFlags::AnyApplies() const
{
    return std::any_of(Applies.begin(), Applies.end(), [](bool applies) { return applies; });
}

namespace {
// Lives until the program ends; the answers outlast every dialog.
std::unique_ptr<TDovraData> &programDovraData()
{
    static std::unique_ptr<TDovraData> data;
    return data;
}
} // namespace

TDovraData &CreateDovraData()
{
    auto &data = programDovraData();
    if (!data)
        data = std::make_unique<TDovraData>();
    return *data;
}

TDovraData *DovraData()
{
    return programDovraData().get();
}

TVisitQuestionFlags &VisitQuestionFlags()
{
    static TVisitQuestionFlags flags;
    return flags;
}

// Message boxes answered from a script, and the presenter that fails a test
// on any box it did not script.
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

// Answers message boxes without a user: present() records each box, then takes its result from the
// queue, else from the responder, else reports a test failure and returns a harmless answer. The
// constructor installs the object as presenter and the destructor restores the previous one, so
// nested objects must end in reverse order of creation.
std::string ShownMessageBox::describe() const
{
    QString shownText = text;
    shownText.replace(QLatin1String("\r"), QLatin1String("\\r"));
    shownText.replace(QLatin1String("\n"), QLatin1String("\\n"));
    return "caption \"" + caption.toStdString() + "\", flags " + std::to_string(flags) + ", text \"" +
           shownText.toStdString() + "\"";
}

int HarmlessMessageBoxAnswer(int flags)
{
    // Keeps only the low four bits, so flags 0x24 compare as 4 and higher bits cannot hide a
    // Yes/No box.
    const int buttons = flags & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
}

ScriptedMessageBoxes::ScriptedMessageBoxes() : m_previous(SetMessageBoxPresenter(this)) {}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    SetMessageBoxPresenter(m_previous);
    if (!m_allowUnused && !m_answers.empty())
        ADD_FAILURE() << m_answers.size() << " scripted message box answer(s) were never used";
}

ScriptedMessageBoxes &ScriptedMessageBoxes::answer(int result)
{
    m_answers.push_back(result);
    return *this;
}

void ScriptedMessageBoxes::answerOthersWith(std::function<int(const ShownMessageBox &)> responder)
{
    m_responder = std::move(responder);
}

std::vector<QString> ScriptedMessageBoxes::texts() const
{
    std::vector<QString> result;
    for (const ShownMessageBox &box : m_shown)
        result.push_back(box.text);
    return result;
}

void ScriptedMessageBoxes::clear()
{
    // Answers dropped here no longer count as unused in the destructor; the responder and
    // m_allowUnused stay as set.
    m_answers.clear();
    m_shown.clear();
}

int ScriptedMessageBoxes::present(const QString &text, const QString &caption, int flags)
{
    // Recorded before an answer is chosen, so shown() also lists boxes that fail the test.
    m_shown.push_back({text, caption, flags});
    if (!m_answers.empty()) {
        const int result = m_answers.front();
        m_answers.pop_front();
        return result;
    }
    if (m_responder)
        return m_responder(m_shown.back());
    ADD_FAILURE() << "unscripted message box: " << m_shown.back().describe();
    return HarmlessMessageBoxAnswer(flags);
}

int UnexpectedMessageBoxes::present(const QString &text, const QString &caption, int flags)
{
    ADD_FAILURE() << "unexpected message box: " << ShownMessageBox{text, caption, flags}.describe();
    return HarmlessMessageBoxAnswer(flags);
}

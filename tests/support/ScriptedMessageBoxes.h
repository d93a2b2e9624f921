// Message boxes answered from a script. While a ScriptedMessageBoxes object
// lives it answers every TopmostMessageBox with the next queued answer and
// records what was shown; on destruction it puts the previous presenter back.
//
//   ScriptedMessageBoxes boxes;
//   boxes.answer(IDYES);
//   ...code under test...
//   ASSERT_EQ(boxes.shown().size(), 1u);
//   EXPECT_EQ(boxes.shown()[0].text, "Delete the note?\r\nIt cannot be undone.");
//
// A box with no queued answer fails the current test and gets a harmless
// answer (IDNO for a Yes/No box, IDOK otherwise); it never waits for a
// user. Answers left unused when the
// object is destroyed fail the test too, unless allowUnusedAnswers() was
// called.
//
// Every other modal window follows the same rule: one that no test scripted
// (with a ModalDriver or an ExpectModal) fails the test and is closed; see
// ModalWatch.h.
#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/MessageBox.h"

struct ShownMessageBox {
    QString text; // exactly as passed, CR LF pairs included
    QString caption;
    int flags = 0; // exactly as passed

    std::string describe() const; // for failure messages
};

class ScriptedMessageBoxes : public MessageBoxPresenter {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;
    ScriptedMessageBoxes(const ScriptedMessageBoxes &) = delete;
    ScriptedMessageBoxes &operator=(const ScriptedMessageBoxes &) = delete;

    // Queues the answer to the next box not yet answered.
    ScriptedMessageBoxes &answer(int result);
    ScriptedMessageBoxes &expect(int result) { return answer(result); }

    // Answers every box that finds the queue empty by calling responder,
    // instead of failing the test.
    void answerOthersWith(std::function<int(const ShownMessageBox &)> responder);

    void allowUnusedAnswers() { m_allowUnused = true; }

    const std::vector<ShownMessageBox> &shown() const { return m_shown; }
    // Texts of the boxes shown, in order.
    std::vector<QString> texts() const;
    std::size_t pendingAnswers() const { return m_answers.size(); }
    void clear();

    int present(const QString &text, const QString &caption, int flags) override;

private:
    MessageBoxPresenter *m_previous = nullptr;
    std::deque<int> m_answers;
    std::vector<ShownMessageBox> m_shown;
    std::function<int(const ShownMessageBox &)> m_responder;
    bool m_allowUnused = false;
};

// The harmless answer to a box nobody scripted: No for Yes/No boxes (and
// Yes/No/Cancel), OK otherwise.
int HarmlessMessageBoxAnswer(int flags);

// The presenter the test main installs for the whole run: any box a test did
// not script fails that test with the box's text and caption.
class UnexpectedMessageBoxes : public MessageBoxPresenter {
public:
    int present(const QString &text, const QString &caption, int flags) override;
};

#pragma once
// The safety net for modal windows: a window that code under test opens with
// exec() and that no test scripted fails the test with its title and class
// and is closed, so exec() returns and the run goes on instead of hanging.
//
// The test main installs the watch for every test program. A test that means
// a modal window to open says so, either with a ModalDriver (which acts on
// the windows it is given) or, where the test closes the window itself, with
// a scoped ExpectModal:
//
//   ExpectModal preview("Report Preview");
//   QTimer::singleShot(0, [] { ...close the preview... });
//   window.PrintLetter();
//
// Only a window that blocks counts: one shown before an event loop was
// entered on top of it (what exec() does). A window a test shows with show()
// or open() and drives directly is left alone. A window that some script
// claims but that stays open for ScriptedWindowLimit is closed too, with a
// failure: a script that never closes its window must not hang the run.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <chrono>
#include <string>

// Something that takes care of modal windows during a test; it is asked,
// latest first, about every blocking modal window.
class ModalScript {
public:
    ModalScript();
    virtual ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

    // True when this script will close window (or lets the test do it).
    virtual bool claims(QWidget &window) = 0;
    // Told of every modal window as it is shown, blocking or not.
    virtual void shown(QWidget &) {}
};

namespace ModalWatch {

// How long a claimed window may block before it is closed with a failure.
inline constexpr std::chrono::seconds ScriptedWindowLimit{30};

// Starts watching the application's windows (once per program).
void install();

// Judges the active modal window at once instead of at the next look (for
// tests of the watch itself).
void checkNow();

// "\"title\" (Class)", plus the text of a message box, for failure messages.
std::string describe(const QWidget &window);

// Fails the current test with why and the window's description, and closes
// the window (reject() for a dialog) so the loop it runs in ends.
void failAndClose(QWidget &window, const char *why);

} // namespace ModalWatch

// Allows modal windows with this title while the object lives; the test (or
// the code under test) closes them. Destroyed before such a window was
// shown, it fails the test, unless mayNotShow() was called.
class ExpectModal : public ModalScript {
public:
    explicit ExpectModal(QString title);
    ~ExpectModal() override;

    void mayNotShow() { m_mayNotShow = true; }
    // How many times such a window was shown.
    int seen() const { return m_seen; }

    bool claims(QWidget &window) override;
    void shown(QWidget &window) override;

private:
    QString m_title;
    int m_seen = 0;
    bool m_mayNotShow = false;
};

#pragma once
// Checks of a form against tables of its named controls: each control's
// class, caption and hint, and the initial state, check mark and length limit
// the form gives it; plus the lookup by name the form tests share.

#include <QObject>
#include <QString>

#include <ostream>
#include <vector>

class QWidget;

// Shows texts readably in failure messages.
void PrintTo(const QString &text, std::ostream *os);

namespace FormChecks {

// One named control: its exact class, and its caption and hint where the
// form fixes them (nullptr: not checked). The caption is a label's or
// button's text, a group's or menu's title, an action's text, an edit's or
// memo's text, a tab page's tab text, else the widget's window title.
struct Control {
    const char *name;
    const char *type;
    const char *caption = nullptr;
    const char *hint = nullptr;
};

// The initial state of a control that the form fixes.
struct State {
    const char *name;
    bool shown;   // not hidden by the form itself
    bool enabled; // enabled by the form itself
};

struct Checked {
    const char *name;
    bool checked;
};

struct Limit {
    const char *name;
    int maxLength;
};

// The child of root with that object name (searched recursively), nullptr
// when there is none of type T.
template <typename T = QWidget> T *find(const QObject *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

QString captionOf(QObject *object);
// An action's or widget's tool tip.
QString hintOf(QObject *object);

// Each check looks every row up inside root and reports a failure per row
// (the row's name is in the trace).
void checkControls(QObject *root, const std::vector<Control> &controls);
// A state row holds when the control is hidden itself exactly when not
// `shown`, and both its own enabled flag and its enabled state in the window
// equal `enabled`.
void checkStates(QObject *root, const std::vector<State> &states);
void checkChecks(QObject *root, const std::vector<Checked> &checks);
void checkLimits(QObject *root, const std::vector<Limit> &limits);

} // namespace FormChecks

// The program's only message box, and the seams that show it: the widget
// layer installs the real box, tests install one that answers from a script.
#pragma once

#include <QString>

// Flags: the low four bits choose the buttons, the next four the icon.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONSTOP = MB_ICONERROR;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int MB_TOPMOST = 0x40000;

// Results: the identifier of the button that closed the box.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal box that stays above every other window, with the text (CR
// LF pairs are line breaks), the caption, and the buttons and icon the flags
// choose (0 OK; 16 error, OK; 17 error, OK/Cancel; 36 question, Yes/No; 48
// warning, OK; 64 information, OK; 65 information, OK/Cancel). Returns the
// button's identifier: 1 OK, 2 Cancel, 6 Yes, 7 No. The box is always
// topmost, whether or not MB_TOPMOST is among the flags; a presenter receives
// the flags exactly as the caller gave them.
int TopmostMessageBox(const QString &text, const QString &caption, int flags);

// Shows the boxes of TopmostMessageBox. The default shows real Qt boxes
// where the widget layer installed them (common/widgets/MessageBoxWindow.h);
// without widgets a box is written to standard error and answered with its
// cancelling button. Tests install one that answers from a script.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter();
    virtual int present(const QString &text, const QString &caption, int flags) = 0;
};

// Installs presenter (nullptr: the default boxes) and returns the previous
// one (nullptr when the default boxes were shown). The caller keeps
// ownership.
MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter);
MessageBoxPresenter *CurrentMessageBoxPresenter();

// Installs the default boxes, shown while no presenter is installed
// (nullptr: standard error). The widget layer installs the real box once at
// start-up. Returns the previous default; the caller keeps ownership.
MessageBoxPresenter *SetDefaultMessageBoxPresenter(MessageBoxPresenter *presenter);

// The caption the program's own boxes and error displays use: the title the
// program set, else the application's display name where the widget layer
// supplies it, else the application's name.
QString ApplicationTitle();
void SetApplicationTitleSource(QString (*source)());
// The program's title for its boxes. Kept apart from the toolkit's display
// name on purpose: a display name would be appended to every window's title,
// and windows must read exactly their own captions. Empty: no title set.
void SetApplicationTitle(const QString &title);

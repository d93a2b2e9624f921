// The real message box: a Qt message box kept above every window.
#include "common/widgets/MessageBoxWindow.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

QList<ButtonChoice> buttonsFor(int flags)
{
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon iconFor(int flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Shows each box as a real, modal, topmost Qt message box.
class MessageBoxWindowPresenter : public MessageBoxPresenter {
public:
    int present(const QString &text, const QString &caption, int flags) override
    {
        QMessageBox *box = CreateTopmostMessageBox(text, caption, flags);
        box->exec();
        const QList<ButtonChoice> choices = buttonsFor(flags);
        // A box closed without a button answers as its cancelling button would.
        int result = choices.last().result;
        const QMessageBox::StandardButton clicked = box->standardButton(box->clickedButton());
        for (const ButtonChoice &choice : choices)
            if (choice.button == clicked)
                result = choice.result;
        delete box;
        return result;
    }
};

QString displayName()
{
    return QGuiApplication::applicationDisplayName();
}

} // namespace

QMessageBox *CreateTopmostMessageBox(const QString &text, const QString &caption, int flags)
{
    auto *box = new QMessageBox(iconFor(flags), caption, QString(), QMessageBox::NoButton, nullptr,
                                Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    box->setWindowModality(Qt::ApplicationModal);
    // Changing the modality recreates the flags; ask for topmost after it.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->setTextFormat(Qt::PlainText);
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box->setText(shown);

    const QList<ButtonChoice> choices = buttonsFor(flags);
    QMessageBox::StandardButtons buttons;
    for (const ButtonChoice &choice : choices)
        buttons |= choice.button;
    box->setStandardButtons(buttons);
    const int defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    box->setDefaultButton(choices.value(defaultIndex, choices.first()).button);
    // Escape answers Cancel where there is one, OK on a box with only OK;
    // a Yes/No box must be answered.
    for (const ButtonChoice &choice : choices)
        if (choice.result == IDCANCEL)
            box->setEscapeButton(choice.button);
    if (choices.size() == 1)
        box->setEscapeButton(choices.first().button);
    return box;
}

void InstallMessageBoxWindow()
{
    static MessageBoxWindowPresenter presenter;
    SetDefaultMessageBoxPresenter(&presenter);
    SetApplicationTitleSource(&displayName);
}

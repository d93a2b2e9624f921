// The speaker that screen-reader texts go through, and its default: an accessibility alert.
#include "common/widgets/Speech.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

namespace {

TextSpeaker *currentSpeaker = nullptr;

// The object the default alert is raised on: a label that is never shown,
// whose accessible name is the text being spoken. It lives until the
// application object goes.
QLabel *speechLabel()
{
    static QPointer<QLabel> label;
    if (!label) {
        label = new QLabel();
        label->setObjectName(QStringLiteral("tandeoSpeech"));
        label->setAttribute(Qt::WA_DontShowOnScreen);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, label.data(), &QObject::deleteLater);
    }
    return label;
}

} // namespace

TextSpeaker::~TextSpeaker() = default;

TextSpeaker *SetTextSpeaker(TextSpeaker *speaker)
{
    TextSpeaker *previous = currentSpeaker;
    currentSpeaker = speaker;
    return previous;
}

void SpeakText(const QString &text)
{
    if (currentSpeaker != nullptr) {
        currentSpeaker->speak(text);
        return;
    }
    if (QCoreApplication::instance() == nullptr)
        return;
    QLabel *label = speechLabel();
    label->setText(text);
    label->setAccessibleName(text);
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

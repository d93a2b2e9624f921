// Hands texts to the running screen reader: one replaceable speaker, by default an accessibility alert.
#pragma once

#include <QString>

// Says a text through the screen reader at once. Callers decide whether a
// screen reader runs (ScreenReaderActive); the speaker only passes the text on.
void SpeakText(const QString &text);

// Passes spoken texts on. The default raises an accessibility alert on a
// hidden text object that carries the text as its accessible name, which a
// screen reader announces; tests install one that records the texts.
class TextSpeaker {
public:
    virtual ~TextSpeaker();
    virtual void speak(const QString &text) = 0;
};

// Installs speaker (nullptr: the default alert) and returns the previous one
// (nullptr when the default was in use). The caller keeps ownership.
TextSpeaker *SetTextSpeaker(TextSpeaker *speaker);

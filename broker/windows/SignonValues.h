#pragma once
// Appearance of the sign-on window: where it opens, its size and the colours
// and font of its introductory text, as designed and as the user set them in
// the settings store (current user, "Software\Pandrel\Signon").
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

// Colours are kept as Windows colour values: 0x00BBGGRR for a colour of its
// own, 0x80000000 + index for a system colour. Stored as signed decimal text.
inline constexpr int clWindow = static_cast<int>(0x80000005u);
inline constexpr int clWindowText = static_cast<int>(0x80000008u);
inline constexpr int clBtnFace = static_cast<int>(0x8000000Fu);

// The Qt colour a Windows colour value stands for; system colours come from
// palette.
QColor ColorFromWindowsValue(int value, const QPalette &palette);
// The Windows value of a colour of its own (0x00BBGGRR).
int WindowsValueFromColor(const QColor &color);

struct TSignonValues {
    QString PosText = QStringLiteral("0");  // "0", or choice ^ top ^ left
    QString SizeText = QStringLiteral("0"); // "0", or choice ^ width ^ height
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    int BackColor = clWindow;
    QString FontText;  // name ^ size
    QString StyleText; // "B", "I", "U", "S" in that order
    int TextColor = clWindowText;
    QFont Font;

    bool operator==(const TSignonValues &) const = default;
};

// The designed defaults (captured when the sign-on window is created) and the
// values in force, both for the whole process.
TSignonValues &SignonDefaults();
TSignonValues &SignonCurrent();

// Settings key and value names.
inline constexpr char SignonSettingsKey[] = "Software\\Pandrel\\Signon";
inline constexpr char SignonPosValue[] = "SignonPos";
inline constexpr char SignonSizValue[] = "SignonSiz";
inline constexpr char IntroBackClrValue[] = "IntroBackClr";
inline constexpr char IntroTextClrValue[] = "IntroTextClr";
inline constexpr char IntroTextFontValue[] = "IntroTextFont";
inline constexpr char IntroTextStyleValue[] = "IntroTextStyle";

// Font name ^ point size; the style letters of a font.
QString FontTextOf(const QFont &font);
QString StyleTextOf(const QFont &font);
// The font the texts describe; a part that is missing or no number keeps
// fallback's.
QFont FontFromTexts(const QString &fontText, const QString &styleText, const QFont &fallback);

// Designed defaults from the designed window: position and size "0", the
// rectangle, the font with its texts, colours clWindow / clWindowText.
TSignonValues DesignedSignonValues(const QRect &designedRect, const QFont &designedFont);

// The values in force: defaults with background clWindow and text colour
// clWindowText, then every stored value that is present and not empty.
TSignonValues LoadSignonValues(const TSignonValues &defaults);

// Where and how large the window opens: the size from the size text's pieces
// 2 and 3 unless it is "0" (the designed size when they are no numbers); the
// top and left from the position text's pieces 2 and 3 unless it is "0" (the
// centre of available when they are no numbers); otherwise centred.
QRect SignonWindowRect(const TSignonValues &current, const TSignonValues &defaults, const QRect &available);

// The introductory font size for a screen width when the window is shown
// maximised: up to 699 → 9, 749 → 10, 899 → 11, 1099 → 15, 1199 → 16, else 19.
int IntroFontSizeForScreenWidth(int width);

// Writes name := value, or deletes the value when value equals the designed
// default.
void StoreSignonValue(const QString &name, const QString &value, const QString &designedDefault);
// Deletes the six stored values.
void DeleteStoredSignonValues();

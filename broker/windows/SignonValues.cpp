#include "broker/windows/SignonValues.h"

#include "common/SettingsStore.h"
#include "common/WQFn.h"

namespace {
SettingsStore signonStore()
{
    return SettingsStore(SettingsStore::Root::CurrentUser, QString::fromLatin1(SignonSettingsKey));
}

bool pieceNumber(const QString &text, int piece, int &out)
{
    bool ok = false;
    const int v = Piece(text, QChar('^'), piece).trimmed().toInt(&ok);
    if (ok)
        out = v;
    return ok;
}
} // namespace

QColor ColorFromWindowsValue(int value, const QPalette &palette)
{
    const auto u = static_cast<unsigned>(value);
    if (u & 0x80000000u) {
        switch (u & 0xFFu) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
            return palette.color(QPalette::Text);
        case 15:
            return palette.color(QPalette::Button);
        case 18:
            return palette.color(QPalette::ButtonText);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

int WindowsValueFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TSignonValues &SignonDefaults()
{
    static TSignonValues values;
    return values;
}

TSignonValues &SignonCurrent()
{
    static TSignonValues values;
    return values;
}

QString FontTextOf(const QFont &font)
{
    return font.family() + QChar('^') + QString::number(font.pointSize());
}

QString StyleTextOf(const QFont &font)
{
    QString s;
    if (font.bold())
        s += QChar('B');
    if (font.italic())
        s += QChar('I');
    if (font.underline())
        s += QChar('U');
    if (font.strikeOut())
        s += QChar('S');
    return s;
}

QFont FontFromTexts(const QString &fontText, const QString &styleText, const QFont &fallback)
{
    QFont font = fallback;
    const QString family = Piece(fontText, QChar('^'), 1);
    if (!family.isEmpty())
        font.setFamily(family);
    int size = 0;
    if (pieceNumber(fontText, 2, size) && size > 0)
        font.setPointSize(size);
    const QString style = styleText.toUpper();
    font.setBold(style.contains(QChar('B')));
    font.setItalic(style.contains(QChar('I')));
    font.setUnderline(style.contains(QChar('U')));
    font.setStrikeOut(style.contains(QChar('S')));
    return font;
}

TSignonValues DesignedSignonValues(const QRect &designedRect, const QFont &designedFont)
{
    TSignonValues v;
    v.Top = designedRect.top();
    v.Left = designedRect.left();
    v.Width = designedRect.width();
    v.Height = designedRect.height();
    v.Font = designedFont;
    v.FontText = FontTextOf(designedFont);
    v.StyleText = StyleTextOf(designedFont);
    v.BackColor = clWindow;
    v.TextColor = clWindowText;
    return v;
}

TSignonValues LoadSignonValues(const TSignonValues &defaults)
{
    TSignonValues v = defaults;
    v.BackColor = clWindow;
    v.TextColor = clWindowText;
    const SettingsStore store = signonStore();
    auto stored = [&](const char *name) { return store.readString(QString::fromLatin1(name)).trimmed(); };
    if (const QString s = stored(SignonPosValue); !s.isEmpty())
        v.PosText = s;
    if (const QString s = stored(SignonSizValue); !s.isEmpty())
        v.SizeText = s;
    bool ok = false;
    if (const QString s = stored(IntroBackClrValue); !s.isEmpty()) {
        const int c = s.toInt(&ok);
        if (ok)
            v.BackColor = c;
    }
    if (const QString s = stored(IntroTextClrValue); !s.isEmpty()) {
        const int c = s.toInt(&ok);
        if (ok)
            v.TextColor = c;
    }
    if (const QString s = stored(IntroTextFontValue); !s.isEmpty())
        v.FontText = s;
    if (const QString s = stored(IntroTextStyleValue); !s.isEmpty())
        v.StyleText = s;
    v.Font = FontFromTexts(v.FontText, v.StyleText, defaults.Font);
    return v;
}

QRect SignonWindowRect(const TSignonValues &current, const TSignonValues &defaults, const QRect &available)
{
    int width = defaults.Width;
    int height = defaults.Height;
    if (current.SizeText != QStringLiteral("0")) {
        int w = 0, h = 0;
        if (pieceNumber(current.SizeText, 2, w) && pieceNumber(current.SizeText, 3, h) && w > 0 && h > 0) {
            width = w;
            height = h;
        }
    }
    QRect rect(0, 0, width, height);
    rect.moveCenter(available.center());
    if (current.PosText != QStringLiteral("0")) {
        int top = 0, left = 0;
        if (pieceNumber(current.PosText, 2, top) && pieceNumber(current.PosText, 3, left))
            rect.moveTopLeft(QPoint(left, top));
    }
    return rect;
}

int IntroFontSizeForScreenWidth(int width)
{
    if (width <= 699)
        return 9;
    if (width <= 749)
        return 10;
    if (width <= 899)
        return 11;
    if (width <= 1099)
        return 15;
    if (width <= 1199)
        return 16;
    return 19;
}

void StoreSignonValue(const QString &name, const QString &value, const QString &designedDefault)
{
    SettingsStore store = signonStore();
    if (value == designedDefault)
        store.deleteValue(name);
    else
        store.writeString(name, value);
}

void DeleteStoredSignonValues()
{
    SettingsStore store = signonStore();
    for (const char *name : {SignonPosValue, SignonSizValue, IntroBackClrValue, IntroTextClrValue, IntroTextFontValue,
                             IntroTextStyleValue})
        store.deleteValue(QString::fromLatin1(name));
}

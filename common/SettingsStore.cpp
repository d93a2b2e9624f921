// The settings store over QSettings INI files, one file per root.
#include "common/SettingsStore.h"

#include <QSettings>

namespace {

constexpr char Organization[] = "Pandrel";
constexpr char Application[] = "Tandeo";

QSettings::Scope scopeOf(SettingsStore::Root root)
{
    return root == SettingsStore::Root::LocalMachine ? QSettings::SystemScope : QSettings::UserScope;
}

// Key and value names may hold any character, but "/" and "\" separate
// groups in QSettings and a name may not be empty (the key's default value
// has the empty name); such characters are written as %XX.
QString encodeName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("@");
    QString encoded;
    encoded.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('@'))
            encoded += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            encoded += c;
    }
    return encoded;
}

QString decodeName(const QString &encoded)
{
    if (encoded == QLatin1String("@"))
        return {};
    QString name;
    name.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded.at(i) == QLatin1Char('%') && i + 2 < encoded.size()) {
            bool ok = false;
            const int code = encoded.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                name += QChar(code);
                i += 2;
                continue;
            }
        }
        name += encoded.at(i);
    }
    return name;
}

// One opened root with the key's group resolved.
class OpenKey {
public:
    OpenKey(SettingsStore::Root root, const QString &key)
        : m_settings(QSettings::IniFormat, scopeOf(root), QLatin1String(Organization), QLatin1String(Application))
    {
        m_settings.setFallbacksEnabled(false);
        // Each part matches an existing group without regard to case; the
        // first part that matches none, and all after it, are new.
        const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            QString chosen;
            if (m_exists) {
                for (const QString &group : childGroups()) {
                    if (decodeName(group).compare(part, Qt::CaseInsensitive) == 0) {
                        chosen = group;
                        break;
                    }
                }
            }
            if (chosen.isEmpty()) {
                m_exists = false;
                chosen = encodeName(part);
            }
            m_group += (m_group.isEmpty() ? QString() : QStringLiteral("/")) + chosen;
        }
    }

    QSettings &settings() { return m_settings; }
    bool groupExists() const { return m_exists; }

    QStringList childGroups()
    {
        return inGroup([this] { return m_settings.childGroups(); });
    }
    QStringList childKeys()
    {
        if (!m_exists)
            return {};
        return inGroup([this] { return m_settings.childKeys(); });
    }

    // The stored key of the value, or empty when the key holds no such value.
    QString storedKey(const QString &name)
    {
        for (const QString &key : childKeys())
            if (decodeName(key).compare(name, Qt::CaseInsensitive) == 0)
                return path(key);
        return {};
    }

    QString newKey(const QString &name) const { return path(encodeName(name)); }

private:
    template <typename F> QStringList inGroup(F f)
    {
        if (m_group.isEmpty())
            return f();
        m_settings.beginGroup(m_group);
        QStringList result = f();
        m_settings.endGroup();
        return result;
    }

    QString path(const QString &child) const { return m_group.isEmpty() ? child : m_group + QLatin1Char('/') + child; }

    QSettings m_settings;
    QString m_group;
    bool m_exists = true;
};

// Writes value under name and saves the file. When saving fails, the earlier
// state is put back so that no unsaved value lingers for later readers.
bool writeValue(SettingsStore::Root root, const QString &keyPath, const QString &name, const QVariant &value)
{
    OpenKey key(root, keyPath);
    QSettings &settings = key.settings();
    if (!settings.isWritable())
        return false;
    const QString existing = key.storedKey(name);
    const QString stored = existing.isEmpty() ? key.newKey(name) : existing;
    const QVariant before = existing.isEmpty() ? QVariant() : settings.value(existing);
    settings.setValue(stored, value);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    if (before.isValid())
        settings.setValue(stored, before);
    else
        settings.remove(stored);
    return false;
}

} // namespace

SettingsStore::SettingsStore(Root root, const QString &key) : m_root(root), m_key(key) {}

SettingsStore SettingsStore::subKey(const QString &name) const
{
    QString path = m_key;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('\\');
    return SettingsStore(m_root, path + name);
}

bool SettingsStore::keyExists() const
{
    OpenKey key(m_root, m_key);
    return key.groupExists();
}

bool SettingsStore::valueExists(const QString &name) const
{
    OpenKey key(m_root, m_key);
    return !key.storedKey(name).isEmpty();
}

QString SettingsStore::readString(const QString &name, const QString &defaultValue) const
{
    OpenKey key(m_root, m_key);
    const QString stored = key.storedKey(name);
    if (stored.isEmpty())
        return defaultValue;
    const QVariant value = key.settings().value(stored);
    // A hand-edited file may hold an unquoted text with commas, which
    // QSettings reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int SettingsStore::readInteger(const QString &name, int defaultValue) const
{
    bool ok = false;
    const int value = readString(name).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool SettingsStore::writeString(const QString &name, const QString &value)
{
    return writeValue(m_root, m_key, name, value);
}

bool SettingsStore::writeInteger(const QString &name, int value)
{
    return writeValue(m_root, m_key, name, QString::number(value));
}

bool SettingsStore::deleteValue(const QString &name)
{
    OpenKey key(m_root, m_key);
    QSettings &settings = key.settings();
    const QString stored = key.storedKey(name);
    if (stored.isEmpty() || !settings.isWritable())
        return false;
    const QVariant before = settings.value(stored);
    settings.remove(stored);
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    settings.setValue(stored, before);
    return false;
}

QStringList SettingsStore::valueNames() const
{
    OpenKey key(m_root, m_key);
    QStringList names;
    for (const QString &stored : key.childKeys())
        names << decodeName(stored);
    return names;
}

QStringList SettingsStore::subKeys() const
{
    OpenKey key(m_root, m_key);
    if (!key.groupExists())
        return {};
    QStringList names;
    for (const QString &stored : key.childGroups())
        names << decodeName(stored);
    return names;
}

bool SettingsStore::isWritable() const
{
    OpenKey key(m_root, m_key);
    return key.settings().isWritable();
}

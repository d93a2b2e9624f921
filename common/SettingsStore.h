// The settings store: named values under keys of two roots, the machine's
// and the current user's, kept in QSettings INI files.
#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// One key of the store, e.g. SettingsStore(Root::LocalMachine,
// "Software\\Pandrel\\Broker"). Key paths use backslashes; key and value
// names are matched without regard to case, as the store of the platform the
// program was designed for does. Every call opens the store afresh, so values
// written by another SettingsStore are seen at once.
//
// The machine root is QSettings::SystemScope and the user root UserScope, in
// the IniFormat files found through QSettings::setPath. A root that cannot be
// written (the machine's, for a normal user) still reads; writes to it are
// ignored and report false.
class SettingsStore {
public:
    enum class Root { LocalMachine, CurrentUser };

    SettingsStore(Root root, const QString &key);

    Root root() const { return m_root; }
    QString key() const { return m_key; }

    // The key below this one.
    SettingsStore subKey(const QString &name) const;

    // True when the key holds at least one value or subkey.
    bool keyExists() const;
    bool valueExists(const QString &name) const;

    // The value's text, or defaultValue when the value is missing.
    QString readString(const QString &name, const QString &defaultValue = {}) const;
    // The value as a decimal integer, or defaultValue when it is missing or
    // no integer.
    int readInteger(const QString &name, int defaultValue = 0) const;

    // Stores the value, creating the key as needed. False (nothing changed)
    // when the root cannot be written.
    bool writeString(const QString &name, const QString &value);
    bool writeInteger(const QString &name, int value);

    // Removes the value. False when it was missing or the root cannot be
    // written.
    bool deleteValue(const QString &name);

    // Names of the key's values and of its subkeys, as stored.
    QStringList valueNames() const;
    QStringList subKeys() const;

    // True when a write to this root could succeed.
    bool isWritable() const;

private:
    Root m_root;
    QString m_key;
};

#pragma once
// The per-user settings key of the edition ("Software\Lumivera\<code>"),
// kept by QSettings in the platform's native format.

#include <QString>

namespace lumi {

// "Software\Lumivera\" followed by the program code.
QString Settings_Key(const QString &programCode);
// The current edition's key.
QString Settings_Key();

// The value as text, or defaultValue when the key or value is missing or the
// value is not a text. Never fails; a value stored with a terminating zero
// reads back without it.
QString Registry_Get_String(const QString &key, const QString &valueName, const QString &defaultValue);
// Writes a text value, creating the key when needed. Failures are ignored.
void Registry_Save_String(const QString &key, const QString &valueName, const QString &value);

// The store passwords of the edition (settings "MainPassword" and
// "SubjectPassword", defaulting to the shipped ones) ...
struct StorePasswords {
    QString main;
    QString subject;
};
StorePasswords Store_Passwords(const QString &programCode);
// ... handed to the store layer.
void Load_Store_Passwords(const QString &programCode);

}  // namespace lumi

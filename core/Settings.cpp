/*
 * Reads and writes per-user text settings under a backslash-separated key, opening a fresh
 * QSettings for each access, and loads the edition's two store passwords that way into the store
 * layer.
 */
#include "Settings.h"

#include "Connections.h"
#include "Globals.h"

#include <QSettings>

#include <memory>

namespace lumi {
namespace {

std::unique_ptr<QSettings> Open_Key(const QString &key)
{
#ifdef Q_OS_WIN
    // On Windows the key is a registry path under the current user.
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\") + key, QSettings::NativeFormat);
#else
    // "Software\Organisation\Application" maps to the organisation and
    // application of the native user scope.
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // Example: "Software\Org\App\Sub" loses its leading Software part, giving organisation "Org"
    // and application "App/Sub".
    if (!parts.isEmpty() && parts.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    // value(0) gives an empty organisation when the key has no parts.
    const QString organisation = parts.value(0);
    const QString application = parts.mid(1).join(QLatin1Char('/'));
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation, application);
#endif
}

}  // namespace

QString Settings_Key(const QString &programCode)
{
    return QStringLiteral("Software\\Lumivera\\") + programCode;
}

QString Settings_Key()
{
    // Reads the program code held in the globals at the time of the call.
    return Settings_Key(G().ProgramCode);
}

QString Registry_Get_String(const QString &key, const QString &valueName, const QString &defaultValue)
{
    const auto settings = Open_Key(key);
    const QVariant value = settings->value(valueName);
    // A stored value whose type is not a string falls back to the default as if missing.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return defaultValue;
    QString text = value.toString();
    // Everything from the first NUL on is cut: "abc\0" reads back as "abc".
    const qsizetype zero = text.indexOf(QChar(0));
    if (zero >= 0)
        text.truncate(zero);
    return text;
}

void Registry_Save_String(const QString &key, const QString &valueName, const QString &value)
{
    const auto settings = Open_Key(key);
    settings->setValue(valueName, value);
    // Flushed before the settings object is destroyed; the sync status is not checked.
    settings->sync();
}

StorePasswords Store_Passwords(const QString &programCode)
{
    const QString key = Settings_Key(programCode);
    // Each password falls back to its shipped default on its own when its value is missing or not
    // text.
    return {Registry_Get_String(key, QStringLiteral("MainPassword"), QString::fromLatin1(store::DefaultMainPassword)),
            Registry_Get_String(key, QStringLiteral("SubjectPassword"), QString::fromLatin1(store::DefaultSubjectPassword))};
}

void Load_Store_Passwords(const QString &programCode)
{
    const StorePasswords passwords = Store_Passwords(programCode);
    store::Set_Store_Passwords(passwords.main, passwords.subject);
}

}  // namespace lumi

#include "Passwords.h"

#include "Settings.h"

#include <sodium.h>

#include <stdexcept>

namespace lumi::users {
namespace {

constexpr char HashPrefix[] = "$argon2id$";

struct Limits {
    unsigned long long ops;
    size_t mem;
};

Limits Current_Limits()
{
    if (Password_Hash_Limits() == HashLimits::Minimum)
        return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

// Hashes a text that is already in its final (upper-case) form.
QString Hash_Text(const QString &text)
{
    if (!Init_Passwords())
        throw std::runtime_error("The password library could not be started.");
    const QByteArray bytes = text.toUtf8();
    const Limits limits = Current_Limits();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), size_t(bytes.size()), limits.ops, limits.mem) != 0)
        throw std::runtime_error("There is not enough memory to protect the password.");
    return QString::fromLatin1(hash);
}

}  // namespace

HashLimits Password_Hash_Limits()
{
    const QString value = Registry_Get_String(Settings_Key(), QStringLiteral("PasswordHashLimits"), QString());
    return value.compare(QLatin1String("min"), Qt::CaseInsensitive) == 0 ? HashLimits::Minimum
                                                                          : HashLimits::Interactive;
}

bool Init_Passwords()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QString Hash_Password(const QString &password)
{
    return Hash_Text(password.trimmed().toUpper());
}

bool Is_Password_Hash(const QString &stored)
{
    return stored.startsWith(QLatin1String(HashPrefix));
}

bool Password_Matches(const QString &stored, const QString &typed)
{
    if (!Is_Password_Hash(stored))
        return typed.toUpper() == stored.toUpper();
    if (!Init_Passwords())
        return false;
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUpper().toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), size_t(bytes.size())) == 0;
}

bool Password_Needs_Upgrade(const QString &stored)
{
    if (stored.isEmpty())
        return false;
    if (!Is_Password_Hash(stored))
        return true;
    if (!Init_Passwords())
        return false;
    const Limits limits = Current_Limits();
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_needs_rehash(hash.constData(), limits.ops, limits.mem) == 1;
}

QString Upgraded_Password(const QString &typed)
{
    // The typed text matched, so its upper-case form is what the hash must
    // accept; it is not trimmed again so that an older value stored with
    // blanks keeps working.
    return Hash_Text(typed.toUpper());
}

}  // namespace lumi::users

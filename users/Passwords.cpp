#include "Passwords.h"

#include "Globals.h"

#include <QRegularExpression>

#include <sodium.h>

#include <stdexcept>

namespace lumi::users {
namespace {

constexpr char HashPrefix[] = "$argon2id$";

// The passes (t) and memory (m, in KiB) a "$argon2id$v=19$m=..,t=..,p=..$"
// hash was made with; false when the text does not say.
bool Hash_Parameters(const QString &stored, unsigned long long *passes, unsigned long long *kibibytes)
{
    static const QRegularExpression parameters(QStringLiteral("^\\$argon2id\\$v=\\d+\\$m=(\\d+),t=(\\d+),p=\\d+\\$"));
    const QRegularExpressionMatch match = parameters.match(stored);
    if (!match.hasMatch())
        return false;
    bool memoryOk = false, passesOk = false;
    *kibibytes = match.captured(1).toULongLong(&memoryOk);
    *passes = match.captured(2).toULongLong(&passesOk);
    return memoryOk && passesOk;
}

// Hashes a text that is already in its final (upper-case) form.
QString Hash_Text(const QString &text)
{
    if (!Init_Passwords())
        throw std::runtime_error(Caption(186).toStdString());
    const QByteArray bytes = text.toUtf8();
    const HashCost cost = Password_Hash_Cost();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), size_t(bytes.size()), cost.passes, cost.memory) != 0)
        throw std::runtime_error(Caption(187).toStdString());
    return QString::fromLatin1(hash);
}

}  // namespace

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
    // Only ever upwards: a hash made with more work than ours stays.
    unsigned long long passes = 0, kibibytes = 0;
    if (!Hash_Parameters(stored, &passes, &kibibytes))
        return false;
    const HashCost cost = Password_Hash_Cost();
    return passes < cost.passes || kibibytes * 1024 < cost.memory;
}

QString Upgraded_Password(const QString &typed)
{
    // The typed text matched, so its upper-case form is what the hash must
    // accept; it is not trimmed again so that an older value stored with
    // blanks keeps working.
    return Hash_Text(typed.toUpper());
}

}  // namespace lumi::users

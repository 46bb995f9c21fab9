#pragma once
// Profile passwords are kept only as Argon2id hashes (libsodium). The hashed
// text is the password without outer blanks, in upper case, so that the login
// ignores letter case; the login hashes what was typed without trimming, so
// blanks typed before or after the password still count.

#include <QString>

namespace lumi::users {

// How much work a new hash costs. The product always uses Interactive; tests
// lower it with the setting "PasswordHashLimits" = "min" of the edition's key.
enum class HashLimits { Interactive, Minimum };
HashLimits Password_Hash_Limits();

// Prepares libsodium once; later calls only return the first result.
bool Init_Passwords();

// "$argon2id$..." of the password, trimmed and in upper case. Throws
// std::runtime_error when no hash can be made (libsodium missing or no memory).
QString Hash_Password(const QString &password);

// True for a stored value made by Hash_Password.
bool Is_Password_Hash(const QString &stored);

// Whether the typed text opens a profile whose tPassword holds stored. A hash
// is verified against the typed text in upper case; any other value (stored
// before passwords were hashed) is compared in upper case as text. An empty
// stored value means no password: only an empty typed text matches.
bool Password_Matches(const QString &stored, const QString &typed);

// True when a stored password should be replaced by a new hash after the next
// successful login: it is plain text, or a hash made with lower limits.
bool Password_Needs_Upgrade(const QString &stored);

// The hash that replaces stored after the typed text matched it.
QString Upgraded_Password(const QString &typed);

}  // namespace lumi::users

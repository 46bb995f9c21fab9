#pragma once
// Profile passwords are kept only as Argon2id hashes (libsodium). The hashed
// text is the password without outer blanks, in upper case, so that the login
// ignores letter case; the login hashes what was typed without trimming, so
// blanks typed before or after the password still count.

#include <QString>

#include <cstddef>

namespace lumi::users {

// How much work a new hash costs: passes and memory in bytes. The product's
// cost (PasswordCost.cpp) is libsodium's interactive limits. Test programs
// link a cheaper definition in its place (tests/support/CheapHashes.cpp);
// nothing a user can set reaches it.
struct HashCost {
    unsigned long long passes = 0;
    std::size_t memory = 0;
};
HashCost Password_Hash_Cost();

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
// successful login: it is plain text, or a hash made with fewer passes or
// less memory than the current cost. A hash at least as strong is kept.
bool Password_Needs_Upgrade(const QString &stored);

// The hash that replaces stored after the typed text matched it.
QString Upgraded_Password(const QString &typed);

}  // namespace lumi::users

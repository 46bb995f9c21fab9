// Linked into the test programs only: password hashes at libsodium's lowest
// cost, so the many profiles the tests create take no time. It replaces the
// product's definition at link time; no setting or file of a user reaches it.

#include "Passwords.h"

#include <sodium.h>

namespace lumi::users {

HashCost Password_Hash_Cost()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

}  // namespace lumi::users

// The cost of the product's password hashes, alone in its own file: a test
// program links a cheaper definition instead, and then this one is never
// taken from the library.

#include "Passwords.h"

#include <sodium.h>

namespace lumi::users {

HashCost Password_Hash_Cost()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

}  // namespace lumi::users

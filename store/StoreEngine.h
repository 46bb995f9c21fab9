#pragma once
// How a program reaches the store engine (SQLCipher and the OpenSSL
// functions of our own read-only road). Most programs link it; a program
// whose start should not pay for loading it (an activity touches a store
// only to save its result at the end) is built with the target property
// LUMIVERA_STORE_ENGINE_ON_FIRST_USE and loads it at its first call.

#include <QString>

namespace lumi::store {

// Why the engine could not be loaded (the loader's own words), or empty
// while nothing failed: it is linked, loaded, or not yet needed.
QString Store_Engine_Problem();

}  // namespace lumi::store

#pragma once
// Connection descriptions of the two kinds of store. The passwords are
// settings of the edition (see the README); these are only their defaults.

#include "Store.h"

namespace lumi::store {

inline constexpr const char *DefaultMainPassword = "tmr6041";
inline constexpr const char *DefaultSubjectPassword = "marlinqo8264";

// Set once at start-up from the edition's settings.
void Set_Store_Passwords(const QString &mainPassword, const QString &subjectPassword);
QString Main_Password();
QString Subject_Password();

// Template store, user store, activity configuration stores.
StoreDescription MainStoreConnection(const QString &path);
// Installed subject files, virtual subject files, "custom.tpl".
StoreDescription Subject_Connection_String(const QString &path);

}  // namespace lumi::store

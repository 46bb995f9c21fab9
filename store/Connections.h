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
// The engine steps one connection to a file from outside may take: some
// fifty thousand rows read, where a subject holds ten and a virtual folder
// a few hundred; a file of endless views is stopped within a blink.
inline constexpr qint64 OutsideFileWorkLimit = 1'000'000;
// The same bound for a store from outside that is read whole (the results
// of another centre, merged): a table's rows take work in proportion to its
// bytes, an endless view takes it without end, so the bound grows with the
// file's size.
qint64 Outside_Store_Work_Limit(qint64 fileBytes);
// The user store of another centre, read whole with that bound.
StoreDescription Outside_User_Store_Connection(const QString &path);

// Installed subject files, virtual subject files, "custom.tpl"; with the
// work bound of files from outside.
StoreDescription Subject_Connection_String(const QString &path);
// An activity's configuration store: the main password, and the work bound
// of files from outside.
StoreDescription Activity_Store_Connection(const QString &path);

}  // namespace lumi::store

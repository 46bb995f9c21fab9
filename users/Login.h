#pragma once
// The decisions of the login window, kept free of widgets: filling the list
// from the user store (creating it on first start, setting aside a damaged
// one), checking a password and publishing a login.

#include "MainWindowLink.h"
#include "UserStore.h"

#include <QDateTime>

namespace lumi::users {

// One entry of the login list. It knows whether its profile has a password,
// never the password itself.
struct LoginEntry : Profile {
    bool administrator = false;  // shown bold
    QString text() const { return fullName(); }
};

// The login list at window load. When the user store is missing it is
// created from "Lumivera.tpl" and the list is empty. A store that cannot be
// created or read is reported and the program ends (End_Program): a busy or
// unreadable store is left as it is; a damaged one (not a store, malformed,
// or without the profile table) is set aside under a dated name, never
// deleted, so the next start creates a fresh one.
QList<LoginEntry> Get_Users();

enum class StoreTrouble { Busy, Damaged, Unreadable };
StoreTrouble Classify_Store_Error(const store::StoreError &error);

// Renames the store (and any journal beside it) to
// "Users.dat.damaged-<yyyy-MM-dd-HHmmss>" in the same folder, numbered when
// that name is taken. The new path, or "" when the file could not be moved.
QString Set_Store_Aside(const QString &path, const QDateTime &when);

enum class LoginCheck { Match, Mismatch, Failed };
// Checks the typed text against the entry's profile. A profile without a
// password needs an empty text; otherwise the stored password is read by the
// entry's key. A matching password kept in an older form is replaced by a
// current hash (best effort: a failure there does not refuse the login).
// Failed (with *error set) when the store cannot be read or the profile is gone.
LoginCheck Check_Password(const LoginEntry &entry, const QString &typed, QString *error = nullptr);

// Publishes the login: CurrentUserName, then the main window's rights,
// greeting and title through the link.
void Complete_Login(const LoginEntry &entry, MainWindowLink &link);

}  // namespace lumi::users

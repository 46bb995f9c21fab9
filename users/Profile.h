#pragma once
// The decisions of the profile window: validation, the duplicate-name test,
// what happens to the password, and the save.

#include "Login.h"

namespace lumi::users {

// What the profile window holds when its confirm button is clicked.
struct ProfileForm {
    bool changeMode = false;
    // Change mode only: the profile has a password now. Its hash cannot be
    // shown, so both password boxes start empty and leaving them empty
    // keeps it.
    bool hadPassword = false;
    QString firstName;  // as typed
    QString lastName;
    int icon = 1;
    bool usePassword = false;
    QString password;  // as typed
    QString password2;
};

enum class ProfileField { None, FirstName, LastName, Password, Password2 };
enum class ProfileProblem {
    None,
    Empty,            // the focus goes to `field`, no message
    PasswordsDiffer,  // caption 36
    NameTaken,        // caption 42
};
struct ProfileVerdict {
    ProfileProblem problem = ProfileProblem::None;
    ProfileField field = ProfileField::None;
};

// The trimmed first name, one blank and the trimmed last name.
QString Form_Full_Name(const ProfileForm &form);

// The first rule that fails, in the window's order: first name, last name,
// the password boxes (only when a password is used), then in create mode a
// full name already listed, letter case ignored.
ProfileVerdict Check_Profile(const ProfileForm &form, const QList<LoginEntry> &listed);

enum class PasswordAction {
    None,  // no password: no value when created, an empty text when changed
    Keep,  // change mode, both boxes left empty: tPassword is not written
    Set,   // a new hash of the typed password
};
PasswordAction Password_Action(const ProfileForm &form);

// Saves a form that passed Check_Profile and returns the login entry that
// now stands for the profile: a new one (not yet administrator) in create
// mode, `changed` brought up to date in change mode. Throws on failure, and
// then nothing was saved.
LoginEntry Save_Profile(const ProfileForm &form, const LoginEntry *changed);

}  // namespace lumi::users

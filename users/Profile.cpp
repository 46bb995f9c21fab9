/*
 * Validates and saves what the profile window holds. Check_Profile runs first and asks
 * Password_Action whether the password boxes need checking at all. Save_Profile then uses the same
 * Password_Action to decide whether to hash the typed password, keep the stored one or clear it,
 * and calls Add_Profile or Change_Profile to match.
 */
#include "Profile.h"

#include "Passwords.h"

#include <stdexcept>

namespace lumi::users {

QString Form_Full_Name(const ProfileForm &form)
{
    return form.firstName.trimmed() + QLatin1Char(' ') + form.lastName.trimmed();
}

ProfileVerdict Check_Profile(const ProfileForm &form, const QList<LoginEntry> &listed)
{
    if (form.firstName.trimmed().isEmpty())
        return {ProfileProblem::Empty, ProfileField::FirstName};
    if (form.lastName.trimmed().isEmpty())
        return {ProfileProblem::Empty, ProfileField::LastName};
    // In change mode with a password already stored, two empty boxes mean Keep, so neither box is
    // checked for emptiness.
    if (form.usePassword && Password_Action(form) == PasswordAction::Set) {
        if (form.password.trimmed().isEmpty())
            return {ProfileProblem::Empty, ProfileField::Password};
        if (form.password2.trimmed().isEmpty())
            return {ProfileProblem::Empty, ProfileField::Password2};
        // Exactly as typed: letter case and blanks count here.
        if (form.password != form.password2)
            return {ProfileProblem::PasswordsDiffer, ProfileField::None};
    }
    if (!form.changeMode) {
        // The form names are trimmed and the listed ones are not, and case is ignored: " ann " and
        // "lee" give "ANN LEE", which matches a listed "Ann" and "Lee".
        const QString fullName = Form_Full_Name(form).toUpper();
        for (const LoginEntry &entry : listed) {
            if ((entry.firstName + QLatin1Char(' ') + entry.lastName).toUpper() == fullName)
                return {ProfileProblem::NameTaken, ProfileField::None};
        }
    }
    return {};
}

PasswordAction Password_Action(const ProfileForm &form)
{
    if (!form.usePassword)
        return PasswordAction::None;
    if (form.changeMode && form.hadPassword && form.password.trimmed().isEmpty()
        && form.password2.trimmed().isEmpty())
        return PasswordAction::Keep;
    return PasswordAction::Set;
}

LoginEntry Save_Profile(const ProfileForm &form, const LoginEntry *changed)
{
    const PasswordAction action = Password_Action(form);
    const QString firstName = form.firstName.trimmed();
    const QString lastName = form.lastName.trimmed();
    std::optional<QString> password;
    // The hash is made before anything is written, so a hashing failure throws with nothing saved.
    if (action == PasswordAction::Set)
        password = Hash_Password(form.password);
    LoginEntry entry;
    if (form.changeMode) {
        if (!changed)
            throw std::invalid_argument("No profile was chosen to change.");
        // An empty text clears tPassword, while Keep leaves the optional empty so the stored hash
        // is not touched.
        if (action == PasswordAction::None)
            password = QString();
        Change_Profile(changed->id, firstName, lastName, password, form.icon);
        entry = *changed;
    } else {
        entry.id = Add_Profile(firstName, lastName, password, form.icon);
    }
    entry.firstName = firstName;
    entry.lastName = lastName;
    entry.icon = form.icon;
    // Keep counts as having a password, since the stored hash stays.
    entry.hasPassword = action != PasswordAction::None;
    return entry;
}

}  // namespace lumi::users

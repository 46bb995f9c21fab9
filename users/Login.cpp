#include "Login.h"

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "Passwords.h"
#include "Platform.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumi::users {
namespace {

// The login window's boxes carry the host's default title.
void Say(const QString &text)
{
    Message_Box(text, G().ProductTitle, Buttons::Ok, Icon::None);
}

// Copies the template to a missing user store. Failures end the program.
void Create_User_Store(const QString &path)
{
    const QString templatePath = Program_Folder() + QStringLiteral("Lumivera.tpl");
    store::Copy_Template(templatePath, path);
    if (QFileInfo(path).isFile())
        return;
    const QString error = QFileInfo::exists(templatePath)
                              ? Caption(178) + QLatin1Char(' ') + templatePath
                              : Caption(179) + QLatin1Char(' ') + templatePath;
    Say(error + QStringLiteral("\n\n") + Caption(88) + QLatin1Char('\n') + path);
    End_Program(1);
}

QString Read_Error_Text(const store::StoreError &error)
{
    return Caption(40) + QStringLiteral(" Error#001 ") + error.message();
}

[[noreturn]] void Report_Unreadable_Store(const QString &path, const store::StoreError &error)
{
    if (Classify_Store_Error(error) == StoreTrouble::Damaged) {
        const QString aside = Set_Store_Aside(path, platform().clock->Now());
        if (!aside.isEmpty()) {
            Say(Read_Error_Text(error) + QStringLiteral("\n\n") + G().ProductTitle + QLatin1Char(' ') + Caption(41)
                + QLatin1Char('\n') + aside);
            End_Program(1);
        }
    }
    // Busy (an activity holds the store), not readable by this user, or
    // damaged but impossible to move: the file stays exactly as it is.
    Say(Read_Error_Text(error) + QStringLiteral("\n\n") + path);
    End_Program(1);
}

}  // namespace

QList<LoginEntry> Get_Users()
{
    const QString path = User_Store_Path();
    // Anything at the path (even a folder) counts: it is never replaced.
    if (!QFileInfo::exists(path)) {
        Create_User_Store(path);
        return {};
    }
    QList<Profile> profiles;
    try {
        profiles = Read_Profiles();
    } catch (const store::StoreError &error) {
        Report_Unreadable_Store(path, error);
    }
    QList<LoginEntry> entries;
    for (const Profile &profile : profiles) {
        LoginEntry entry;
        static_cast<Profile &>(entry) = profile;
        entry.administrator = entries.isEmpty();
        entries.append(entry);
    }
    return entries;
}

StoreTrouble Classify_Store_Error(const store::StoreError &error)
{
    if (error.isBusy())
        return StoreTrouble::Busy;
    // Only what says the file itself is wrong counts as damage. A parameter
    // out of range, a type mismatch or a bad statement is a fault of the
    // program: the store is healthy and must stay where it is.
    switch (error.code() & 0xff) {
    case SQLITE_NOTADB:    // not a store, or one made with another key
    case SQLITE_CORRUPT:   // malformed
        return StoreTrouble::Damaged;
    case SQLITE_ERROR:     // damage only when a table is missing
        return error.message().startsWith(QLatin1String("no such table")) ? StoreTrouble::Damaged
                                                                            : StoreTrouble::Unreadable;
    default:               // no permission, input/output error, no memory
        return StoreTrouble::Unreadable;
    }
}

QString Set_Store_Aside(const QString &path, const QDateTime &when)
{
    const QString base = path + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-journal")); ++n)
        aside = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside))
        return QString();
    // A journal left beside the new store would be played into it; it
    // belongs to the old file.
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        const QString extra = path + QLatin1String(suffix);
        if (QFileInfo::exists(extra))
            QFile::rename(extra, aside + QLatin1String(suffix));
    }
    return aside;
}

LoginCheck Check_Password(const LoginEntry &entry, const QString &typed, QString *error)
{
    if (!entry.hasPassword)
        return typed.isEmpty() ? LoginCheck::Match : LoginCheck::Mismatch;
    std::optional<QString> stored;
    try {
        stored = Stored_Password(entry.id);
    } catch (const store::StoreError &failure) {
        if (error)
            *error = failure.message();
        return LoginCheck::Failed;
    }
    if (!stored) {
        if (error)
            *error = Caption(183);
        return LoginCheck::Failed;
    }
    if (!Password_Matches(*stored, typed))
        return LoginCheck::Mismatch;
    if (Password_Needs_Upgrade(*stored)) {
        try {
            Replace_Password(entry.id, Upgraded_Password(typed));
        } catch (const std::exception &) {
            // Kept in its older form; the next login tries again.
        }
    }
    return LoginCheck::Match;
}

void Complete_Login(const LoginEntry &entry, MainWindowLink &link)
{
    G().CurrentUserName = entry.text();
    link.Apply_Login(G().CurrentUserName, entry.administrator);
}

}  // namespace lumi::users

#pragma once
// Where installed subjects are found. Everywhere else a subject is named by
// its bare file name (node tags, virtual phrases, the hand-off); these are
// the only functions that turn a name into a file, and every reader goes
// through them.
//
// The places, in lookup order: the user's own subjects folder
// (UserSubjectsDir), the machine's folders (MachineSubjectsDirs, under
// $XDG_DATA_DIRS) and the program folder's (InstalledSubjectsDir). A name
// found in an earlier place hides the same name in a later one. When the
// program folder is writable (a build folder, a portable copy), Set_Paths
// leaves the first two empty and the program folder is the only place.

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

#include "FileIdentity.h"

namespace lumi {

// The places in lookup order, each ending in a separator.
QStringList Subject_Folders();

// The file the name stands for: the name in the first place that holds a
// visible regular file of that name. When no place does, the name in
// InstalledSubjectsDir (which then does not exist), so that a reader meets
// the missing file as it always did. "" for a name that leads out of a
// folder.
QString Subject_Path(const QString &fileName);

// Every subject of this edition ("*." LanguageCode, letter case ignored),
// each name once, sorted by name with letter case ignored.
QStringList Subject_Names();

// The names sorted with letter case ignored (as QString's comparison that
// ignores case orders them), equal folded names in their exact order.
QStringList Sorted_Ignoring_Case(QStringList names);

// True when a change of the named subject is written to its own file: the
// program folder is the only place, or the file is the user's own.
bool Subject_Changes_In_Place(const QString &fileName);

// The user's own subjects folder, made for its owner alone when missing.
// "" with *error (a text for the user) when it cannot be made, or when the
// program folder is the only place.
QString Make_User_Subjects_Folder(QString *error = nullptr);

// The folder a user adds subjects to: the user's own when there is one
// (made when missing), otherwise InstalledSubjectsDir.
QString Adding_Subjects_Folder(QString *error = nullptr);

// "Open Subjects Folder": shows the folder a user adds subjects to in the
// desktop's file manager, with a notice that names the user's own folder;
// a folder that cannot be shown (no file manager) or made is told with its
// path.
void Open_Subjects_Folder();

// The file a change of the named subject is written to. A subject the user
// may not change in place is first copied whole into the user's folder
// (written beside its name and linked into place, so the name holds the
// whole copy or nothing; the source is opened without following a link and
// never changed); *copied then says so. "" with *error when that fails.
QString Writable_Subject_Path(const QString &fileName, bool *copied = nullptr, QString *error = nullptr);

// The names in each subject folder, listed once and kept while the folder
// is unchanged (its identity: device, inode, change and modification
// times), and the sorted names of the subjects they hold. A folder changed
// in the last seconds is listed again at each look, since a change within a
// file system's clock step could leave its times as they were. Shared by
// every thread.
class SubjectListings {
public:
    static SubjectListings &Shared();

    // The names ending in suffix (letter case ignored) in the folders, each
    // once, sorted by Sorted_Ignoring_Case; kept while every folder's
    // listing is.
    QStringList Sorted_Names(const QStringList &folders, const QString &suffix);
    // Forgets every listing (tests that change folders behind our back).
    void Forget();

private:
    // The visible regular files of a folder (links and other kinds are
    // passed over); none for a missing or unreadable folder.
    struct Listing {
        FileIdentity identity;
        QStringList names;
    };
    struct Looked {
        QStringList names;
        std::optional<FileIdentity> identity;
        bool kept = false;  // the same listing is handed out while the identity holds
    };
    struct Sorted {
        QStringList folders;
        QString suffix;
        QList<std::optional<FileIdentity>> identities;
        QStringList names;
    };
    Looked Look(const QString &folder);
    std::mutex m_mutex;
    QHash<QString, Listing> m_listings;
    Sorted m_sorted;
};

}  // namespace lumi

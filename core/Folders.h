#pragma once
// Folders of the program and of its data, and small file-system helpers.
// Every folder path uses the platform's separator and ends in one.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumi {

// Appends the platform's separator unless the path already ends in one.
QString With_Separator(const QString &path);

// The folder of the running program.
QString Program_Folder();
// Tests and tools point the program folder elsewhere; "" restores the default.
void Set_Program_Folder(const QString &folder);

// This run's private folder inside the system's temporary folder: made
// with an unpredictable name, owner-only rights, inside a temporary folder
// where no other user can rename or remove it (one with the sticky bit, or
// one nobody else may write in; any other TMPDIR is refused), and then held
// open. Its owner and rights are checked on that descriptor, and every file
// of the run is made, read, renamed and removed relative to it, so that a
// folder renamed or replaced by a link under the program leads nowhere.
// "" when no such folder can be made: there is no shared folder to fall
// back on. A folder taken away (a cleaner of old files) is made anew by the
// next call; a run looks the folder up once and hands that path on.
QString Temp_Folder();

// The system's temporary folder as a message names it: the folder the
// TMPDIR setting names even when there is no such folder.
QString Temp_Path_Shown();

// Files of the private folder, named bare (no folder) within the folder a
// run looked up; each call fails when that is no longer the folder held, or
// no longer where it was made.
// Makes a new file with owner-only rights and writes bytes to it. An
// existing file or link of that name is never opened, followed or replaced
// (the call fails instead). False with *error (a text for the user) when it
// cannot; a file it began is removed again.
bool Write_Temp_File(const QString &folder, const QString &name, const QByteArray &bytes, QString *error = nullptr);
// Moves a finished file over another in one step.
bool Rename_Temp_File(const QString &folder, const QString &from, const QString &to, QString *error = nullptr);
void Remove_Temp_File(const QString &folder, const QString &name);
// At most maxBytes of a file; nothing when it cannot be read (a link is not
// followed).
std::optional<QByteArray> Read_Temp_File(const QString &folder, const QString &name, qint64 maxBytes);
// A path by which another library (the sound module) opens the file through
// the folder held open; "" when the folder is not usable.
QString Temp_File_Reading_Path(const QString &folder, const QString &name);
// The end of the program's clean-up (also run when the program exits):
// regular files and links directly inside the folder go, then the folder
// itself while it is still at its name. A later Temp_Folder() makes a new
// one.
void Remove_Temp_Folder();
// Tests: a step run between the folder's check and its use.
void Set_Temp_Folder_Step(std::function<void()> step);

// True when path names an ordinary, non-hidden file.
bool File_Exists(const QString &path);
// True when no file can be created in the folder. Probes with a uniquely
// named file and removes it, so no file of the user is ever touched.
bool Folder_Is_Read_Only(const QString &folder);
// The per-user application data folder (created when missing), or "".
QString Get_Application_Data_Folder();
// Makes a folder and any missing folders above it, each new one for its
// owner alone (0700 whatever the umask); true when the folder is there.
bool Make_Private_Path(const QString &path);
// Copies a folder with all its contents; the copies are their owner's
// alone (folders 0700, files 0600, or 0700 for files that may be run).
void Copy_Folder(const QString &source, const QString &target);
// The machine's subject folders: "lumivera/<ProgramCode>/" and caption 10
// under each folder of $XDG_DATA_DIRS (by default /usr/local/share and
// /usr/share), in that order.
QStringList Machine_Subjects_Folders();
// Decides DataDir (creating it for its owner alone and seeding it when
// needed) and the subject and activity folders; a read-only program folder
// adds the user's own and the machine's subject folders. When no data folder
// can be found or made, says so and ends the program: profiles and results
// kept anywhere else would be lost at the next start.
void Set_Paths();
// Writes "ProgramDir", "InstalledSubjectsDir" and "VirtualSubjectsDir" to the
// settings key when they differ (letter case ignored) from the stored ones.
void Publish_Folders();

// The support address named in the application-data messages.
inline constexpr const char *SupportAddress = "support@lumivera.example.org";

}  // namespace lumi

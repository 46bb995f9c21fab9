#pragma once
// Folders of the program and of its data, and small file-system helpers.
// Every folder path uses the platform's separator and ends in one.

#include <QString>
#include <QStringList>

namespace lumi {

// Appends the platform's separator unless the path already ends in one.
QString With_Separator(const QString &path);

// The folder of the running program.
QString Program_Folder();
// Tests and tools point the program folder elsewhere; "" restores the default.
void Set_Program_Folder(const QString &folder);

// This run's private folder inside the system's temporary folder: made
// once with an unpredictable name (mkdtemp), owner-only rights, and checked
// to be a folder of this user before every use, so no other user can plant,
// read or replace what is written there. "" when no such folder can be made:
// there is no shared folder to fall back on. Regular files and links left
// directly inside are removed at the end of the program, then the folder.
QString Temp_Folder();

// The system's temporary folder as a message names it: the folder the
// TMPDIR setting names even when there is no such folder.
QString Temp_Path_Shown();

// Creates path as a new file with owner-only rights and writes bytes to it.
// An existing file or link of that name is never opened, followed or
// replaced (the call fails instead), so nothing planted at the path is ever
// written through. False with *error (a text for the user) when it cannot;
// a file it began is removed again.
bool Write_New_File(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Moves a finished file over target in one step, so a crash leaves the old
// target or the new one, never neither. False (errno says why) when it
// cannot; part is then left where it is.
bool Move_Over(const QString &part, const QString &target);

// True when path names an ordinary, non-hidden file.
bool File_Exists(const QString &path);
// True when no file can be created in the folder. Probes with a uniquely
// named file and removes it, so no file of the user is ever touched.
bool Folder_Is_Read_Only(const QString &folder);
// The per-user application data folder (created when missing), or "".
QString Get_Application_Data_Folder();
// Copies a folder with all its contents; the copies are writable.
void Copy_Folder(const QString &source, const QString &target);
// The machine's subject folders: "lumivera/<ProgramCode>/" and caption 10
// under each folder of $XDG_DATA_DIRS (by default /usr/local/share and
// /usr/share), in that order.
QStringList Machine_Subjects_Folders();
// Decides DataDir (creating and seeding it when needed) and the subject and
// activity folders; a read-only program folder adds the user's own and the
// machine's subject folders.
void Set_Paths();
// Writes "ProgramDir", "InstalledSubjectsDir" and "VirtualSubjectsDir" to the
// settings key when they differ (letter case ignored) from the stored ones.
void Publish_Folders();

// The support address named in the application-data messages.
inline constexpr const char *SupportAddress = "support@lumivera.example.org";

}  // namespace lumi

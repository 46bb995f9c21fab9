#pragma once
// Folders of the program and of its data, and small file-system helpers.
// Every folder path uses the platform's separator and ends in one.

#include <QString>

namespace lumi {

// Appends the platform's separator unless the path already ends in one.
QString With_Separator(const QString &path);

// The folder of the running program.
QString Program_Folder();
// Tests and tools point the program folder elsewhere; "" restores the default.
void Set_Program_Folder(const QString &folder);

// A private folder of this user inside the system's temporary folder
// (owner-only rights), so users of one machine never share temporary files.
QString Temp_Folder();

// True when path names an ordinary, non-hidden file.
bool File_Exists(const QString &path);
// True when no file can be created in the folder. Probes with a uniquely
// named file and removes it, so no file of the user is ever touched.
bool Folder_Is_Read_Only(const QString &folder);
// The per-user application data folder (created when missing), or "".
QString Get_Application_Data_Folder();
// Copies a folder with all its contents; the copies are writable.
void Copy_Folder(const QString &source, const QString &target);
// Decides DataDir (creating and seeding it when needed) and the subject and
// activity folders.
void Set_Paths();
// Writes "ProgramDir", "InstalledSubjectsDir" and "VirtualSubjectsDir" to the
// settings key when they differ (letter case ignored) from the stored ones.
void Publish_Folders();

// The support address named in the application-data messages.
inline constexpr const char *SupportAddress = "support@lumivera.example.org";

}  // namespace lumi

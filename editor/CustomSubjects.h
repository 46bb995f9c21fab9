#pragma once
// What the virtual subject editor changes on disk: the folder files of
// VirtualSubjectsDir (one file per folder, made from "custom.tpl"), the
// subjects in them and their phrase copies. Plain functions without windows,
// so they can be run, tested and killed half-way on their own.
//
// Every change is one step on the file system or one transaction in the
// store: after a failure, or a kill in the middle, a file holds the whole
// change or none of it, and no file is ever overwritten. Failures throw
// (store::StoreError or std::runtime_error) with a text that says why;
// refusals that the user can mend are results.

#include "NodeTag.h"
#include "VirtualFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumi {

// The file of the folder with that name: the name, ".v" and LanguageCode.
QString Virtual_Folder_File(const QString &name);
// The name a folder file shows: the file name less its last five characters.
QString Virtual_Folder_Name(const QString &fileName);
// VirtualSubjectsDir followed by the file name.
QString Virtual_Folder_Path(const QString &fileName);

enum class FolderNameCheck {
    Usable,
    Blank,  // nothing but blanks
    Unfit,  // "/", "\", a NUL or another control character, or a leading "."
    Taken,  // something is at its file's name, a link included, or a journal
            // a crash left for that name (also when only the tree does not
            // know it yet)
};
FolderNameCheck Check_Folder_Name(const QString &name);

// The name New Folder gives, word being its default name: word itself when no
// text begins with it; otherwise word, a blank and the smallest number from
// one more than the count of such texts that no text equals. The name's file
// never exists yet (numbering goes on past names taken on disk).
QString Next_Folder_Name(const QString &word, const QStringList &texts);

// A new, empty folder: a copy of "custom.tpl" built beside its place and put
// there only when complete, never over an existing file. Returns the file
// name. Throws when the template is missing or the copy cannot be made.
QString Create_Virtual_Folder(const QString &name);

// Renames a folder's file in one step, never over or through anything at
// the new name. Anything but Usable is a refusal and changes nothing; with
// Usable the file was renamed and *newFile holds its new name. A journal a
// crash left beside the file is played back first, so the half-written
// change never parts from it. Throws when the file system or the store
// refuses (the old file stays).
FolderNameCheck Rename_Virtual_Folder(const QString &oldFile, const QString &newName, QString *newFile);

// Moves a folder's file into the desktop trash (its journal played back
// first, as for a rename). False, with *problem saying why, when the trash
// refuses it: nothing changed then. True too when the file is gone already.
bool Trash_Virtual_Folder(const QString &fileName, QString *problem = nullptr);
// Deletes a folder's file for good, with any journal beside it. Throws when
// the file cannot be removed.
void Delete_Virtual_Folder(const QString &fileName);

struct CopiedSubject {
    qint64 nParent = 0;
    QList<VirtualPhrase> phrases;  // the copies, in the installed file's order
};
// Copies an installed subject (named as Subject_Path resolves it) with all its
// phrases into a folder file as a new subject of that name, in one
// transaction. Nothing when the installed file holds more than ten phrases,
// which no activity could study.
std::optional<CopiedSubject> Copy_Subject_Into(const QString &folderFile, const QString &name,
                                               const QString &installedFile);

// Copies one phrase (fields 0 to 4 of a phrase tag) into a subject of a
// folder file. Nothing when the subject already holds ten phrases in the file.
std::optional<VirtualPhrase> Copy_Phrase_Into(const QString &folderFile, qint64 nParent, const NodeTag &phrase);

}  // namespace lumi

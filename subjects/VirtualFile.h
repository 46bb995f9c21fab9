#pragma once
// Virtual folder files: any number of virtual subjects, each a list of copies
// of installed phrases (the file holds no sounds; a copy names its source by
// file name and phrase number). A new file is a byte copy of "custom.tpl".
//
// Every function opens its own connection and closes it before returning;
// failures throw store::StoreError with the store's error text. Writers that
// touch several rows do so in one transaction.

#include "SubjectFile.h"

#include <QList>
#include <QString>

#include <optional>

namespace lumi {

struct VirtualSubject {
    qint64 nParent = 0;  // key, assigned by the store
    QString name;
};

struct VirtualPhrase {
    qint64 key = 0;           // pkPhraseNo of this copy, assigned by the store
    qint64 parent = 0;        // fkParent
    QString fileName;         // tfilename: the installed subject holding the source
    qint64 phraseNumber = 0;  // nPhraseNo: the source's pkPhraseNo
    QString phrase;
    QString translation;
    QString translation2;
};

// "custom.tpl" in the program folder.
QString Virtual_Template_Path();

// Every virtual subject in store order ("SELECT * FROM tblParents"; the key
// and the name are its first two columns).
QList<VirtualSubject> Read_Virtual_Subjects(const QString &path);
// The phrases of one virtual subject in store order.
QList<VirtualPhrase> Read_Virtual_Phrases(const QString &path, qint64 nParent);
// Every phrase copy of the file, whatever subject it belongs to.
QList<VirtualPhrase> Read_All_Virtual_Phrases(const QString &path);

// A new, empty virtual file: a copy of the template (replacing path). Throws
// when the template is missing or the copy cannot be made.
void Create_Virtual_File(const QString &path, const QString &templatePath = Virtual_Template_Path());

// Adds a subject and returns its key.
qint64 Add_Virtual_Subject(const QString &path, const QString &name);
// False when no subject has that key.
bool Rename_Virtual_Subject(const QString &path, qint64 nParent, const QString &name);
// Deletes the subject's phrases and then the subject. False when no subject
// has that key (its stray phrases are deleted all the same).
bool Delete_Virtual_Subject(const QString &path, qint64 nParent);
// Adds a copy of an installed phrase to a subject and returns the copy's key.
qint64 Add_Virtual_Phrase(const QString &path, qint64 nParent, const QString &fileName, const Phrase &source);
// The same, unless the subject already holds limit phrases or more in the
// file (nothing then); the count and the copy are one transaction.
std::optional<qint64> Add_Virtual_Phrase_If_Room(const QString &path, qint64 nParent, const QString &fileName,
                                                 const Phrase &source, int limit = MaxSubjectPhrases);
// Adds a subject with copies of the given phrases of one installed subject
// (all or nothing). Returns the new subject's key; *keys gets the copies' keys.
qint64 Add_Virtual_Subject_With_Phrases(const QString &path, const QString &name, const QString &fileName,
                                        const QList<Phrase> &sources, QList<qint64> *keys = nullptr);
// Deletes one phrase copy by its key. False when there is none.
bool Delete_Virtual_Phrase(const QString &path, qint64 key);

}  // namespace lumi

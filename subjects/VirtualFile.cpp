/*
 * Reads and changes virtual folder files. In these stores the tblParents rows are virtual subjects
 * and the tblPhrases rows are copies of installed phrases, tied to their subject by fkParent. Each
 * function opens its own Connection from Subject_Connection_String: read-only for readers,
 * read-write for writers. The subject list is the one read that goes through a RowSource and
 * Virtual_Folder_Query instead. Read_Copy maps a phrase row by column name, and Insert_Subject and
 * Insert_Copy serve both the one-row writers and the transactional ones. A file must first be made
 * by Create_Virtual_File before any other call can use it.
 */
#include "VirtualFile.h"

#include "Connections.h"
#include "Folders.h"
#include "Globals.h"
#include "StartupReads.h"
#include "Store.h"

#include <QFile>

namespace lumi {

using store::Connection;
using store::OpenMode;
using store::Statement;
using store::StoreError;
using store::Subject_Connection_String;

namespace {

// Columns are taken by name, so their order in tblPhrases does not matter here, unlike the
// positional read in Read_Virtual_Subjects.
VirtualPhrase Read_Copy(const Statement &row)
{
    VirtualPhrase copy;
    copy.key = row.integer(QStringLiteral("pkPhraseNo"));
    copy.parent = row.integer(QStringLiteral("fkParent"));
    copy.fileName = row.text(QStringLiteral("tfilename"));
    copy.phraseNumber = row.integer(QStringLiteral("nPhraseNo"));
    copy.phrase = row.text(QStringLiteral("tPhrase"));
    copy.translation = row.text(QStringLiteral("tTranslation"));
    copy.translation2 = row.text(QStringLiteral("tTranslation2"));
    return copy;
}

qint64 Insert_Subject(Connection &db, const QString &name)
{
    Statement insert = db.prepare(QStringLiteral("INSERT INTO tblParents (tName) VALUES (?)"));
    insert.bind(1, name).run();
    // The new key is read on this connection straight after the insert; another insert in between
    // would make it name that later row instead.
    return db.lastInsertRowId();
}

// Only the three texts and the source's number are stored; the sound stays in the installed
// subject, found again through tfilename and nPhraseNo.
qint64 Insert_Copy(Connection &db, qint64 nParent, const QString &fileName, const Phrase &source)
{
    Statement insert = db.prepare(QStringLiteral("INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, "
                                                 "tTranslation, tTranslation2) VALUES (?, ?, ?, ?, ?, ?)"));
    insert.bind(1, nParent)
        .bind(2, fileName)
        .bind(3, source.number)
        .bind(4, source.phrase)
        .bind(5, source.translation)
        .bind(6, source.translation2);
    insert.run();
    return db.lastInsertRowId();
}

}  // namespace

QString Virtual_Template_Path()
{
    return Program_Folder() + QStringLiteral("custom.tpl");
}

QList<VirtualSubject> Read_Virtual_Subjects(const QString &path)
{
    store::RowSource db(Subject_Connection_String(path));
    store::Rows query = db.query(Virtual_Folder_Query());
    // The key and name are read by position 0 and 1, so a table with fewer columns is refused here
    // rather than read out of range.
    if (query.columnCount() < 2)
        throw StoreError(QStringLiteral("tblParents has no name column"), path);
    QList<VirtualSubject> subjects;
    while (query.next())
        subjects.append({query.integer(0), query.text(1)});
    return subjects;
}

QList<VirtualPhrase> Read_Virtual_Phrases(const QString &path, qint64 nParent)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadOnly);
    Statement query = db.prepare(QStringLiteral("SELECT * FROM tblPhrases where fkParent = ?"));
    query.bind(1, nParent);
    QList<VirtualPhrase> phrases;
    while (query.next())
        phrases.append(Read_Copy(query));
    return phrases;
}

QList<VirtualPhrase> Read_All_Virtual_Phrases(const QString &path)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadOnly);
    Statement query = db.prepare(QStringLiteral("SELECT * FROM tblPhrases"));
    QList<VirtualPhrase> phrases;
    while (query.next())
        phrases.append(Read_Copy(query));
    return phrases;
}

void Create_Virtual_File(const QString &path, const QString &templatePath)
{
    // The template is checked first and the result afterwards, so both a missing template and a
    // failed copy throw with a caption naming the path.
    if (!QFile::exists(templatePath))
        throw StoreError(Caption(179) + QLatin1Char(' ') + templatePath, templatePath);
    store::Copy_Template(templatePath, path);
    if (!QFile::exists(path))
        throw StoreError(Caption(180) + QLatin1Char(' ') + path, path);
}

qint64 Add_Virtual_Subject(const QString &path, const QString &name)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadWrite);
    return Insert_Subject(db, name);
}

bool Rename_Virtual_Subject(const QString &path, qint64 nParent, const QString &name)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadWrite);
    Statement update = db.prepare(QStringLiteral("UPDATE tblParents SET tName = ? where nParent = ?"));
    update.bind(1, name).bind(2, nParent).run();
    // changes() counts the rows this update touched; zero means no subject had that nParent.
    return db.changes() > 0;
}

bool Delete_Virtual_Subject(const QString &path, qint64 nParent)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadWrite);
    bool deleted = false;
    store::In_Transaction(db, [&] {
        // Phrases go first. changes() is read after the second delete, so it counts only subject
        // rows: three stray phrases with no subject still return false.
        db.prepare(QStringLiteral("DELETE FROM tblPhrases where fkParent = ?")).bind(1, nParent).run();
        db.prepare(QStringLiteral("DELETE FROM tblParents where nParent = ?")).bind(1, nParent).run();
        deleted = db.changes() > 0;
    });
    return deleted;
}

qint64 Add_Virtual_Phrase(const QString &path, qint64 nParent, const QString &fileName, const Phrase &source)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadWrite);
    return Insert_Copy(db, nParent, fileName, source);
}

std::optional<qint64> Add_Virtual_Phrase_If_Room(const QString &path, qint64 nParent, const QString &fileName,
                                                 const Phrase &source, int limit)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadWrite);
    std::optional<qint64> key;
    store::In_Transaction(db, [&] {
        // With limit 10 and 10 rows held, the lambda returns early and key stays empty; with 9
        // held, the copy is inserted and its key returned.
        qint64 held = 0;
        {
            Statement count = db.prepare(QStringLiteral("SELECT count(*) FROM tblPhrases where fkParent = ?"));
            count.bind(1, nParent);
            if (count.next())
                held = count.integer(0);
        }
        if (held >= limit)
            return;
        key = Insert_Copy(db, nParent, fileName, source);
    });
    return key;
}

qint64 Add_Virtual_Subject_With_Phrases(const QString &path, const QString &name, const QString &fileName,
                                        const QList<Phrase> &sources, QList<qint64> *keys)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadWrite);
    qint64 nParent = 0;
    QList<qint64> added;
    store::In_Transaction(db, [&] {
        nParent = Insert_Subject(db, name);
        for (const Phrase &source : sources)
            added.append(Insert_Copy(db, nParent, fileName, source));
    });
    // The keys are handed out only after the transaction returns, so a throw leaves *keys as the
    // caller gave it.
    if (keys)
        *keys = added;
    return nParent;
}

bool Delete_Virtual_Phrase(const QString &path, qint64 key)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadWrite);
    // This matches the copy's own key pkPhraseNo, not nPhraseNo, which holds the source's number.
    db.prepare(QStringLiteral("DELETE FROM tblPhrases where pkPhraseNo = ?")).bind(1, key).run();
    return db.changes() > 0;
}

}  // namespace lumi

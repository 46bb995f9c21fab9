/*
 * Reads and writes subject files through the store: phrase rows, the phrase count, the program
 * code, and the size facts the checks use. Each function opens its own connection, read-only for
 * reads. Readers choose with WithSound whether the sound column is selected. Read_Row reads
 * columns by position, so Phrase_Columns' order and Read_Row's indexes must agree.
 * Write_Subject_File creates a file through OutputFile: Begin, close its handle, build the store
 * at newPath, then Finish.
 */
#include "SubjectFile.h"

#include "Connections.h"
#include "Folders.h"
#include "Store.h"
#include "UserFiles.h"

#include <QFile>

namespace lumi {

using store::Connection;
using store::OpenMode;
using store::Statement;
using store::Subject_Connection_String;

namespace {

// The texts of a row, then its sound: in every subject file the sound is the
// last column, so a reader that names only the texts never touches the pages
// that hold the sound's bytes (decrypting them is most of a read's cost).
QString Phrase_Columns(WithSound sound)
{
    // Column 4 exists only with sound, matching the index Read_Row reads.
    return sound == WithSound::Yes ? QStringLiteral("pkPhraseNo, tPhrase, tTranslation, tTranslation2, bsound")
                                   : QStringLiteral("pkPhraseNo, tPhrase, tTranslation, tTranslation2");
}

Phrase Read_Row(const Statement &row, WithSound sound)
{
    Phrase phrase;
    phrase.number = row.integer(0);
    phrase.phrase = row.text(1);
    phrase.translation = row.text(2);
    phrase.translation2 = row.text(3);
    if (sound == WithSound::Yes) {
        phrase.sound = row.blob(4);
        // A sound with no bytes is made a null array, whatever the store gave back.
        if (phrase.sound.isEmpty())
            phrase.sound = QByteArray();
    }
    return phrase;
}

// where is "where pkPhraseNo =" or, for the random draw, "WHERE pkPhraseNO =".
std::optional<Phrase> Read_One(const QString &path, const QString &where, qint64 number, WithSound sound)
{
    // The number is bound as parameter 1 after the where text. No matching row gives nullopt.
    Connection db(Subject_Connection_String(path), OpenMode::ReadOnly);
    Statement query = db.prepare(QStringLiteral("SELECT ") + Phrase_Columns(sound) + QStringLiteral(" FROM tblPhrases ")
                                 + where + QStringLiteral(" ?"));
    query.bind(1, number);
    if (!query.next())
        return std::nullopt;
    return Read_Row(query, sound);
}

}  // namespace

QList<Phrase> Read_Phrases(const QString &path, WithSound sound)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadOnly);
    Statement query = db.prepare(QStringLiteral("SELECT ") + Phrase_Columns(sound) + QStringLiteral(" FROM tblPhrases"));
    QList<Phrase> phrases;
    // No ORDER BY, so the rows come in the store's order, not necessarily by number.
    while (query.next())
        phrases.append(Read_Row(query, sound));
    return phrases;
}

int Phrase_Count(const QString &path)
{
    // Counting walks the table's own pages, never a sound.
    Connection db(Subject_Connection_String(path), OpenMode::ReadOnly);
    Statement query = db.prepare(QStringLiteral("SELECT count(*) FROM tblPhrases"));
    // count(*) always gives one row, so the step's result is not needed.
    query.next();
    return int(query.integer(0));
}

std::optional<Phrase> Read_Phrase(const QString &path, qint64 number, WithSound sound)
{
    return Read_One(path, QStringLiteral("where pkPhraseNo ="), number, sound);
}

std::optional<Phrase> Read_Drawn_Phrase(const QString &path, qint64 number, WithSound sound)
{
    // This differs from Read_Phrase only in the spelling of its where clause.
    return Read_One(path, QStringLiteral("WHERE pkPhraseNO ="), number, sound);
}

namespace {

std::optional<QString> Program_Code_Of(Connection &db)
{
    Statement query = db.prepare(QStringLiteral("SELECT * FROM tblProperties"));
    query.next();
    // Reading without a row raises the store's "No current record.".
    const int column = query.requireColumn(QStringLiteral("tProgramCode"));
    // A Null code gives nullopt, which Check_Subject_File counts as this edition's.
    if (query.isNull(column))
        return std::nullopt;
    return query.text(column);
}

}  // namespace

std::optional<QString> Read_Program_Code(const QString &path)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadOnly);
    return Program_Code_Of(db);
}

SubjectCheckFacts Read_Check_Facts(const QString &path)
{
    // One connection serves both the program code and the size query.
    Connection db(Subject_Connection_String(path), OpenMode::ReadOnly);
    SubjectCheckFacts facts;
    facts.programCode = Program_Code_Of(db);
    // length() of a blob is taken from the record's header: no sound is read.
    Statement sizes = db.prepare(QStringLiteral(
        "SELECT pkPhraseNo, ifnull(length(CAST(tPhrase AS BLOB)), 0) + ifnull(length(CAST(tTranslation AS BLOB)), 0) "
        "+ ifnull(length(CAST(tTranslation2 AS BLOB)), 0), ifnull(length(bsound), 0) FROM tblPhrases"));
    // One PhraseSize per row: number, text bytes and sound bytes. ifnull makes a Null column count
    // as 0.
    while (sizes.next())
        facts.sizes.append({sizes.integer(0), sizes.integer(1), sizes.integer(2)});
    return facts;
}

bool Write_Phrase_Texts(const QString &path, qint64 number, const QString &phrase, const QString &translation,
                        const QString &translation2)
{
    Connection db(Subject_Connection_String(path), OpenMode::ReadWrite);
    Statement update = db.prepare(
        QStringLiteral("UPDATE tblPhrases SET tPhrase = ?, tTranslation = ?, tTranslation2 = ? where pkPhraseNo = ?"));
    update.bind(1, phrase).bind(2, translation).bind(3, translation2).bind(4, number);
    update.run();
    // True only when a row with that number was changed. An unknown number gives false.
    return db.changes() > 0;
}

void Write_Subject_Store(const QString &newPath, const QString &programCode, const QList<Phrase> &phrases)
{
    // The two tables are created before the transaction that fills them.
    Connection db(Subject_Connection_String(newPath), OpenMode::Create);
    db.execute(QStringLiteral("CREATE TABLE tblPhrases (pkPhraseNo INTEGER PRIMARY KEY, tPhrase TEXT, "
                              "tTranslation TEXT, tTranslation2 TEXT, bsound BLOB)"));
    db.execute(QStringLiteral("CREATE TABLE tblProperties (tProgramCode TEXT)"));
    // All phrase rows and the single program-code row are written in one transaction.
    store::In_Transaction(db, [&] {
        Statement insert = db.prepare(QStringLiteral("INSERT INTO tblPhrases (pkPhraseNo, tPhrase, tTranslation, "
                                                     "tTranslation2, bsound) VALUES (?, ?, ?, ?, ?)"));
        for (const Phrase &phrase : phrases) {
            // The one prepared statement is reset before each row is bound, so it can be reused.
            insert.reset();
            insert.bind(1, phrase.number)
                .bind(2, phrase.phrase)
                .bind(3, phrase.translation)
                .bind(4, phrase.translation2)
                .bind(5, phrase.sound);
            insert.run();
        }
        Statement code = db.prepare(QStringLiteral("INSERT INTO tblProperties (tProgramCode) VALUES (?)"));
        code.bind(1, programCode).run();
    });
}

void Write_Subject_File(const QString &path, const QString &programCode, const QList<Phrase> &phrases, int mode)
{
    OutputFile out(path, mode);
    if (!out.Begin())
        throw store::StoreError(out.Refusal_Text(), path);
    // The handle is closed so the store can open the new path itself.
    out.file().close();
    Write_Subject_Store(out.newPath(), programCode, phrases);
    // A refused Finish throws with the target path, as a refused Begin does.
    if (!out.Finish())
        throw store::StoreError(out.Refusal_Text(), path);
}

}  // namespace lumi

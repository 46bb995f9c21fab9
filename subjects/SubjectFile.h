#pragma once
// Installed subject files: one themed set of at most ten phrases, each with
// two translations and its spoken sound, plus the edition code in
// tblProperties. This is the only code that knows their tables and columns.
//
// Every function opens its own connection and closes it before returning.
// Failures (missing file, not a store, wrong password, missing table or
// column) throw store::StoreError carrying the store's error text. Readers
// open read-only and never change the file.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace lumi {

// At most this many phrases per subject: a study run has ten phrase slots.
inline constexpr int MaxSubjectPhrases = 10;

struct Phrase {
    qint64 number = 0;     // pkPhraseNo
    QString phrase;        // tPhrase (Null reads as "")
    QString translation;   // tTranslation
    QString translation2;  // tTranslation2
    QByteArray sound;      // bsound, the bytes of a wave file (empty when not read)
};

enum class WithSound { No, Yes };

// Every phrase in the order the store keeps them (the rows of
// "SELECT * FROM tblPhrases"); sounds only when asked for.
QList<Phrase> Read_Phrases(const QString &path, WithSound sound = WithSound::No);
// The number of phrases (the row count of "SELECT * FROM tblPhrases").
int Phrase_Count(const QString &path);
// One phrase, with its sound unless told otherwise, or nothing when no row
// has that number ("SELECT * FROM tblPhrases where pkPhraseNo = ?").
std::optional<Phrase> Read_Phrase(const QString &path, qint64 number, WithSound sound = WithSound::Yes);
// The same for the random phrase draw, with the draw's own query shape
// ("SELECT * FROM tblPhrases WHERE pkPhraseNO = ?").
std::optional<Phrase> Read_Drawn_Phrase(const QString &path, qint64 number, WithSound sound = WithSound::Yes);
// tProgramCode of the first row of tblProperties; nothing when it is Null.
// A table without rows throws ("No current record.").
std::optional<QString> Read_Program_Code(const QString &path);

// What the subject check needs, read in one opening: tProgramCode (as
// Read_Program_Code) and, for every phrase, the bytes its three texts take in
// UTF-8 and the bytes of its sound, measured by the store without reading
// the sounds.
struct PhraseSize {
    qint64 number = 0;
    qint64 textBytes = 0;
    qint64 soundBytes = 0;
};
struct SubjectCheckFacts {
    std::optional<QString> programCode;
    QList<PhraseSize> sizes;
};
SubjectCheckFacts Read_Check_Facts(const QString &path);

// Replaces the three texts of one phrase (the only change the centre makes to
// an installed subject). False when no phrase has that number.
bool Write_Phrase_Texts(const QString &path, qint64 number, const QString &phrase, const QString &translation,
                        const QString &translation2);

// Writes a complete subject store (authoring) into the new, empty file at
// newPath: the tables, the phrases in the given order and tProgramCode.
void Write_Subject_Store(const QString &newPath, const QString &programCode, const QList<Phrase> &phrases);
// The same as a file built beside path and put in its place only when
// complete (OutputFile), so a failure leaves no half-written subject and
// nothing is written through a link found at path. mode: the new file's
// rights before the umask (0600 for a file of the user's own folders).
// Throws store::StoreError.
void Write_Subject_File(const QString &path, const QString &programCode, const QList<Phrase> &phrases,
                        int mode = 0666);

}  // namespace lumi

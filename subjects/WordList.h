#pragma once
// A word list made into a spoken subject: a file a spreadsheet saved (comma,
// semicolon or tab separated; UTF-8, or UTF-8 or UTF-16 with a byte-order
// mark) with three columns, the phrase, its translation and a second
// translation, and an optional header row. Every bad row is named by its
// line before anything is written; the phrases are spoken by espeak-ng in
// the taught language and the subject is written into the folder a user
// adds subjects to.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace lumi {

// The longest text a phrase box of the edit window takes.
inline constexpr int MaxWordListText = 65;

struct WordListRow {
    int line = 0;  // where the row starts in the file, from 1
    QString phrase;
    QString translation;
    QString translation2;
};

struct WordList {
    QList<WordListRow> rows;
    QStringList problems;  // one text per problem, naming its line
};

// Reads the rows of a word list; header skips the first row that is not
// blank. Texts are trimmed and in composed Unicode form (NFC).
WordList Read_Word_List(const QByteArray &bytes, bool header);

// The file name a subject of that title gets ("Food and Drink" becomes
// "Food_and_Drink.spa"), or "" when the title cannot name a file.
QString Word_List_File_Name(const QString &title);

struct WordListSubject {
    QString fileName;      // the new subject's name; "" when none was written
    QStringList problems;  // why not, one text per problem
};

// Makes the word list at listPath into a subject of that title in the
// folder a user adds subjects to (Adding_Subjects_Folder), speaking each
// phrase with espeak (a program name or path). Nothing is written unless
// every row is good, the title is free and every phrase was spoken.
// spoken(n) is called after each phrase (a notice's progress).
WordListSubject Make_Word_List_Subject(const QString &listPath, const QString &title, bool header,
                                       const QString &espeak = QStringLiteral("espeak-ng"),
                                       const std::function<void(int)> &spoken = {});

}  // namespace lumi

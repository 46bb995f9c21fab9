// Word lists made into subjects: the files spreadsheets save (encodings,
// separators, quotes, a header) and every bad row named by its line before
// anything is written; a good list spoken by espeak-ng into the user's own
// folder; a missing espeak-ng named with its package.

#include "Captions.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "TestFolders.h"
#include "WordList.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace lumi;
using namespace lumi::test;

namespace {

// Encodes the text as UTF-16 in the given byte order with a byte order mark in front; the "without
// its mark" row drops those first two bytes.
QByteArray Utf16(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Builds count lines of three comma-separated cells numbered from 1, such as "Frase 1,Phrase
// 1,Second 1"; the ten- and eleven-row lists come from it.
QString Rows(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Frase %1,Phrase %1,Second %1\n").arg(i);
    return text;
}

// The user's own folder in a read-only installation.
struct UsersFolder {
    // Members are built in order, so the fake platform is installed before the program folder sets
    // its paths, and it is removed last.
    FakePlatform fake;
    ProgramFolder program;
    QTemporaryDir data;
    UsersFolder()
    {
        program.setPaths();
        // Replaces what setPaths chose with a folder inside the temporary directory that does not
        // exist yet; Forget then drops subject listings read from the earlier folder.
        G().UserSubjectsDir = data.path() + QStringLiteral("/Subjects/");
        SubjectListings::Shared().Forget();
    }
    // Clears the path so no later test uses a folder the temporary directory is about to delete.
    ~UsersFolder() { G().UserSubjectsDir.clear(); }
    // Hidden files are listed too, so any leftover file fails the comparisons that expect only the
    // made subject.
    QStringList files() const { return QDir(G().UserSubjectsDir).entryList(QDir::Files | QDir::Hidden); }
};

}  // namespace

class tst_WordList : public QObject {
    Q_OBJECT

private slots:
    // Builds and drops a program folder once, which loads the captions before any test function
    // runs.
    void initTestCase() { ProgramFolder captions; }

    void readingWordLists_data()
    {
        // The expected problems below call Caption(), so captions must be loaded while the rows
        // are built.
        ProgramFolder captions;
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("firstRow");  // phrase, translation, second translation
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("problems");
        const QStringList hola{QStringLiteral("Hola"), QStringLiteral("Hello"), QStringLiteral("Hi")};
        const QString two = QStringLiteral("Hola,Hello,Hi\n¿Qué tal?,How are you?,How is it going?\n");

        QTest::newRow("UTF-8, commas") << two.toUtf8() << false << hola << 2 << QStringList();
        // The three leading bytes are the UTF-8 byte order mark; it must not reach the first
        // phrase, and CRLF endings must leave no carriage return in the last cell.
        QTest::newRow("UTF-8 with its mark, CRLF, semicolons")
            << QByteArray("\xEF\xBB\xBF" "Hola;Hello;Hi\r\nAdiós;Goodbye;Bye\r\n") << false << hola << 2
            << QStringList();
        QTest::newRow("UTF-16 LE, tabs, a header")
            << Utf16(QStringLiteral("Frase\tTraducción\tOtra\r\nHola\tHello\tHi\r\nSí\tYes\tYeah\r\n"),
                     QStringConverter::Utf16LE)
            << true << hola << 2 << QStringList();
        QTest::newRow("UTF-16 BE") << Utf16(QStringLiteral("Hola,Hello,Hi"), QStringConverter::Utf16BE) << false
                                   << hola << 1 << QStringList();
        QTest::newRow("quotes around separators and quotes")
            << QByteArray("\"Hola, amigo\",\"Hello, friend\",\"He said \"\"hi\"\"\"\n") << false
            << QStringList{QStringLiteral("Hola, amigo"), QStringLiteral("Hello, friend"),
                           QStringLiteral("He said \"hi\"")}
            << 1 << QStringList();
        QTest::newRow("semicolons with commas inside the texts")
            << QStringLiteral("Hola, amigo;Hello, friend;Hi, friend\n").toUtf8() << false
            << QStringList{QStringLiteral("Hola, amigo"), QStringLiteral("Hello, friend"), QStringLiteral("Hi, friend")}
            << 1 << QStringList();
        QTest::newRow("no second translation, empty cells after the last column")
            << QByteArray("  Hola ,Hello,\nSi,Yes,,,\n") << false
            << QStringList{QStringLiteral("Hola"), QStringLiteral("Hello"), QString()} << 2 << QStringList();
        // The plain o followed by a combining acute accent must come back equal to the single
        // precomposed ó.
        QTest::newRow("composed form") << QStringLiteral("Adio\u0301s,Goodbye,Bye").toUtf8() << false
                                       << QStringList{QStringLiteral("Adiós"), QStringLiteral("Goodbye"),
                                                      QStringLiteral("Bye")}
                                       << 1 << QStringList();
        QTest::newRow("ten rows") << Rows(10).toUtf8() << false
                                  << QStringList{QStringLiteral("Frase 1"), QStringLiteral("Phrase 1"),
                                                 QStringLiteral("Second 1")}
                                  << 10 << QStringList();

        const QStringList frase1{QStringLiteral("Frase 1"), QStringLiteral("Phrase 1"), QStringLiteral("Second 1")};
        QTest::newRow("eleven rows, a header and blank lines")
            << (QStringLiteral("Phrase,Translation,Second\n\n") + Rows(11)).toUtf8() << true << frase1 << 11
            << QStringList{Caption(462).arg(13).arg(10)};
        QTest::newRow("a missing column") << QByteArray("Hola,Hello,Hi\nSí,Yes\n") << false << hola << 2
                                          << QStringList{Caption(463).arg(2)};
        QTest::newRow("too many columns") << QByteArray("Hola,Hello,Hi,Hey\n") << false << hola << 1
                                          << QStringList{Caption(464).arg(1)};
        QTest::newRow("empty cells") << QByteArray("Hola,Hello,Hi\n,Yes,Yeah\nSí,,Yeah\n,,\n") << false << hola << 3
                                     << QStringList{Caption(465).arg(2), Caption(465).arg(3)};
        QTest::newRow("an over-long text")
            << (QStringLiteral("Hola,Hello,Hi\nSí,") + QString(66, QLatin1Char('y')) + QStringLiteral(",Yeah\n"))
                   .toUtf8()
            << false << hola << 2 << QStringList{Caption(466).arg(2).arg(65)};
        QTest::newRow("a line break inside a cell, lines counted on")
            << QByteArray("\"Hola\namigo\",Hello,Hi\nSí,Yes\n") << false
            << QStringList{QStringLiteral("Hola amigo"), QStringLiteral("Hello"), QStringLiteral("Hi")} << 2
            << QStringList{Caption(467).arg(1), Caption(463).arg(3)};
        QTest::newRow("a quotation mark never closed") << QByteArray("Hola,Hello,Hi\n\"Sí,Yes,Yeah\n") << false
                                                       << hola << 1 << QStringList{Caption(478).arg(2)};
        QTest::newRow("a duplicate phrase") << QByteArray("Hola,Hello,Hi\nSí,Yes,\nHola,Hi,Hey\n") << false << hola
                                            << 3 << QStringList{Caption(468).arg(3).arg(QStringLiteral("Hola")).arg(1)};
        QTest::newRow("a star") << QByteArray("Hola,Hello,Hi*\n") << false << hola.mid(0, 2) + QStringList{QStringLiteral("Hi*")}
                                << 1 << QStringList{Caption(469).arg(1)};
        // A lone 0xF3 byte is not valid UTF-8, so the whole list is refused and no row is
        // returned.
        QTest::newRow("Latin-1, as an old spreadsheet saves")
            << QByteArray("Adi\xF3s,Goodbye,Bye\n") << false << QStringList() << 0 << QStringList{Caption(470)};
        // With its mark dropped, the UTF-16 text must be refused rather than guessed at.
        QTest::newRow("UTF-16 without its mark")
            << Utf16(QStringLiteral("Hola,Hello,Hi"), QStringConverter::Utf16LE).mid(2) << false << QStringList()
            << 0 << QStringList{Caption(470)};
        // With the header taken off and the blank line skipped, no row is left.
        QTest::newRow("a header alone") << QByteArray("Phrase,Translation,Second\n\n") << true << QStringList() << 0
                                        << QStringList{Caption(471)};
    }
    void readingWordLists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, header);
        QFETCH(QStringList, firstRow);
        QFETCH(int, rows);
        QFETCH(QStringList, problems);
        // The boolean makes the reader skip the first line as a header.
        const WordList list = Read_Word_List(bytes, header);
        QCOMPARE(list.problems, problems);
        QCOMPARE(list.rows.size(), rows);
        // The first row is compared only when rows are expected, since a refused list has none.
        if (rows > 0) {
            const WordListRow &row = list.rows.first();
            QCOMPARE((QStringList{row.phrase, row.translation, row.translation2}), firstRow);
        }
    }

    void titlesMakeFileNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        // Runs of spaces become one underscore, the trailing space is dropped and ".spa" is added.
        QTest::newRow("words") << "Food and  Drink " << "Food_and_Drink.spa";
        QTest::newRow("accents") << "Días de fiesta" << "Días_de_fiesta.spa";
        // A blank title, a slash, a star or a leading dot gives an empty name, which means the
        // title is refused.
        QTest::newRow("empty") << "   " << "";
        QTest::newRow("slash") << "Food/Drink" << "";
        QTest::newRow("star") << "Food*" << "";
        QTest::newRow("hidden") << ".Food" << "";
    }
    void titlesMakeFileNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        // Each row needs a program folder of its own while the name is made.
        ProgramFolder program;
        QCOMPARE(Word_List_File_Name(title), fileName);
    }

    void goodListBecomesASpokenSubject()
    {
        UsersFolder at;
        const QString list = at.data.filePath(QStringLiteral("words.csv"));
        // UTF-16 LE with a header line, so the file holds two phrases.
        QVERIFY(Write_File(list, Utf16(QStringLiteral("Frase,Traducción,Otra\r\nBuenos días,Good morning,Hello\r\n"
                                                      "Buenas noches,Good night,Sleep well\r\n"),
                                       QStringConverter::Utf16LE)));
        // The callback is expected once per row, with 1 and then 2 for these two rows.
        QList<int> progress;
        // true makes the first line a header, and espeak-ng is named as the speech program.
        const WordListSubject made = Make_Word_List_Subject(list, QStringLiteral("Mis saludos"), true,
                                                            QStringLiteral("espeak-ng"),
                                                            [&progress](int n) { progress << n; });
        QCOMPARE(made.problems, QStringList());
        QCOMPARE(made.fileName, QStringLiteral("Mis_saludos.spa"));
        QCOMPARE(progress, (QList<int>{1, 2}));
        // The made subject must be found by name in the user's folder, be listed among the
        // subjects and pass the subject check for this program.
        const QString path = G().UserSubjectsDir + made.fileName;
        QCOMPARE(Subject_Path(made.fileName), path);
        QVERIFY(Subject_Names().contains(made.fileName));
        QCOMPARE(Subject_Problems(path, G().ProgramCode), QStringList());
        // The user's folder and what is made in it are the user's alone.
        QCOMPARE(test::File_Mode(G().UserSubjectsDir), 0700);
        QCOMPARE(test::File_Mode(path), 0600);
        // WithSound::Yes reads each phrase's sound too; more than 10000 bytes each shows speech
        // was really made.
        const QList<Phrase> phrases = Read_Phrases(path, WithSound::Yes);
        QCOMPARE(phrases.size(), 2);
        QCOMPARE(phrases[1].phrase, QStringLiteral("Buenas noches"));
        QCOMPARE(phrases[1].translation2, QStringLiteral("Sleep well"));
        for (const Phrase &phrase : phrases)
            QVERIFY(phrase.sound.size() > 10000);
        // Only the subject file remains in the folder, with no temporary sound files left behind.
        QCOMPARE(at.files(), QStringList{made.fileName});

        // The same title again is refused, and nothing changes.
        const WordListSubject again = Make_Word_List_Subject(list, QStringLiteral("mis  Saludos"), true);
        // This title differs only in case and spacing, so it gives the same file name; the problem
        // shows it with its double space collapsed.
        QCOMPARE(again.problems, QStringList{Caption(473) + QStringLiteral(" mis Saludos")});
        QCOMPARE(at.files(), QStringList{made.fileName});
    }

    // Nothing is written for a list with a bad row, a bad title or no speech
    // program; every problem of the list is told at once.
    void nothingIsWrittenForABadList()
    {
        UsersFolder at;
        const QString list = at.data.filePath(QStringLiteral("words.txt"));
        QVERIFY(Write_File(list, "Hola\tHello\tHi\nHola\tHey\t\n\tYes\tYeah\n"));
        // The slash makes the title bad; the list's problems come first in line order and the
        // title's problem last.
        WordListSubject made = Make_Word_List_Subject(list, QStringLiteral("A/B"), false);
        QCOMPARE(made.problems,
                 (QStringList{Caption(468).arg(2).arg(QStringLiteral("Hola")).arg(1), Caption(465).arg(3),
                              Caption(472)}));
        QVERIFY(made.fileName.isEmpty());

        QVERIFY(Write_File(list, "Hola\tHello\tHi\n"));
        // A speech program path that does not exist gives a single problem naming the espeak-ng
        // package.
        made = Make_Word_List_Subject(list, QStringLiteral("Saludos"), false, at.data.filePath(QStringLiteral("no-espeak")));
        QCOMPARE(made.problems, QStringList{Caption(474).arg(QStringLiteral("espeak-ng"))});
        QVERIFY(made.problems[0].contains(QStringLiteral("espeak-ng")));

        // A list file that does not exist gives a single problem starting with its caption.
        made = Make_Word_List_Subject(at.data.filePath(QStringLiteral("gone.csv")), QStringLiteral("Saludos"), false);
        QCOMPARE(made.problems.size(), 1);
        QVERIFY(made.problems[0].startsWith(Caption(480)));
        // The user's folder may never have been made; if it was, it must hold nothing.
        QVERIFY(!QFileInfo::exists(G().UserSubjectsDir) || at.files().isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_WordList)
#include "tst_wordlist.moc"

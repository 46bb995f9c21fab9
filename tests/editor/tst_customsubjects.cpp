// The editor's changes to virtual folder files, without windows, on real
// files: folder names, new folders from the template, renames, deletes into
// the trash, subject and phrase copies, and a kill in the middle of a copy.

#include "Connections.h"
#include "CustomSubjects.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "Startup.h"
#include "Store.h"
#include "TestFolders.h"
#include "../study/StudyFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

using namespace lumi;

// Tests the editor's virtual-folder functions directly on real files in a scratch program folder
// that each test builds with test::ProgramFolder. The tests cover folder names, creation from the
// template, renames, trash and plain deletes, subject and phrase copies, and surviving a kill. The
// helpers write installed subjects, point XDG_DATA_HOME at a temporary folder so the trash lands
// there, and run SQLite's integrity check. One helper also forks a child that dies inside an open
// transaction, which leaves a hot journal beside the folder file. The kill test starts the
// separate probe program named by LUMIVERA_PROBE and kills it at random moments. FolderNameCheck
// is declared a metatype so that addColumn and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(lumi::FolderNameCheck)

namespace {

// Goes from a folder name to its path by way of its file name; for example "Travel" becomes
// VirtualSubjectsDir + "Travel.v" + LanguageCode, as folderFileNames checks.
QString Folder_Path(const QString &name)
{
    return Virtual_Folder_Path(Virtual_Folder_File(name));
}

QStringList Folder_Files()
{
    // Hidden files are listed too, so a stray dot file left by an operation also makes a
    // comparison fail. The list is sorted by name so that equal folders compare equal.
    return QDir(G().VirtualSubjectsDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// An installed subject whose phrases have the given second translations.
QList<Phrase> Make_Subject_With_Seconds(const QString &fileName, const QStringList &seconds)
{
    // The size of seconds fixes the phrase count, and phrase n takes seconds[n-1] as its second
    // translation. An empty entry therefore makes a phrase with no second translation.
    QList<Phrase> phrases;
    for (int n = 1; n <= seconds.size(); ++n) {
        Phrase p;
        p.number = n;
        p.phrase = QStringLiteral("Frase %1").arg(n);
        p.translation = QStringLiteral("Phrase %1").arg(n);
        p.translation2 = seconds.at(n - 1);
        // Each phrase gets a different tiny sound, made from its number.
        p.sound = test::Tiny_Wave(n);
        phrases << p;
    }
    // The subject is written straight into the installed folder under the program code. The
    // returned list lets tests compare each copy field by field against its source.
    Write_Subject_File(G().InstalledSubjectsDir + fileName, G().ProgramCode, phrases);
    return phrases;
}

// A scratch data folder (where the trash is) for one test, the previous
// one given back at its end.
struct DataHome {
    // Members are built in order: the temporary folder first, then the saved old value, before the
    // constructor switches the variable.
    QTemporaryDir dir;
    QByteArray previous = qgetenv("XDG_DATA_HOME");
    // With XDG_DATA_HOME pointing here, the trash is <dir>/Trash. deleteFolderGoesToTrash reads
    // trashed files back from <dir>/Trash/files.
    DataHome() { qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit()); }
    ~DataHome() { qputenv("XDG_DATA_HOME", previous); }
    QString path() const { return dir.path(); }
};

QString Integrity(const QString &path)
{
    store::Connection check(store::Subject_Connection_String(path), store::OpenMode::ReadOnly);
    store::Statement integrity = check.prepare(QStringLiteral("PRAGMA integrity_check"));
    return integrity.next() ? integrity.text(0) : QString();
}

// A writer that dies in the middle of a change too large for its cache:
// part of the change is in the file, the way back in its journal.
void Kill_Half_Way_Through_A_Change(const QString &path)
{
    // Flushes every stdio buffer before the fork, so the child's copy of the process holds no
    // pending output to write a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // Child side: it must never return into the test framework, so every path ends in _exit.
    if (child == 0) {
        try {
            store::Connection db(store::Subject_Connection_String(path));
            // A cache of four pages forces SQLite to spill changed pages into the database file
            // before any commit. The file is then partly changed, and the rollback journal holds
            // the old pages.
            db.execute(QStringLiteral("PRAGMA cache_size = 4"));
            db.execute(QStringLiteral("BEGIN"));
            store::Statement add = db.prepare(QStringLiteral("Insert into tblParents (tName) values (?)"));
            // 3000 inserted names fill far more than four pages, so the spill is certain to
            // happen.
            for (int i = 0; i < 3000; ++i) {
                // The statement is bound, run and reset for every row, so one prepared insert is
                // reused 3000 times.
                add.bind(1, QStringLiteral("Half-written subject number %1").arg(i)).run();
                add.reset();
            }
            ::_exit(0);  // with the transaction open
        } catch (...) {
        }
        ::_exit(2);
    }
    // Parent side: it waits for that child only.
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Exit status 0 shows the child reached _exit with the transaction still open. A status of 2
    // means a store call threw.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

// Each slot makes its own ProgramFolder and calls setPaths, so the folder globals point at a fresh
// scratch tree for every test.
class tst_CustomSubjects : public QObject {
    Q_OBJECT

private slots:
    // Traces the name mapping both ways: "Travel" gets ".v" plus LanguageCode, and "Travel.vspa"
    // is stripped back to "Travel" or prefixed with VirtualSubjectsDir.
    void folderFileNames()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        QCOMPARE(Virtual_Folder_File(QStringLiteral("Travel")), QStringLiteral("Travel.v") + G().LanguageCode);
        QCOMPARE(Virtual_Folder_Name(QStringLiteral("Travel.vspa")), QStringLiteral("Travel"));
        QCOMPARE(Virtual_Folder_Path(QStringLiteral("Travel.vspa")), G().VirtualSubjectsDir + QStringLiteral("Travel.vspa"));
    }

    // The rows cover the four outcomes: usable names with accents, quotes or outer blanks; blank
    // names; names with separators, dots, control characters or NUL; and names already taken.
    void checkFolderName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FolderNameCheck>("expected");
        QTest::newRow("plain") << QStringLiteral("Trip") << FolderNameCheck::Usable;
        QTest::newRow("accents and quotes") << QStringLiteral("Café 'ñ' \"x\"") << FolderNameCheck::Usable;
        QTest::newRow("blanks around") << QStringLiteral(" Trip ") << FolderNameCheck::Usable;
        QTest::newRow("empty") << QString() << FolderNameCheck::Blank;
        QTest::newRow("blanks") << QStringLiteral("   ") << FolderNameCheck::Blank;
        QTest::newRow("slash") << QStringLiteral("a/b") << FolderNameCheck::Unfit;
        QTest::newRow("up and out") << QStringLiteral("../Trip") << FolderNameCheck::Unfit;
        QTest::newRow("backslash") << QStringLiteral("a\\b") << FolderNameCheck::Unfit;
        QTest::newRow("dot") << QStringLiteral(".") << FolderNameCheck::Unfit;
        QTest::newRow("dot dot") << QStringLiteral("..") << FolderNameCheck::Unfit;
        QTest::newRow("hidden") << QStringLiteral(".Trip") << FolderNameCheck::Unfit;
        QTest::newRow("tab") << QStringLiteral("a\tb") << FolderNameCheck::Unfit;
        QTest::newRow("line end") << QStringLiteral("a\nb") << FolderNameCheck::Unfit;
        QTest::newRow("nul") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << FolderNameCheck::Unfit;
        // The last four names are made on disk by checkFolderName before the check runs, each in a
        // different way.
        QTest::newRow("on disk") << QStringLiteral("Taken") << FolderNameCheck::Taken;
        QTest::newRow("a link to a file") << QStringLiteral("Linked") << FolderNameCheck::Taken;
        QTest::newRow("a link to nothing") << QStringLiteral("Dangling") << FolderNameCheck::Taken;
        QTest::newRow("a journal left over") << QStringLiteral("Crashed") << FolderNameCheck::Taken;
    }

    void checkFolderName()
    {
        QFETCH(QString, name);
        QFETCH(FolderNameCheck, expected);
        test::ProgramFolder folder;
        folder.setPaths();
        // "Taken" is a real folder file, "Linked" is a symlink to the template, and "Dangling" is
        // a symlink to a file that does not exist. "Crashed" exists only as a -journal file. All
        // four must give Taken, so the check looks at more than whether a regular file exists.
        Create_Virtual_File(Folder_Path(QStringLiteral("Taken")));
        QVERIFY(QFile::link(folder.file(QStringLiteral("Lumivera.tpl")), Folder_Path(QStringLiteral("Linked"))));
        QVERIFY(QFile::link(folder.file(QStringLiteral("made-later.vspa")), Folder_Path(QStringLiteral("Dangling"))));
        QVERIFY(test::Write_File(Folder_Path(QStringLiteral("Crashed")) + QStringLiteral("-journal"), "left over"));
        QCOMPARE(Check_Folder_Name(name), expected);
    }

    // texts are labels already shown in the tree, and onDisk are folder files. The rows show that
    // labels beginning with "Folder" in the same case are counted, and the next free number after
    // that count is used. "Folder Trips" gives "Folder 2", and "Folder" with "Folder 3" gives
    // "Folder 4".
    void nextFolderName_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("onDisk");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{QStringLiteral("Travel")} << QStringList() << QStringLiteral("Folder");
        QTest::newRow("renamed one counts") << QStringList{QStringLiteral("Folder Trips")} << QStringList()
                                            << QStringLiteral("Folder 2");
        QTest::newRow("starts past the count")
            << QStringList{QStringLiteral("Folder"), QStringLiteral("Folder 3")} << QStringList() << QStringLiteral("Folder 4");
        // "Folder of words" and "Folders!" both begin with "Folder", so the count is 2 and "Folder
        // 3" comes next. "Travel" does not count, and "folder" in lower case counts nothing
        // either.
        QTest::newRow("subjects and phrases count")
            << QStringList{QStringLiteral("Travel"), QStringLiteral("Folder of words"), QStringLiteral("Folders!")}
            << QStringList() << QStringLiteral("Folder 3");
        QTest::newRow("letter case differs") << QStringList{QStringLiteral("folder")} << QStringList()
                                             << QStringLiteral("Folder");
        QTest::newRow("taken on disk only") << QStringList() << QStringList{QStringLiteral("Folder")}
                                            << QStringLiteral("Folder 2");
        // The count of 1 points at "Folder 2", but that number and "Folder 3" are taken on disk,
        // so the next free name is "Folder 4".
        QTest::newRow("numbers taken on disk")
            << QStringList{QStringLiteral("Folder")} << QStringList{QStringLiteral("Folder 2"), QStringLiteral("Folder 3")}
            << QStringLiteral("Folder 4");
    }

    void nextFolderName()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, onDisk);
        QFETCH(QString, expected);
        test::ProgramFolder folder;
        folder.setPaths();
        for (const QString &name : onDisk)
            Create_Virtual_File(Folder_Path(name));
        QCOMPARE(Next_Folder_Name(QStringLiteral("Folder"), texts), expected);
    }

    // The name holds quotes and spaces to show they reach the file name unchanged.
    void createFolder()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        const QString name = QStringLiteral("Viaje 'de' Ana");
        QCOMPARE(Create_Virtual_Folder(name), Virtual_Folder_File(name));
        // The new file is the template byte for byte, so it starts with the template's tables and
        // no subjects.
        QCOMPARE(test::Read_File(Folder_Path(name)), test::Read_File(Virtual_Template_Path()));
        // The user's alone, like every file the centre makes in its data.
        QCOMPARE(QFileInfo(Folder_Path(name)).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A fresh folder holds no subjects.
        QVERIFY(Read_Virtual_Subjects(Folder_Path(name)).isEmpty());
        // Only the folder's file is left behind.
        QCOMPARE(Folder_Files(), QStringList{Virtual_Folder_File(name)});

        // An existing file is never replaced.
        const qint64 key = Add_Virtual_Subject(Folder_Path(name), QStringLiteral("Kept"));
        // Creating the same name again throws, and the subject added just before is still the
        // first one. This shows the file was not overwritten.
        QVERIFY_THROWS_EXCEPTION(std::exception, Create_Virtual_Folder(name));
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(name)).value(0).nParent, key);
        QCOMPARE(Folder_Files(), QStringList{Virtual_Folder_File(name)});

        // Without the template nothing is made.
        QVERIFY(QFile::remove(Virtual_Template_Path()));
        // With the template gone, creation throws and no file for "Other" appears.
        QVERIFY_THROWS_EXCEPTION(std::exception, Create_Virtual_Folder(QStringLiteral("Other")));
        QCOMPARE(Folder_Files(), QStringList{Virtual_Folder_File(name)});
    }

    void renameFolder()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        Create_Virtual_Folder(QStringLiteral("Trip"));
        Create_Virtual_Folder(QStringLiteral("Travel"));
        const qint64 key = Add_Virtual_Subject(Folder_Path(QStringLiteral("Trip")), QStringLiteral("Airport"));
        // The file list is taken before the refusals to compare after each of them.
        const QStringList before = Folder_Files();

        // Refusals change nothing.
        QString newFile = QStringLiteral("untouched");
        // Each refusal returns its reason and leaves the files as they were. Renaming "Trip" to
        // "Trip" is Taken, because its own file exists.
        for (const auto &[name, expected] :
             {std::pair{QStringLiteral("  "), FolderNameCheck::Blank}, std::pair{QStringLiteral("a/b"), FolderNameCheck::Unfit},
              std::pair{QStringLiteral("Travel"), FolderNameCheck::Taken}, std::pair{QStringLiteral("Trip"), FolderNameCheck::Taken}}) {
            QCOMPARE(Rename_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Trip")), name, &newFile), expected);
            QCOMPARE(Folder_Files(), before);
        }
        // newFile keeps its marker value, so the out parameter is only written when a rename goes
        // through.
        QCOMPARE(newFile, QStringLiteral("untouched"));

        // One step: the old file is gone, the new one holds the subjects.
        QCOMPARE(Rename_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Trip")), QStringLiteral("My Trip"), &newFile),
                 FolderNameCheck::Usable);
        // newFile receives a file name, not a path, which is why Virtual_Folder_Path is applied
        // before reading.
        QCOMPARE(newFile, Virtual_Folder_File(QStringLiteral("My Trip")));
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("Trip"))));
        // The subject keeps its nParent key, so the file was moved, not rebuilt.
        QCOMPARE(Read_Virtual_Subjects(Virtual_Folder_Path(newFile)).value(0).nParent, key);

        // A folder whose file has gone cannot be renamed, and nothing appears.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 Rename_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Gone")), QStringLiteral("Back"), &newFile));
        // The failed rename throws without creating the target file.
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("Back"))));
    }

    void deleteFolderGoesToTrash()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        // Trash files go under this test's own data folder until it ends.
        const DataHome home;
        Create_Virtual_Folder(QStringLiteral("Trip"));
        Add_Virtual_Subject(Folder_Path(QStringLiteral("Trip")), QStringLiteral("Airport"));
        // The bytes are read before trashing, to compare them with the copy found in the trash.
        const QByteArray bytes = test::Read_File(Folder_Path(QStringLiteral("Trip")));
        QVERIFY(Trash_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Trip"))));
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("Trip"))));
        // The trashed file sits under Trash/files with its folder file name unchanged.
        QCOMPARE(test::Read_File(home.path() + QStringLiteral("/Trash/files/") + Virtual_Folder_File(QStringLiteral("Trip"))),
                 bytes);
        // A file already gone is nothing to delete.
        QVERIFY(Trash_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Trip"))));

        // A trash that cannot be had refuses, says why and changes nothing;
        // the file then goes for good only when asked to.
        Create_Virtual_Folder(QStringLiteral("Trip"));
        // A plain file where the data folder should be makes the trash unreachable.
        QVERIFY(test::Write_File(home.path() + QStringLiteral("/nowhere"), "a file, not a folder"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/nowhere")));
        QString problem;
        // The refusal returns false and fills problem with a reason, and the folder file stays.
        QVERIFY(!Trash_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Trip")), &problem));
        QVERIFY(!problem.isEmpty());
        QVERIFY(QFile::exists(Folder_Path(QStringLiteral("Trip"))));
        // Delete_Virtual_Folder removes the file without the trash.
        Delete_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Trip")));
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("Trip"))));
        // Nothing is left in the virtual folder, journals included.
        QCOMPARE(Folder_Files(), QStringList());
    }

    // A writer killed half-way through a change leaves its journal beside
    // the folder's file. A rename or a delete plays it back first: the file
    // holds what it held before the change, no journal stays behind to be
    // played into a new folder of the old name, and a name with a journal
    // left over is taken.
    void aFolderMovesWithItsJournal_data()
    {
        // The same journal checks run once after a rename and once after a trash delete.
        QTest::addColumn<QString>("change");
        QTest::newRow("renamed") << QStringLiteral("rename");
        QTest::newRow("deleted") << QStringLiteral("delete");
    }
    void aFolderMovesWithItsJournal()
    {
        QFETCH(QString, change);
        test::ProgramFolder folder;
        folder.setPaths();
        const DataHome home;
        const QString trip = Folder_Path(QStringLiteral("Trip"));
        Create_Virtual_Folder(QStringLiteral("Trip"));
        const qint64 key = Add_Virtual_Subject(trip, QStringLiteral("Airport"));
        // The child dies with 3000 parent rows half-written into the file.
        Kill_Half_Way_Through_A_Change(trip);
        const QString journal = trip + QStringLiteral("-journal");
        // A non-empty journal is left, and Check_Folder_Name already counts the name as Taken.
        QVERIFY(QFileInfo(journal).size() > 0);
        QCOMPARE(Check_Folder_Name(QStringLiteral("Trip")), FolderNameCheck::Taken);

        QString moved;
        if (change == QLatin1String("rename")) {
            QString newFile;
            QCOMPARE(Rename_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Trip")), QStringLiteral("My Trip"),
                                           &newFile),
                     FolderNameCheck::Usable);
            // The rename's result gives the new path, where the checks continue.
            moved = Virtual_Folder_Path(newFile);
        } else {
            QVERIFY(Trash_Virtual_Folder(Virtual_Folder_File(QStringLiteral("Trip"))));
            // After a trash delete, the checks continue on the file inside Trash/files.
            moved = home.path() + QStringLiteral("/Trash/files/") + Virtual_Folder_File(QStringLiteral("Trip"));
        }
        // No journal is left at the old path or beside the moved file.
        QVERIFY(!QFileInfo::exists(journal));
        QVERIFY(!QFileInfo::exists(moved + QStringLiteral("-journal")));
        // The moved file is whole, and only the one subject made before the kill remains. This
        // shows none of the 3000 half-written rows survived.
        QCOMPARE(Integrity(moved), QStringLiteral("ok"));
        const QList<VirtualSubject> subjects = Read_Virtual_Subjects(moved);
        QCOMPARE(subjects.size(), 1);
        QCOMPARE(subjects[0].nParent, key);

        // A new folder of the old name is new and whole.
        Create_Virtual_Folder(QStringLiteral("Trip"));
        // The new "Trip" file is sound and empty, so no old journal was played into it.
        QCOMPARE(Integrity(trip), QStringLiteral("ok"));
        QVERIFY(Read_Virtual_Subjects(trip).isEmpty());
    }

    void copySubject()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        // Ten phrases are made, and the second one's empty second translation is the edge case
        // checked below.
        const QList<Phrase> sources = Make_Subject_With_Seconds(
            QStringLiteral("At_The_Airport.spa"),
            {QStringLiteral("a"), QString(), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
             QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("j")});
        Create_Virtual_Folder(QStringLiteral("Trip"));
        const QString path = Folder_Path(QStringLiteral("Trip"));

        // The result carries the new subject's nParent and the phrase rows it wrote, in source
        // order.
        const auto copied = Copy_Subject_Into(Virtual_Folder_File(QStringLiteral("Trip")), QStringLiteral("At The Airport"),
                                              QStringLiteral("At_The_Airport.spa"));
        QVERIFY(copied);
        QCOMPARE(Read_Virtual_Subjects(path).size(), 1);
        QCOMPARE(Read_Virtual_Subjects(path)[0].name, QStringLiteral("At The Airport"));
        QCOMPARE(Read_Virtual_Subjects(path)[0].nParent, copied->nParent);
        const QList<VirtualPhrase> stored = Read_Virtual_Phrases(path, copied->nParent);
        QCOMPARE(stored.size(), 10);
        QCOMPARE(copied->phrases.size(), 10);
        for (int i = 0; i < 10; ++i) {
            // The returned keys and tags match what was stored, and each copy keeps the source
            // file name, phrase number and texts.
            QCOMPARE(copied->phrases[i].key, stored[i].key);
            QCOMPARE(stored[i].fileName, QStringLiteral("At_The_Airport.spa"));
            QCOMPARE(stored[i].phraseNumber, sources[i].number);
            QCOMPARE(stored[i].phrase, sources[i].phrase);
            QCOMPARE(stored[i].translation, sources[i].translation);
            QCOMPARE(stored[i].translation2, sources[i].translation2);
            QCOMPARE(NodeTag::Phrase(copied->phrases[i], true), NodeTag::Phrase(stored[i], true));
        }
        // An empty second translation is stored empty.
        QCOMPARE(stored[1].translation2, QString());

        // The same subject twice makes two subjects of the same name.
        const auto again = Copy_Subject_Into(Virtual_Folder_File(QStringLiteral("Trip")), QStringLiteral("At The Airport"),
                                             QStringLiteral("At_The_Airport.spa"));
        // A second copy of the same subject gets a new nParent, and the folder now holds 2 × 10 =
        // 20 phrases.
        QVERIFY(again && again->nParent != copied->nParent);
        QCOMPARE(Read_All_Virtual_Phrases(path).size(), 20);
    }

    void copySubjectRefusesAndFails()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        // test::Make_Subject makes an eleven-phrase subject here, which the copy refuses.
        test::Make_Subject(QStringLiteral("Eleven.spa"), 11);
        Create_Virtual_Folder(QStringLiteral("Trip"));
        const QString file = Virtual_Folder_File(QStringLiteral("Trip"));
        // A damaged subject of eleven phrases makes no subject.
        QVERIFY(!Copy_Subject_Into(file, QStringLiteral("Eleven"), QStringLiteral("Eleven.spa")));
        // Neither does a missing source, nor a missing folder file.
        QVERIFY_THROWS_EXCEPTION(std::exception, Copy_Subject_Into(file, QStringLiteral("Gone"), QStringLiteral("Gone.spa")));
        test::Make_Subject(QStringLiteral("Two.spa"), 2);
        // A missing folder file also throws.
        QVERIFY_THROWS_EXCEPTION(std::exception, Copy_Subject_Into(Virtual_Folder_File(QStringLiteral("Nowhere")),
                                                                   QStringLiteral("Two"), QStringLiteral("Two.spa")));
        // No file is created for "Nowhere", and the real folder stays empty after all three
        // attempts.
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("Nowhere"))));
        QVERIFY(Read_Virtual_Subjects(Virtual_Folder_Path(file)).isEmpty());
        QVERIFY(Read_All_Virtual_Phrases(Virtual_Folder_Path(file)).isEmpty());
    }

    void copyPhraseUpToTen()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        const QList<Phrase> sources = test::Make_Subject(QStringLiteral("Greetings.spa"), 10);
        Create_Virtual_Folder(QStringLiteral("Trip"));
        const QString file = Virtual_Folder_File(QStringLiteral("Trip"));
        // The subject starts with the first nine of the ten source phrases, so exactly one more
        // fits.
        const qint64 subject =
            Add_Virtual_Subject_With_Phrases(Virtual_Folder_Path(file), QStringLiteral("Mine"), QStringLiteral("Greetings.spa"),
                                             sources.mid(0, 9));
        const qint64 other = Add_Virtual_Subject(Virtual_Folder_Path(file), QStringLiteral("Other"));
        // The tenth phrase's tag is built with an empty second translation.
        const NodeTag tenth = NodeTag::Phrase(QStringLiteral("Greetings.spa"), sources[9].number, sources[9].phrase,
                                              sources[9].translation, QString());

        // The tenth is accepted. Its phraseNumber is 10 because sources[9].number is 10.
        const auto copy = Copy_Phrase_Into(file, subject, tenth);
        QVERIFY(copy);
        QCOMPARE(copy->parent, subject);
        QCOMPARE(copy->phraseNumber, 10);
        QCOMPARE(copy->translation2, QString());
        const QList<VirtualPhrase> stored = Read_Virtual_Phrases(Virtual_Folder_Path(file), subject);
        QCOMPARE(stored.size(), 10);
        QCOMPARE(stored.last().key, copy->key);
        QCOMPARE(NodeTag::Phrase(stored.last(), true), NodeTag::Phrase(*copy, true));
        // Field 4 of the tag rebuilt from the copy is empty, like its second translation.
        QCOMPARE(NodeTag::Phrase(*copy, true).field(4), QString());

        // The eleventh is refused and nothing is written; another subject
        // still takes it, as often as it is given.
        QVERIFY(!Copy_Phrase_Into(file, subject, tenth));
        QCOMPARE(Read_Virtual_Phrases(Virtual_Folder_Path(file), subject).size(), 10);
        // The same tag copied twice into "Other" makes two rows, so duplicates are allowed.
        QVERIFY(Copy_Phrase_Into(file, other, tenth));
        QVERIFY(Copy_Phrase_Into(file, other, tenth));
        QCOMPARE(Read_Virtual_Phrases(Virtual_Folder_Path(file), other).size(), 2);
    }

    // A kill at any moment of a subject copy leaves a healthy file that holds
    // every copied subject whole and no part of the one being copied.
    void killDuringSubjectCopy()
    {
        // Each of the six rounds starts a fresh probe against the same folder file, so copies add
        // up across rounds.
        test::ProgramFolder folder;
        folder.setPaths();
        test::Make_Subject(QStringLiteral("At_The_Airport.spa"), 10);
        Create_Virtual_Folder(QStringLiteral("Trip"));
        const QString file = Virtual_Folder_File(QStringLiteral("Trip"));
        int killsAfterCopies = 0;
        for (int round = 0; round < 6; ++round) {
            QProcess probe;
            // The arguments follow the order the probe reads: program code, installed folder,
            // virtual folder, folder file, installed file.
            probe.start(QStringLiteral(LUMIVERA_PROBE),
                        {G().ProgramCode, G().InstalledSubjectsDir, G().VirtualSubjectsDir, file,
                         QStringLiteral("At_The_Airport.spa")});
            QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
            // Let it copy a few subjects, then kill it at a random moment.
            QVERIFY(probe.waitForReadyRead(20000));
            QTest::qWait(int(QRandomGenerator::global()->bounded(40)));
            probe.kill();
            QVERIFY(probe.waitForFinished(20000));
            // kill ends the process abruptly, which QProcess reports as CrashExit.
            QCOMPARE(probe.exitStatus(), QProcess::CrashExit);
            // The output is read from QProcess's buffer, and a round counts when "copied" is in
            // it.
            if (probe.readAllStandardOutput().contains("copied"))
                ++killsAfterCopies;

            // The folder file is opened with write access, as a reader would open it after the
            // crash.
            store::Connection db(store::Subject_Connection_String(Virtual_Folder_Path(file)));
            store::Statement check = db.prepare(QStringLiteral("PRAGMA integrity_check"));
            QVERIFY(check.next());
            QCOMPARE(check.text(0), QStringLiteral("ok"));
            // The LEFT JOIN makes a subject with no phrases report 0, so every subject must hold
            // exactly 10 phrases.
            store::Statement counts = db.prepare(QStringLiteral(
                "SELECT tblParents.nParent, count(tblPhrases.pkPhraseNo) FROM tblParents "
                "LEFT JOIN tblPhrases ON tblPhrases.fkParent = tblParents.nParent GROUP BY tblParents.nParent"));
            while (counts.next())
                QCOMPARE(counts.integer(1), 10);
            // No phrase may point at a subject that is not there.
            store::Statement strays = db.prepare(QStringLiteral(
                "SELECT count(*) FROM tblPhrases WHERE fkParent NOT IN (SELECT nParent FROM tblParents)"));
            QVERIFY(strays.next());
            QCOMPARE(strays.integer(0), 0);
        }
        // At least one round must have been killed after a copy had finished.
        QVERIFY(killsAfterCopies > 0);
        // The folder ends up holding copied subjects.
        QVERIFY(!Read_Virtual_Subjects(Virtual_Folder_Path(file)).isEmpty());
    }
};

// The main function builds only a QCoreApplication: these tests open no windows.
QTEST_GUILESS_MAIN(tst_CustomSubjects)
#include "tst_customsubjects.moc"

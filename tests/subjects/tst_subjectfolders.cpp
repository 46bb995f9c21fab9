// Where subjects are found when the program folder is read-only: the user's
// own folder, the machine's folders, the program folder, an earlier one
// hiding the same name in a later one; folders that are missing, unreadable
// or not folders at all; listings kept while a folder is unchanged; and
// "Open Subjects Folder".

#include "Captions.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "TestFolders.h"
#include "../study/StudyFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumi;
using namespace lumi::test;

namespace {

QList<Phrase> Phrases(const QString &word)
{
    Phrase phrase;
    phrase.number = 1;
    phrase.phrase = word;
    phrase.translation = word + QStringLiteral(" (en)");
    phrase.sound = Tiny_Wave(int(word.size()));
    return {phrase};
}

// The folder is made first because Write_Subject_File is given folder + name, so the folder must
// end in a slash. The code defaults to the program's own, so a subject belongs to another edition
// only when a code is passed.
void Write_Subject(const QString &folder, const QString &name, const QString &word,
                   const QString &code = G().ProgramCode)
{
    QDir().mkpath(folder);
    Write_Subject_File(folder + name, code, Phrases(word));
}

// A read-only installation: a program folder with shipped subjects, a
// machine folder (the second of two; the first is missing) and the user's
// own folder, each holding subjects of its own.
struct Installation {
    // Members are built in declaration order and destroyed in reverse, so the fake platform
    // outlives the program folder and the temporary places.
    FakePlatform fake;
    ProgramFolder program;
    // Holds the user and machine folders and is removed with all it holds when the installation
    // ends.
    QTemporaryDir places;
    QString user, machine;

    Installation()
    {
        // setPaths gives the installed-subjects folder that shipped() reads; the user and machine
        // settings are set after it.
        program.setPaths();
        // Both paths end in a slash because names are appended to them directly. Neither folder is
        // made here: a test makes one only by writing into it.
        user = places.path() + QStringLiteral("/data/Subjects/");
        machine = places.path() + QStringLiteral("/share/lumivera/kzrspa/Subjects/");
        G().UserSubjectsDir = user;
        // The first machine folder is never created, so every Installation has a missing folder
        // ahead of the real one.
        G().MachineSubjectsDirs = {places.path() + QStringLiteral("/missing/"), machine};
        // Listings are shared across tests, so any kept from an earlier test are dropped before
        // this one's folders are read.
        SubjectListings::Shared().Forget();
    }
    ~Installation()
    {
        // The settings outlive this object, so they are cleared here;
        // writableProgramFolderIsTheOnlyPlace checks that they are empty.
        G().UserSubjectsDir.clear();
        G().MachineSubjectsDirs.clear();
        SubjectListings::Shared().Forget();
    }
    QString shipped() const { return G().InstalledSubjectsDir; }
};

}  // namespace

class tst_SubjectFolders : public QObject {
    Q_OBJECT

private slots:
    // Each name is placed so that the lookup order alone decides it: Food in the user and program
    // folders, Greetings in the machine and program folders, Weather only in the machine folder,
    // Travel only in the program folder.
    void earlierPlacesHideLaterOnes()
    {
        Installation at;
        Write_Subject(at.shipped(), QStringLiteral("Food.spa"), QStringLiteral("Pan"));
        Write_Subject(at.shipped(), QStringLiteral("Greetings.spa"), QStringLiteral("Hola"));
        Write_Subject(at.shipped(), QStringLiteral("Travel.spa"), QStringLiteral("Tren"));
        Write_Subject(at.machine, QStringLiteral("Greetings.spa"), QStringLiteral("Buenos días"));
        Write_Subject(at.machine, QStringLiteral("Weather.spa"), QStringLiteral("Lluvia"));
        // The user's Food is of another edition: the check must read this one.
        Write_Subject(at.user, QStringLiteral("Food.spa"), QStringLiteral("Queso"), QStringLiteral("kzrfre"));
        // The extension is matched ignoring case, so colours.SPA is listed, and ignoring case its
        // "c" sorts it before Food.
        Write_Subject(at.user, QStringLiteral("colours.SPA"), QStringLiteral("Rojo"));
        // Neither a link, a hidden file nor another kind of file is a subject.
        QVERIFY(QFile::link(at.shipped() + QStringLiteral("Travel.spa"), at.user + QStringLiteral("Linked.spa")));
        Write_Subject(at.user, QStringLiteral(".Hidden.spa"), QStringLiteral("Oculto"));
        QVERIFY(Write_File(at.user + QStringLiteral("notes.txt"), "x"));

        // The missing machine folder keeps its place in the list: the user folder, then the
        // machine folders as configured, then the installed folder.
        QCOMPARE(Subject_Folders(), (QStringList{at.user, G().MachineSubjectsDirs[0], at.machine, at.shipped()}));
        // Each name appears once however many folders hold it; the link, the hidden file and
        // notes.txt are left out.
        QCOMPARE(Subject_Names(),
                 (QStringList{QStringLiteral("colours.SPA"), QStringLiteral("Food.spa"), QStringLiteral("Greetings.spa"),
                              QStringLiteral("Travel.spa"), QStringLiteral("Weather.spa")}));
        // The earliest folder holding a name wins: the user's Food hides the shipped one, and the
        // machine's Greetings hides the shipped one.
        QCOMPARE(Subject_Path(QStringLiteral("Food.spa")), at.user + QStringLiteral("Food.spa"));
        QCOMPARE(Subject_Path(QStringLiteral("Greetings.spa")), at.machine + QStringLiteral("Greetings.spa"));
        QCOMPARE(Subject_Path(QStringLiteral("Weather.spa")), at.machine + QStringLiteral("Weather.spa"));
        QCOMPARE(Subject_Path(QStringLiteral("Travel.spa")), at.shipped() + QStringLiteral("Travel.spa"));
        // Not found anywhere: the program folder's name, which readers find missing.
        QCOMPARE(Subject_Path(QStringLiteral("Linked.spa")), at.shipped() + QStringLiteral("Linked.spa"));
        // A name with a path part gets an empty path instead of one outside the folders.
        QCOMPARE(Subject_Path(QStringLiteral("../Food.spa")), QString());

        // Check_Subject goes through the same lookup, so it reports the edition of the user's
        // copy, not of the shipped one.
        QCOMPARE(Check_Subject(QStringLiteral("Food.spa")), QStringLiteral("WRONG_LANGUAGE*kzrfre"));
        QCOMPARE(Check_Subject(QStringLiteral("Greetings.spa")), QLatin1String(SubjectValid));
        QCOMPARE(Read_Phrases(Subject_Path(QStringLiteral("Greetings.spa"))).value(0).phrase,
                 QStringLiteral("Buenos días"));
        // Only the user folder is writable here: a subject found there changes in place, while one
        // found in the machine or program folder does not.
        QVERIFY(Subject_Changes_In_Place(QStringLiteral("Food.spa")));
        QVERIFY(!Subject_Changes_In_Place(QStringLiteral("Greetings.spa")));
        QVERIFY(!Subject_Changes_In_Place(QStringLiteral("Travel.spa")));
    }

    // Without user and machine settings the writable program folder is the only place, and a
    // subject there is written where it lies.
    void writableProgramFolderIsTheOnlyPlace()
    {
        FakePlatform fake;
        ProgramFolder program;
        program.setPaths();
        QVERIFY(G().UserSubjectsDir.isEmpty());
        QVERIFY(G().MachineSubjectsDirs.isEmpty());
        QCOMPARE(Subject_Folders(), QStringList{G().InstalledSubjectsDir});
        Write_Subject(G().InstalledSubjectsDir, QStringLiteral("Food.spa"), QStringLiteral("Pan"));
        QVERIFY(Subject_Changes_In_Place(QStringLiteral("Food.spa")));
        // This starts true, so the check below proves that Writable_Subject_Path set it to false.
        bool copied = true;
        QCOMPARE(Writable_Subject_Path(QStringLiteral("Food.spa"), &copied),
                 G().InstalledSubjectsDir + QStringLiteral("Food.spa"));
        QVERIFY(!copied);
    }

    // Each row makes the user folder unusable in one way. The other folder, elsewhere, holds
    // subjects that must never show up.
    void unusableFoldersArePassedOver_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to a folder") << "link";
        QTest::newRow("no right to read") << "unreadable";
    }
    void unusableFoldersArePassedOver()
    {
        QFETCH(QString, kind);
        Installation at;
        Write_Subject(at.shipped(), QStringLiteral("Food.spa"), QStringLiteral("Pan"));
        // Holds its own Food and an Extra; in the link and unreadable rows it becomes reachable
        // under the user folder's name.
        const QString elsewhere = at.places.path() + QStringLiteral("/elsewhere/");
        Write_Subject(elsewhere, QStringLiteral("Food.spa"), QStringLiteral("Queso"));
        Write_Subject(elsewhere, QStringLiteral("Extra.spa"), QStringLiteral("Más"));
        // cleanPath drops the trailing slash, so a file, a link or a renamed folder can be made
        // under the user folder's own name; mkpath makes only its parent.
        const QString user = QDir::cleanPath(at.user);
        QDir().mkpath(QFileInfo(user).path());
        // The missing row makes nothing. The unreadable row moves elsewhere, subjects and all,
        // into the user folder's place and takes every right away, so its entries exist but cannot
        // be listed.
        if (kind == QLatin1String("file"))
            QVERIFY(Write_File(user, "not a folder"));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(elsewhere, user));
        else if (kind == QLatin1String("unreadable"))
            QVERIFY(QDir().rename(elsewhere, user) && ::chmod(QFile::encodeName(user).constData(), 0) == 0);

        QStringList names;
        if (kind == QLatin1String("unreadable") && ::geteuid() == 0) {
            // Root reads any folder: the listing is made by a child without
            // the capabilities that pass over rights (its own folders stay
            // its owner's to read).
            int pipe[2];
            // The child sends its answer through this pipe: the names joined by '|', a newline,
            // then Food.spa's path.
            QVERIFY(::pipe(pipe) == 0);
            const pid_t child = ::fork();
            // In the child, every capability of the calling thread (pid 0 in the header) is
            // dropped, exiting with 2 if that fails, so the listing meets ordinary permission
            // checks.
            if (child == 0) {
                ::close(pipe[0]);
                __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
                __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] {};
                if (::syscall(SYS_capset, &header, none) != 0)
                    ::_exit(2);
                const QByteArray answer = (Subject_Names().join(QLatin1Char('|')) + QLatin1Char('\n')
                                           + Subject_Path(QStringLiteral("Food.spa")))
                                              .toUtf8();
                // _exit ends the child without returning into the test, so it never runs the
                // destructors that would clear the shared settings and remove the folders the
                // parent still uses. Exit code 3 marks a short write.
                const bool written = ::write(pipe[1], answer.constData(), size_t(answer.size())) == answer.size();
                ::_exit(written ? 0 : 3);
            }
            ::close(pipe[1]);
            // The parent closed its write end, so read returns 0 once the child has exited, ending
            // the loop whatever size the answer has.
            QByteArray answer;
            char buffer[4096];
            for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
                answer.append(buffer, n);
            ::close(pipe[0]);
            int status = 0;
            ::waitpid(child, &status, 0);
            // Anything but a normal exit with 0 means the child could not drop its capabilities or
            // send its answer.
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            const QStringList lines = QString::fromUtf8(answer).split(QLatin1Char('\n'));
            names = lines.value(0).split(QLatin1Char('|'));
            QCOMPARE(lines.value(1), at.shipped() + QStringLiteral("Food.spa"));
        } else {
            // Without root the ordinary checks already apply, so the listing runs in this process.
            names = Subject_Names();
            QCOMPARE(Subject_Path(QStringLiteral("Food.spa")), at.shipped() + QStringLiteral("Food.spa"));
        }
        ::chmod(QFile::encodeName(user).constData(), 0700);
        // Rights were given back first so the temporary folder can be removed. Only the shipped
        // Food is left and Extra.spa never appears, so each unusable form of the user folder was
        // passed over.
        QCOMPARE(names, QStringList{QStringLiteral("Food.spa")});
    }

    // Thousands of names are sorted through keys folded once: the order must
    // be the one QString's comparison ignoring case gives.
    void namesSortAsTheComparisonIgnoringCase_data()
    {
        // Rows mix letters whose case forms differ in length or fold onto other letters, and
        // characters beyond the basic plane, which QString holds as surrogate pairs.
        QTest::addColumn<QStringList>("names");
        QTest::newRow("letters, digits and signs")
            << QStringList{"b.spa", "A.spa", "a.spa", "_x.spa", "Z_1.spa", "z-2.spa", "10.spa", "9.spa", "B.spa", "Ab.spa"};
        QTest::newRow("accented letters")
            << QStringList{"Ésta.spa", "esta.spa", "éste.spa", "Zoo.spa", "Ñandú.spa", "nandu.spa", "ÑANDÚ.spa", "Ñ.spa"};
        QTest::newRow("letters folded to others")
            << QStringList{"ΣΟΦΙΑ.spa", "σοφιας.spa", "σοφιαΣ.spa", "ς.spa", "σ.spa", "Straße.spa", "STRASSE.spa",
                           "strasse.spa", QString(QChar(0x212A)) + "elvin.spa", "kelvin.spa", "İ.spa", "ı.spa",
                           "i.spa", "I.spa", "ǅ.spa", "ǆ.spa", "Ǆ.spa"};
        QTest::newRow("beyond the basic plane")
            << QStringList{"𐐀.spa", "𐐨.spa", "a𐐀.spa", "A𐐨.spa", "😀.spa", "a😀.spa", "A😁.spa",
                           QString(QChar(0xFB01)) + ".spa", QString(QChar(0xFF21)) + ".spa",
                           QString(QChar(0xFF41)) + ".spa", "z.spa"};
    }
    void namesSortAsTheComparisonIgnoringCase()
    {
        QFETCH(QStringList, names);
        QStringList expected = names;
        // Ties ignoring case are broken by the plain code-unit comparison, which makes the order
        // total: "A.spa" and "a.spa" are equal ignoring case, and 'A' sorts before 'a'.
        std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            const int byName = a.compare(b, Qt::CaseInsensitive);
            return byName != 0 ? byName < 0 : a < b;
        });
        QCOMPARE(Sorted_Ignoring_Case(names), expected);
        // The reversed input must give the same list, so the result cannot depend on the order in
        // which names arrive.
        std::reverse(names.begin(), names.end());
        QCOMPARE(Sorted_Ignoring_Case(names), expected);
    }

    // A listing kept for a settled folder gives way to any change of its
    // entries.
    void listingsFollowTheFolder()
    {
        Installation at;
        Write_Subject(at.user, QStringLiteral("Food.spa"), QStringLiteral("Pan"));
        // Age_File must succeed on the user folder before the first listing, so the listings below
        // are taken of a folder this test counts as settled.
        QVERIFY(Age_File(at.user));
        QCOMPARE(Subject_Names(), QStringList{QStringLiteral("Food.spa")});
        // A file added after the listing was kept must appear at the next call.
        Write_Subject(at.user, QStringLiteral("Games.spa"), QStringLiteral("Juego"));
        QCOMPARE(Subject_Names(), (QStringList{QStringLiteral("Food.spa"), QStringLiteral("Games.spa")}));
        // A removal must drop the name at the next call as well.
        QVERIFY(QFile::remove(at.user + QStringLiteral("Food.spa")));
        QCOMPARE(Subject_Names(), QStringList{QStringLiteral("Games.spa")});
    }

    // Each kind of program folder is tried with the fake file manager able and unable to open the
    // folder.
    void openSubjectsFolder_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("opens");
        QTest::newRow("writable program folder") << false << true;
        QTest::newRow("read-only program folder") << true << true;
        QTest::newRow("read-only, no file manager") << true << false;
        QTest::newRow("writable, no file manager") << false << false;
    }
    void openSubjectsFolder()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, opens);
        Installation at;
        // Clearing the user setting makes this installation writable, so the installed folder
        // becomes the folder to open.
        if (!readOnly)
            G().UserSubjectsDir.clear();
        const QString expected = readOnly ? at.user : G().InstalledSubjectsDir;
        at.fake.foldersOpen = opens;
        Open_Subjects_Folder();

        QCOMPARE(at.fake.openedFolders, QStringList{expected});
        // The folder exists afterwards; in the read-only rows nothing had made it before
        // Open_Subjects_Folder.
        QVERIFY(QFileInfo(expected).isDir());
        if (readOnly) {
            // Made for its owner alone.
            QCOMPARE(QFileInfo(expected).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
                     QFileDevice::Permissions());
        }
        // A writable folder that opened needs no message box.
        if (opens && !readOnly) {
            QVERIFY(at.fake.boxes.isEmpty());
            return;
        }
        // Every other row shows exactly one box naming the folder with native separators. Caption
        // 374 appears only when the folder did not open, and caption 450 only for a read-only
        // installation.
        QCOMPARE(at.fake.boxes.size(), 1);
        const QString text = at.fake.boxes[0].text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(expected)), qPrintable(text));
        QCOMPARE(text.contains(Caption(374)), !opens);
        QCOMPARE(text.contains(Caption(450)), readOnly);
    }
};

// A main with a QCoreApplication, so no window system is needed; boxes go to the fake platform.
QTEST_GUILESS_MAIN(tst_SubjectFolders)
#include "tst_subjectfolders.moc"

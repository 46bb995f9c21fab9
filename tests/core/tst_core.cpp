// Edition table, settings, captions and the error box.

#include "Captions.h"
#include "Connections.h"
#include "Edition.h"
#include "FakePlatform.h"
#include "FramePacer.h"
#include "Folders.h"
#include "Globals.h"
#include "Platform.h"
#include "Settings.h"
#include "TestFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumi;

class tst_Core : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Clears the two settings groups these tests write. Values left by an earlier run, such as
        // a changed MainPassword, would otherwise spoil the default and password checks.
        for (const char *code : {"kzrtst", "kzrpwd"})
            QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumivera"), QLatin1String(code)).clear();
    }

    void editions_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("native");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("languageCode");
        QTest::addColumn<int>("logo");
        QTest::addColumn<QString>("imageColumn");
        QTest::addColumn<QString>("courseName");
        // Logo numbers run 1 to 8 in table order. The first four editions have English as the
        // native language and use the bEnglish image column; the last four have Spanish with
        // bSpanish.
        QTest::newRow("kzrspa") << "kzrspa" << "Lumivera Spanish" << "English" << "Spanish" << "spa" << 1 << "bEnglish" << "Spanish";
        QTest::newRow("kzrfre") << "kzrfre" << "Lumivera French" << "English" << "French" << "fre" << 2 << "bEnglish" << "French";
        QTest::newRow("kzrger") << "kzrger" << "Lumivera German" << "English" << "German" << "ger" << 3 << "bEnglish" << "German";
        QTest::newRow("kzrita") << "kzrita" << "Lumivera Italian" << "English" << "Italian" << "ita" << 4 << "bEnglish" << "Italian";
        QTest::newRow("kzreng") << "kzreng" << QStringLiteral("Lumivera Inglés") << "Spanish" << "English" << "eng" << 5 << "bSpanish" << QStringLiteral("Inglés");
        QTest::newRow("kzrfra") << "kzrfra" << QStringLiteral("Lumivera Francés") << "Spanish" << "French" << "fra" << 6 << "bSpanish" << QStringLiteral("Francés");
        QTest::newRow("kzrale") << "kzrale" << QStringLiteral("Lumivera Alemán") << "Spanish" << "German" << "ale" << 7 << "bSpanish" << QStringLiteral("Alemán");
        QTest::newRow("kzrito") << "kzrito" << "Lumivera Italiano" << "Spanish" << "Italian" << "ito" << 8 << "bSpanish" << "Italiano";
    }
    void editions()
    {
        QFETCH(QString, code);
        QVERIFY(Select_Edition(code));
        const Globals &g = G();
        QTEST(g.ProductTitle, "title");
        QTEST(g.NativeLanguage, "native");
        QTEST(g.TargetLanguage, "target");
        QTEST(g.LanguageCode, "languageCode");
        QTEST(g.LogoPicture, "logo");
        QTEST(Activity_Image_Column(code), "imageColumn");
        // The course name begins at the tenth character of every title.
        QTEST(g.ProductTitle.mid(9), "courseName");
    }

    void unknownEditionsAreRefused()
    {
        QVERIFY(!Find_Edition(QStringLiteral("KZRSPA")));  // exact and case-sensitive
        QVERIFY(!Find_Edition(QStringLiteral("kzrxxx")));
        QVERIFY(!Find_Edition(QString()));
        // The code this binary was built with must itself be in the table, or the program could
        // not select its own edition.
        QVERIFY(Find_Edition(Built_Program_Code()));
    }

    void settingsDefaultsAndRoundTrip()
    {
        // The key is a backslash path. The round trip below expects it to reach the same store
        // that QSettings opens directly as organization Lumivera, application kzrtst.
        const QString key = Settings_Key(QStringLiteral("kzrtst"));
        QCOMPARE(key, QStringLiteral("Software\\Lumivera\\kzrtst"));
        QCOMPARE(Registry_Get_String(key, QStringLiteral("Missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        // A key that was never written gives back the default, even when the default is an empty
        // string.
        QCOMPARE(Registry_Get_String(QStringLiteral("Software\\Lumivera\\nokey"), QStringLiteral("X"), QString()), QString());

        // The path holds a space and a non-ASCII letter and ends in a separator; all of these must
        // come back unchanged.
        const QString path = QStringLiteral("/home/ana/Cursos ñ/Lumivera/");
        Registry_Save_String(key, QStringLiteral("ProgramDir"), path);
        QCOMPARE(Registry_Get_String(key, QStringLiteral("ProgramDir"), QString()), path);

        // Values written by another tool: a terminating zero is cut, a
        // number is not a text and reads as the default.
        {
            QSettings other(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumivera"), QStringLiteral("kzrtst"));
            other.setValue(QStringLiteral("Zero"), QString(QStringLiteral("abc") + QChar(0) + QStringLiteral("junk")));
            other.setValue(QStringLiteral("Number"), 42);
            other.setValue(QStringLiteral("List"), QStringList{"a", "b"});
        }
        QCOMPARE(Registry_Get_String(key, QStringLiteral("Zero"), QStringLiteral("d")), QStringLiteral("abc"));
        // A string list is not a single text, so it reads as the default.
        QCOMPARE(Registry_Get_String(key, QStringLiteral("List"), QStringLiteral("d")), QStringLiteral("d"));
        const QString number = Registry_Get_String(key, QStringLiteral("Number"), QStringLiteral("d"));
        QVERIFY(number == QStringLiteral("d") || number == QStringLiteral("42"));  // INI keeps no types
    }

    void storePasswordsComeFromSettings()
    {
        Load_Store_Passwords(QStringLiteral("kzrpwd"));
        // kzrpwd was cleared in initTestCase, so this first load sees nothing stored and gives the
        // values compared here. Writing MainPassword then changes what the next load returns.
        QCOMPARE(store::Main_Password(), QStringLiteral("tmr6041"));
        QCOMPARE(store::Subject_Password(), QStringLiteral("marlinqo8264"));
        Registry_Save_String(Settings_Key(QStringLiteral("kzrpwd")), QStringLiteral("MainPassword"), QStringLiteral("other"));
        Load_Store_Passwords(QStringLiteral("kzrpwd"));
        QCOMPARE(store::Main_Password(), QStringLiteral("other"));
        // Reloads for the built program's code, so later tests do not keep the kzrpwd passwords.
        Load_Store_Passwords(Built_Program_Code());
    }

    void captionTable()
    {
        test::ProgramFolder folder;
        const QStringList &captions = G().Captions;
        // Caption 149 is needed by the error box, and the + 2 counts the empty entries at both
        // ends, which are checked next.
        QVERIFY(captions.size() >= 149 + 2);
        QCOMPARE(captions.first(), QString());
        QCOMPARE(captions.last(), QString());
        // trimmed() makes a text of spaces count as missing, so every used number must give
        // visible text.
        for (int n : Used_Caption_Numbers())
            QVERIFY2(!Caption(n).trimmed().isEmpty(), qPrintable(QStringLiteral("caption %1").arg(n)));
        QVERIFY(Caption(8) != Caption(44));
        // An unused row reads as an empty text, not as an error.
        QCOMPARE(Caption(3), QString());
        // A number far past the table also reads as empty text rather than failing.
        QCOMPARE(Caption(10000), QString());
        // Folder names are legal file names everywhere.
        for (int n : {10, 11, 123}) {
            for (QChar c : QStringLiteral("/\\:*?\"<>|"))
                QVERIFY2(!Caption(n).contains(c), qPrintable(Caption(n)));
        }
    }

    void captionsFollowTheUsersLanguage()
    {
        // kzrspa has English as its native language and kzreng has Spanish. Once the second folder
        // is made, caption 14 must come from the other language column and so differ.
        test::ProgramFolder english(QStringLiteral("kzrspa"));
        const QString englishText = Caption(14);
        test::ProgramFolder spanish(QStringLiteral("kzreng"));
        QVERIFY(!Caption(14).isEmpty());
        QVERIFY(Caption(14) != englishText);
    }

    void errorBox()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        // fake.boxes records each box asked for. The text must be caption 149, a blank line, then
        // "where: message", with title ERROR, a critical icon and only an OK button.
        Show_Error_Box(QStringLiteral("Get_Tips"), QStringLiteral("no such column: kzrxxx"));
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Caption(149) + QStringLiteral("\n\nGet_Tips: no such column: kzrxxx"));
        QCOMPARE(fake.boxes[0].title, QStringLiteral("ERROR"));
        QCOMPARE(fake.boxes[0].icon, Icon::Critical);
        QCOMPARE(fake.boxes[0].buttons, Buttons::Ok);
    }

    void unusableTemplateEndsWithPlainMessage_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << QByteArray() << false;
        // 'garbage' repeated 500 times gives 3500 bytes that are not a store, placed where the
        // template belongs.
        QTest::newRow("not a store") << QByteArray("garbage").repeated(500) << true;
    }
    void unusableTemplateEndsWithPlainMessage()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, present);
        test::ProgramFolder folder;
        QFile::remove(folder.file(QStringLiteral("Lumivera.tpl")));
        if (present)
            QVERIFY(test::Write_File(folder.file(QStringLiteral("Lumivera.tpl")), contents));
        test::FakePlatform fake;
        // Load_Captions_Or_End must throw ProgramEnded instead of returning. Before that it must
        // record exit code 1 and one critical box naming the template's path. The last check
        // proves that no template was created when none was there.
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, Load_Captions_Or_End());
        QCOMPARE(fake.endedWith, QList<int>{1});
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes[0].text.contains(folder.file(QStringLiteral("Lumivera.tpl"))));
        QCOMPARE(fake.boxes[0].icon, Icon::Critical);
        QCOMPARE(QFile::exists(folder.file(QStringLiteral("Lumivera.tpl"))), present);  // nothing created
    }

    void tempFolderIsPrivate()
    {
        // The trailing separator lets names be appended directly, and while the folder exists
        // every call returns the same path.
        const QString temp = Temp_Folder();
        QVERIFY(temp.endsWith(QDir::separator()));
        QCOMPARE(Temp_Folder(), temp);
        // Made by this run inside the system's folder, with a name nobody
        // could guess, owner-only and ours.
        QCOMPARE(QFileInfo(temp + QLatin1Char('.')).canonicalFilePath(),
                 QDir(QDir::tempPath()).canonicalPath() + QLatin1Char('/') + QDir(temp).dirName());
        QVERIFY(QDir(temp).dirName().startsWith(QStringLiteral("lumivera-")));
        struct stat info {};
        // lstat does not follow a link, so a link at the name would fail S_ISDIR. The folder must
        // belong to the effective user with mode 0700.
        QCOMPARE(::lstat(QFile::encodeName(temp).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 0777, mode_t(0700));

        // Taken away under the program (a cleaner of old files): a new one is
        // made, never the shared folder itself.
        QVERIFY(QDir(temp).removeRecursively());
        // Once the folder is gone, a new one with a new name must be made, and neither the removed
        // path nor the system temp folder itself is returned.
        const QString again = Temp_Folder();
        QVERIFY(!again.isEmpty());
        QVERIFY(again != temp);
        QVERIFY(QDir(again).exists());
        QVERIFY(QDir(again).canonicalPath() != QDir(QDir::tempPath()).canonicalPath());
    }

    void newFilesNeverGoThroughWhatIsThere_data()
    {
        QTest::addColumn<QString>("planted");  // what is at the name before
        QTest::newRow("nothing") << "";
        QTest::newRow("a file") << "file";
        QTest::newRow("a link to a file") << "link";
        QTest::newRow("a dangling link") << "dangling";
    }
    void newFilesNeverGoThroughWhatIsThere()
    {
        QFETCH(QString, planted);
        test::ProgramFolder folder;
        // victim lies outside the temp folder and is what a planted link points to. It must still
        // read "keep me" in every case.
        const QString victim = folder.file(QStringLiteral("victim.txt"));
        QVERIFY(test::Write_File(victim, "keep me"));
        const QString temp = Temp_Folder();
        const QString name = QStringLiteral("~kzr1.txt");
        const QString path = temp + name;
        QFile::remove(path);
        if (planted == QLatin1String("file"))
            QVERIFY(test::Write_File(path, "was here"));
        else if (planted == QLatin1String("link"))
            QVERIFY(QFile::link(victim, path));
        else if (planted == QLatin1String("dangling"))
            QVERIFY(QFile::link(folder.file(QStringLiteral("to-be-made.txt")), path));

        QString error;
        // The write must succeed only when nothing is at the name. A plain file, a link or even a
        // dangling link makes it fail without writing through. The dangling link targets
        // to-be-made.txt, which must still not exist afterwards.
        const bool written = Write_Temp_File(temp, name, "new text", &error);
        QCOMPARE(written, planted.isEmpty());
        QCOMPARE(test::Read_File(victim), QByteArray("keep me"));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("to-be-made.txt"))));
        if (written) {
            QCOMPARE(test::Read_File(path), QByteArray("new text"));
            QCOMPARE(Read_Temp_File(temp, name, 100), std::optional<QByteArray>("new text"));
            struct stat info {};
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
            // A newly made file is readable and writable by its owner alone, mode 0600.
            QCOMPARE(info.st_mode & 0777, mode_t(0600));
        } else {
            // The error text begins with caption 283 and names the full path. A planted link stays
            // in place as a link.
            QVERIFY(error.startsWith(Caption(283)));
            QVERIFY(error.contains(path));
            QCOMPARE(QFileInfo(path).isSymLink(), planted != QLatin1String("file"));
            // Read through a link neither.
            if (planted != QLatin1String("file"))
                QCOMPARE(Read_Temp_File(temp, name, 100), std::nullopt);
        }
        // Names that lead out of the folder are no names of it.
        QVERIFY(!Write_Temp_File(temp, QStringLiteral("../x.txt"), "out"));
        // A folder beneath the temp folder is not the temp folder, so writing into it is refused
        // as well.
        QVERIFY(!Write_Temp_File(temp + QStringLiteral("elsewhere/"), QStringLiteral("x.txt"), "out"));
        QFile::remove(path);
    }

    // The folder renamed and a link to the student's folder put at its
    // name between the clean-up's look and its removal: the clean-up goes
    // through the folder it holds, never through the name.
    void aSwappedTempFolderLeadsTheCleanUpNowhere()
    {
        test::ProgramFolder folder;
        const QString home = folder.file(QStringLiteral("home"));
        const QString shared = folder.file(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(home) && QDir().mkpath(shared));
        ::chmod(QFile::encodeName(shared).constData(), 01777);
        const QByteArray tmpdir = qgetenv("TMPDIR");
        // The guard runs on every exit, a failed QVERIFY included. It clears the hook, removes the
        // run's folder and restores TMPDIR, so later tests use the real temp folder.
        const auto restore = qScopeGuard([&tmpdir] {
            Set_Temp_Folder_Step({});
            Remove_Temp_Folder();
            qputenv("TMPDIR", tmpdir);
        });
        qputenv("TMPDIR", QFile::encodeName(shared));
        // Drops any folder made under the old TMPDIR, so the next Temp_Folder call makes one
        // inside shared.
        Remove_Temp_Folder();
        const QString temp = Temp_Folder();
        QVERIFY(temp.startsWith(shared + QLatin1Char('/')));
        // The same names go into the run's folder and into home. A clean-up that followed the link
        // would therefore delete the home copies.
        const QStringList names{QStringLiteral("~kzr1.txt"), QStringLiteral("~kzr11.wav"),
                                QStringLiteral("~selectedphrase.wav")};
        for (const QString &name : names) {
            QVERIFY(Write_Temp_File(temp, name, "study file"));
            QVERIFY(test::Write_File(home + QLatin1Char('/') + name, "the student's"));
        }
        const QString moved = shared + QStringLiteral("/moved");
        // The hook renames the run's folder to moved and puts a link to home at the old name.
        // cleanPath drops the trailing separator so that rename and link act on the folder name
        // itself.
        Set_Temp_Folder_Step([&] {
            QVERIFY(QDir().rename(QDir::cleanPath(temp), moved));
            QVERIFY(QFile::link(home, QDir::cleanPath(temp)));
        });
        Remove_Temp_Folder();
        for (const QString &name : names)
            QCOMPARE(test::Read_File(home + QLatin1Char('/') + name), QByteArray("the student's"));
        // The run's own files went; the link stays where it was put.
        QCOMPARE(QDir(moved).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(QFileInfo(QDir::cleanPath(temp)).isSymLink());
    }

    // A temporary folder in which other users may rename what is not theirs
    // holds no private folder.
    void aTempFolderOpenToOthersIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("usable");
        QTest::newRow("anyone writes, sticky") << 01777 << true;
        QTest::newRow("anyone writes, not sticky") << 0777 << false;
        QTest::newRow("the group writes, not sticky") << 0770 << false;
        QTest::newRow("the owner alone") << 0700 << true;
    }
    void aTempFolderOpenToOthersIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, usable);
        test::ProgramFolder folder;
        const QString shared = folder.file(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(shared));
        // TMPDIR points at this folder, so its mode is what Temp_Folder judges. Write access for
        // others without the sticky bit must give an empty result and create nothing. With 01777
        // or 0700, exactly one entry is made.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), mode_t(mode)), 0);
        const QByteArray tmpdir = qgetenv("TMPDIR");
        const auto restore = qScopeGuard([&tmpdir] {
            Remove_Temp_Folder();
            qputenv("TMPDIR", tmpdir);
        });
        qputenv("TMPDIR", QFile::encodeName(shared));
        Remove_Temp_Folder();
        QCOMPARE(!Temp_Folder().isEmpty(), usable);
        QCOMPARE(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), usable ? 1 : 0);
    }

    // The real clock's wait: at least the time asked, and events keep being
    // handled meanwhile (a timer fires, posted work runs).
    // Progress of a long loop: at most once a frame however quick the items,
    // soon again after a pause, and at every slow item.
    void progressShowsAtMostOnceAFrame()
    {
        FramePacer pacer;
        // A fresh pacer is due at once.
        QVERIFY(pacer.Due());
        QElapsedTimer clock;
        clock.start();
        int shown = 0;
        for (int i = 0; i < 200000; ++i)
            shown += pacer.Due() ? 1 : 0;
        // The count may not exceed the frames elapsed plus the first call. For example, if FrameMs
        // were 10 and 35 ms passed, at most 4 calls may be due.
        QVERIFY2(shown <= clock.elapsed() / FramePacer::FrameMs + 1, qPrintable(QString::number(shown)));
        // After a pause longer than a frame, Due must turn true within 64 calls. Then each of
        // three frame-long sleeps, like a slow item, must make it due at once.
        QTest::qSleep(FramePacer::FrameMs + 4);
        int quick = 0;
        while (!pacer.Due())
            QVERIFY(++quick < 64);
        for (int i = 0; i < 3; ++i) {
            QTest::qSleep(FramePacer::FrameMs + 2);
            QVERIFY(pacer.Due());
        }
    }

    void waitSecondsKeepsHandlingEvents()
    {
        const Platform saved = platform();
        // The headless platform's Wait_Seconds uses the real clock. The saved platform is put back
        // before the checks, so a failing check does not leave it swapped.
        platform() = Headless_Platform();
        bool fired = false;
        bool posted = false;
        // The 200 ms timer and the queued call can only run if events are processed during the
        // one-second wait.
        QTimer::singleShot(200, [&] { fired = true; });
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);
        QElapsedTimer waited;
        waited.start();
        Wait_Seconds(1);
        const qint64 elapsed = waited.elapsed();
        platform() = saved;
        QVERIFY2(elapsed >= 1000, qPrintable(QString::number(elapsed)));
        QVERIFY(fired);
        QVERIFY(posted);
    }

    // The real program start: the arguments arrive as given (no shell in
    // between), TMPDIR names the given folder, and a program that cannot be
    // started says why.
    void programStartPassesArgumentsAndTemporaryFolder()
    {
        const Platform headless = Headless_Platform();
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        const QString argument = QStringLiteral("two words, \"quoted\" $HOME");
        QString error;
        // sh gets $0 "sh", $1 the argument with spaces, quotes and $HOME, and $2 the output path.
        // The script writes TMPDIR|argument to a .part file, then renames it, so the wait below
        // never reads a half-written file. The expected text shows TMPDIR equals the given working
        // folder and that $HOME stayed literal.
        QVERIFY(headless.process->Start_Program(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("printf '%s|%s' \"$TMPDIR\" \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\""),
             QStringLiteral("sh"), argument, out},
            dir.path(), &error));
        QTRY_VERIFY(QFile::exists(out));
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), dir.path() + QLatin1Char('|') + argument);

        // A program that does not exist must make Start_Program return false with a non-empty
        // error.
        QVERIFY(!headless.process->Start_Program(dir.filePath(QStringLiteral("missing")), {}, dir.path(), &error));
        QVERIFY(!error.isEmpty());
    }

    void fileExists()
    {
        test::ProgramFolder folder;
        QVERIFY(File_Exists(folder.file(QStringLiteral("Lumivera.tpl"))));
        QVERIFY(!File_Exists(folder.file(QStringLiteral("nothing.spa"))));
        QVERIFY(!File_Exists(folder.path()));  // a folder is not a file
        // A file whose name begins with a dot is written and must still report as absent.
        QVERIFY(test::Write_File(folder.file(QStringLiteral(".hidden")), "x"));
        QVERIFY(!File_Exists(folder.file(QStringLiteral(".hidden"))));
        QVERIFY(!File_Exists(QString()));
    }

    void publishFoldersWritesOnlyDifferences()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        const QString key = Settings_Key();
        // The stored ProgramDir differs only in letter case, so Publish_Folders must keep it.
        // VirtualSubjectsDir differs, so it must be replaced by the global value.
        // InstalledSubjectsDir must match its global value afterwards.
        Registry_Save_String(key, QStringLiteral("ProgramDir"), Program_Folder().toLower());
        Registry_Save_String(key, QStringLiteral("VirtualSubjectsDir"), QStringLiteral("/elsewhere/"));
        Publish_Folders();
        // Letter case alone is no difference.
        QCOMPARE(Registry_Get_String(key, QStringLiteral("ProgramDir"), QString()), Program_Folder().toLower());
        QCOMPARE(Registry_Get_String(key, QStringLiteral("InstalledSubjectsDir"), QString()), G().InstalledSubjectsDir);
        QCOMPARE(Registry_Get_String(key, QStringLiteral("VirtualSubjectsDir"), QString()), G().VirtualSubjectsDir);
    }
};

// QTEST_GUILESS_MAIN runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_Core)
#include "tst_core.moc"

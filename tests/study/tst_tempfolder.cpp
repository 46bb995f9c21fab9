// The temporary folder of study runs and heard phrases against another user
// of the same machine. The probe runs a study and a heard phrase as one user
// (uid 65534) after another user (uid 65533) has planted links and taken the
// names an older centre used in the shared temporary folder; this needs root
// to play both users. Without a usable temporary folder both are refused.

#include "Captions.h"
#include "Globals.h"
#include "StudyFixtures.h"
#include "StudyRun.h"
#include "TestFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumi;

namespace {

constexpr uid_t Student = 65534;
constexpr uid_t Other = 65533;

QByteArray Path_Bytes(const QString &path)
{
    return QFile::encodeName(path);
}

// A scratch tree in /tmp that both users can reach.
class Scratch {
public:
    Scratch()
    {
        char pattern[] = "/tmp/lumivera-tempfolder-XXXXXX";
        path = QString::fromLocal8Bit(::mkdtemp(pattern));
        ::chmod(pattern, 0755);
    }
    ~Scratch() { QDir(path).removeRecursively(); }
    QString make(const QString &name, mode_t mode, uid_t owner = ::getuid())
    {
        const QString folder = path + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        (void)::chown(Path_Bytes(folder).constData(), owner, owner);
        ::chmod(Path_Bytes(folder).constData(), mode);
        return folder;
    }
    QString path;
};

// Runs a command as uid (directly when uid is the caller's).
int Run_As(uid_t uid, const QString &program, const QStringList &arguments)
{
    QProcess process;
    if (uid != ::getuid())
        process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=%1").arg(uid),
                                                            QStringLiteral("--regid=%1").arg(uid),
                                                            QStringLiteral("--clear-groups"), program}
                                                     + arguments);
    else
        process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every entry below folder with where a link leads, so that a change shows.
QStringList Listing(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries << QDir(folder).relativeFilePath(info.filePath()) + QStringLiteral(" -> ") + info.symLinkTarget();
    }
    entries.sort();
    return entries;
}

class Probe {
public:
    Probe(uid_t uid, const QString &tmpdir, const QString &home, const QString &program, const QString &subjects)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tmpdir);
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        m_process.setProcessEnvironment(env);
        const QStringList arguments{program, subjects};
        if (uid != ::getuid())
            m_process.start(QStringLiteral("setpriv"),
                            QStringList{QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(uid),
                                        QStringLiteral("--clear-groups"), QStringLiteral(LUMIVERA_PROBE)}
                                + arguments);
        else
            m_process.start(QStringLiteral(LUMIVERA_PROBE), arguments);
        while (m_process.waitForReadyRead(60000) || m_process.canReadLine()) {
            bool ready = false;
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).chopped(1);
                output += line + QLatin1Char('\n');
                ready = ready || line == QLatin1String("ready");
                const qsizetype eq = line.indexOf(QLatin1Char('='));
                if (eq > 0)
                    values.insert(line.left(eq), line.mid(eq + 1));
            }
            if (ready)
                return;
        }
    }
    // Lets the probe end; its exit code.
    int finish()
    {
        m_process.write("\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished(60000);
        output += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QMultiMap<QString, QString> values;
    QString output;

private:
    QProcess m_process;
};

}  // namespace

class tst_TempFolder : public QObject {
    Q_OBJECT

private:
    // A program folder with the template store and a subject of three
    // phrases, readable by every user.
    static void makeProgram(const QString &program, const QString &subjects)
    {
        QVERIFY(QFile::copy(test::Stage_Folder() + QStringLiteral("Lumivera.tpl"),
                            program + QStringLiteral("/Lumivera.tpl")));
        G().InstalledSubjectsDir = subjects + QLatin1Char('/');
        test::Make_Subject(QStringLiteral("Three.spa"), 3);
        QCOMPARE(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rX"), program}), 0);
    }

private slots:
    void otherUsersLinksAndNamesChangeNothing()
    {
        if (::getuid() != 0)
            QSKIP("Playing two users needs root.");
        test::ProgramFolder reference;  // edition and captions for the fixtures
        Scratch scratch;
        const QString shared = scratch.make(QStringLiteral("tmp"), 01777);
        const QString home = scratch.make(QStringLiteral("home"), 0700, Student);
        const QString notes = home + QStringLiteral("/notes.txt");
        QVERIFY(test::Write_File(notes, "the student's own notes"));
        (void)::chown(Path_Bytes(notes).constData(), Student, Student);
        const QString program = scratch.make(QStringLiteral("program"), 0755);
        const QString subjects = scratch.make(QStringLiteral("program/Subjects"), 0755);
        makeProgram(program, subjects);

        // The other user takes the names an older centre made for the
        // student and plants links to the student's file and folder.
        const QString planted = QStringLiteral(
            "mkdir -m 777 lumivera-%1 && ln -s %2 lumivera-%1/~selectedphrase.wav && "
            "ln -s %3 lumivera-%1-1 && ln -s %2 ~selectedphrase.wav && ln -s %2 ~kzr1.txt && "
            "ln -s %2 ~kzr11.wav && mkdir -m 777 lumivera-%1-2")
                                    .arg(Student)
                                    .arg(notes, home);
        QCOMPARE(Run_As(Other, QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cd %1 && %2").arg(shared, planted)}),
                 0);
        const QStringList before = Listing(shared);

        Probe probe(Student, shared, home, program, subjects);
        const QString temp = probe.values.value(QStringLiteral("temp"));
        QVERIFY2(!temp.isEmpty(), qPrintable(probe.output));
        QCOMPARE(probe.values.value(QStringLiteral("outcome")), QString::number(int(StudyOutcome::Started)));
        QCOMPARE(probe.values.value(QStringLiteral("started")), QStringLiteral("1"));
        QVERIFY2(!probe.values.contains(QStringLiteral("box")), qPrintable(probe.output));

        // A folder of its own, made new beside the taken names: the
        // student's, owner-only, and everything of the run is inside it.
        QCOMPARE(QFileInfo(QDir::cleanPath(temp)).dir().path(), shared);
        QVERIFY(!before.join(QLatin1Char('\n')).contains(QDir(temp).dirName()));
        struct stat info {};
        QCOMPARE(::lstat(Path_Bytes(temp).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, Student);
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QStringList written = probe.values.values(QStringLiteral("handoff")) + probe.values.values(QStringLiteral("sound"));
        // The heard phrase is played through the folder the centre holds open.
        for (const QString &played : probe.values.values(QStringLiteral("played"))) {
            QVERIFY2(played.startsWith(QStringLiteral("/proc/self/fd/")), qPrintable(played));
            written.append(temp + QFileInfo(played).fileName());
        }
        QCOMPARE(written.size(), 5);  // hand-off, three sounds, the heard phrase
        for (const QString &file : written) {
            QVERIFY2(file.startsWith(temp), qPrintable(file));
            QCOMPARE(::lstat(Path_Bytes(file).constData(), &info), 0);
            QVERIFY(S_ISREG(info.st_mode));
            QCOMPARE(info.st_uid, Student);
        }

        // The other user can neither read, list nor plant anything there.
        const QString handOff = probe.values.value(QStringLiteral("handoff"));
        QVERIFY(Run_As(Other, QStringLiteral("cat"), {handOff}) != 0);
        QVERIFY(Run_As(Other, QStringLiteral("ls"), {temp}) != 0);
        QVERIFY(Run_As(Other, QStringLiteral("ln"), {QStringLiteral("-s"), notes, temp + QStringLiteral("x")}) != 0);

        QCOMPARE(probe.finish(), 0);
        // The student's file is untouched, every planted name is as it was,
        // and the run's folder went with the program.
        QCOMPARE(test::Read_File(notes), QByteArray("the student's own notes"));
        QCOMPARE(Listing(shared), before);
        QVERIFY(!QFileInfo::exists(temp));
    }

    void noPrivateFolderRefusesStudyAndListening_data()
    {
        QTest::addColumn<QString>("tmpdir");
        QTest::newRow("no such folder") << "none";
        QTest::newRow("a file, not a folder") << "file";
        QTest::newRow("a folder anyone may change, without the sticky bit") << "open";
    }
    void noPrivateFolderRefusesStudyAndListening()
    {
        QFETCH(QString, tmpdir);
        test::ProgramFolder reference;
        Scratch scratch;
        const QString home = scratch.make(QStringLiteral("home"), 0700);
        const QString program = scratch.make(QStringLiteral("program"), 0755);
        const QString subjects = scratch.make(QStringLiteral("program/Subjects"), 0755);
        makeProgram(program, subjects);
        const QString shared = scratch.path + QLatin1Char('/') + tmpdir;
        if (tmpdir == QLatin1String("file"))
            QVERIFY(test::Write_File(shared, "not a folder"));
        else if (tmpdir == QLatin1String("open"))
            scratch.make(tmpdir, 0777);
        const QStringList before = Listing(scratch.path);

        Probe probe(::getuid(), shared, home, program, subjects);
        QVERIFY2(probe.output.contains(QStringLiteral("ready")), qPrintable(probe.output));
        QCOMPARE(probe.values.value(QStringLiteral("temp")), QString());
        QCOMPARE(probe.values.value(QStringLiteral("outcome")), QString::number(int(StudyOutcome::NoTempFolder)));
        QCOMPARE(probe.values.value(QStringLiteral("started")), QStringLiteral("0"));
        QVERIFY(!probe.values.contains(QStringLiteral("played")));
        // Both refused with a message naming the folder; nothing written.
        QStringList boxes = probe.values.values(QStringLiteral("box"));
        std::reverse(boxes.begin(), boxes.end());  // in the order shown
        QCOMPARE(boxes, QStringList({Caption(282).arg(shared), Caption(285).arg(shared)}));
        // Clearing the study files left the working folder's files alone.
        QCOMPARE(probe.values.value(QStringLiteral("kept")), QStringLiteral("2"));
        QCOMPARE(probe.finish(), 0);
        QCOMPARE(Listing(scratch.path), before);
    }
};

QTEST_GUILESS_MAIN(tst_TempFolder)
#include "tst_tempfolder.moc"

// The data folder decision for writable and read-only program folders. The
// decision runs in a probe process under an unprivileged user when the tests
// run as root, since root can write into read-only folders.

#include "Globals.h"
#include "TestFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The probe user's uid and gid. The same 65534 is written out in the setpriv arguments and in the
// recursive chown, so all three must stay equal for the probe to own what is made for it.
constexpr uid_t Nobody = 65534;

// What one probe run leaves behind: its exit code, its key=value lines, and the text of both
// output streams, which is used in failure messages.
struct ProbeResult {
    int exitCode = -1;
    QMap<QString, QString> values;
    QString output;
};

// A scratch tree in /tmp that the unprivileged user can reach.
class Scratch {
public:
    // mkdtemp fills in the XXXXXX of a writable buffer and creates the folder with mode 0700, so
    // the chmod to 0755 is what lets the unprivileged probe user pass through it.
    Scratch()
    {
        char pattern[] = "/tmp/lumivera-folders-XXXXXX";
        path = QString::fromLocal8Bit(::mkdtemp(pattern));
        ::chmod(QFile::encodeName(path).constData(), 0755);
    }
    // Removes the whole tree when the Scratch leaves scope, so each test slot gets a fresh one.
    ~Scratch() { QDir(path).removeRecursively(); }
    // Parents made by mkpath keep the umask's default mode, and only the named folder gets the
    // chmod. It runs after the chown and is kept out of mkpath, so a umask of 077 cannot narrow
    // it. The chown happens only as root, because otherwise the probe already runs as the calling
    // user. For example, make("home/tmp", 0700, true) changes only tmp.
    QString make(const QString &name, mode_t mode, bool forProbeUser)
    {
        const QString folder = path + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        if (forProbeUser && ::getuid() == 0)
            (void)::chown(QFile::encodeName(folder).constData(), Nobody, Nobody);
        ::chmod(QFile::encodeName(folder).constData(), mode);
        return folder;
    }
    QString path;
};

// The probe gets a home of its own. HOME, the XDG data and config homes and TMPDIR all lie under
// home, and dataHome replaces home/data when it is given. As root, setpriv drops to 65534 and
// clears the supplementary groups, so root's right to write into read-only folders does not reach
// the probe.
ProbeResult Run_Probe(const QString &programFolder, const QString &home, const QString &dataHome = QString())
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? home + QStringLiteral("/data") : dataHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    // Relative entries mean nothing; a repeated one counts once.
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/srv/share/:share::/usr/share:/srv/share"));
    process.setProcessEnvironment(env);
    if (::getuid() == 0) {
        process.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                  QStringLiteral("--clear-groups"), QStringLiteral(LUMIVERA_PROBE),
                                                  programFolder});
    } else {
        process.start(QStringLiteral(LUMIVERA_PROBE), {programFolder});
    }
    // Waits at most 60 seconds. Whatever the probe wrote by then is read and parsed either way.
    process.waitForFinished(60000);
    ProbeResult result;
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    for (const QString &line : result.output.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Only the first '=' splits a line, and the key must not be empty. "DataDir=/h/a=b" gives
        // DataDir and "/h/a=b", while "=x" and lines without '=' are skipped. Output is stdout
        // followed by stderr, so a key on either stream counts, and a repeated key keeps its last
        // value.
        if (eq > 0)
            result.values.insert(line.left(eq), line.mid(eq + 1));
    }
    return result;
}

// Lists every file and folder below folder, hidden ones included, as paths relative to it. The
// list is sorted, so two snapshots compare equal whatever order the iterator walks in. A folder
// that does not exist gives an empty list.
QStringList Entries(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

}  // namespace

class tst_Folders : public QObject {
    Q_OBJECT

private:
    // A program folder with the templates and one shipped virtual file.
    QString makeProgramFolder(Scratch &scratch, mode_t mode, bool forProbeUser)
    {
        // The folder starts at 0755 so the template and the shipped file can be written. The
        // requested mode is applied only at the end, after read rights are opened to all.
        const QString folder = scratch.make(QStringLiteral("program"), 0755, forProbeUser);
        QFile::copy(lumi::test::Stage_Folder() + QStringLiteral("Lumivera.tpl"), folder + QStringLiteral("/Lumivera.tpl"));
        const QString virtualName = Virtual_Folder_Name();
        QDir(folder).mkpath(virtualName);
        lumi::test::Write_File(folder + QLatin1Char('/') + virtualName + QStringLiteral("/Shipped.vspa"), "shipped");
        // Everything readable by the probe user.
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rX"), folder});
        // Only as root is the tree handed to the probe user. Left as it is, a 0555 folder is
        // read-only to the probe in both cases: as root's folder the probe is another user, and as
        // the caller's own folder the mode denies the owner too.
        if (forProbeUser && ::getuid() == 0)
            QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("65534:65534"), folder});
        ::chmod(QFile::encodeName(folder).constData(), mode);
        return folder;
    }
    // Each caption helper reads Caption while a lumi::test::ProgramFolder exists, and drops that
    // object on return.
    static QString Virtual_Folder_Name()
    {
        lumi::test::ProgramFolder reference;
        return lumi::Caption(11);
    }
    static QString Caption_Text(int n)
    {
        lumi::test::ProgramFolder reference;
        return lumi::Caption(n);
    }
    static QString Installed_Folder_Name()
    {
        lumi::test::ProgramFolder reference;
        return lumi::Caption(10);
    }

private slots:
    // The probe user owns a 0755 program folder, so the centre keeps its data there and reports
    // ReadOnly=0. Every reported folder ends in '/', and both subject lookup lists stay empty.
    void writableProgramFolder()
    {
        Scratch scratch;
        const QString home = scratch.make(QStringLiteral("home"), 0755, true);
        // This folder becomes the probe's TMPDIR. It is 0700 and owned by the probe user, so only
        // the probe can use it.
        scratch.make(QStringLiteral("home/tmp"), 0700, true);
        const QString program = makeProgramFolder(scratch, 0755, true);
        // A snapshot taken before the run. Comparing it afterwards shows that the probe added
        // nothing to the program folder and left nothing behind.
        const QStringList before = Entries(program);
        const ProbeResult result = Run_Probe(program, home);
        QVERIFY2(result.exitCode == 0, qPrintable(result.output));
        QCOMPARE(result.values.value(QStringLiteral("ReadOnly")), QStringLiteral("0"));
        QCOMPARE(result.values.value(QStringLiteral("DataDir")), program + QLatin1Char('/'));
        QCOMPARE(result.values.value(QStringLiteral("VirtualSubjectsDir")),
                 program + QLatin1Char('/') + Virtual_Folder_Name() + QLatin1Char('/'));
        QCOMPARE(result.values.value(QStringLiteral("InstalledSubjectsDir")),
                 program + QLatin1Char('/') + Installed_Folder_Name() + QLatin1Char('/'));
        QCOMPARE(result.values.value(QStringLiteral("ActivitiesDir")), program + QStringLiteral("/Activities/"));
        // The program folder is the only place of subjects.
        QCOMPARE(result.values.value(QStringLiteral("UserSubjectsDir")), QString());
        QCOMPARE(result.values.value(QStringLiteral("MachineSubjectsDirs")), QString());
        // The probe file is gone, and a user's own "test.txt" is never touched.
        QCOMPARE(Entries(program), before);
        QVERIFY(Entries(home + QStringLiteral("/data")).isEmpty());
    }

    void usersOwnTestFileSurvives()
    {
        Scratch scratch;
        const QString home = scratch.make(QStringLiteral("home"), 0755, true);
        scratch.make(QStringLiteral("home/tmp"), 0700, true);
        const QString program = makeProgramFolder(scratch, 0755, true);
        lumi::test::Write_File(program + QStringLiteral("/test.txt"), "my notes");
        // As root the file is given to the probe user, who could then change or delete it. The
        // unchanged content therefore shows that the centre left the file alone, not that rights
        // stopped it.
        if (::getuid() == 0)
            (void)::chown(QFile::encodeName(program + QStringLiteral("/test.txt")).constData(), Nobody, Nobody);
        QCOMPARE(Run_Probe(program, home).exitCode, 0);
        QCOMPARE(lumi::test::Read_File(program + QStringLiteral("/test.txt")), QByteArray("my notes"));
    }

    // No data folder can be had (the home's data folder cannot be made):
    // the centre says so and stops, and keeps nothing in a temporary folder
    // that the next start would not find.
    void noDataFolderStops()
    {
        Scratch scratch;
        const QString home = scratch.make(QStringLiteral("home"), 0755, true);
        scratch.make(QStringLiteral("home/tmp"), 0700, true);
        // locked is 0555 and stays with the caller, so the probe can create nothing in it.
        // locked/data, passed as the data home, can therefore never be made.
        scratch.make(QStringLiteral("locked"), 0555, false);
        // A read-only program folder forces the centre to look for a data folder in the home.
        const QString program = makeProgramFolder(scratch, 0555, false);
        const ProbeResult result = Run_Probe(program, home, scratch.path + QStringLiteral("/locked/data"));
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.output.contains(Caption_Text(339)), qPrintable(result.output));
        QVERIFY(!result.values.contains(QStringLiteral("DataDir")));
        QCOMPARE(Entries(home + QStringLiteral("/tmp")), QStringList());
        QCOMPARE(Entries(scratch.path + QStringLiteral("/locked")), QStringList());
    }

    // Under umask 022, plain creation would give 0755 folders and 0644 files; under 077 it would
    // give 0700 and 0600. The checks below expect 0700 and 0600 in both rows.
    void readOnlyProgramFolderSeedsOnce_data()
    {
        // The data folder and what is seeded into it are the user's alone,
        // whatever the umask and the rights the program folder's files have.
        QTest::addColumn<int>("umask");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 077") << 077;
    }
    void readOnlyProgramFolderSeedsOnce()
    {
        QFETCH(int, umask);
        // The umask is process-wide and the probe inherits it. The guard restores it when the slot
        // returns, including the early return of a failed check.
        const mode_t previous = ::umask(mode_t(umask));
        const auto restore = qScopeGuard([previous] { ::umask(previous); });
        Scratch scratch;
        const QString home = scratch.make(QStringLiteral("home"), 0755, true);
        scratch.make(QStringLiteral("home/tmp"), 0700, true);
        const QString program = makeProgramFolder(scratch, 0555, false);  // owned by another user
        const QStringList before = Entries(program);

        const ProbeResult first = Run_Probe(program, home);
        QVERIFY2(first.exitCode == 0, qPrintable(first.output));
        QCOMPARE(first.values.value(QStringLiteral("ReadOnly")), QStringLiteral("1"));
        // The data folder is XDG_DATA_HOME plus the edition's ProductTitle, so with home /h it is
        // /h/data/<title>/.
        const QString title = lumi::Find_Edition(lumi::Built_Program_Code())->ProductTitle;
        const QString dataDir = home + QStringLiteral("/data/") + title + QLatin1Char('/');
        QCOMPARE(first.values.value(QStringLiteral("DataDir")), dataDir);
        const QString virtualDir = dataDir + Virtual_Folder_Name() + QLatin1Char('/');
        QCOMPARE(first.values.value(QStringLiteral("VirtualSubjectsDir")), virtualDir);
        // Shipped subjects and activities stay in the program folder; the
        // user's own subjects and the machine's are looked up before them.
        QCOMPARE(first.values.value(QStringLiteral("ActivitiesDir")), program + QStringLiteral("/Activities/"));
        QCOMPARE(first.values.value(QStringLiteral("InstalledSubjectsDir")),
                 program + QLatin1Char('/') + Installed_Folder_Name() + QLatin1Char('/'));
        QCOMPARE(first.values.value(QStringLiteral("UserSubjectsDir")), dataDir + Installed_Folder_Name() + QLatin1Char('/'));
        const QString machine = QStringLiteral("/lumivera/") + lumi::Built_Program_Code() + QLatin1Char('/')
            + Installed_Folder_Name() + QLatin1Char('/');
        // Traced from the probe's XDG_DATA_DIRS "/srv/share/:share::/usr/share:/srv/share": the
        // trailing slash goes, the relative "share" and the empty entry are dropped, and the
        // second /srv/share counts once. The order is kept, so the list is /srv/share then
        // /usr/share, each followed by machine and joined by ':'.
        QCOMPARE(first.values.value(QStringLiteral("MachineSubjectsDirs")),
                 QStringLiteral("/srv/share") + machine + QStringLiteral(":/usr/share") + machine);
        QCOMPARE(lumi::test::Read_File(virtualDir + QStringLiteral("Shipped.vspa")), QByteArray("shipped"));
        QCOMPARE(lumi::test::File_Mode(dataDir), 0700);
        QCOMPARE(lumi::test::File_Mode(virtualDir), 0700);
        QCOMPARE(lumi::test::File_Mode(virtualDir + QStringLiteral("Shipped.vspa")), 0600);

        // The user's own changes are never overwritten by a later start.
        QVERIFY(lumi::test::Write_File(virtualDir + QStringLiteral("Shipped.vspa"), "changed by the user"));
        // A second start over the same home must find the data folder in place and leave the
        // edited file as it is.
        const ProbeResult second = Run_Probe(program, home);
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(lumi::test::Read_File(virtualDir + QStringLiteral("Shipped.vspa")), QByteArray("changed by the user"));
        QCOMPARE(Entries(program), before);  // nothing left behind
    }
};

// Runs the slots without a GUI application. The class is declared in this .cpp, so its moc output
// is included below.
QTEST_GUILESS_MAIN(tst_Folders)
#include "tst_folders.moc"

// The authoring tool lumivera-subject, run as a program, and the subjects
// the build staged with it for every edition.

#include "Authoring.h"
#include "Captions.h"
#include "Connections.h"
#include "Globals.h"
#include "Store.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "TestFolders.h"
#include "VirtualFile.h"
#include "Wave.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumi;
using namespace lumi::test;

namespace {

// The user and group id given to planted files by chown and taken by setpriv when the tool must
// run unprivileged.
constexpr uid_t Nobody = 65534;

struct Run {
    // Stays -1 when the tool did not end normally, so a crash never compares equal to 0, 1 or 2.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool at LUMIVERA_SUBJECT_TOOL and collects its exit code and both outputs as UTF-8;
// with asNobody, and only when the test runs as root, setpriv starts it under id 65534 with no
// extra groups so file permissions apply to it.
Run Tool(const QStringList &arguments, bool asNobody = false)
{
    QProcess process;
    if (asNobody && ::getuid() == 0) {
        process.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                             QStringLiteral("--clear-groups"),
                                                             QStringLiteral(LUMIVERA_SUBJECT_TOOL)} +
                                                     arguments);
    } else {
        process.start(QStringLiteral(LUMIVERA_SUBJECT_TOOL), arguments);
    }
    // Waits at most 240000 ms (four minutes) for the tool to finish.
    process.waitForFinished(240000);
    Run run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Fixture(const QString &name)
{
    // The fixtures live in the folder given at build time as LUMIVERA_SUBJECT_FIXTURES, where
    // make_subject_fixtures writes them.
    return QStringLiteral(LUMIVERA_SUBJECT_FIXTURES "/") + name;
}

// A square wave of 8 samples at 200 and 8 at 56, far from the midpoint of 128; with the 44-byte
// PCM header, 800 samples at 8000 per second last 0.10 s, which is what list prints for a recorded
// sound.
QByteArray Tiny_Wave()
{
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    QByteArray data;
    for (int i = 0; i < 800; ++i)
        data.append(char(i % 16 < 8 ? 200 : 56));
    return "RIFF" + u32(quint32(36 + data.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) +
           u32(8000) + u16(1) + u16(8) + "data" + u32(quint32(data.size())) + data;
}

QStringList Staged(const QString &folder, const QString &pattern)
{
    QStringList paths;
    // Only files matching the glob, sorted by name, as full paths; a folder that is not there
    // gives an empty list.
    for (const QString &name : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name))
        paths.append(folder + QLatin1Char('/') + name);
    return paths;
}

bool Have_Espeak()
{
    return !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty();
}

}  // namespace

class SubjectToolTest : public QObject {
    Q_OBJECT

private slots:
    void buildCheckListSound();
    void buildRefusesBadSources_data();
    void buildRefusesBadSources();
    void buildWithoutEspeakSaysSo();
    void virtualBuild();
    void outputsNeverWriteThroughWhatTheyFind_data();
    void outputsNeverWriteThroughWhatTheyFind();
    void checkFailsOnEachBadFixture();
    void checkReadsReadOnlyFolders();
    void usageErrors_data();
    void usageErrors();
    void helpGoesToStandardOutput();
    void voiceOfEachEdition_data();
    void voiceOfEachEdition();
    void stagedSamplesPassTheCheck_data();
    void stagedSamplesPassTheCheck();
};

// Takes one source through build, check, list and sound, then reads the result with the library's
// own readers.
void SubjectToolTest::buildCheckListSound()
{
    if (!Have_Espeak())
        QSKIP("espeak-ng is not installed");
    QTemporaryDir dir;
    const QByteArray recorded = Tiny_Wave();
    QVERIFY(Write_File(dir.filePath(QStringLiteral("sounds/hola.wav")), recorded));
    // The source has a byte order mark, CRLF endings, a blank line, padded fields and a decomposed
    // accent; only the first phrase names a recording, so the other two must be spoken by
    // espeak-ng.
    QVERIFY(Write_File(dir.filePath(QStringLiteral("Test.txt")),
                       "\xEF\xBB\xBF# A test subject\r\n"
                       "Hola.|Hello.|Hi.|sounds/hola.wav\r\n"
                       "\r\n"
                       // "está" with its accent as a separate mark: stored composed.
                       "  ¿Dónde esta\xCC\x81 la estación? | Where is the station? | Where's the station?\n"
                       "-Vale.|OK.|All right.\n"));
    const QString spa = dir.filePath(QStringLiteral("Test.spa"));
    const QString depfile = dir.filePath(QStringLiteral("Test.d"));
    Run run = Tool({QStringLiteral("build"), dir.filePath(QStringLiteral("Test.txt")), QStringLiteral("-o"), spa,
                    QStringLiteral("--code"), QStringLiteral("kzrspa"), QStringLiteral("--depfile"), depfile});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The dependency file must name the recorded wave so that a change to it triggers a rebuild.
    QVERIFY(Read_File(depfile).contains(QFile::encodeName(dir.filePath(QStringLiteral("sounds/hola.wav")))));

    run = Tool({QStringLiteral("check"), QStringLiteral("--code"), QStringLiteral("kzrspa"), spa});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), spa + QStringLiteral(": OK (3 phrases)"));

    run = Tool({QStringLiteral("list"), spa});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.trimmed().split(QLatin1Char('\n'));
    // One header line naming the edition, then one line per phrase.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("# %1: edition kzrspa").arg(spa));
    QCOMPARE(lines[1], QStringLiteral("1|Hola.|Hello.|Hi.|0.10 s"));
    // The padding is gone and the decomposed "está" comes back composed; the sound length is left
    // open because it depends on the voice.
    QVERIFY2(lines[2].startsWith(QStringLiteral("2|¿Dónde está la estación?|Where is the station?|Where's the station?|")),
             qPrintable(lines[2]));
    QVERIFY(lines[3].startsWith(QLatin1String("3|-Vale.|OK.|All right.|")));

    // A recorded sound is kept byte for byte; the others are spoken.
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    QCOMPARE(Tool({QStringLiteral("sound"), spa, QStringLiteral("1"), QStringLiteral("-o"), out}).exitCode, 0);
    QCOMPARE(Read_File(out), recorded);
    QCOMPARE(Tool({QStringLiteral("sound"), spa, QStringLiteral("2"), QStringLiteral("-o"), out}).exitCode, 0);
    const QByteArray spoken = Read_File(out);
    const std::optional<WaveInfo> info = Read_Wave_Info(spoken);
    QVERIFY(info.has_value());
    // A spoken sound must last over half a second and reach a peak above 0.05, which rules out an
    // empty or silent wave.
    QVERIFY2(info->seconds() > 0.5, qPrintable(QString::number(info->seconds())));
    QVERIFY(Wave_Peak(spoken, *info) > 0.05);

    // Only three phrases exist, so asking for phrase 4 is an error with exit code 1.
    run = Tool({QStringLiteral("sound"), spa, QStringLiteral("4"), QStringLiteral("-o"), out});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("has no phrase 4")), qPrintable(run.err));

    // The centre reads what the tool wrote.
    QCOMPARE(Check_Subject_File(spa, QStringLiteral("kzrspa")), QStringLiteral("VALID"));
    const QList<Phrase> phrases = Read_Phrases(spa, WithSound::Yes);
    QCOMPARE(phrases.size(), 3);
    QCOMPARE(phrases[1].translation2, QStringLiteral("Where's the station?"));
    // The sound stored for phrase 2 is the very bytes the sound command wrote out.
    QCOMPARE(phrases[1].sound, spoken);
}

void SubjectToolTest::buildRefusesBadSources_data()
{
    // Each row pairs a bad source with a piece of text that stderr must contain.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("message");
    QTest::newRow("two fields") << QByteArray("Hola.|Hello.|Hi.|hola.wav\nAdiós.|Goodbye.\n")
                                << "line 2: expected \"phrase|translation|translation2\"";
    QTest::newRow("empty translation") << QByteArray("# x\nHola.| |Hi.|hola.wav\n") << "line 2: the translation is empty";
    QTest::newRow("star") << QByteArray("Hola.|Hello.|Hi * there.|hola.wav\n") << "line 1: \"*\" is not allowed";
    QByteArray eleven;
    for (int i = 1; i <= 11; ++i)
        eleven += "Uno " + QByteArray::number(i) + ".|One.|1|hola.wav\n";
    QTest::newRow("eleven phrases") << eleven << "line 11: more than 10 phrases";
    QTest::newRow("no phrases") << QByteArray("# only a comment\n\n") << "holds no phrases";
    QTest::newRow("same phrase twice") << QByteArray("Hola.|Hello.|Hi.|hola.wav\nAdiós.|Bye.|See you.|hola.wav\n Hola. |Hi.|Hello.|hola.wav\n")
                                       << "line 3: the phrase \"Hola.\" is already on line 1";
    // Only the line prefix is checked, since the rest of the message comes from the failed file
    // open.
    QTest::newRow("missing wave") << QByteArray("Hola.|Hello.|Hi.|missing.wav\n") << "line 1: ";
    // The source names itself as its sound, a file that exists but does not start with RIFF.
    QTest::newRow("not a wave") << QByteArray("Hola.|Hello.|Hi.|Test.txt\n") << "is not a usable wave file: not a RIFF";
}

void SubjectToolTest::buildRefusesBadSources()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(Write_File(dir.filePath(QStringLiteral("hola.wav")), Tiny_Wave()));
    QVERIFY(Write_File(dir.filePath(QStringLiteral("Test.txt")), source));
    // A failed build keeps the earlier file.
    const QString spa = dir.filePath(QStringLiteral("Test.spa"));
    // An earlier output lets the test prove that a failed build leaves it untouched.
    QVERIFY(Write_File(spa, "earlier build"));
    // The espeak-ng path does not exist, so no speech can be made while these sources are checked.
    const Run run = Tool({QStringLiteral("build"), dir.filePath(QStringLiteral("Test.txt")), QStringLiteral("-o"), spa,
                          QStringLiteral("--espeak"), QStringLiteral("/nonexistent/espeak-ng")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(dir.filePath(QStringLiteral("Test.txt"))), qPrintable(run.err));
    QCOMPARE(Read_File(spa), QByteArray("earlier build"));
    // No temporary ".part" file may be left next to the output.
    QVERIFY(!QFile::exists(spa + QStringLiteral(".part")));
}

void SubjectToolTest::buildWithoutEspeakSaysSo()
{
    QTemporaryDir dir;
    // The phrase names no recording, so the build has to start espeak-ng, and the given path does
    // not exist.
    QVERIFY(Write_File(dir.filePath(QStringLiteral("Test.txt")), "Hola.|Hello.|Hi.\n"));
    const QString spa = dir.filePath(QStringLiteral("Test.spa"));
    const Run run = Tool({QStringLiteral("build"), dir.filePath(QStringLiteral("Test.txt")), QStringLiteral("-o"), spa,
                          QStringLiteral("--espeak"), QStringLiteral("/nonexistent/espeak-ng")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("line 1: /nonexistent/espeak-ng could not be started")), qPrintable(run.err));
    QVERIFY(run.err.contains(QLatin1String("install espeak-ng")));
    // The build fails before any output file is created.
    QVERIFY(!QFile::exists(spa));
}

void SubjectToolTest::virtualBuild()
{
    QTemporaryDir dir;
    const QString installed = dir.filePath(QStringLiteral("Subjects"));
    QVERIFY(QDir().mkpath(installed));
    QVERIFY(QFile::copy(Fixture(QStringLiteral("Valid.spa")), installed + QStringLiteral("/Valid.spa")));
    QVERIFY(Write_File(dir.filePath(QStringLiteral("Picks.txt")),
                       "# picks\n[Best of]\nValid.spa|3\nValid.spa|1\n\n[Nothing yet]\n"));
    const QString vspa = dir.filePath(QStringLiteral("Picks.vspa"));
    const QString tpl = Stage_Folder() + QStringLiteral("custom.tpl");
    Run run = Tool({QStringLiteral("virtual"), dir.filePath(QStringLiteral("Picks.txt")), QStringLiteral("-o"), vspa,
                    QStringLiteral("--subjects"), installed, QStringLiteral("--template"), tpl});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    const QList<VirtualSubject> subjects = Read_Virtual_Subjects(vspa);
    QCOMPARE(subjects.size(), 2);
    QCOMPARE(subjects[1].name, QStringLiteral("Nothing yet"));
    // nParent of the first folder selects its copies, which keep the order of the source, phrase 3
    // first.
    const QList<VirtualPhrase> copies = Read_Virtual_Phrases(vspa, subjects[0].nParent);
    QCOMPARE(copies.size(), 2);
    QCOMPARE(copies[0].fileName, QStringLiteral("Valid.spa"));
    QCOMPARE(copies[0].phraseNumber, 3);
    QCOMPARE(copies[0].translation, QStringLiteral("Thank you."));
    QCOMPARE(copies[1].translation2, QStringLiteral("Hi."));

    run = Tool({QStringLiteral("check"), vspa});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.trimmed(), vspa + QStringLiteral(": OK (2 subjects, 2 phrases)"));
    run = Tool({QStringLiteral("list"), vspa});
    // list prints each folder in brackets and each copy with the texts taken from the installed
    // subject.
    QCOMPARE(run.out, QStringLiteral("[Best of]\nValid.spa|3|Gracias.|Thank you.|Thanks.\n"
                                     "Valid.spa|1|Hola.|Hello.|Hi.\n[Nothing yet]\n"));

    // A phrase that is not there: nothing is written.
    QVERIFY(Write_File(dir.filePath(QStringLiteral("Bad.txt")), "[Best of]\nValid.spa|1\nValid.spa|9\n"));
    const QString bad = dir.filePath(QStringLiteral("Bad.vspa"));
    run = Tool({QStringLiteral("virtual"), dir.filePath(QStringLiteral("Bad.txt")), QStringLiteral("-o"), bad,
                QStringLiteral("--subjects"), installed, QStringLiteral("--template"), tpl});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("line 3: Valid.spa has no phrase 9")), qPrintable(run.err));
    QVERIFY(!QFile::exists(bad));

    // A phrase whose text holds a line break would break the study hand-off:
    // it is not copied, and nothing is written.
    Write_Subject_File(installed + QStringLiteral("/Breaks.spa"), QStringLiteral("kzrspa"),
                       {Phrase{1, QStringLiteral("Hola."), QStringLiteral("Hello\nthere."), QString(), Tiny_Wave()}});
    QVERIFY(Write_File(dir.filePath(QStringLiteral("Breaks.txt")), "[Two lines]\nValid.spa|1\nBreaks.spa|1\n"));
    const QString breaks = dir.filePath(QStringLiteral("Breaks.vspa"));
    run = Tool({QStringLiteral("virtual"), dir.filePath(QStringLiteral("Breaks.txt")), QStringLiteral("-o"), breaks,
                QStringLiteral("--subjects"), installed, QStringLiteral("--template"), tpl});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("line 3: phrase 1 of Breaks.spa holds a line break")), qPrintable(run.err));
    QVERIFY(!QFile::exists(breaks));
    // check reports the same text on standard output and exits 1.
    run = Tool({QStringLiteral("check"), QStringLiteral("--code"), QStringLiteral("kzrspa"),
                installed + QStringLiteral("/Breaks.spa")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QLatin1String("the translation contains a line break")), qPrintable(run.out));
}

void SubjectToolTest::outputsNeverWriteThroughWhatTheyFind_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QString>("message");
    for (const char *command : {"build", "virtual", "sound"}) {
        QTest::addRow("%s, a link", command) << command << "link" << "is a symbolic link; nothing is written";
        QTest::addRow("%s, a dangling link", command) << command << "dangling" << "is a symbolic link";
        QTest::addRow("%s, a file of another user", command) << command << "other" << "belongs to another user";
    }
    QTest::newRow("build over its source") << "build" << "source" << "is also one of the files read";
    QTest::newRow("virtual over an installed subject") << "virtual" << "installed" << "is also one of the files read";
    QTest::newRow("sound over its subject") << "sound" << "subject" << "is also one of the files read";
}

void SubjectToolTest::outputsNeverWriteThroughWhatTheyFind()
{
    QFETCH(QString, command);
    QFETCH(QString, planted);
    QFETCH(QString, message);
    // chown to another user only works as root, so those rows are skipped otherwise.
    if (planted == QLatin1String("other") && ::getuid() != 0)
        QSKIP("A file of another user needs root to make.");
    QTemporaryDir dir;
    const QString installed = dir.filePath(QStringLiteral("Subjects"));
    QVERIFY(QDir().mkpath(installed));
    const QString valid = installed + QStringLiteral("/Valid.spa");
    QVERIFY(QFile::copy(Fixture(QStringLiteral("Valid.spa")), valid));
    QVERIFY(Write_File(dir.filePath(QStringLiteral("hola.wav")), Tiny_Wave()));
    const QString source = dir.filePath(QStringLiteral("Source.txt"));
    QVERIFY(Write_File(source, command == QLatin1String("virtual") ? "[Picks]\nValid.spa|1\n"
                                                                  : "Hola.|Hello.|Hi.|hola.wav\n"));
    // The link target; its contents must survive every row.
    const QString victim = dir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(Write_File(victim, "someone's notes"));

    QString out = dir.filePath(QStringLiteral("Out.spa"));
    if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(victim, out));
    } else if (planted == QLatin1String("dangling")) {
        // The link points at made.spa, which does not exist; following it would create that file.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("made.spa")), out));
    } else if (planted == QLatin1String("other")) {
        QVERIFY(Write_File(out, "another user's file"));
        QCOMPARE(::chown(QFile::encodeName(out).constData(), Nobody, Nobody), 0);
    } else {
        out = planted == QLatin1String("source") ? source : valid;
    }
    // Contents, link target and the folder listing are recorded before the run and compared after
    // it.
    const QByteArray before = Read_File(out);
    const QString link = QFileInfo(out).symLinkTarget();
    const QStringList files = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QStringList arguments{command};
    // sound reads phrase 1 of the installed subject; build and virtual read the source text.
    if (command == QLatin1String("sound"))
        arguments << valid << QStringLiteral("1");
    else
        arguments << source;
    arguments << QStringLiteral("-o") << out;
    if (command == QLatin1String("virtual"))
        arguments << QStringLiteral("--subjects") << installed << QStringLiteral("--template")
                  << Stage_Folder() + QStringLiteral("custom.tpl");
    const Run run = Tool(arguments);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(Read_File(victim), QByteArray("someone's notes"));
    QCOMPARE(Read_File(out), before);
    QCOMPARE(QFileInfo(out).symLinkTarget(), link);
    // No new entry may appear in the folder, such as made.spa or a temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), files);
}

// Checks every fixture in one run and holds each file's lines against the library's own list of
// problems.
void SubjectToolTest::checkFailsOnEachBadFixture()
{
    QStringList files;
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(QStringLiteral(LUMIVERA_SUBJECT_FIXTURES)).entryList({QStringLiteral("*.spa")})) {
        files.append(Fixture(name));
        before.insert(Fixture(name), Read_File(Fixture(name)));
    }
    // A floor on the count catches a fixture folder that was not built or was only partly built.
    QVERIFY(files.size() >= 12);
    const Run run = Tool(QStringList{QStringLiteral("check"), QStringLiteral("--code"), QStringLiteral("kzrspa")} + files);
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.out.trimmed().split(QLatin1Char('\n'));
    for (const QString &file : files) {
        QStringList own;
        for (const QString &line : lines) {
            // Each file's lines start with its path and ": ", which is cut off before comparing.
            if (line.startsWith(file + QStringLiteral(": ")))
                own.append(line.mid(file.size() + 2));
        }
        // An empty problem list means the tool prints a single "OK (...)" line for that file;
        // otherwise it prints exactly the library's lines in the same order.
        const QStringList problems = Subject_Problems(file, QStringLiteral("kzrspa"));
        if (problems.isEmpty())
            QVERIFY2(own.size() == 1 && own[0].startsWith(QLatin1String("OK (")), qPrintable(file));
        else
            QCOMPARE(own, problems);  // one line per problem, the centre's own wording
        // Checking must not change any file.
        QCOMPARE(Read_File(file), before.value(file));
    }
    // The good ones pass on their own.
    const Run good = Tool({QStringLiteral("check"), QStringLiteral("--code"), QStringLiteral("kzrspa"),
                           Fixture(QStringLiteral("Valid.spa")), Fixture(QStringLiteral("Null_Code.spa")),
                           Fixture(QStringLiteral("Picks.vspa"))});
    QVERIFY2(good.exitCode == 0, qPrintable(good.out));
}

void SubjectToolTest::checkReadsReadOnlyFolders()
{
    // Installed subjects often live in a folder nobody may write; the check
    // must work there and leave no trace. Root writes anyway, so the check
    // runs as an unprivileged user.
    char pattern[] = "/tmp/lumivera-subjects-XXXXXX";
    // The root folder is opened to 0755 below so the unprivileged user can reach the Subjects
    // folder inside it.
    const QString root = QString::fromLocal8Bit(::mkdtemp(pattern));
    QVERIFY(!root.isEmpty());
    const QString folder = root + QStringLiteral("/Subjects");
    QVERIFY(QDir().mkpath(folder));
    const QStringList names = {QStringLiteral("Valid.spa"), QStringLiteral("Other_Edition.spa")};
    for (const QString &name : names) {
        QVERIFY(QFile::copy(Fixture(name), folder + QLatin1Char('/') + name));
        ::chmod(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), 0444);
    }
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    ::chmod(QFile::encodeName(root).constData(), 0755);

    // The last argument runs the tool as user 65534 when the test is root.
    const Run run = Tool({QStringLiteral("check"), QStringLiteral("--code"), QStringLiteral("kzrspa"),
                          folder + QStringLiteral("/Valid.spa"), folder + QStringLiteral("/Other_Edition.spa")},
                         true);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The listing and contents are read and the folder removed before any comparison, so cleanup
    // happens even when a comparison fails and ends the test early.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    const QByteArray valid = Read_File(folder + QStringLiteral("/Valid.spa"));
    QDir(root).removeRecursively();

    // Exit code 1 because Other_Edition.spa fails, even though Valid.spa passes.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(QLatin1String("Valid.spa: OK (3 phrases)")), qPrintable(run.out + run.err));
    QVERIFY2(run.out.contains(QLatin1String("Other_Edition.spa: belongs to the edition \"kzrfre\"")),
             qPrintable(run.out + run.err));
    // Only the two copied files are there, so the check left nothing behind.
    QCOMPARE(entries, (QStringList{QStringLiteral("Other_Edition.spa"), QStringLiteral("Valid.spa")}));
    QCOMPARE(valid, Read_File(Fixture(QStringLiteral("Valid.spa"))));
}

void SubjectToolTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing") << QStringList{} << "Usage:";
    QTest::newRow("unknown command") << QStringList{QStringLiteral("bake")} << "unknown command bake";
    QTest::newRow("unknown edition") << QStringList{QStringLiteral("check"), QStringLiteral("--code"),
                                                    QStringLiteral("kzrxyz"), QStringLiteral("x.spa")}
                                     << "unknown edition code \"kzrxyz\"";
    QTest::newRow("build without output") << QStringList{QStringLiteral("build"), QStringLiteral("x.txt")}
                                          << "build needs -o FILE";
    QTest::newRow("check without files") << QStringList{QStringLiteral("check")} << "check needs at least one file";
}

void SubjectToolTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = Tool(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void SubjectToolTest::helpGoesToStandardOutput()
{
    // Asked for, the usage is an answer, not an error.
    const Run run = Tool({QStringLiteral("--help")});
    // Exit 0, the usage on standard output, and nothing at all on standard error.
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(QLatin1String("Usage:")), qPrintable(run.out));
    QVERIFY(run.out.contains(QLatin1String("lumivera-subject check")));
    QCOMPARE(run.err, QString());
}

void SubjectToolTest::voiceOfEachEdition_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("voice");
    // The phrases are spoken in the language taught, whatever the students speak.
    const QList<std::pair<const char *, const char *>> editions = {
        {"kzrspa", "es"}, {"kzrfre", "fr"}, {"kzrger", "de"}, {"kzrita", "it"},
        {"kzreng", "en"}, {"kzrfra", "fr"}, {"kzrale", "de"}, {"kzrito", "it"}, {"kzrxyz", ""}};
    for (const auto &[code, voice] : editions)
        QTest::newRow(code) << QString::fromLatin1(code) << QString::fromLatin1(voice);
}

void SubjectToolTest::voiceOfEachEdition()
{
    QFETCH(QString, code);
    QFETCH(QString, voice);
    QCOMPARE(Voice_For_Edition(code), voice);
}

void SubjectToolTest::stagedSamplesPassTheCheck_data()
{
    QTest::addColumn<QString>("code");
    // Every built edition ships its subjects, each in its own program folder.
    for (const QString &code : QStringLiteral(LUMIVERA_BUILT_EDITIONS).split(QLatin1Char(','), Qt::SkipEmptyParts))
        QTest::newRow(qPrintable(code)) << code;
}

void SubjectToolTest::stagedSamplesPassTheCheck()
{
    QFETCH(QString, code);
    QString installedDir, virtualDir, languageCode;
    {
        // The folder names are captions of the edition's students' language.
        ProgramFolder names(code);
        const QString stage = QStringLiteral(LUMIVERA_STAGE_ROOT "/") + code + QLatin1Char('/');
        // Captions 10 and 11 and the language code are read inside the block while names exists,
        // so they follow the edition under test.
        installedDir = stage + Caption(10);
        virtualDir = stage + Caption(11);
        languageCode = G().LanguageCode;
    }
    // Subjects carry the language code as their extension and virtual files the same code after a
    // "v".
    const QStringList subjects = Staged(installedDir, QStringLiteral("*.") + languageCode);
    const QStringList virtuals = Staged(virtualDir, QStringLiteral("*.v") + languageCode);
    QVERIFY2(subjects.size() >= 10, qPrintable(QString::number(subjects.size())));
    QVERIFY(!virtuals.isEmpty());

    const Run run = Tool(QStringList{QStringLiteral("check"), QStringLiteral("--code"), code} + subjects + virtuals);
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    // One output line per checked file.
    QCOMPARE(run.out.trimmed().split(QLatin1Char('\n')).size(), subjects.size() + virtuals.size());

    const auto composed = [](const QString &text) { return text.normalized(QString::NormalizationForm_C); };
    for (const QString &path : subjects) {
        const QString name = QFileInfo(path).fileName();
        // File names must already be in composed form (NFC).
        QCOMPARE(name, composed(name));
        QCOMPARE(Check_Subject_File(path, code), QStringLiteral("VALID"));
        // Every other edition refuses it, naming this one.
        for (const char *other : {"kzrspa", "kzrfre", "kzrger", "kzrita", "kzreng", "kzrfra", "kzrale", "kzrito"}) {
            if (code != QLatin1String(other))
                QCOMPARE(Check_Subject_File(path, QLatin1String(other)), QStringLiteral("WRONG_LANGUAGE*") + code);
        }
        const QList<Phrase> phrases = Read_Phrases(path, WithSound::Yes);
        // Shipped subjects hold between 8 and 10 phrases.
        QVERIFY2(phrases.size() >= 8 && phrases.size() <= 10, qPrintable(path));
        QSet<QString> seen;
        for (const Phrase &phrase : phrases) {
            const QString what = path + QStringLiteral(" phrase ") + QString::number(phrase.number);
            // The phrase and two renderings, each a real text as typed by a
            // native speaker: composed accents, no stray blanks.
            for (const QString &text : {phrase.phrase, phrase.translation, phrase.translation2}) {
                QVERIFY2(!text.isEmpty() && text == text.trimmed(), qPrintable(what));
                QVERIFY2(text == composed(text), qPrintable(what + QStringLiteral(": ") + text));
            }
            // The two renderings must differ.
            QVERIFY2(phrase.translation != phrase.translation2, qPrintable(what));
            QVERIFY2(!seen.contains(phrase.phrase), qPrintable(what + QStringLiteral(" repeats ") + phrase.phrase));
            seen.insert(phrase.phrase);
            const std::optional<WaveInfo> info = Read_Wave_Info(phrase.sound);
            // Every shipped sound must be a readable wave of at least 0.3 s with a peak above
            // 0.05.
            QVERIFY2(info && info->seconds() >= 0.3 && Wave_Peak(phrase.sound, *info) > 0.05, qPrintable(what));
        }
    }
    // The shipped virtual folders copy the texts of the installed phrases.
    for (const QString &path : virtuals) {
        const QList<VirtualSubject> folders = Read_Virtual_Subjects(path);
        QVERIFY(folders.size() >= 2);
        for (const VirtualSubject &subject : folders) {
            const QList<VirtualPhrase> copies = Read_Virtual_Phrases(path, subject.nParent);
            QVERIFY(!copies.isEmpty() && copies.size() <= 10);
            for (const VirtualPhrase &copy : copies) {
                // Each copy is looked up by file name and phrase number in the edition's installed
                // folder and must match its three texts.
                const std::optional<Phrase> source = Read_Phrase(installedDir + QLatin1Char('/') + copy.fileName, copy.phraseNumber);
                QVERIFY2(source.has_value(), qPrintable(copy.fileName));
                QCOMPARE(copy.phrase, source->phrase);
                QCOMPARE(copy.translation, source->translation);
                QCOMPARE(copy.translation2, source->translation2);
            }
        }
    }
}

QTEST_GUILESS_MAIN(SubjectToolTest)
#include "tst_subject_tool.moc"

// Builds the subject test fixtures from their text sources (see
// fixtures/README). Writes the stores directly rather than through the
// subjects library, so the library's readers are tested against files they
// did not write themselves, and so that files the library would refuse to
// write (wrong code, gaps, Null texts) can be made.

#include "Connections.h"
#include "Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstdio>
#include <stdexcept>

using namespace lumi::store;

namespace {

// Every error in the fixture maker ends here as an exception, which main catches, prints and turns
// into exit code 1, so the fixtures.stamp file is never written for a set that failed partway.
[[noreturn]] void Fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// A tenth of a second of a quiet 8-bit tone: small, but a real wave file.
QByteArray Tiny_Wave(int seed)
{
    // 800 samples at the 8000 samples per second declared in the fmt chunk below give 800 / 8000 =
    // 0.1 s.
    const int samples = 800;
    QByteArray data;
    // Each sample is 128 + ((i * (seed + 3)) % 40) - 20, a sawtooth around the unsigned 8-bit
    // midpoint, so for seed 1 and i = 3 it is 128 + 12 - 20 = 120; the seed varies the pattern, so
    // each phrase gets its own bytes.
    for (int i = 0; i < samples; ++i)
        data.append(char(128 + ((i * (seed + 3)) % 40) - 20));
    QByteArray wave("RIFF");
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto u16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    // The RIFF size counts everything after itself: 4 bytes "WAVE", 8 bytes of fmt header, 16
    // bytes of fmt body and 8 bytes of data header make the 36, plus the samples.
    wave += u32(quint32(36 + data.size())) + "WAVE";
    // The fmt body is PCM format 1, one channel, 8000 samples per second, a byte rate of 8000 (one
    // byte per frame), a block align of 1 and 8 bits per sample.
    wave += "fmt " + u32(16) + u16(1) + u16(1) + u32(8000) + u32(8000) + u16(1) + u16(8);
    wave += "data" + u32(quint32(data.size())) + data;
    return wave;
}

// A field holding exactly the two characters backslash and N becomes a SQL NULL, so fixtures can
// hold Null texts; any other field, even an empty one, is stored as text.
QVariant Text_Or_Null(const QString &text)
{
    return text == QLatin1String("\\N") ? QVariant() : QVariant(text);
}

struct Fixture {
    // The defaults describe a well-formed subject: program code kzrspa and a tiny wave for each
    // phrase, so a source file only needs directives for what it breaks.
    QString code = QStringLiteral("kzrspa");
    // nullCode stores a NULL program code and noCode leaves tblProperties without any row; both
    // are set only by @code, and code itself is used only when neither is set.
    bool nullCode = false, noCode = false, mainPassword = false, isVirtual = false;
    // "tiny" gives each phrase a short valid wave and "broken" a cut one; any other value leaves
    // bsound NULL.
    QString sound = QStringLiteral("tiny");
    QStringList dropped;
    // When isRaw is set, the output is just these bytes and no database is made, which gives a
    // file that is not a store at all.
    QByteArray raw;
    bool isRaw = false;
    QList<QStringList> rows;  // phrase rows, or virtual copies and "[Name]"
};

Fixture Parse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(path + QStringLiteral(": ") + file.errorString());
    Fixture fixture;
    // Each line is trimmed before it is looked at, so CRLF endings and indentation in the sources
    // do not matter.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        if (text.startsWith(QLatin1Char('@'))) {
            // The directive word runs up to the first space and the value is everything after it,
            // so "@drop tblPhrases" gives "@drop" and "tblPhrases", and "@virtual" alone gives an
            // empty value.
            const QString word = text.section(QLatin1Char(' '), 0, 0);
            const QString value = text.section(QLatin1Char(' '), 1);
            if (word == QLatin1String("@code")) {
                fixture.nullCode = value == QLatin1String("NULL");
                fixture.noCode = value == QLatin1String("NONE");
                fixture.code = value;
            } else if (word == QLatin1String("@password")) {
                fixture.mainPassword = value == QLatin1String("main");
            } else if (word == QLatin1String("@drop")) {
                fixture.dropped.append(value);
            } else if (word == QLatin1String("@sound")) {
                fixture.sound = value;
            } else if (word == QLatin1String("@raw")) {
                fixture.isRaw = true;
                // A later @raw replaces an earlier one; each stores its value plus a newline.
                fixture.raw = value.toUtf8() + '\n';
            } else if (word == QLatin1String("@virtual")) {
                fixture.isVirtual = true;
            } else {
                Fail(path + QStringLiteral(": unknown directive ") + word);
            }
            continue;
        }
        // A line starting with "[" is kept whole as a one-item row (a virtual folder name); any
        // other line is split on "|" without trimming the fields, so "1|Hola.|Hello.|Hi." gives
        // four fields.
        fixture.rows.append(text.startsWith(QLatin1Char('[')) ? QStringList{text} : text.split(QLatin1Char('|')));
    }
    return fixture;
}

void Build_Subject(const Fixture &fixture, const QString &out)
{
    const StoreDescription description =
        fixture.mainPassword ? MainStoreConnection(out) : Subject_Connection_String(out);
    Connection db(description, OpenMode::Create);
    // Dropping a table means it is simply never created, so the readers meet a store that lacks
    // it.
    if (!fixture.dropped.contains(QLatin1String("tblPhrases")))
        db.execute(QStringLiteral("CREATE TABLE tblPhrases (pkPhraseNo INTEGER PRIMARY KEY, tPhrase TEXT, "
                                  "tTranslation TEXT, tTranslation2 TEXT, bsound BLOB)"));
    if (!fixture.dropped.contains(QLatin1String("tblProperties"))) {
        db.execute(QStringLiteral("CREATE TABLE tblProperties (tProgramCode TEXT)"));
        if (!fixture.noCode)
            db.prepare(QStringLiteral("INSERT INTO tblProperties (tProgramCode) VALUES (?)"))
                .bind(1, fixture.nullCode ? QVariant() : QVariant(fixture.code))
                .run();
    }
    for (const QStringList &row : fixture.rows) {
        // Subject rows must have exactly four fields, so a "[Name]" row or a virtual copy row in a
        // plain subject source fails here.
        if (row.size() != 4)
            Fail(QStringLiteral("a phrase row is N|phrase|translation|translation2: ") + row.join(QLatin1Char('|')));
        // toInt gives 0 for a field that is not a number, and that 0 is then stored as the phrase
        // number.
        const int number = row[0].toInt();
        QVariant sound;
        if (fixture.sound == QLatin1String("tiny"))
            sound = Tiny_Wave(number);
        else if (fixture.sound == QLatin1String("broken"))
            sound = Tiny_Wave(number).left(30);  // cut inside the format chunk
        db.prepare(QStringLiteral("INSERT INTO tblPhrases (pkPhraseNo, tPhrase, tTranslation, tTranslation2, bsound) "
                                  "VALUES (?, ?, ?, ?, ?)"))
            .bind(1, qint64(number))
            .bind(2, Text_Or_Null(row[1]))
            .bind(3, Text_Or_Null(row[2]))
            .bind(4, Text_Or_Null(row[3]))
            .bind(5, sound)
            .run();
    }
}

void Build_Virtual(const Fixture &fixture, const QString &templatePath, const QString &out)
{
    // QFile::copy does not overwrite, which is why main removes the output first.
    if (!QFile::copy(templatePath, out))
        Fail(QStringLiteral("cannot copy %1").arg(templatePath));
    // A copy keeps the template's permissions, so owner write is added before the copy is opened
    // for writing.
    QFile::setPermissions(out, QFile::permissions(out) | QFileDevice::WriteOwner);
    Connection db(Subject_Connection_String(out), OpenMode::ReadWrite);
    // Zero means no folder has been started yet, so a copy row before any "[Name]" row fails the
    // check below.
    qint64 parent = 0;
    for (const QStringList &row : fixture.rows) {
        if (row.size() == 1) {
            db.prepare(QStringLiteral("INSERT INTO tblParents (tName) VALUES (?)"))
                .bind(1, row[0].mid(1, row[0].size() - 2))
                .run();
            // The new parent's row id becomes fkParent for every copy row until the next "[Name]".
            parent = db.lastInsertRowId();
            continue;
        }
        if (row.size() != 5 || parent == 0)
            Fail(QStringLiteral("a copy row is File.spa|N|phrase|translation|translation2 under [Name]"));
        db.prepare(QStringLiteral("INSERT INTO tblPhrases (fkParent, tfilename, nPhraseNo, tPhrase, tTranslation, "
                                  "tTranslation2) VALUES (?, ?, ?, ?, ?, ?)"))
            .bind(1, parent)
            .bind(2, row[0])
            .bind(3, row[1].toLongLong())
            .bind(4, Text_Or_Null(row[2]))
            .bind(5, Text_Or_Null(row[3]))
            .bind(6, Text_Or_Null(row[4]))
            .run();
    }
}

}  // namespace

// make_subject_fixtures OUTPUT_FOLDER CUSTOM_TPL SOURCE...
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Three arguments after the program name are needed: the output folder, the template and at
    // least one source.
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: make_subject_fixtures OUTPUT_FOLDER CUSTOM_TPL SOURCE...\n");
        return 2;
    }
    try {
        const QString folder = args[1];
        QDir().mkpath(folder);
        for (qsizetype i = 3; i < args.size(); ++i) {
            const Fixture fixture = Parse(args[i]);
            // completeBaseName keeps all but the last suffix, so "Valid.txt" becomes "Valid" and
            // "a.b.txt" becomes "a.b".
            const QString base = QFileInfo(args[i]).completeBaseName();
            const QString out = folder + QLatin1Char('/') + base + (fixture.isVirtual ? QStringLiteral(".vspa")
                                                                                      : QStringLiteral(".spa"));
            // Removing any earlier output lets Create and QFile::copy start from nothing on a
            // rebuild.
            QFile::remove(out);
            if (fixture.isRaw) {
                QFile file(out);
                if (!file.open(QIODevice::WriteOnly) || file.write(fixture.raw) != fixture.raw.size())
                    Fail(QStringLiteral("cannot write ") + out);
            } else if (fixture.isVirtual) {
                Build_Virtual(fixture, args[2], out);
            } else {
                Build_Subject(fixture, out);
            }
        }
        // The stamp tells the build the whole set is done.
        QFile stamp(folder + QStringLiteral("/fixtures.stamp"));
        // The stamp is an empty file, opened only after every source was built.
        if (!stamp.open(QIODevice::WriteOnly))
            Fail(QStringLiteral("cannot write the stamp"));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "make_subject_fixtures: %s\n", error.what());
        return 1;
    }
    return 0;
}

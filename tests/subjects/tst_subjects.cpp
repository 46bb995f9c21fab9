// Subject files, virtual folder files, node tags, titles, the subject check
// and its report, and the wave check, on fixtures built from text sources.

#include "Captions.h"
#include "FakePlatform.h"
#include "HandOffLimits.h"
#include "Globals.h"
#include "Connections.h"
#include "NodeTag.h"
#include "ReadOnlyFiles.h"
#include "Store.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "TestFolders.h"
#include "TestWaves.h"
#include "VirtualFile.h"
#include "Wave.h"
#include "Web.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

#include <sys/stat.h>

using namespace lumi;
using namespace lumi::test;

// Registering these types lets QTest::addColumn and QFETCH carry them as row data.
Q_DECLARE_METATYPE(lumi::NodeKind)
Q_DECLARE_METATYPE(lumi::Buttons)
Q_DECLARE_METATYPE(lumi::Icon)

namespace {

// Joins a name to the fixture folder fixed at build time. The file need not exist, as with
// Missing.spa.
QString Fixture(const QString &name)
{
    return QStringLiteral(LUMIVERA_SUBJECT_FIXTURES "/") + name;
}

// A program folder of the Spanish edition with its subject folders set.
struct Centre {
    FakePlatform fake;
    // Built for the kzrspa edition: Valid.spa carries this code and Other_Edition.spa does not.
    ProgramFolder folder{QStringLiteral("kzrspa")};
    Centre() { folder.setPaths(); }
    // Copies a fixture into the installed-subjects folder.
    QString install(const QString &name, const QString &as = QString())
    {
        // An empty "as" keeps the fixture's own name.
        const QString target = G().InstalledSubjectsDir + (as.isEmpty() ? name : as);
        // QFile::copy fails when the target already exists, so an earlier copy is removed first.
        QFile::remove(target);
        QFile::copy(Fixture(name), target);
        // Write rights for the owner are added, so tests that write through the copy can do so
        // whatever rights the fixture file had.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        return target;
    }
};

// Hidden and system entries are listed too, so a journal or leftover file made beside a subject
// shows up when listings are compared before and after.
QStringList Folder_Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// RIFF fields are little-endian; U32 and U16 give the four and two bytes of a value in that order.
QByteArray U32(quint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray U16(quint16 v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// A 16-byte plain format body: format tag, one channel, 8000 samples a second, bytes per second,
// block align and bits. With 16 bits, align is 2 and the byte rate 16000; format 3 with 32 bits
// gives the float header that the wave rows refuse.
QByteArray Format_Chunk(quint16 format = 1, quint16 bits = 16)
{
    const quint16 align = bits / 8;
    return "fmt " + U32(16) + U16(format) + U16(1) + U32(8000) + U32(8000 * align) + U16(align) + U16(bits);
}

// A RIFF wave from its chunks, with the RIFF size the chunks give.
QByteArray Wave_Of(const QByteArray &chunks)
{
    // The RIFF size counts "WAVE" plus the chunks: a 24-byte format chunk, an 8-byte data header
    // and 200 bytes of samples give 236.
    return "RIFF" + U32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// A square wave of 16-bit samples, ten at +8000 and ten at -8000 in turn, two bytes each. Its peak
// of 8000 is what the wave test expects as 8000/32768.
QByteArray Tone(int samples)
{
    QByteArray data;
    for (int i = 0; i < samples; ++i) {
        const qint16 value = (i % 20 < 10) ? 8000 : -8000;
        data += U16(quint16(value));
    }
    return data;
}

}  // namespace

// Each slot ending in _data fills the rows for which QtTest runs its namesake once; QFETCH reads
// one row's columns.
class SubjectsTest : public QObject {
    Q_OBJECT

private slots:
    void properTitle_data();
    void properTitle();
    void properTitleOfTooShortName();

    void nodeTagLayouts_data();
    void nodeTagLayouts();
    void tagItemPastLastField_data();
    void tagItemPastLastField();
    void starInPhraseKeepsFields();

    void checkSubject_data();
    void checkSubject();
    void checkFollowsTheEdition();
    void tooLargeForAnActivity_data();
    void tooLargeForAnActivity();
    void endlessTablesAreStopped_data();
    void endlessTablesAreStopped();
    void namesThatAreNoRegularFile_data();
    void namesThatAreNoRegularFile();

    void readPhrases();
    void textReadersLeaveSoundsUnread_data();
    void textReadersLeaveSoundsUnread();
    void nullTextsReadEmpty();
    void rewrittenSubjectIsReplacedWhole();
    void readFailuresKeepTheFile_data();
    void readFailuresKeepTheFile();
    void writePhraseTexts();

    void reportSubjectProblem_data();
    void reportSubjectProblem();
    void reportYesOpensSubjectsPage();

    void readVirtualFixture();
    void virtualRoundTrip();
    void virtualFileNeedsTemplate();
    void virtualWritersNeverCreateFiles();
    void virtualFileProblems();

    void wave_data();
    void wave();

    void subjectProblems_data();
    void subjectProblems();
    void lineBreaksInTextsAreProblems_data();
    void lineBreaksInTextsAreProblems();
};

// The rows show how a title is made. A space goes first and the last four characters are dropped
// whatever they are, so "Travel.vspa" keeps its dot. Underscores become spaces, and each word,
// broken also at tabs and wide spaces, gets a capital and a lowered rest. "abc" gives " abc",
// exactly four characters, so nothing is left.
void SubjectsTest::properTitle_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("mixed case") << "at_the_AIRPORT.spa" << " At The Airport";
    QTest::newRow("one word") << "food.spa" << " Food";
    QTest::newRow("shipped name") << "Food_And_Drink.spa" << " Food And Drink";
    QTest::newRow("accented letters") << "año_NUEVO_ÉXITO.spa" << " Año Nuevo Éxito";
    QTest::newRow("doubled underscore") << "a__b.spa" << " A  B";
    QTest::newRow("digit first") << "2nd_LESSON.spa" << " 2nd Lesson";
    QTest::newRow("other extension") << "Travel.vspa" << " Travel.";
    QTest::newRow("spaces and tabs") << "the big\tONE.spa" << " The Big\tOne";
    QTest::newRow("a wide space") << QStringLiteral("cafe\u3000NOCHE.spa") << QStringLiteral(" Cafe\u3000Noche");
    QTest::newRow("no name before the extension") << "abc" << "";
}

void SubjectsTest::properTitle()
{
    // None of these names may raise a box.
    FakePlatform fake;
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(Proper_Title(fileName), title);
    QVERIFY(fake.boxes.isEmpty());
}

// An empty name leaves fewer than four characters to drop, so the function shows one critical
// ERROR box naming itself and returns empty.
void SubjectsTest::properTitleOfTooShortName()
{
    Centre centre;
    QCOMPARE(Proper_Title(QString()), QString());
    QCOMPARE(centre.fake.boxes.size(), 1);
    QVERIFY(centre.fake.boxes[0].text.contains(QLatin1String("Proper_Title: ")));
    QCOMPARE(centre.fake.boxes[0].title, QStringLiteral("ERROR"));
    QCOMPARE(centre.fake.boxes[0].icon, Icon::Critical);
    // Exactly four characters after joining: nothing is left, without error.
    QCOMPARE(Proper_Title(QStringLiteral("a.b")), QString());
    // There is still one box: the short but long enough name raised none.
    QCOMPARE(centre.fake.boxes.size(), 1);
}

// The text is the '*'-joined form; the file name is empty and the number 0 where a tag has none.
// The editor's form of a virtual phrase adds its key 41 as a sixth field, and a main-tree phrase
// with an empty last text ends in a '*'.
void SubjectsTest::nodeTagLayouts_data()
{
    QTest::addColumn<NodeTag>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<NodeKind>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<qint64>("number");

    QTest::newRow("installed folder") << NodeTag::Folder(QStringLiteral("INSTALLED_SUBJECTS"))
                                      << "FOLDER*INSTALLED_SUBJECTS" << NodeKind::Folder << "" << qint64(0);
    QTest::newRow("virtual folder") << NodeTag::Folder(QStringLiteral("Travel.vspa")) << "FOLDER*Travel.vspa"
                                    << NodeKind::Folder << "" << qint64(0);
    QTest::newRow("installed subject") << NodeTag::Subject(QStringLiteral("Food_And_Drink.spa"))
                                       << "SUBJECT*Food_And_Drink.spa" << NodeKind::Subject << "Food_And_Drink.spa"
                                       << qint64(0);
    QTest::newRow("virtual subject") << NodeTag::Virtual_Subject(27) << "SUBJECT*VIRTUALSUBJECT*27"
                                     << NodeKind::VirtualSubject << "" << qint64(27);
    QTest::newRow("random phrases holder") << NodeTag::Random_Phrases_Holder() << "SUBJECT*VIRTUALSUBJECT"
                                           << NodeKind::VirtualSubject << "" << qint64(0);
    QTest::newRow("phrase") << NodeTag::Phrase(QStringLiteral("Greetings.spa"), 3, QStringLiteral("Buenas tardes."),
                                               QStringLiteral("Good afternoon."), QString())
                            << "Greetings.spa*3*Buenas tardes.*Good afternoon.*" << NodeKind::Phrase
                            << "Greetings.spa" << qint64(3);
    VirtualPhrase copy{41, 2, QStringLiteral("Family.spa"), 5, QStringLiteral("Hola."), QStringLiteral("Hi."),
                       QStringLiteral("Hello.")};
    QTest::newRow("virtual phrase") << NodeTag::Phrase(copy) << "Family.spa*5*Hola.*Hi.*Hello." << NodeKind::Phrase
                                    << "Family.spa" << qint64(5);
    QTest::newRow("editor's virtual phrase") << NodeTag::Phrase(copy, true) << "Family.spa*5*Hola.*Hi.*Hello.*41"
                                             << NodeKind::Phrase << "Family.spa" << qint64(5);
    QTest::newRow("placeholder") << NodeTag::Ignore() << "IGNORE" << NodeKind::Ignore << "" << qint64(0);
}

void SubjectsTest::nodeTagLayouts()
{
    FakePlatform fake;
    QFETCH(NodeTag, tag);
    QFETCH(QString, text);
    QFETCH(NodeKind, kind);
    QFETCH(QString, fileName);
    QFETCH(qint64, number);
    QCOMPARE(tag.toText(), text);
    QCOMPARE(tag.kind(), kind);
    QCOMPARE(tag.fileName(), fileName);
    QCOMPARE(tag.number(), number);
    // Every field reads as the joined form numbers it.
    const QStringList fields = text.split(QLatin1Char('*'));
    // Splitting keeps empty fields, so "Greetings.spa*3*Buenas tardes.*Good afternoon.*" counts
    // five with an empty last one, matching fieldCount.
    QCOMPARE(tag.fieldCount(), fields.size());
    for (int n = 0; n < fields.size(); ++n)
        QCOMPARE(tag.Tag_Item(n), fields[n]);
    QVERIFY(fake.boxes.isEmpty());
}

// Each index lies one past the last field, or below zero: a placeholder has one field, the holder
// two, a main-tree phrase five.
void SubjectsTest::tagItemPastLastField_data()
{
    QTest::addColumn<NodeTag>("tag");
    QTest::addColumn<int>("field");
    QTest::newRow("field 1 of a placeholder") << NodeTag::Ignore() << 1;
    QTest::newRow("key of the holder") << NodeTag::Random_Phrases_Holder() << 2;
    QTest::newRow("field 5 of a main-tree phrase")
        << NodeTag::Phrase(QStringLiteral("Greetings.spa"), 1, QStringLiteral("Hola."), QStringLiteral("Hi."),
                           QStringLiteral("Hello."))
        << 5;
    QTest::newRow("negative") << NodeTag::Folder(QStringLiteral("RANDOM_SUBJECT")) << -1;
}

void SubjectsTest::tagItemPastLastField()
{
    Centre centre;
    QFETCH(NodeTag, tag);
    QFETCH(int, field);
    // Past the end both accessors give nothing. Exactly one box follows both calls and it names
    // Tag_Item, so field() shows none.
    QCOMPARE(tag.Tag_Item(field), QString());
    QVERIFY(!tag.field(field).has_value());
    QCOMPARE(centre.fake.boxes.size(), 1);
    QVERIFY2(centre.fake.boxes[0].text.contains(QLatin1String("Tag_Item: ")), qPrintable(centre.fake.boxes[0].text));
    QCOMPARE(centre.fake.boxes[0].icon, Icon::Critical);
}

void SubjectsTest::starInPhraseKeepsFields()
{
    // A joined tag would shift fields 3 and 4 here; the record does not.
    const NodeTag tag = NodeTag::Phrase(QStringLiteral("Numbers.spa"), 2, QStringLiteral("Cinco * dos."),
                                        QStringLiteral("Five * two."), QStringLiteral("Ten."));
    // Splitting the joined text would give seven fields here; the tag keeps the five it was given.
    QCOMPARE(tag.fieldCount(), 5);
    QCOMPARE(tag.Tag_Item(2), QStringLiteral("Cinco * dos."));
    QCOMPARE(tag.Tag_Item(3), QStringLiteral("Five * two."));
    QCOMPARE(tag.Tag_Item(4), QStringLiteral("Ten."));
}

// "exact" is false where the store supplies the message and only a part of it is fixed. The rows
// show the code is compared with its letter case, so KZRSPA counts as another edition.
void SubjectsTest::checkSubject_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exact");
    QTest::newRow("valid") << "Valid.spa" << "VALID" << true;
    QTest::newRow("Null code counts as valid") << "Null_Code.spa" << "VALID" << true;
    QTest::newRow("Null texts do not matter") << "Null_Texts.spa" << "VALID" << true;
    QTest::newRow("other edition") << "Other_Edition.spa" << "WRONG_LANGUAGE*kzrfre" << true;
    QTest::newRow("eleven phrases") << "Eleven_Phrases.spa" << "This subject holds 11 phrases; a subject holds at most 10."
                                    << true;
    QTest::newRow("code in other letter case") << "Upper_Case_Code.spa" << "WRONG_LANGUAGE*KZRSPA" << true;
    QTest::newRow("no properties row") << "No_Properties.spa" << "No current record." << true;
    QTest::newRow("no properties table") << "No_Properties_Table.spa" << "no such table: tblProperties" << false;
    QTest::newRow("not a store") << "Not_A_Store.spa" << "is not a database" << false;
    QTest::newRow("wrong password") << "Wrong_Password.spa" << "is not a database" << false;
    QTest::newRow("missing file") << "Missing.spa" << "does not exist" << false;
    QTest::newRow("name leading out of the folder") << "../Valid.spa" << "This is not the name of a file in the subjects folder: \"../Valid.spa\"" << false;
}

void SubjectsTest::checkSubject()
{
    Centre centre;
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QFETCH(bool, exact);
    // Every fixture is installed, so the check sees a subjects folder full of good and broken
    // files.
    for (const QString &name : QDir(QStringLiteral(LUMIVERA_SUBJECT_FIXTURES)).entryList({QStringLiteral("*.spa")}))
        centre.install(name);
    // A good subject just outside the folder, which the check must not reach.
    QFile::copy(Fixture(QStringLiteral("Valid.spa")), centre.folder.file(QStringLiteral("Valid.spa")));
    // Bytes and entries are taken before the check, to prove it writes nothing, not even a file
    // beside the subject.
    const QString path = G().InstalledSubjectsDir + file;
    const QByteArray before = Read_File(path);
    const QStringList entries = Folder_Entries(G().InstalledSubjectsDir);

    const QString result = Check_Subject(file);
    if (exact)
        QCOMPARE(result, expected);
    else
        QVERIFY2(result.contains(expected), qPrintable(result));
    // The check shows nothing and changes nothing, whatever it finds.
    QVERIFY(centre.fake.boxes.isEmpty());
    QCOMPARE(Read_File(path), before);
    QCOMPARE(Folder_Entries(G().InstalledSubjectsDir), entries);
}

// Check_Subject_File takes the edition as an argument: against kzrfre, Other_Edition.spa passes
// and Valid.spa is named as belonging to kzrspa.
void SubjectsTest::checkFollowsTheEdition()
{
    Centre centre;
    QCOMPARE(Check_Subject_File(Fixture(QStringLiteral("Other_Edition.spa")), QStringLiteral("kzrfre")),
             QStringLiteral("VALID"));
    QCOMPARE(Check_Subject_File(Fixture(QStringLiteral("Valid.spa")), QStringLiteral("kzrfre")),
             QStringLiteral("WRONG_LANGUAGE*kzrspa"));
}

void SubjectsTest::tooLargeForAnActivity_data()
{
    // Which phrase gets what; the check must name the first that is too
    // large, and a phrase just at the limits passes.
    QTest::addColumn<int>("textBytes");   // the first text of phrase 2
    QTest::addColumn<int>("soundBytes");  // the whole sound of phrase 3
    QTest::addColumn<int>("caption");     // 0: VALID
    // The translations take 19 bytes, so MaxPhraseTextBytes - 19 puts phrase 2's texts exactly at
    // the limit and -18 one byte over. The sound limit is hit with exactly MaxPhraseSoundBytes.
    QTest::newRow("at both limits") << int(MaxPhraseTextBytes) - 19 << int(MaxPhraseSoundBytes) << 0;
    QTest::newRow("texts one byte over") << int(MaxPhraseTextBytes) - 18 << 100 << 286;
    QTest::newRow("sound one byte over") << 10 << int(MaxPhraseSoundBytes) + 1 << 287;
    QTest::newRow("both over: the texts come first") << int(MaxPhraseTextBytes) << int(MaxPhraseSoundBytes) + 1 << 286;
}

void SubjectsTest::tooLargeForAnActivity()
{
    QFETCH(int, textBytes);
    QFETCH(int, soundBytes);
    QFETCH(int, caption);
    Centre centre;
    // The base sound has a 12-byte RIFF header, a 24-byte format chunk, an 8-byte data header and
    // 100 samples of 200 bytes, 244 bytes in all.
    const QByteArray wave = Wave_Of(Format_Chunk() + "data" + U32(200) + Tone(100));
    QList<Phrase> phrases;
    for (int n = 1; n <= 3; ++n)
        phrases.append({n, QStringLiteral("Frase %1").arg(n), QStringLiteral("Phrase %1").arg(n),
                        QStringLiteral("Other %1").arg(n), wave});
    // The translations take 19 bytes, "é" two.
    phrases[1].phrase = QString(textBytes / 2, QChar(0xE9)) + QString(textBytes % 2, QLatin1Char('a'));
    phrases[1].translation = QStringLiteral("Phrase 2");
    // "Phrase 2" is 8 bytes and "Other 2...." 11, the 19 bytes subtracted in the rows.
    phrases[1].translation2 = QStringLiteral("Other 2") + QStringLiteral("....");
    // Zeros after the wave bring the stored sound to exactly soundBytes; soundBytes 1244 adds 1000
    // zeros to the 244-byte wave.
    phrases[2].sound = wave + QByteArray(soundBytes - wave.size(), '\0');
    // Written under the program's own code and with valid sounds, so only size can make the check
    // fail.
    Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Large.spa"), G().ProgramCode, phrases);

    const QString result = Check_Subject(QStringLiteral("Large.spa"));
    // At the limits, both the check and the full problem list find nothing.
    if (caption == 0) {
        QCOMPARE(result, QStringLiteral("VALID"));
        QVERIFY(Subject_Problems(G().InstalledSubjectsDir + QStringLiteral("Large.spa"), G().ProgramCode).isEmpty());
        return;
    }
    // The message names the phrase and what fits.
    const QString expected = caption == 286
        ? Caption(286).arg(2).arg(QString::number((textBytes + 19 + 1023) / 1024), QString::number(MaxPhraseTextBytes / 1024))
        : Caption(287).arg(3).arg(QString::number(double(soundBytes) / (1 << 20), 'f', 1), QStringLiteral("8.0"));
    QCOMPARE(result, expected);
    QVERIFY(Subject_Problems(G().InstalledSubjectsDir + QStringLiteral("Large.spa"), G().ProgramCode).contains(expected));
    // The report says it with the file's name, like any unusable subject.
    const SubjectProblemMessage message = Subject_Problem_Message(QStringLiteral("Large.spa"), result);
    QVERIFY(message.text.startsWith(expected));
    QVERIFY(message.text.contains(QStringLiteral("Large.spa")));
}

void SubjectsTest::endlessTablesAreStopped_data()
{
    // Files whose tables are views that never end: every reader stops with
    // a message instead of keeping the window busy for ever.
    QTest::addColumn<QString>("kind");
    QTest::newRow("installed subject, endless phrases") << "phrases";
    QTest::newRow("installed subject, endless properties") << "properties";
    QTest::newRow("virtual folder, endless subjects") << "virtual";
}

void SubjectsTest::endlessTablesAreStopped()
{
    QFETCH(QString, kind);
    Centre centre;
    const QString path = G().InstalledSubjectsDir + QStringLiteral("Endless.spa");
    // A recursive query with no stop yields 1, 2, 3 and onward for ever; %1 supplies the columns
    // each view shows.
    const QString endless = QStringLiteral(
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x AS %1 FROM c");
    {
        // The connection lives only in this block, so the file is closed before any reader opens
        // it.
        store::Connection db(store::Subject_Connection_String(path), store::OpenMode::Create);
        if (kind == QLatin1String("virtual")) {
            // The virtual file gets an endless subjects view beside a real, empty phrases table.
            db.execute(QStringLiteral("CREATE VIEW tblParents AS ") + endless.arg(QStringLiteral("nParent, 'x' AS tName")));
            db.execute(QStringLiteral("CREATE TABLE tblPhrases (pkPhraseNo INTEGER PRIMARY KEY, fkParent INTEGER, "
                                      "tfilename TEXT, nPhraseNo INTEGER, tPhrase TEXT, tTranslation TEXT, "
                                      "tTranslation2 TEXT)"));
        } else if (kind == QLatin1String("phrases")) {
            // A proper properties row with the program's code lets readers get past it to the
            // endless phrases view.
            db.execute(QStringLiteral("CREATE TABLE tblProperties (tProgramCode TEXT)"));
            db.execute(QStringLiteral("INSERT INTO tblProperties VALUES ('kzrspa')"));
            db.execute(QStringLiteral("CREATE VIEW tblPhrases AS ")
                       + endless.arg(QStringLiteral("pkPhraseNo, 'a' AS tPhrase, 'b' AS tTranslation, "
                                                    "'c' AS tTranslation2, X'00' AS bsound")));
        } else {
            // The filter n < 0 lets no row through, but finding that out means reading the endless
            // source, so this view neither yields a row nor ends.
            db.execute(QStringLiteral("CREATE VIEW tblProperties AS SELECT * FROM (") + endless.arg("n")
                       + QStringLiteral(") WHERE n < 0"));
        }
    }
    // Every reader is expected to stop with caption 290, a space and the file's path.
    const QString message = Caption(290) + QLatin1Char(' ') + path;
    if (kind == QLatin1String("virtual")) {
        try {
            Read_Virtual_Subjects(path);
            QFAIL("an endless table was read");
        } catch (const store::StoreError &error) {
            QCOMPARE(error.message(), message);
        }
        // Virtual_File_Problems turns the same error into a "cannot be read" entry instead of
        // throwing.
        QCOMPARE(Virtual_File_Problems(path), QStringList{QStringLiteral("cannot be read: ") + message});
        return;
    }
    QCOMPARE(Check_Subject(QStringLiteral("Endless.spa")), message);
    // Only in the phrases case can Read_Phrases reach the endless table, and it must throw the
    // same message.
    if (kind == QLatin1String("phrases")) {
        try {
            Read_Phrases(path);
            QFAIL("an endless table was read");
        } catch (const store::StoreError &error) {
            QCOMPARE(error.message(), message);
        }
    }
}

void SubjectsTest::namesThatAreNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("caption");
    // A folder or a pipe under the name gets caption 281; a dangling link or no entry at all gets
    // caption 280.
    QTest::newRow("a folder") << "folder" << 281;
    QTest::newRow("a pipe") << "pipe" << 281;
    QTest::newRow("a dangling link") << "dangling" << 280;
    QTest::newRow("nothing") << "nothing" << 280;
}

void SubjectsTest::namesThatAreNoRegularFile()
{
    // Said as it is, and a pipe is never opened (that would wait for ever).
    QFETCH(QString, kind);
    QFETCH(int, caption);
    Centre centre;
    const QString path = G().InstalledSubjectsDir + QStringLiteral("Odd.spa");
    // The pipe has no writer, so opening it for reading would block; the check must tell what it
    // is without opening it.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(G().InstalledSubjectsDir + QStringLiteral("gone.spa"), path));
    // The message is the caption, a space and the full path.
    QCOMPARE(Check_Subject(QStringLiteral("Odd.spa")), Caption(caption) + QLatin1Char(' ') + path);
    // Both readers throw rather than open something that is not a regular file.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Read_Phrases(path));
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Read_Virtual_Subjects(path));
}

void SubjectsTest::readPhrases()
{
    Centre centre;
    const QString valid = Fixture(QStringLiteral("Valid.spa"));
    // Texts only by default: the sound stays empty.
    const QList<Phrase> phrases = Read_Phrases(valid);
    QCOMPARE(phrases.size(), 3);
    QCOMPARE(phrases[1].number, 2);
    QCOMPARE(phrases[1].phrase, QStringLiteral("Buenos días."));
    QCOMPARE(phrases[1].translation, QStringLiteral("Good morning."));
    QCOMPARE(phrases[1].translation2, QStringLiteral("Good day."));
    QVERIFY(phrases[1].sound.isEmpty());
    QCOMPARE(Phrase_Count(valid), 3);

    // Read_Phrase without a WithSound argument brings the sound, equal to the one the full read
    // with sounds gives for phrase 2. Check_Wave finds nothing wrong with it.
    const QList<Phrase> withSound = Read_Phrases(valid, WithSound::Yes);
    const std::optional<Phrase> one = Read_Phrase(valid, 2);
    QVERIFY(one.has_value());
    QCOMPARE(one->translation, QStringLiteral("Good morning."));
    QCOMPARE(one->sound, withSound[1].sound);
    QCOMPARE(Check_Wave(one->sound), QString());
    const std::optional<Phrase> drawn = Read_Drawn_Phrase(valid, 3);
    QVERIFY(drawn.has_value());
    QCOMPARE(drawn->phrase, QStringLiteral("Gracias."));
    // Valid.spa has three phrases, so number 4 gives no phrase instead of an error.
    QVERIFY(!Read_Phrase(valid, 4).has_value());

    // Rows come in stored order, numbers as stored, gaps and all.
    const QList<Phrase> gap = Read_Phrases(Fixture(QStringLiteral("Gap_In_Numbers.spa")));
    QCOMPARE(gap.size(), 3);
    QCOMPARE(gap[2].number, 4);
    // The third row is numbered 4 and asking for 3 gives nothing, so the lookup goes by stored
    // number, not by position.
    QVERIFY(!Read_Drawn_Phrase(Fixture(QStringLiteral("Gap_In_Numbers.spa")), 3).has_value());
    // Phrase_Count counts every row; eleven is returned as it is.
    QCOMPARE(Phrase_Count(Fixture(QStringLiteral("Eleven_Phrases.spa"))), 11);
}

// Sounds are the bulk of a subject file and decrypting them the bulk of a
// read: readers that want texts must not touch them, and a sound read by key
// costs its own pages, not the subject's.
void SubjectsTest::textReadersLeaveSoundsUnread_data()
{
    // The bounds count pages in units of one sound. Text readers stay under one sound, one phrase
    // with its sound falls between one and two, and all four sounds between four and five.
    QTest::addColumn<int>("reader");
    QTest::addColumn<int>("atLeast");  // pages decoded, in sounds
    QTest::addColumn<int>("below");
    QTest::newRow("Read_Phrases, texts") << 0 << 0 << 1;
    QTest::newRow("Phrase_Count") << 1 << 0 << 1;
    QTest::newRow("Read_Program_Code") << 2 << 0 << 1;
    QTest::newRow("Read_Drawn_Phrase, texts") << 3 << 0 << 1;
    QTest::newRow("Read_Phrase, texts") << 4 << 0 << 1;
    QTest::newRow("Read_Phrase with its sound") << 5 << 1 << 2;
    QTest::newRow("Read_Phrases with sounds") << 6 << 4 << 5;
}

void SubjectsTest::textReadersLeaveSoundsUnread()
{
    QFETCH(int, reader);
    QFETCH(int, atLeast);
    QFETCH(int, below);
    Centre centre;
    // Four phrases with sounds of 64 KB, as long as a spoken phrase.
    constexpr int SoundBytes = 64 * 1024;
    // 65536 / 976 gives 67 pages a sound, so the full read with sounds must decode at least 268
    // pages and fewer than 335.
    constexpr int PagesPerSound = SoundBytes / 976;
    QList<Phrase> phrases;
    for (int n = 1; n <= 4; ++n) {
        Phrase phrase;
        phrase.number = n;
        phrase.phrase = QStringLiteral("Frase %1").arg(n);
        phrase.translation = QStringLiteral("Phrase %1").arg(n);
        phrase.translation2 = QStringLiteral("Second %1").arg(n);
        // Each sound holds 32768 samples, 65536 bytes of data.
        phrase.sound = Wave_Of(Format_Chunk() + "data" + U32(SoundBytes) + Tone(SoundBytes / 2));
        phrases << phrase;
    }
    const QString path = G().InstalledSubjectsDir + QStringLiteral("Long_Sounds.spa");
    Write_Subject_File(path, G().ProgramCode, phrases);

    // The decode counter is read before and after, so only the chosen reader's pages count.
    const qint64 before = store::Decoded_Pages();
    switch (reader) {
    case 0: QCOMPARE(Read_Phrases(path).size(), 4); break;
    case 1: QCOMPARE(Phrase_Count(path), 4); break;
    case 2: QCOMPARE(Read_Program_Code(path), std::optional<QString>(G().ProgramCode)); break;
    case 3: QCOMPARE(Read_Drawn_Phrase(path, 3, WithSound::No)->translation, QStringLiteral("Phrase 3")); break;
    case 4: QCOMPARE(Read_Phrase(path, 3, WithSound::No)->translation, QStringLiteral("Phrase 3")); break;
    case 5: QCOMPARE(Read_Phrase(path, 3)->sound, phrases[2].sound); break;
    case 6: QCOMPARE(Read_Phrases(path, WithSound::Yes)[3].sound, phrases[3].sound); break;
    }
    const qint64 decoded = store::Decoded_Pages() - before;
    QVERIFY2(decoded >= atLeast * PagesPerSound && decoded < below * PagesPerSound,
             qPrintable(QStringLiteral("%1 pages decoded").arg(decoded)));
}

void SubjectsTest::nullTextsReadEmpty()
{
    Centre centre;
    const QString path = Fixture(QStringLiteral("Null_Texts.spa"));
    const QList<Phrase> phrases = Read_Phrases(path);
    QCOMPARE(phrases.size(), 3);
    // NULL texts in phrase 2 read as empty strings.
    QVERIFY(phrases[1].phrase.isEmpty() && phrases[1].translation.isEmpty() && phrases[1].translation2.isEmpty());
    QCOMPARE(phrases[2].translation, QStringLiteral("Goodbye."));
    QCOMPARE(phrases[2].translation2, QString());
    // A tag made from such a phrase keeps its empty fields: the name, the number and three empty
    // texts.
    const NodeTag tag = NodeTag::Phrase(QStringLiteral("Null_Texts.spa"), *Read_Phrase(path, 2));
    QCOMPARE(tag.toText(), QStringLiteral("Null_Texts.spa*2***"));
}

// Each row pairs a broken or missing file with a part of the store's message.
void SubjectsTest::readFailuresKeepTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("not a store") << "Not_A_Store.spa" << "is not a database";
    QTest::newRow("wrong password") << "Wrong_Password.spa" << "is not a database";
    QTest::newRow("no phrases table") << "No_Phrases_Table.spa" << "no such table: tblPhrases";
    QTest::newRow("missing file") << "Missing.spa" << "does not exist";
}

void SubjectsTest::readFailuresKeepTheFile()
{
    Centre centre;
    QFETCH(QString, file);
    QFETCH(QString, error);
    // A fixture is installed when it exists. For Missing.spa the path points at nothing, so a
    // reader that created the file would change the folder's entries.
    const QString path = QFile::exists(Fixture(file)) ? centre.install(file) : G().InstalledSubjectsDir + file;
    const QByteArray before = Read_File(path);
    const QStringList entries = Folder_Entries(G().InstalledSubjectsDir);
    try {
        // The full read and the single read must both throw for each failure.
        Read_Phrases(path);
        QFAIL("reading did not fail");
    } catch (const store::StoreError &failure) {
        QVERIFY2(failure.message().contains(error), qPrintable(failure.message()));
    }
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Read_Phrase(path, 1));
    QCOMPARE(Read_File(path), before);
    QCOMPARE(Folder_Entries(G().InstalledSubjectsDir), entries);
}

void SubjectsTest::writePhraseTexts()
{
    Centre centre;
    const QString path = centre.install(QStringLiteral("Valid.spa"));
    const std::optional<Phrase> before = Read_Phrase(path, 2);
    // Quotes and a statement-like tail must come back unchanged and leave tblPhrases in place, so
    // the text is stored as data.
    const QString tricky = QStringLiteral("O'Brien's \"quoted\"'); DROP TABLE tblPhrases;--");
    QVERIFY(Write_Phrase_Texts(path, 2, QStringLiteral("¡Buenos días!"), QStringLiteral("Good morning!"), tricky));

    // Read with sounds, to show that phrase 2's sound and the other rows' texts are untouched.
    const QList<Phrase> after = Read_Phrases(path, WithSound::Yes);
    QCOMPARE(after.size(), 3);
    QCOMPARE(after[1].phrase, QStringLiteral("¡Buenos días!"));
    QCOMPARE(after[1].translation, QStringLiteral("Good morning!"));
    QCOMPARE(after[1].translation2, tricky);
    QCOMPARE(after[1].sound, before->sound);
    QCOMPARE(after[0].phrase, QStringLiteral("Hola."));
    QCOMPARE(after[2].translation2, QStringLiteral("Thanks."));
    // The rewritten subject still passes the check.
    QCOMPARE(Check_Subject(QStringLiteral("Valid.spa")), QStringLiteral("VALID"));

    // There is no phrase numbered 9, so false comes back and no row is added.
    QVERIFY(!Write_Phrase_Texts(path, 9, QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")));
    QCOMPARE(Phrase_Count(path), 3);
    const QString missing = G().InstalledSubjectsDir + QStringLiteral("Missing.spa");
    // A missing file is an error, and the write must not create it.
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Write_Phrase_Texts(missing, 1, QString(), QString(), QString()));
    QVERIFY(!QFile::exists(missing));
}

// A WRONG_LANGUAGE result gets an OK box with an exclamation mark. Any other result is shown
// first, then the file's name and an offer of the web site with Yes and No. A star elsewhere in an
// error text does not make it read as the WRONG_LANGUAGE form.
void SubjectsTest::reportSubjectProblem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Icon>("icon");
    QTest::newRow("other edition")
        << "Other_Edition.spa" << "WRONG_LANGUAGE*kzrfre"
        << "Other_Edition.spa belongs to another course and cannot be used with Lumivera Spanish" << Buttons::Ok
        << Icon::Exclamation;
    QTest::newRow("unreadable")
        << "Not_A_Store.spa" << "file is encrypted or is not a database"
        << "file is encrypted or is not a database\n\nNot_A_Store.spa could not be read and cannot be used.\n\n"
           "Would you like to visit our web site to get more subjects?"
        << Buttons::YesNo << Icon::None;
    QTest::newRow("error text with a star")
        << "X.spa" << "no such column: a*b"
        << "no such column: a*b\n\nX.spa could not be read and cannot be used.\n\n"
           "Would you like to visit our web site to get more subjects?"
        << Buttons::YesNo << Icon::None;
}

void SubjectsTest::reportSubjectProblem()
{
    Centre centre;
    QFETCH(QString, file);
    QFETCH(QString, result);
    QFETCH(QString, text);
    QFETCH(Buttons, buttons);
    QFETCH(Icon, icon);
    const SubjectProblemMessage message = Subject_Problem_Message(file, result);
    QCOMPARE(message.text, text);
    QCOMPARE(message.title, QStringLiteral("Subject Problem"));
    QCOMPARE(message.buttons, buttons);
    QCOMPARE(message.icon, icon);

    // The box shown must match the message built above in every part.
    Report_Subject_Problem(file, result);
    QCOMPARE(centre.fake.boxes.size(), 1);
    QCOMPARE(centre.fake.boxes[0].text, text);
    QCOMPARE(centre.fake.boxes[0].title, QStringLiteral("Subject Problem"));
    QCOMPARE(centre.fake.boxes[0].buttons, buttons);
    QCOMPARE(centre.fake.boxes[0].icon, icon);
    QVERIFY(centre.fake.openedTargets.isEmpty());  // No is the default answer
}

void SubjectsTest::reportYesOpensSubjectsPage()
{
    Centre centre;
    // The queued Yes answers the next Yes/No box, which then opens the subjects page of the site.
    centre.fake.answers.enqueue(Answer::Yes);
    Report_Subject_Problem(QStringLiteral("Not_A_Store.spa"), QStringLiteral("is not a database"));
    QCOMPARE(centre.fake.openedTargets, QStringList{Site_Address(QStringLiteral("subjects.htm"))});
    QVERIFY(centre.fake.openedTargets[0].endsWith(QLatin1String("/subjects.htm")));

    // A subject of another edition only gets an OK box.
    centre.fake.answers.enqueue(Answer::Yes);
    Report_Subject_Problem(QStringLiteral("Other_Edition.spa"), QStringLiteral("WRONG_LANGUAGE*kzrfre"));
    // Still one target: the OK box offered no Yes to take.
    QCOMPARE(centre.fake.openedTargets.size(), 1);
}

// Subjects come back in stored order with their names as stored, quotes included; nParent is the
// key their phrases are read by.
void SubjectsTest::readVirtualFixture()
{
    Centre centre;
    const QString path = Fixture(QStringLiteral("Picks.vspa"));
    const QList<VirtualSubject> subjects = Read_Virtual_Subjects(path);
    QCOMPARE(subjects.size(), 3);
    QCOMPARE(subjects[0].name, QStringLiteral("Greetings"));
    QCOMPARE(subjects[1].name, QStringLiteral("Mixed \"quotes\" and O'Brien"));
    QCOMPARE(subjects[2].name, QStringLiteral("Empty"));

    const QList<VirtualPhrase> greetings = Read_Virtual_Phrases(path, subjects[0].nParent);
    QCOMPARE(greetings.size(), 2);
    QCOMPARE(NodeTag::Phrase(greetings[1]).toText(), QStringLiteral("Valid.spa*3*Gracias.*Thank you.*Thanks."));
    const QList<VirtualPhrase> mixed = Read_Virtual_Phrases(path, subjects[1].nParent);
    QCOMPARE(mixed.size(), 3);
    // A copy keeps the source file's name and phrase number even when its texts are empty, and
    // even when that file does not exist.
    QCOMPARE(mixed[1].fileName, QStringLiteral("Null_Texts.spa"));
    QCOMPARE(mixed[1].phraseNumber, 2);
    QVERIFY(mixed[1].phrase.isEmpty() && mixed[1].translation.isEmpty() && mixed[1].translation2.isEmpty());
    QCOMPARE(mixed[2].fileName, QStringLiteral("Missing.spa"));
    QVERIFY(Read_Virtual_Phrases(path, subjects[2].nParent).isEmpty());
    // An unknown parent gives an empty list, not an error.
    QVERIFY(Read_Virtual_Phrases(path, 999).isEmpty());
    // Five in all: two, three and none.
    QCOMPARE(Read_All_Virtual_Phrases(path).size(), 5);
}

void SubjectsTest::virtualRoundTrip()
{
    Centre centre;
    const QString installed = centre.install(QStringLiteral("Valid.spa"));
    const QString path = G().VirtualSubjectsDir + QStringLiteral("Travel.vspa");
    // A new virtual file is a byte-for-byte copy of the template and holds no subjects.
    Create_Virtual_File(path);
    QCOMPARE(Read_File(path), Read_File(Virtual_Template_Path()));
    QVERIFY(Read_Virtual_Subjects(path).isEmpty());

    const QString name = QStringLiteral("Tom's \"best\" picks");
    // Each add returns the new row's key. The keys list gets one key per phrase, in the order the
    // phrases were given.
    const qint64 first = Add_Virtual_Subject(path, name);
    QList<qint64> keys;
    const qint64 second = Add_Virtual_Subject_With_Phrases(path, QStringLiteral("At The Airport"),
                                                           QStringLiteral("Valid.spa"), Read_Phrases(installed), &keys);
    QCOMPARE(keys.size(), 3);
    const qint64 added = Add_Virtual_Phrase(path, first, QStringLiteral("Valid.spa"), *Read_Phrase(installed, 2));

    QList<VirtualSubject> subjects = Read_Virtual_Subjects(path);
    QCOMPARE(subjects.size(), 2);
    QCOMPARE(subjects[0].nParent, first);
    QCOMPARE(subjects[0].name, name);
    const QList<VirtualPhrase> copies = Read_Virtual_Phrases(path, second);
    QCOMPARE(copies.size(), 3);
    // Copies keep their keys and the source numbers 1 to 3.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(copies[i].key, keys[i]);
        QCOMPARE(copies[i].phraseNumber, i + 1);
    }
    QCOMPARE(copies[2].translation2, QStringLiteral("Thanks."));
    QCOMPARE(Read_Virtual_Phrases(path, first).size(), 1);
    QCOMPARE(Read_Virtual_Phrases(path, first)[0].key, added);

    // Rename and delete give false when no row has the key, so a second delete of the same key
    // fails.
    QVERIFY(Rename_Virtual_Subject(path, first, QStringLiteral("Renamed")));
    QVERIFY(!Rename_Virtual_Subject(path, 999, QStringLiteral("Nobody")));
    QCOMPARE(Read_Virtual_Subjects(path)[0].name, QStringLiteral("Renamed"));

    QVERIFY(Delete_Virtual_Phrase(path, keys[1]));
    QVERIFY(!Delete_Virtual_Phrase(path, keys[1]));
    QCOMPARE(Read_Virtual_Phrases(path, second).size(), 2);

    // Deleting a subject takes its phrases and leaves the others alone.
    QVERIFY(Delete_Virtual_Subject(path, second));
    QVERIFY(!Delete_Virtual_Subject(path, second));
    subjects = Read_Virtual_Subjects(path);
    QCOMPARE(subjects.size(), 1);
    QCOMPARE(subjects[0].name, QStringLiteral("Renamed"));
    const QList<VirtualPhrase> left = Read_All_Virtual_Phrases(path);
    QCOMPARE(left.size(), 1);
    // The one phrase left is the one added under the first subject.
    QCOMPARE(left[0].parent, first);
    QVERIFY(Virtual_File_Problems(path).isEmpty());
}

// Without the template nothing can be copied: creation throws and leaves no file.
void SubjectsTest::virtualFileNeedsTemplate()
{
    Centre centre;
    QVERIFY(QFile::remove(Virtual_Template_Path()));
    const QString path = G().VirtualSubjectsDir + QStringLiteral("Travel.vspa");
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Create_Virtual_File(path));
    QVERIFY(!QFile::exists(path));
}

// Writers and readers alike throw on a missing file instead of creating it.
void SubjectsTest::virtualWritersNeverCreateFiles()
{
    Centre centre;
    const QString path = G().VirtualSubjectsDir + QStringLiteral("Gone.vspa");
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Add_Virtual_Subject(path, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Delete_Virtual_Subject(path, 1));
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Read_Virtual_Subjects(path));
    QVERIFY(!QFile::exists(path));
    // An installed subject is not a virtual file: no table is made in it.
    const QString installed = centre.install(QStringLiteral("Valid.spa"));
    const QByteArray before = Read_File(installed);
    QVERIFY_THROWS_EXCEPTION(store::StoreError, Add_Virtual_Subject(installed, QStringLiteral("x")));
    // The failed add leaves the subject file exactly as it was.
    QCOMPARE(Read_File(installed), before);
}

void SubjectsTest::virtualFileProblems()
{
    Centre centre;
    QVERIFY(Virtual_File_Problems(Fixture(QStringLiteral("Picks.vspa"))).isEmpty());
    const QString path = G().VirtualSubjectsDir + QStringLiteral("Full.vspa");
    Create_Virtual_File(path);
    // Eleven phrases go under one subject, one more than the ten a subject may hold.
    const qint64 key = Add_Virtual_Subject(path, QStringLiteral("Too many"));
    Phrase phrase{1, QStringLiteral("Hola."), QStringLiteral("Hello."), QStringLiteral("Hi."), {}};
    for (int i = 0; i < 11; ++i)
        Add_Virtual_Phrase(path, key, QStringLiteral("Valid.spa"), phrase);
    // The file has only one subject, so key + 7 names none and this phrase belongs to no subject.
    Add_Virtual_Phrase(path, key + 7, QStringLiteral("Valid.spa"), phrase);
    const QString problems = Virtual_File_Problems(path).join(QLatin1Char('\n'));
    QVERIFY2(problems.contains(QLatin1String("subject \"Too many\" holds 11 phrases")), qPrintable(problems));
    QVERIFY2(problems.contains(QLatin1String("belongs to no subject")), qPrintable(problems));
    QVERIFY(Virtual_File_Problems(Fixture(QStringLiteral("Not_A_Store.spa")))
                .join(QString())
                .contains(QLatin1String("cannot be read")));
}

// Every accepted row reads as 8000 samples a second and 16 bits; seconds is the whole samples
// present divided by 8000.
void SubjectsTest::wave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<double>("seconds");  // of an accepted sound
    // 800 samples of 1600 bytes last 0.1 seconds at 8000 a second.
    const QByteArray tone = Tone(800);
    const QByteArray good = Wave_Of(Format_Chunk() + "data" + U32(quint32(tone.size())) + tone);
    QTest::newRow("good") << good << "" << 0.1;
    // A chunk of odd size is followed by one pad byte before the next chunk header.
    QTest::newRow("odd chunk before the data")
        << Wave_Of(Format_Chunk() + "LIST" + U32(3) + "abc" + QByteArray(1, 0) + "data" + U32(quint32(tone.size())) +
                   tone)
        << "" << 0.1;
    QTest::newRow("trailing bytes after the RIFF") << good + "junk" << "" << 0.1;
    // What recorders and converters write besides the plain header.
    QTest::newRow("extensible PCM") << test::As_Extensible(good) << "" << 0.1;
    QTest::newRow("streamed, sizes 0xFFFFFFFF") << test::As_Streamed(good) << "" << 0.1;
    QTest::newRow("streamed, sizes 0") << test::As_Streamed(good, 0) << "" << 0.1;
    QTest::newRow("extensible and streamed") << test::As_Streamed(test::As_Extensible(good)) << "" << 0.1;
    QTest::newRow("streamed, odd byte at the end") << test::As_Streamed(good) + "x" << "" << 0.1;
    QByteArray riffOnly = good;
    // Only the RIFF size, at offset 4, is set to 0xFFFFFFFF; the data size stays exact.
    riffOnly.replace(4, 4, U32(0xFFFFFFFF));
    QTest::newRow("placeholder RIFF size") << riffOnly << "" << 0.1;
    // A recording cut short keeps the samples it has.
    QTest::newRow("cut short") << good.left(good.size() - 100) << "" << 0.09375;
    // Only 100 of the 5000 declared bytes are there: 50 samples, 0.00625 seconds.
    QTest::newRow("data past the end") << Wave_Of(Format_Chunk() + "data" + U32(5000) + tone.left(100)) << ""
                                       << 0.00625;
    // What is not PCM sound stays refused.
    QTest::newRow("empty") << QByteArray() << "empty" << 0.0;
    QTest::newRow("text") << QByteArray("hello there, not a sound") << "not a RIFF file" << 0.0;
    QTest::newRow("other RIFF") << QByteArray("RIFF") + U32(4) + "AVI " << "not a WAVE" << 0.0;
    QTest::newRow("float samples") << Wave_Of(Format_Chunk(3, 32) + "data" + U32(4) + U32(0)) << "not PCM" << 0.0;
    QTest::newRow("extensible float samples")
        << Wave_Of(test::Extensible_Format_Chunk(3, 1, 8000, 32) + "data" + U32(4) + U32(0)) << "not PCM" << 0.0;
    // The first 8 + 18 bytes keep the chunk header and 18 bytes of body, and the size field is set
    // to 18, too short for the extensible fields.
    QTest::newRow("extensible header cut short")
        << Wave_Of(test::Extensible_Format_Chunk(1, 1, 8000, 16).left(8 + 18).replace(4, 4, U32(18)) + "data" + U32(4)
                   + U32(0))
        << "too short" << 0.0;
    QByteArray unknownGuid = test::Extensible_Format_Chunk(1, 1, 8000, 16);
    // Changing the chunk's last byte, inside its sub-format, gives a sub-format no reader knows.
    unknownGuid[unknownGuid.size() - 1] = 'Z';
    QTest::newRow("extensible, unknown sub-format")
        << Wave_Of(unknownGuid + "data" + U32(4) + U32(0)) << "unknown sub-format" << 0.0;
    QTest::newRow("chunk past the end before the data")
        << Wave_Of(Format_Chunk() + "LIST" + U32(5000) + "abc") << "\"LIST\" chunk runs past" << 0.0;
    QTest::newRow("no data") << Wave_Of(Format_Chunk()) << "no data chunk" << 0.0;
    QTest::newRow("no format") << Wave_Of("data" + U32(4) + U32(0)) << "before the format chunk" << 0.0;
    QTest::newRow("no samples") << Wave_Of(Format_Chunk() + "data" + U32(0)) << "no samples" << 0.0;
    // One byte cannot hold a 16-bit sample.
    QTest::newRow("less than one sample") << Wave_Of(Format_Chunk() + "data" + U32(1) + "x") << "no samples" << 0.0;
}

void SubjectsTest::wave()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QFETCH(double, seconds);
    const QString found = Check_Wave(bytes);
    // Every refusal has a kind the students are told of.
    QCOMPARE(Wave_Fault(bytes) == WaveFault::None, problem.isEmpty());
    if (problem.isEmpty()) {
        QCOMPARE(found, QString());
        const std::optional<WaveInfo> info = Read_Wave_Info(bytes);
        QVERIFY(info.has_value());
        QCOMPARE(info->sampleRate, 8000);
        QCOMPARE(info->bitsPerSample, 16);
        QCOMPARE(info->seconds(), seconds);
        // The data reported must lie within the bytes given, even where the header declares more.
        QVERIFY(info->dataOffset + info->dataBytes <= bytes.size());
        // The tone's peak of 8000 over a full scale of 32768.
        QCOMPARE(Wave_Peak(bytes, *info), 8000 / 32768.0);
    } else {
        QVERIFY2(found.contains(problem), qPrintable(found));
    }
}

// Subject_Problems lists all that is wrong with a file. Each row names a part the list must
// contain, or nothing for a good file.
void SubjectsTest::subjectProblems_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem");
    QTest::newRow("valid") << "Valid.spa" << "";
    QTest::newRow("Null code") << "Null_Code.spa" << "";
    QTest::newRow("other edition") << "Other_Edition.spa" << "belongs to the edition \"kzrfre\", not \"kzrspa\"";
    QTest::newRow("letter case") << "Upper_Case_Code.spa" << "belongs to the edition \"KZRSPA\"";
    QTest::newRow("no properties row") << "No_Properties.spa" << "cannot be read: No current record.";
    QTest::newRow("not a store") << "Not_A_Store.spa" << "cannot be read: file is encrypted or is not a database";
    QTest::newRow("wrong password") << "Wrong_Password.spa" << "cannot be read: file is encrypted or is not a database";
    QTest::newRow("no phrases table") << "No_Phrases_Table.spa"
                                      << "its phrases cannot be read: no such table: tblPhrases";
    QTest::newRow("gap") << "Gap_In_Numbers.spa" << "numbered 1, 2, 4; they must run 1 to 3 without gaps";
    QTest::newRow("eleven") << "Eleven_Phrases.spa" << "holds 11 phrases; a subject holds at most 10";
    QTest::newRow("Null texts") << "Null_Texts.spa" << "phrase 2: the phrase is empty";
    QTest::newRow("star") << "Star_In_Text.spa" << "phrase 2: the phrase contains \"*\"";
    QTest::newRow("broken sound") << "Bad_Sound.spa" << "phrase 1: the sound is not a readable wave file";
    QTest::newRow("no sound") << "No_Sound.spa" << "phrase 1: has no sound";
}

void SubjectsTest::subjectProblems()
{
    Centre centre;
    QFETCH(QString, file);
    QFETCH(QString, problem);
    // Fixtures are checked where they lie, and their bytes must be unchanged afterwards.
    const QString path = Fixture(file);
    const QByteArray before = Read_File(path);
    const QStringList problems = Subject_Problems(path, QStringLiteral("kzrspa"));
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(problems.join(QLatin1Char('\n')).contains(problem), qPrintable(problems.join(QLatin1Char('\n'))));
    }
    QCOMPARE(Read_File(path), before);
}

void SubjectsTest::lineBreaksInTextsAreProblems_data()
{
    QTest::addColumn<QString>("lineBreak");
    QTest::newRow("LF") << "\n";
    QTest::newRow("CR") << "\r";
    QTest::newRow("CR LF") << "\r\n";
}

void SubjectsTest::lineBreaksInTextsAreProblems()
{
    // The study hand-off holds one text a line: the tools refuse texts that
    // would need two.
    QFETCH(QString, lineBreak);
    Centre centre;
    const QString subject = G().InstalledSubjectsDir + QStringLiteral("Broken.spa");
    // The sound is borrowed from Valid.spa, so the translation's line break is the only fault.
    const QByteArray sound = Read_Phrases(Fixture(QStringLiteral("Valid.spa")), WithSound::Yes).first().sound;
    Write_Subject_File(subject, QStringLiteral("kzrspa"),
                       {Phrase{1, QStringLiteral("Hola."), QStringLiteral("Hello") + lineBreak + QStringLiteral("there."),
                               QString(), sound}});
    const QString problems = Subject_Problems(subject, QStringLiteral("kzrspa")).join(QLatin1Char('\n'));
    QVERIFY2(problems.contains(QLatin1String("phrase 1: the translation contains a line break")), qPrintable(problems));

    const QString path = G().VirtualSubjectsDir + QStringLiteral("Breaks.vspa");
    Create_Virtual_File(path);
    // The virtual subject's name and its phrase each hold the break, and the report names the
    // subject by its key.
    const qint64 key = Add_Virtual_Subject(path, QStringLiteral("Two") + lineBreak + QStringLiteral("lines"));
    Add_Virtual_Phrase(path, key, QStringLiteral("Valid.spa"),
                       Phrase{1, QStringLiteral("Ho") + lineBreak + QStringLiteral("la."), QStringLiteral("Hello."),
                              QString(), {}});
    const QString virtualProblems = Virtual_File_Problems(path).join(QLatin1Char('\n'));
    QVERIFY2(virtualProblems.contains(QStringLiteral("subject %1: the name contains a line break").arg(key)),
             qPrintable(virtualProblems));
    QVERIFY2(virtualProblems.contains(QLatin1String("the phrase contains a line break")), qPrintable(virtualProblems));
}

void SubjectsTest::rewrittenSubjectIsReplacedWhole()
{
    Centre centre;
    // Phrases with only a number and a phrase text, enough for rewriting and counting.
    const auto phrasesNumbered = [](QList<qint64> numbers) {
        QList<Phrase> phrases;
        for (qint64 n : numbers) {
            Phrase phrase;
            phrase.number = n;
            phrase.phrase = QStringLiteral("Frase %1").arg(n);
            phrases << phrase;
        }
        return phrases;
    };
    const QString path = G().InstalledSubjectsDir + QStringLiteral("Rewritten.spa");
    Write_Subject_File(path, G().ProgramCode, phrasesNumbered({1, 2}));
    // A second write of three phrases leaves three, not five: the file is replaced, not added to.
    Write_Subject_File(path, G().ProgramCode, phrasesNumbered({1, 2, 3}));
    QCOMPARE(Phrase_Count(path), 3);

    // A write that fails half-way (two rows with one key) leaves the last
    // good subject as it was, and no partial file beside it.
    QVERIFY_THROWS_EXCEPTION(std::exception, Write_Subject_File(path, G().ProgramCode, phrasesNumbered({1, 1})));
    QCOMPARE(Phrase_Count(path), 3);
    QCOMPARE(Read_Phrases(path)[2].phrase, QStringLiteral("Frase 3"));
    // No file named after the subject with ".part" added is left once the failed write has thrown.
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
}

// A main with a QCoreApplication, so no window system is needed; boxes go to the fake platform.
QTEST_GUILESS_MAIN(SubjectsTest)
#include "tst_subjects.moc"

// The desktop entry, AppStream metainfo and icon of every edition, checked
// with the desktop's own validators.

#include "DesktopFiles.h"
#include "Settings.h"
#include "TestFolders.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace lumi;
using namespace lumi::desktop;

namespace {

// Returns what follows "key=" on the first line that starts with it; the "=" keeps Name from
// matching Name[es]. A missing key gives "(no key)", so a failed comparison names the key.
QString Line(const QString &entry, const QString &key)
{
    for (const QString &line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QStringLiteral("(no %1)").arg(key);
}

// Runs a validator; its complaints are the failure message.
QString Validate(const QString &program, const QStringList &arguments)
{
    // A missing validator fails the test with the reason instead of letting it pass unchecked.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return program + QStringLiteral(" is not installed (scripts/packages.sh installs it)");
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    // Only a normal exit with code 0 counts as valid; otherwise standard output and error together
    // become the message.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// Fills the fields the generators read with fixed values; only the app id, launcher name, home
// page and screenshot base differ between editions.
DesktopInfo Info(const Edition &edition, const EditionTexts &texts)
{
    DesktopInfo info;
    info.edition = edition;
    info.appId = App_Id(QStringLiteral("org.example.lumivera"), edition.ProgramCode);
    info.launcher = QStringLiteral("lumivera-") + edition.ProgramCode;
    info.version = QStringLiteral("1.0.0");
    info.releaseDate = QStringLiteral("2026-12-13");
    info.homepage = texts.site;
    info.screenshotBase = texts.site + QStringLiteral("/docs/screenshots");
    info.developer = QStringLiteral("The Lumivera developers");
    return info;
}

}  // namespace

class tst_DesktopFiles : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots, with the program code the tests were built for.
    void initTestCase() { Load_Store_Passwords(QStringLiteral(LUMIVERA_PROGRAM_CODE)); }

    // One row per edition code, with the English generic name and the Spanish generic name and
    // summary the entry must carry.
    void everyEdition_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("genericName");
        QTest::addColumn<QString>("spanishGenericName");
        QTest::addColumn<QString>("spanishSummary");
        QTest::newRow("kzrspa") << "kzrspa" << "Spanish course for English speakers"
                                << QStringLiteral("Curso de español para hablantes de inglés")
                                << QStringLiteral("Aprende español con frases, sonidos grabados y juegos");
        QTest::newRow("kzrfre") << "kzrfre" << "French course for English speakers"
                                << QStringLiteral("Curso de francés para hablantes de inglés")
                                << QStringLiteral("Aprende francés con frases, sonidos grabados y juegos");
        QTest::newRow("kzrger") << "kzrger" << "German course for English speakers"
                                << QStringLiteral("Curso de alemán para hablantes de inglés")
                                << QStringLiteral("Aprende alemán con frases, sonidos grabados y juegos");
        QTest::newRow("kzrita") << "kzrita" << "Italian course for English speakers"
                                << QStringLiteral("Curso de italiano para hablantes de inglés")
                                << QStringLiteral("Aprende italiano con frases, sonidos grabados y juegos");
        QTest::newRow("kzreng") << "kzreng" << "English course for Spanish speakers"
                                << QStringLiteral("Curso de inglés para hablantes de español")
                                << QStringLiteral("Aprende inglés con frases, sonidos grabados y juegos");
        QTest::newRow("kzrfra") << "kzrfra" << "French course for Spanish speakers"
                                << QStringLiteral("Curso de francés para hablantes de español")
                                << QStringLiteral("Aprende francés con frases, sonidos grabados y juegos");
        QTest::newRow("kzrale") << "kzrale" << "German course for Spanish speakers"
                                << QStringLiteral("Curso de alemán para hablantes de español")
                                << QStringLiteral("Aprende alemán con frases, sonidos grabados y juegos");
        QTest::newRow("kzrito") << "kzrito" << "Italian course for Spanish speakers"
                                << QStringLiteral("Curso de italiano para hablantes de español")
                                << QStringLiteral("Aprende italiano con frases, sonidos grabados y juegos");
    }
    // Checks the generated entry key by key, then writes entry and metainfo into a temporary
    // folder under names made from the app id and runs both validators on them.
    void everyEdition()
    {
        QFETCH(QString, code);
        const Edition edition = *Find_Edition(code);
        // The edition texts, including the site used for the home page and screenshots, come from
        // the staged template.
        const EditionTexts texts = Read_Edition_Texts(test::Stage_Folder() + QStringLiteral("Lumivera.tpl"), edition);
        const DesktopInfo info = Info(edition, texts);
        const QString entry = Desktop_Entry_Text(info, texts);
        QCOMPARE(Line(entry, QStringLiteral("Name")), edition.ProductTitle);
        QTEST(Line(entry, QStringLiteral("GenericName")), "genericName");
        QTEST(Line(entry, QStringLiteral("GenericName[es]")), "spanishGenericName");
        QTEST(Line(entry, QStringLiteral("Comment[es]")), "spanishSummary");
        QCOMPARE(Line(entry, QStringLiteral("Exec")), QStringLiteral("lumivera-") + code);
        QCOMPARE(Line(entry, QStringLiteral("Icon")), QStringLiteral("org.example.lumivera.") + code);
        QCOMPARE(Line(entry, QStringLiteral("Categories")), QStringLiteral("Education;Languages;Qt;"));

        QTemporaryDir dir;
        const QString entryPath = dir.filePath(info.appId + QStringLiteral(".desktop"));
        const QString metainfoPath = dir.filePath(info.appId + QStringLiteral(".metainfo.xml"));
        QVERIFY(test::Write_File(entryPath, entry.toUtf8()));
        const QString metainfo = Metainfo_Text(info, texts);
        QVERIFY(test::Write_File(metainfoPath, metainfo.toUtf8()));
        // Accented titles stay as they are, in UTF-8.
        QVERIFY(test::Read_File(metainfoPath).contains((QStringLiteral("<name>") + edition.ProductTitle).toUtf8()));
        // Every screenshot path of the edition must appear as a full address under the site's
        // screenshot folder.
        for (const QString &path : Screenshot_Paths(edition))
            QVERIFY(metainfo.contains(texts.site + QStringLiteral("/docs/screenshots/") + path));

        const QString entryProblems = Validate(QStringLiteral("desktop-file-validate"), {entryPath});
        QVERIFY2(entryProblems.isEmpty(), qPrintable(entryProblems));
        // --no-net keeps appstreamcli from checking addresses online.
        const QString metainfoProblems =
            Validate(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfoPath});
        QVERIFY2(metainfoProblems.isEmpty(), qPrintable(metainfoProblems));
    }

    // Across every edition in the table, screenshot paths start with es/ exactly when the native
    // language is Spanish, and each file exists under the source tree's docs/screenshots.
    void screenshotsOfTheStudentsLanguage()
    {
        for (const Edition &edition : Edition_Table()) {
            const bool spanish = edition.NativeLanguage == QLatin1String("Spanish");
            for (const QString &path : Screenshot_Paths(edition)) {
                QCOMPARE(path.startsWith(QLatin1String("es/")), spanish);
                // The pictures are kept in the tree.
                QVERIFY2(QFile::exists(QStringLiteral(LUMIVERA_SOURCE_DIR "/docs/screenshots/") + path), qPrintable(path));
            }
        }
    }

    // kzrspa's icon must come out as the base unchanged and kzreng's as a changed copy; both are
    // drawn at 48 pixels and sampled.
    void iconsTellTheStudentsLanguageApart()
    {
        QFile file(QStringLiteral(LUMIVERA_BASE_ICON));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray base = file.readAll();
        const QByteArray english = Edition_Icon_Svg(base, *Find_Edition(QStringLiteral("kzrspa")));
        const QByteArray spanish = Edition_Icon_Svg(base, *Find_Edition(QStringLiteral("kzreng")));
        QCOMPARE(english, base);
        QVERIFY(spanish != base);
        const QImage englishPicture = Render_Icon(english, 48);
        const QImage spanishPicture = Render_Icon(spanish, 48);
        QCOMPARE(englishPicture.size(), QSize(48, 48));
        // Opaque inside, transparent in the rounded corner; green for Spanish speakers.
        QCOMPARE(qAlpha(englishPicture.pixel(24, 46)), 255);
        QCOMPARE(qAlpha(englishPicture.pixel(0, 0)), 0);
        const QColor tile = spanishPicture.pixelColor(24, 46);
        QVERIFY2(tile.green() > tile.blue() && tile.green() > tile.red(), qPrintable(tile.name()));
        // The English speakers' tile is the reverse case: blue over green at the same pixel.
        QVERIFY(englishPicture.pixelColor(24, 46).blue() > englishPicture.pixelColor(24, 46).green());

        // A base picture of other colours is refused rather than silently kept.
        QVERIFY_THROWS_EXCEPTION(DesktopError, Edition_Icon_Svg("<svg/>", *Find_Edition(QStringLiteral("kzreng"))));
    }
};

// Creates the application and runs the slots in order.
QTEST_MAIN(tst_DesktopFiles)
#include "tst_desktopfiles.moc"

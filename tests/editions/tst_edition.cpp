// One edition as its own centre sees it. Built once per built edition, each
// executable linking that edition's object, and run on a copy of that
// edition's staged program folder: its folders, captions, titles, subject
// tree, activity pictures and subject check must all follow the edition.

#include "ActivityPanel.h"
#include "Activities.h"
#include "Captions.h"
#include "Edition.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "Settings.h"
#include "NodeTag.h"
#include "StudyRun.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "SubjectTree.h"
#include "TestFolders.h"
#include "UserStore.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "../study/StudyFixtures.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace lumi;
using namespace lumi::ui;

namespace {

// Caption n of the caption sources in a language column, read without the
// centre's own caption code.
QString Source_Caption(int n, const QString &language)
{
    QFile file(QStringLiteral(LUMIVERA_CAPTIONS_SOURCE));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(no caption sources)");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const qsizetype column = lines.value(0).split(QLatin1Char('\t')).indexOf(language);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.value(0) == QString::number(n))
            return fields.value(column);
    }
    return QStringLiteral("(no caption %1)").arg(n);
}

QString Stage()
{
    return QStringLiteral(LUMIVERA_STAGE_ROOT "/") + Built_Program_Code() + QLatin1Char('/');
}

QStringList Titles(const QTreeWidgetItem *node)
{
    QStringList titles;
    for (int i = 0; i < node->childCount(); ++i)
        titles << node->child(i)->text(0);
    return titles;
}

// The pixels alone, whatever their format and ratio.
QImage Normalised(const QImage &image)
{
    QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    pixels.setDevicePixelRatio(1);
    return pixels;
}

}  // namespace

class tst_Edition : public QObject {
    Q_OBJECT

    Edition edition;
    QString native;  // the caption column of the students' language
    QTemporaryDir program;

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(lumivera_artwork);
        // The executable serves the edition it was made for.
        QCOMPARE(Built_Program_Code(), QStringLiteral(LUMIVERA_TEST_EDITION));
        const std::optional<Edition> found = Find_Edition(Built_Program_Code());
        QVERIFY(found);
        edition = *found;
        native = edition.NativeLanguage;
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumivera"), edition.ProgramCode).clear();
        QVERIFY(program.isValid());
        Copy_Folder(Stage(), program.path());
        // ./scripts/run.sh runs the centre from the stage, so its user store
        // may be there; the test starts from what an installation ships.
        for (const QString& name : {QStringLiteral("Users.dat"), QStringLiteral("Users.dat-journal")})
            QFile::remove(program.filePath(name));
        Set_Program_Folder(program.path());
    }

    void programFolderIsNamedInTheStudentsLanguage()
    {
        const QDir stage(Stage());
        QVERIFY2(QFileInfo(stage.filePath(QStringLiteral("lumivera"))).isExecutable(), qPrintable(Stage()));
        QVERIFY(stage.exists(QStringLiteral("Lumivera.tpl")));
        QVERIFY(stage.exists(QStringLiteral("custom.tpl")));
        QVERIFY(stage.exists(Source_Caption(95, native)));
        QVERIFY(QFileInfo(stage.filePath(Source_Caption(10, native))).isDir());
        QVERIFY(QFileInfo(stage.filePath(Source_Caption(11, native))).isDir());
        const QStringList activities =
            QDir(stage.filePath(QStringLiteral("Activities"))).entryList(QDir::Files | QDir::Executable, QDir::Name);
        QCOMPARE(activities, (QStringList{"Dictation", "Flashcards", "ListenChoose", "Pairs", "WordOrder"}));

        // The edition's subjects carry its language code; no other edition's do.
        const QDir installed(stage.filePath(Source_Caption(10, native)));
        for (const QString &name : installed.entryList(QDir::Files))
            QVERIFY2(name.endsWith(QLatin1Char('.') + edition.LanguageCode), qPrintable(name));
        // Every edition is usable the day it is installed.
        QVERIFY(installed.entryList(QDir::Files).size() >= 10);
        QVERIFY(!QDir(stage.filePath(Source_Caption(11, native)))
                     .entryList({QStringLiteral("*.v") + edition.LanguageCode}, QDir::Files)
                     .isEmpty());
    }

    void centreStartsInTheStudentsLanguage()
    {
        test::FakePlatform fake;
        {
            // The first start creates the user store.
            frmMain first;
            QVERIFY(first.Load());
            QVERIFY(QFile::exists(G().DataDir + QStringLiteral("Users.dat")));
        }
        users::Add_Profile(QStringLiteral("Ana"), QStringLiteral("Ruiz"), std::nullopt, 3);

        frmMain main;
        QVERIFY(main.Load());
        QVERIFY(fake.boxes.isEmpty());
        const Globals &g = G();
        QCOMPARE(g.ProgramCode, edition.ProgramCode);
        QCOMPARE(g.DataDir, program.path() + QLatin1Char('/'));
        QCOMPARE(main.windowTitle(), edition.ProductTitle);
        QCOMPARE(main.lblSelectSubject->text(), QStringLiteral("1. ") + Source_Caption(14, native));
        QCOMPARE(main.btnChangeUser->text(), Source_Caption(99, native));
        QCOMPARE(main.btnOpenSubjectsFolder->text(), Source_Caption(142, native));
        // The edition's own logo (drawn when the window first shows) and
        // settings key.
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QImage logo = main.ImgLogo->pixmap().toImage();
        // Text in a picture rasterises a little differently from one drawing
        // to the next (the glyph cache fills): the logo shown is the picture
        // it differs least from.
        QVERIFY(!logo.isNull());
        int nearest = 0;
        qint64 fewest = std::numeric_limits<qint64>::max();
        for (int number = 1; number <= 8; ++number) {
            const QImage picture =
                Logo_Pixmap(number, main.ImgLogo->size(), main.devicePixelRatioF()).toImage().convertToFormat(logo.format());
            QCOMPARE(picture.size(), logo.size());
            qint64 differing = 0;
            for (int y = 0; y < logo.height(); ++y)
                for (int x = 0; x < logo.width(); ++x)
                    differing += picture.pixel(x, y) != logo.pixel(x, y);
            if (differing < fewest) {
                fewest = differing;
                nearest = number;
            }
        }
        QCOMPARE(nearest, edition.LogoPicture);
        QVERIFY(logo != Logo_Pixmap(edition.LogoPicture % 8 + 1, main.ImgLogo->size(), main.devicePixelRatioF()).toImage());
        QCOMPARE(Settings_Key(), QStringLiteral("Software\\Lumivera\\") + edition.ProgramCode);
        QCOMPARE(Registry_Get_String(Settings_Key(), QStringLiteral("ProgramDir"), QString()), Program_Folder());

        // The login window, then a login through it.
        QVERIFY(main.login && main.login->isVisible());
        QCOMPARE(main.login->windowTitle(), Source_Caption(29, native) + QLatin1Char(' ') + edition.ProductTitle);
        QCOMPARE(main.login->btnLogin[0]->text(), Source_Caption(28, native));
        QCOMPARE(main.login->ListView1->count(), 1);
        main.login->ListView1->setCurrentRow(0);
        QTest::mouseClick(main.login->btnLogin[0], Qt::LeftButton);
        QTRY_VERIFY(main.isVisible());
        QCOMPARE(main.windowTitle(), edition.ProductTitle + QStringLiteral("  [Ana Ruiz]"));

        // The tree lists the edition's own subjects under their titles.
        SubjectTree &tree = *main.subjectTree;
        QCOMPARE(tree.Node(1)->text(0), Source_Caption(2, native));
        QStringList expected;
        for (const QString &name :
             QDir(g.InstalledSubjectsDir).entryList({QStringLiteral("*.") + edition.LanguageCode}, QDir::Files))
            expected << Proper_Title(name).trimmed();
        QVERIFY(expected.size() >= 10);
        QStringList shown = Titles(tree.Node(1));
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(expected.begin(), expected.end()));

        // Activity buttons show the pictures of the students' language.
        ActivityPanel &panel = *main.activityPanel;
        QCOMPARE(panel.btnAct.size(), 5);
        const QString column = native == QLatin1String("Spanish") ? QStringLiteral("bSpanish") : QStringLiteral("bEnglish");
        const QString other = column == QLatin1String("bSpanish") ? QStringLiteral("bEnglish") : QStringLiteral("bSpanish");
        for (int i = 0; i < panel.btnAct.size(); ++i) {
            const QString store = Activity_Config_Path(g.ActivitiesDir, panel.programs[i]);
            const QImage shownPicture = Normalised(panel.btnAct[i]->pixmap().toImage());
            QCOMPARE(shownPicture, Normalised(QImage::fromData(Load_Activity_Images(store, column).normal)));
            QVERIFY(shownPicture != Normalised(QImage::fromData(Load_Activity_Images(store, other).normal)));
            // Drawn with twice the pixels, for sharp buttons on dense screens.
            QCOMPARE(shownPicture.size(), QSize(320, 84));
            QCOMPARE(panel.btnAct[i]->pixmap().devicePixelRatio(), 2.0);
            QCOMPARE(panel.btnAct[i]->size(), QSize(160, 42));
        }
    }

    void subjectOfAnotherEditionIsRefused()
    {
        test::FakePlatform fake;
        frmMain main;
        QVERIFY(main.Load());
        // A file with this edition's extension, written for another edition.
        const QString otherCode = edition.ProgramCode == QLatin1String("kzrfre") ? QStringLiteral("kzrspa")
                                                                                : QStringLiteral("kzrfre");
        const QString foreign = QStringLiteral("Aaa_Foreign.") + edition.LanguageCode;
        test::Make_Subject(foreign, {1, 2}, otherCode);
        QCOMPARE(Check_Subject_File(G().InstalledSubjectsDir + foreign, edition.ProgramCode),
                 QStringLiteral("WRONG_LANGUAGE*") + otherCode);
        G().bSubjectsChanged = true;  // as the editor leaves it after a change
        main.Refresh_Subjects();
        SubjectTree &tree = *main.subjectTree;
        QTreeWidgetItem *subject = tree.Node(1)->child(0);
        QCOMPARE(SubjectTree::Tag(subject).fileName(), foreign);
        main.TreeFolders->setCurrentItem(subject);
        tree.Node_Click(subject);
        main.Activity_Click(0);
        QVERIFY(fake.starts.isEmpty());
        QCOMPARE(SubjectTree::Image(subject), 11);
        QVERIFY(!fake.boxes.isEmpty());
        QVERIFY2(fake.boxes.last().text.contains(edition.ProductTitle), qPrintable(fake.boxes.last().text));
        QVERIFY(QFile::remove(G().InstalledSubjectsDir + foreign));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, main.Unload());
    }

    // As a student does it: log in, open the installed subjects, click a
    // subject, see its phrases in the students' language, start Flashcards;
    // then the same with a subject of the shipped virtual folder.
    void shippedSubjectsAreStudiedWithTheMouse()
    {
        test::FakePlatform fake;
        frmMain main;
        QVERIFY(main.Load());
        main.login->ListView1->setCurrentRow(0);
        QTest::mouseClick(main.login->btnLogin[0], Qt::LeftButton);
        QTRY_VERIFY(main.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QTreeWidget *view = main.TreeFolders;
        SubjectTree &tree = *main.subjectTree;
        const auto click = [view](QTreeWidgetItem *node) {
            view->scrollToItem(node);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(node).center());
        };
        ActivityPanel &panel = *main.activityPanel;
        const qsizetype flashcards = panel.programs.indexOf(QStringLiteral("Flashcards"));
        QVERIFY2(flashcards >= 0, qPrintable(panel.programs.join(QLatin1Char(' '))));

        // Studies the selected subject; the hand-off names the edition and
        // carries the phrases shown under the subject, in their order.
        const auto study = [&](QTreeWidgetItem *subject) {
            QCOMPARE(tree.Selected(), subject);
            const qsizetype before = fake.starts.size();
            QTest::mouseClick(panel.btnAct[flashcards], Qt::LeftButton);
            QCOMPARE(fake.starts.size(), before + 1);
            QCOMPARE(QFileInfo(fake.starts.last().program).fileName(), QStringLiteral("Flashcards"));
            QFile handOff(Study_File_Path());
            QVERIFY(handOff.open(QIODevice::ReadOnly));
            const QStringList lines = QString::fromUtf8(handOff.readAll()).split(QStringLiteral("\r\n"));
            QCOMPARE(lines.value(1), edition.ProgramCode);
            QCOMPARE(lines.value(2), edition.ProductTitle);
            QCOMPARE(lines.value(3), edition.NativeLanguage);
            QCOMPARE(lines.value(4), edition.TargetLanguage);
            QCOMPARE(lines.value(6), subject->text(0));
            QCOMPARE(lines.value(7), QString::number(subject->childCount()));
            for (int k = 0; k < subject->childCount(); ++k) {
                const NodeTag tag = SubjectTree::Tag(subject->child(k));
                const QStringList slot = lines.mid(15 + 4 * k, 3);
                QCOMPARE(slot, (QStringList{QLatin1Char('"') + tag.field(2).value_or(QString()) + QLatin1Char('"'),
                                            QLatin1Char('"') + tag.field(3).value_or(QString()) + QLatin1Char('"'),
                                            QLatin1Char('"') + tag.field(4).value_or(QString()) + QLatin1Char('"')}));
            }
        };

        QTreeWidgetItem *installed = tree.Node(1);
        if (!installed->isExpanded())
            click(installed);
        QVERIFY(installed->isExpanded());
        QVERIFY(installed->childCount() >= 10);
        QTreeWidgetItem *subject = installed->child(installed->childCount() / 2);
        click(subject);
        const QList<Phrase> phrases =
            Read_Phrases(G().InstalledSubjectsDir + SubjectTree::Tag(subject).fileName(), WithSound::No);
        QVERIFY(phrases.size() >= 8);
        QStringList translations;
        for (const Phrase &phrase : phrases)
            translations << phrase.translation;
        QCOMPARE(Titles(subject), translations);
        study(subject);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Study().PhraseCount, int(phrases.size()));

        QTreeWidgetItem *shipped = view->topLevelItem(4);  // after the four fixed folders
        QVERIFY(shipped);
        click(shipped);
        QVERIFY(shipped->isExpanded());
        QVERIFY(shipped->childCount() >= 2);
        QTreeWidgetItem *picks = shipped->child(0);
        click(picks);
        QVERIFY(picks->childCount() >= 2);
        QCOMPARE(SubjectTree::Tag(picks->child(0)).kind(), NodeKind::Phrase);
        study(picks);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(Study().PhraseCount, picks->childCount());
        QVERIFY(fake.boxes.isEmpty());
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, main.Unload());
    }
};

QTEST_MAIN(tst_Edition)
#include "tst_edition.moc"

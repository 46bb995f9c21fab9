// The main window, splash and message window, offscreen.

#include "ActivityPanel.h"
#include "Application.h"
#include "Captions.h"
#include "Connections.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "Modules.h"
#include "PlatformWidgets.h"
#include "QtTexts.h"
#include "Startup.h"
#include "Store.h"
#include "StudyRun.h"
#include "TestFolders.h"
#include "Tiling.h"
#include "Twips.h"
#include "Widgets.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmMsgBox.h"
#include "SubjectTree.h"
#include "SideMenu.h"
#include "StartupReads.h"
#include "StoreReadAhead.h"
#include "TickerBox.h"
#include "frmSplash.h"
#include "../study/StudyFixtures.h"
#include "UserStore.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace lumi;
using namespace lumi::ui;

namespace {

// Where a transparent label puts its letters, in its window's coordinates.
QRect Ink(QWidget *label)
{
    // Draws only the label's own contents, children included, onto a fully transparent image:
    // without QWidget::DrawWindowBackground no background is filled, so any pixel with alpha above
    // zero is a letter. The bounding box grows by uniting a one-pixel rectangle per inked pixel,
    // and stays an empty QRect when nothing is drawn.
    QImage image(label->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    // Moved by the label's offset inside its top-level window, so the ink of two different labels,
    // such as the slogan and its shadow, can be compared in one coordinate system.
    return ink.translated(label->mapTo(label->window(), QPoint(0, 0)));
}

}  // namespace

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The count lives with the caller and must outlive this filter; counting starts from the
    // moment of construction, so paints before it are not included.
    PaintCounter(QWidget *widget, int *count) : m_count(count) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_count;
        // Returning false lets every paint still reach the widget, so counting never changes what
        // is drawn.
        return false;
    }

private:
    int *m_count;
};

class tst_Shell : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(lumivera_artwork);
    }

    void tilingCoversEveryPixel_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("area");
        // Eight backgrounds at 803 by 577 pixels, plus an area one pixel high and 131 wide where
        // the tile edges fall on a single row.
        for (const char *name : {"main", "splash", "msgbox", "login", "newuser", "admin", "edit", "editor"})
            QTest::newRow(name) << QStringLiteral(":/backgrounds/%1.svg").arg(QLatin1String(name)) << QSize(803, 577);
        QTest::newRow("odd size") << QStringLiteral(":/backgrounds/main.svg") << QSize(131, 1);
    }
    void tilingCoversEveryPixel()
    {
        QFETCH(QString, picture);
        QFETCH(QSize, area);
        // The image starts fully transparent, and each pixel must end at alpha 255, so any gap the
        // tiling leaves, or an edge only partly covered by a soft edge, is reported with its
        // coordinates.
        QImage image(area, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            // The painter's scope closes before the pixels are read, so its drawing is finished
            // first.
            QPainter painter(&image);
            QVERIFY(TileBackground(painter, area, picture));
        }
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                QVERIFY2(qAlpha(image.pixel(x, y)) == 255, qPrintable(QStringLiteral("gap at %1,%2").arg(x).arg(y)));
    }

    // A step of 127 px is shorter than the 144 px picture, so neighbouring tiles overlap by 17 px
    // and no seam can open between them.
    void tileStepOverlapsByAnEighth()
    {
        // A 144 px picture is 3810 hundredths of a millimetre: steps of 1905 twips, 127 px.
        QCOMPARE(Tile_Step_Twips(144), 1905);
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter painter(&image);
        QString error;
        // A picture that cannot be read makes TileBackground return false and name the file in the
        // error text; the painter's target is never checked.
        QVERIFY(!TileBackground(painter, image.size(), QStringLiteral(":/no/such.svg"), &error));
        QVERIFY(error.contains(QLatin1String("such.svg")));
    }

    void mainWindowAfterSettings()
    {
        // The folder and the fake platform are made before the window, and setPaths runs before
        // Get_Settings, which reads and creates folders under DataDir.
        test::ProgramFolder folder;
        test::FakePlatform fake;
        folder.setPaths();
        frmMain main;
        main.Show_Logo();
        main.Get_Settings();
        QCOMPARE(main.size(), QSize(800, 574));
        QCOMPARE(main.windowTitle(), G().ProductTitle);
        QCOMPARE(main.lblSelectSubject->text(), QStringLiteral("1. ") + Caption(14));
        QCOMPARE(main.lblSelectActivity->text(), QStringLiteral("2. ") + Caption(15));
        QCOMPARE(main.btnChangeUser->text(), Caption(99));
        QCOMPARE(main.btnCreateVirtualSubjects->text(), Caption(65));
        QCOMPARE(main.btnOpenSubjectsFolder->text(), Caption(142));
        QCOMPARE(main.btnAdmin->text(), Caption(371));
        // The icon, drawn at each size the window system is given.
        QCOMPARE(main.windowIcon().availableSizes(), QList<QSize>({{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
        for (const QSize &size : main.windowIcon().availableSizes())
            QCOMPARE(main.windowIcon().pixmap(size).size(), size);
        QVERIFY(!main.btnAdmin->isEnabled());
        // Before anybody logs in, the ticker already holds caption 63 as its pending text;
        // loginStartsTheTicker shows it after the welcome.
        QCOMPARE(main.ticker->ticker.PendingMessage, Caption(63));
        QCOMPARE(main.TreeFolders->geometry(), QRect(24, 64, 347, 337));
        // The ticker text has the whole width of its box.
        // The text keeps the same margin on both sides of the box.
        QCOMPARE(main.lblMsg->geometry(), Twips_Rect(120, 50, 4935, 1020));
        // right() is the last pixel column of the label, so width() minus 1 minus right() counts
        // the free columns to its right, which must equal the free columns to its left, x().
        QCOMPARE(main.PicMsg->width() - 1 - main.lblMsg->geometry().right(), main.lblMsg->x());
        QCOMPARE(main.Picture4->geometry(), QRect(24, 143, 753, 411));
        // With a writable program folder DataDir is the folder itself, so Get_Settings has created
        // the installed-subjects folder, named by caption 10, inside it.
        QVERIFY(QFileInfo(G().DataDir + Caption(10)).isDir());
        // Its pictures are drawn when the window first shows, after the login.
        QLabel *logo = main.findChild<QLabel *>(QStringLiteral("ImgLogo"));
        // Before the first show all three pictures are still null; they are drawn only then, each
        // at its label's size.
        QVERIFY(logo->pixmap().isNull() && main.Picture1->pixmap().isNull() && main.Picture4->pixmap().isNull());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The device-independent size is compared, so a screen with a pixel ratio above 1 still
        // matches the label's size.
        QCOMPARE(logo->pixmap().deviceIndependentSize().toSize(), logo->size());
        QCOMPARE(main.Picture1->pixmap().deviceIndependentSize().toSize(), main.Picture1->size());
        QCOMPARE(main.Picture4->pixmap().deviceIndependentSize().toSize(), main.Picture4->size());
        const QImage drawn = logo->pixmap().toImage();
        // The scan stops at the first pixel with any alpha, so a logo that is present but fully
        // transparent fails.
        bool painted = false;
        for (int y = 0; y < drawn.height() && !painted; ++y)
            for (int x = 0; x < drawn.width() && !painted; ++x)
                painted = drawn.pixelColor(x, y).alpha() > 0;
        QVERIFY2(painted, "the logo is blank");

        // Button texts fit their buttons.
        for (QPushButton *button : {main.btnAdmin, main.btnCreateVirtualSubjects, main.btnOpenSubjectsFolder, main.btnChangeUser})
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 10, qPrintable(button->text()));

        QTest::mouseClick(main.btnOpenSubjectsFolder, Qt::LeftButton);
        QCOMPARE(fake.openedFolders, QStringList{G().InstalledSubjectsDir});
    }

    void failedSettingsKeepLogoAndActivities()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        fake.online = false;
        // Get_Settings cannot create the installed-subjects folder: a file
        // stands where it belongs.
        QVERIFY(QDir(folder.path() + Caption(10)).removeRecursively());
        QVERIFY(test::Write_File(folder.path() + Caption(10), "in the way"));
        const QString activities = folder.path() + QStringLiteral("Activities/");
        QVERIFY(test::Write_File(activities + QStringLiteral("Game"), "#!/bin/sh\n"));
        QFile::setPermissions(activities + QStringLiteral("Game"), QFile::ReadOwner | QFile::ExeOwner);
        test::Make_Activity_Store(activities + QStringLiteral("Game.cfg"));

        frmMain main;
        // Load runs every start-up step; the error becomes a box the fake platform records, and
        // the test looks for the step's name among all box texts, printing them all on failure.
        QVERIFY(main.Load());
        QStringList errors;
        for (const test::RecordedBox &box : fake.boxes)
            errors << box.text;
        QVERIFY2(errors.join('\n').contains(QLatin1String("Get_Settings: ")), qPrintable(errors.join('\n')));
        // The logo (step 1) and the activity list (step 5) do not depend on it.
        main.show();
        QVERIFY(!main.ImgLogo->pixmap().isNull());
        QCOMPARE(main.FileAct, QStringList{QStringLiteral("Game")});
        QCOMPARE(main.activityPanel->btnAct.size(), 1);
        // Load has left a login window open; it is marked as succeeded and closed before the main
        // window is destroyed.
        QVERIFY(main.login);
        main.login->LoginSucceeded = true;
        main.login->close();
    }

    void loginSetsRightsTitleAndWelcome()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        folder.setPaths();
        frmMain main;
        main.Get_Settings();
        // Until somebody logs in, the main window takes no clicks.
        main.Load_Login();
        main.Show_Login();
        main.show();
        main.After_Show();
        QVERIFY(!main.isEnabled());
        // Work done meanwhile (a subject opened) leaves it so.
        BusyWindow(&main).Release();
        QVERIFY(!main.isEnabled());
        main.Apply_Login(QStringLiteral("Ana O'Brien"), true);
        QVERIFY(main.isVisible());
        QVERIFY(main.isEnabled());
        QVERIFY(main.btnAdmin->isEnabled());
        QCOMPARE(main.windowTitle(), G().ProductTitle + QStringLiteral("  [Ana O'Brien]"));
        // The welcome is caption 62, the product title and the user's name, each separated by one
        // space, at 12 points; tickerMessageWithLink shows a message at 20 points.
        QCOMPARE(main.lblMsg->text(), Caption(62) + QLatin1Char(' ') + G().ProductTitle + QStringLiteral(" Ana O'Brien"));
        QCOMPARE(main.lblMsg->font().pointSizeF(), 12.0);
        QCOMPARE(main.mnuEdit->text(), Caption(111));
        QCOMPARE(main.mnuListenToPhrase->text(), Caption(112));
        // Every login sets the rights anew.
        main.Apply_Login(QStringLiteral("Bo Li"), false);
        QVERIFY(!main.btnAdmin->isEnabled());
        // Changing user hides the main window behind the login window.
        main.Change_User();
        QVERIFY(!main.isVisible());
        QVERIFY(main.login && main.login->isVisible());
        main.login->LoginSucceeded = true;
        main.login->close();
    }

    void splashTextsAndStatusLog()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        frmSplash splash;
        splash.Load();
        QCOMPARE(splash.lblVersion->text(), Version_Text());
        QCOMPARE(splash.lblCatchyWord[0]->text(), Caption(25) + QStringLiteral(" Spanish!"));
        QCOMPARE(splash.lblCatchyWord[1]->text(), splash.lblCatchyWord[0]->text());
        QCOMPARE(splash.lblLoading->text(), Caption(53));
        QCOMPARE(splash.lblCopyRight->text(), Legal_Notice());
        QCOMPARE(splash.size(), QSize(315, 270));
        splash.Set_Status_Text(QStringLiteral("start"));
        // Three rounds add six lines above "start"; each new line goes on top, so the log reads
        // caption 8, MSG #003, caption 8, MSG #002, caption 8, MSG #001, then "start": seven
        // lines.
        for (int n = 1; n <= 3; ++n) {
            splash.Add_Status_Line(Caption(23) + QStringLiteral(" MSG #00") + QString::number(n));
            splash.Add_Status_Line(Caption(8));
        }
        const QStringList lines = splash.Status_Text().split('\n');
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.value(0), Caption(8));
        QCOMPARE(lines.value(1), Caption(23) + QStringLiteral(" MSG #003"));
        QCOMPARE(lines.value(3), Caption(23) + QStringLiteral(" MSG #002"));
        QCOMPARE(lines.last(), QStringLiteral("start"));
        // The first line of an empty log stands alone.
        splash.Set_Status_Text(QString());
        splash.Add_Status_Line(QStringLiteral("first"));
        QCOMPARE(splash.Status_Text(), QStringLiteral("first"));

        // Any key closes it at once.
        splash.show();
        QVERIFY(splash.isVisible());
        QTest::keyClick(&splash, Qt::Key_A);
        QVERIFY(!splash.isVisible());
    }

    // What the start-up reads ahead is what its steps ask for: the steps
    // take every query planned for them and build what a read now builds.
    void startupReadsAreTheStepsReads()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        folder.setPaths();
        // The staged activities are copied with the owner's write right added, because the loop
        // below opens each file for writing to change its time.
        const QString staged = test::Stage_Folder() + QStringLiteral("Activities/");
        for (const QString &file : QDir(staged).entryList(QDir::Files)) {
            QVERIFY(QFile::copy(staged + file, G().ActivitiesDir + file));
            QFile::setPermissions(G().ActivitiesDir + file, QFile(staged + file).permissions() | QFileDevice::WriteOwner);
        }
        const QString virtualFolder = QStringLiteral("My First Picks.v") + G().LanguageCode;
        QVERIFY(QFile::copy(test::Stage_Folder() + Caption(11) + QLatin1Char('/') + virtualFolder,
                            G().VirtualSubjectsDir + virtualFolder));
        // Only files settled for a while are read ahead.
        QDirIterator files(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // The captions read now are kept to check that Get_Captions, read through the read-ahead,
        // loads the same list.
        const QStringList captions = G().Captions;
        // Each call builds a fresh main window and runs the steps in start-up order, then flattens
        // what they built: the tree texts, each menu label with its tag, the ticker's messages,
        // links and tips, the programs and the number of buttons.
        const auto steps = [] {
            frmMain main;
            main.Refresh_Activity_List();
            main.Get_Settings();
            main.Build_Subject_Tree();
            main.Get_Menu_Links();
            main.Get_System_Messages();
            main.Get_Tips();
            main.Get_Activities();
            QStringList built;
            for (QTreeWidgetItemIterator it(main.TreeFolders); *it; ++it)
                built << (*it)->text(0);
            for (const QLabel *label : main.picMenu->lblMenu)
                built << label->text() + label->property("tag").toString();
            built << main.ticker->ticker.SystemMessages << main.ticker->ticker.SystemLinks << main.ticker->ticker.Tips;
            built << main.activityPanel->programs << QString::number(main.activityPanel->btnAct.size());
            return built;
        };
        // The first run, with no read-ahead installed, is the reference; more than 20 entries
        // keeps the comparison from passing on near-empty results.
        const QStringList readNow = steps();
        QVERIFY(readNow.size() > 20);

        store::StoreReadAhead ahead;
        QList<store::PlannedRead> planned = Template_Reads(G().ProgramCode) + Loading_Step_Reads()();
        QCOMPARE(planned.size(), 7);  // the template, a virtual folder, five activities
        // The planned reads start first and are then installed as the read-ahead that store reads
        // look in, before any step runs.
        ahead.Start(planned);
        store::Set_Store_Read_Ahead(&ahead);
        QCOMPARE(Get_Captions(), CaptionsResult::Loaded);
        QCOMPARE(G().Captions, captions);
        QCOMPARE(steps(), readNow);
        // After the steps every planned query must already have been taken; one still there was
        // planned but never asked for, and is named with its store path.
        for (const store::PlannedRead &read : planned) {
            for (const QString &sql : read.queries)
                QVERIFY2(!ahead.Take(read.store, sql), qPrintable(read.store.path + QStringLiteral(": ") + sql));
        }
        // Uninstalled before the read-ahead object goes out of scope at the end of the test.
        store::Set_Store_Read_Ahead(nullptr);
    }

    // A picture button takes its style when it first shows (its pictures are
    // read then); a sheet given to it before then is kept.
    void pictureButtonStyleComesWhenShown()
    {
        QWidget window;
        window.resize(200, 100);
        QPushButton *plain = Make_Picture_Button(&window, QStringLiteral("plain"), QStringLiteral("A"), 0, 0, 1500, 300);
        QPushButton *own = Make_Picture_Button(&window, QStringLiteral("own"), QStringLiteral("B"), 0, 400, 1500, 300);
        const QString extra = QStringLiteral("QPushButton:checked { color: red; }");
        // A sheet set before the first show is a case that must survive: the style given at show
        // is applied under it, not in place of it.
        own->setStyleSheet(Picture_Button_Style() + extra);
        QVERIFY(plain->styleSheet().isEmpty());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(plain->styleSheet(), Picture_Button_Style());
        QCOMPARE(own->styleSheet(), Picture_Button_Style() + extra);
        // It looks as a button given the sheet at once.
        QPushButton *atOnce = new QPushButton(QStringLiteral("A"), &window);
        atOnce->setGeometry(plain->geometry().translated(0, 60));
        atOnce->setFont(plain->font());
        atOnce->setStyleSheet(Picture_Button_Style());
        atOnce->show();
        // Neither has the keyboard focus (which shows the other picture).
        window.setFocusPolicy(Qt::StrongFocus);
        window.setFocus();
        QTRY_VERIFY(!plain->hasFocus());
        QCOMPARE(plain->grab().toImage(), atOnce->grab().toImage());
    }

    // The start-up goes on while the splash waits to show: it shows, logo
    // drawn, when events are next handled, unless it was closed before.
    void splashShowsWhenEventsAreHandled()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        frmSplash splash;
        splash.Load();
        // Show_Without_Waiting only queues the show: Showing() is true at once, while the window
        // stays hidden and the logo undrawn until the next pass of the event loop.
        splash.Show_Without_Waiting();
        QVERIFY(!splash.isVisible());
        QVERIFY(splash.Showing());
        QVERIFY(splash.imgLogo->pixmap().isNull());
        QCoreApplication::processEvents();
        QVERIFY(splash.isVisible());
        QVERIFY(!splash.imgLogo->pixmap().isNull());
        // Escape closes the splash, and Showing() turns false with it.
        QTest::keyClick(&splash, Qt::Key_Escape);
        QVERIFY(!splash.Showing());

        frmSplash early;
        early.Load();
        early.Show_Without_Waiting();
        // Closed before the queued show runs, the splash is never shown at all.
        early.close();
        QCoreApplication::processEvents();
        QVERIFY(!early.isVisible());
        QVERIFY(!early.Showing());
    }

    // Lines that come faster than the screen shows them are painted
    // together, at most once a frame; the last of them is painted when its
    // frame ends.
    void splashLogPaintsOncePerFrame()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        frmSplash splash;
        splash.Load();
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        // Waiting three frames lets the paints of the first show finish, so only the paints caused
        // by adding lines are counted.
        QTest::qWait(3 * frmSplash::LogFrameMs);
        int paints = 0;
        PaintCounter counter(splash.txtStatus->viewport(), &paints);
        QElapsedTimer adding;
        adding.start();
        const int lines = 300;
        for (int n = 1; n <= lines; ++n)
            splash.Add_Status_Line(QStringLiteral("line %1").arg(n));
        // The frames the adding took, rounded up by one: 40 ms of adding with a 20 ms frame gives
        // 3 frames, allowing up to 4 paints.
        const qint64 frames = adding.elapsed() / frmSplash::LogFrameMs + 1;
        // 300 lines joined by newlines hold 299 of them, so no line was dropped while painting was
        // held back.
        QCOMPARE(splash.Status_Text().count('\n'), lines - 1);
        QVERIFY2(paints >= 1 && paints <= frames + 1, qPrintable(QStringLiteral("%1 paints in %2 frames").arg(paints).arg(frames)));
        const int before = paints;
        // The last lines, added after the last paint, must still be painted when their frame ends.
        QTRY_VERIFY(paints > before);
        // Holding paints back must not leave updates turned off on the log.
        QVERIFY(splash.txtStatus->updatesEnabled());
    }

    void splashSloganShadowAndPlace()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        frmSplash splash;
        splash.Load();
        QCOMPARE(splash.windowFlags() & Qt::WindowType_Mask, Qt::SplashScreen);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        const QRect area = splash.screen()->availableGeometry();
        // Centred in the screen's available area at its fixed size of 315 by 270, window frame
        // included.
        QCOMPARE(splash.frameGeometry(),
                 QRect(area.x() + (area.width() - 315) / 2, area.y() + (area.height() - 270) / 2, 315, 270));

        // The shadow's letters lie exactly 15 twips right of and below the
        // slogan's, clear of the logo and of the version.
        const QRect text = Ink(splash.lblCatchyWord[1]);
        const QRect shadow = Ink(splash.lblCatchyWord[0]);
        QVERIFY(!text.isEmpty());
        // Here 15 twips come to exactly one pixel, so the shadow's ink is the text's ink moved one
        // pixel right and one down.
        QCOMPARE(shadow, text.translated(1, 1));
        QVERIFY(!text.united(shadow).intersects(splash.imgLogo->geometry()));
        QVERIFY(!text.united(shadow).intersects(Ink(splash.lblVersion)));
    }

    void everyWayOutCleansUp_data()
    {
        QTest::addColumn<bool>("busyStore");
        QTest::newRow("user store busy at change user") << true;
        QTest::newRow("no to the small screen") << false;
    }
    void everyWayOutCleansUp()
    {
        QFETCH(bool, busyStore);
        test::ProgramFolder folder;
        test::FakePlatform fake;
        folder.setPaths();
        frmMain main;
        main.Get_Settings();
        // Get_Users creates the user store, so that the activity below has a store to lock.
        users::Get_Users();  // the first start makes the user store
        // What the last study run left in the temporary folder.
        QVERIFY(test::Write_File(Study_File_Path(), "study"));
        QVERIFY(test::Write_File(Sound_File_Path(1), "sound"));
        if (busyStore) {
            // An activity holds the store while the student changes user.
            store::Connection activity(store::MainStoreConnection(users::User_Store_Path()));
            activity.execute(QStringLiteral("BEGIN EXCLUSIVE"));
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, main.Change_User());
            activity.execute(QStringLiteral("ROLLBACK"));
        } else {
            // A 640 by 480 screen makes Check_Resolution end the program, as the row's name says,
            // when the student answers no.
            fake.screenSize = QSize(640, 480);
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, Check_Resolution());
        }
        // Whichever way the program ends, it ends only once and removes the study file and the
        // sound file left from the last run.
        QCOMPARE(fake.endedWith.size(), 1);
        QVERIFY(!QFile::exists(Study_File_Path()));
        QVERIFY(!QFile::exists(Sound_File_Path(1)));
    }

    void messageBoxesShowTheirTitleAndTheStudentsLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("English") << "English" << QStringList{"&No", "&Yes"};
        QTest::newRow("Spanish") << "Spanish" << QStringList{"&No", QStringLiteral("&Sí")};
    }
    void messageBoxesShowTheirTitleAndTheStudentsLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, buttons);
        test::ProgramFolder folder;
        QVERIFY(Load_Qt_Translations(language));
        WidgetMessages messages;
        QString title = QStringLiteral("<no box>");
        QStringList shown;
        // A zero timer fires inside the modal box's own event loop, reads its title and buttons
        // and clicks No so Message_Box returns; if no message box is active, the title stays "<no
        // box>" and the comparison below fails.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            for (QAbstractButton *button : box->buttons())
                shown << button->text();
            box->button(QMessageBox::No)->click();
        });
        QCOMPARE(messages.Message_Box(QStringLiteral("?"), QStringLiteral("ERROR"), Buttons::YesNo, Icon::Critical),
                 Answer::No);
        // English is loaded back before the comparisons, so a failed check does not leave Spanish
        // texts for the tests that follow.
        Load_Qt_Translations(QStringLiteral("English"));
        QCOMPARE(title, QStringLiteral("ERROR"));
        // Sorted so that only the set of button texts is checked, not the order the box lays them
        // out in.
        shown.sort();
        QCOMPARE(shown, buttons);
    }

    // The sound libraries are not part of a start: Qt Multimedia comes with
    // the sound module at the first sound. A missing module is told once
    // and the program goes on without sound.
    void soundModuleLoadsAtTheFirstSound()
    {
        test::ProgramFolder folder;
        test::FakePlatform fake;
        // /proc/self/maps lists every library mapped into this process, so this reports whether Qt
        // Multimedia has been loaded; it works only on Linux.
        const auto multimediaMapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
        };
        QVERIFY(!multimediaMapped());

        QTemporaryDir empty;
        // An empty module folder means the sound module cannot be found: three sounds in one
        // object and one in a later object give a single box in all, and still no Qt Multimedia.
        Set_Module_Folder(empty.path());
        QFile wave(folder.path() + QStringLiteral("one.wav"));
        QVERIFY(wave.open(QIODevice::WriteOnly));
        wave.write(test::Tiny_Wave(1));
        wave.close();
        {
            ModuleSound sound;
            sound.Play_Resource_Sound(QStringLiteral("click"));
            sound.Play_Resource_Sound(QStringLiteral("click"));
            sound.Play_Sound_File(wave.fileName());
        }
        ModuleSound later;
        later.Play_Resource_Sound(QStringLiteral("click"));
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY2(fake.boxes[0].text.startsWith(Caption(320)), qPrintable(fake.boxes[0].text));
        // The box names the full path where the module was looked for.
        QVERIFY(fake.boxes[0].text.contains(QDir(empty.path()).filePath(QString::fromLatin1(SoundModuleName))));
        QCOMPARE(fake.boxes[0].icon, Icon::Exclamation);
        QVERIFY(!multimediaMapped());

        // With the real module folder the first sound loads Qt Multimedia, and no further box
        // appears.
        Set_Module_Folder(QStringLiteral(LUMIVERA_MODULE_DIR));
        ModuleSound sound;
        sound.Play_Resource_Sound(QStringLiteral("click"));
        QVERIFY(multimediaMapped());
        sound.Play_Sound_File(wave.fileName());
        QCOMPARE(fake.boxes.size(), 1);
        // The module folder is reset to an empty string so later tests do not inherit it.
        Set_Module_Folder(QString());
    }

    void sessionBusIsSkippedOnlyWhereNoneCanBeFound_data()
    {
        QTest::addColumn<bool>("addressSet");
        QTest::addColumn<bool>("busSocket");
        QTest::addColumn<QString>("launcherIn");  // "bin", "path", "plain" (not executable) or ""
        QTest::addColumn<bool>("skipped");
        // Skipped only with no address set, no bus socket in the runtime folder and no executable
        // launcher in either place; any one of them is enough to keep the bus.
        QTest::newRow("nothing to find") << false << false << QString() << true;
        QTest::newRow("address set") << true << false << QString() << false;
        QTest::newRow("bus socket") << false << true << QString() << false;
        QTest::newRow("launcher in the system folder") << false << false << QStringLiteral("bin") << false;
        QTest::newRow("launcher on the search path") << false << false << QStringLiteral("path") << false;
        QTest::newRow("launcher not executable") << false << false << QStringLiteral("plain") << true;
        QTest::newRow("address set, launcher too") << true << false << QStringLiteral("bin") << false;
    }

    void sessionBusIsSkippedOnlyWhereNoneCanBeFound()
    {
        QFETCH(bool, addressSet);
        QFETCH(bool, busSocket);
        QFETCH(QString, launcherIn);
        QFETCH(bool, skipped);
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString runtime = scratch.filePath(QStringLiteral("runtime"));
        const QString bin = scratch.filePath(QStringLiteral("bin"));
        const QString path1 = scratch.filePath(QStringLiteral("path1"));
        const QString path2 = scratch.filePath(QStringLiteral("path2"));
        for (const QString &folder : {runtime, bin, path1, path2})
            QVERIFY(QDir().mkpath(folder));
        if (busSocket) {
            QFile bus(runtime + QStringLiteral("/bus"));
            QVERIFY(bus.open(QIODevice::WriteOnly));
        }
        if (!launcherIn.isEmpty()) {
            // "path" puts the launcher in path2, the second entry of the search path, so the
            // search must go beyond the first entry; "bin" and "plain" put it in the system
            // folder.
            QFile launcher((launcherIn == QLatin1String("path") ? path2 : bin) + QStringLiteral("/dbus-launch"));
            QVERIFY(launcher.open(QIODevice::WriteOnly));
            launcher.write("#!/bin/sh\n");
            launcher.close();
            // A "plain" launcher keeps its default rights, so it is found but cannot be run, which
            // counts as none.
            if (launcherIn != QLatin1String("plain"))
                QVERIFY(launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner));
        }
        const QString searchPath = path1 + QDir::listSeparator() + path2;
        const QString address = Unreachable_Session_Bus_Address(addressSet, runtime, bin, searchPath);
        // A skipped bus gets the address "disabled:", otherwise an empty string.
        QCOMPARE(address, skipped ? QStringLiteral("disabled:") : QString());
    }

    void messageWindowHeights()
    {
        test::ProgramFolder folder;
        frmMsgBox box;
        // A narrow notice of 2000 twips with 10 point text comes out 133 pixels high.
        box.Prepare({QStringLiteral("T"), QStringLiteral("Working..."), 2000, 10});
        QCOMPARE(box.height(), 133);
        // A notice of 2000 twips or less shows no button: it lies below.
        QVERIFY(box.btnOK->geometry().top() >= box.height());
        QCOMPARE(box.lblMsg->font().pointSizeF(), 10.0);
        // At 3195 twips the OK button lies inside the window, with the text "OK".
        box.Prepare({QString(), QStringLiteral("Please acknowledge"), 3195, 9.75});
        QVERIFY(box.btnOK->geometry().bottom() < box.height());
        QCOMPARE(box.btnOK->text(), QStringLiteral("OK"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot in order, each
// data function supplying the rows for the test of the same name.
QTEST_MAIN(tst_Shell)
#include "tst_shell.moc"

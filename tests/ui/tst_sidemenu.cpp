// The side menu of the main window, offscreen, built from a real template
// store; its slide runs on the fake timers.

#include "Captions.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "MenuLinks.h"
#include "ShellFixtures.h"
#include "SubjectTree.h"
#include "SideMenu.h"
#include "TestFolders.h"
#include "Twips.h"
#include "Web.h"
#include "frmMain.h"

#include <QTest>

using namespace lumi;
using namespace lumi::ui;

namespace {

QStringList Texts(const QList<QLabel *> &labels)
{
    QStringList texts;
    for (const QLabel *label : labels)
        texts << label->text();
    return texts;
}

QList<bool> Underlines(const QList<QLabel *> &labels)
{
    QList<bool> underlines;
    for (const QLabel *label : labels)
        underlines << label->font().underline();
    return underlines;
}

QColor Text_Colour(QLabel *label)
{
    label->ensurePolished();
    return label->palette().color(QPalette::WindowText);
}

// Lets the slide timers run until both are off; returns the panel's left
// edges (twips) after each move.
QList<int> Slide(test::FakePlatform &fake, MenuSlide &slide)
{
    QList<int> lefts;
    QObject context;
    QObject::connect(&slide, &MenuSlide::moved, &context, [&](int left) { lefts << left; });
    for (int i = 0; i < 100 && (slide.TimShowMenu->Enabled() || slide.TimHideMenu->Enabled()); ++i)
        fake.Advance_Time(MenuSlide::Tick_Milliseconds);
    return lefts;
}

// The main window after the settings step, shown, with its side menu built.
struct MainWithMenu {
    frmMain main;
    SideMenu &menu;
    QStringList log;
    MainWithMenu() : menu(*main.picMenu)
    {
        main.Get_Settings();
        menu.Get_Menu_Links([this](const QString &line) { log << line; });
        main.show();
    }
};

}  // namespace

class tst_SideMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(lumivera_artwork); }

    void entriesOfTheTemplate()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        MainWithMenu m;
        // The shipped template selects six of its seven rows.
        QCOMPARE(m.menu.LastMenuIndex, 5);
        QCOMPARE(m.menu.lblMenu.size(), 6);
        QCOMPARE(m.menu.lblMenu[0]->text(), QStringLiteral("More subjects to download"));
        QCOMPARE(m.menu.lblMenu[4]->text(), QStringLiteral("Tips for learning languages"));
        QCOMPARE(m.menu.lblMenu[5]->text(), QStringLiteral("Contact us"));
        QCOMPARE(m.menu.lblMenu[5]->property("tag").toString(), QStringLiteral("/contact.htm"));
        QCOMPARE(m.menu.lblMenu[5]->toolTip(), Caption(94) + QStringLiteral("/contact.htm"));
        QCOMPARE(m.log, QStringList(6, Caption(8)));
        QCOMPARE(m.menu.lblCaption->text(), Caption(20));
        QCOMPARE(m.menu.lblURL->text(), Caption(94));
        QVERIFY(fake.boxes.isEmpty());

        // Hidden at start-up: 100 twips of the panel show at the left edge.
        QCOMPARE(m.menu.slide.left(), 100 - 3885);
        QCOMPARE(m.menu.geometry(), QRect(Twips(-3785), Twips(-120), Twips(3885), Twips(9765)));
        QVERIFY(m.menu.isVisible());
    }

    void threeRowsInTheirLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("column");
        QTest::newRow("English speakers") << QStringLiteral("kzrspa") << QStringLiteral("English");
        QTest::newRow("Spanish speakers") << QStringLiteral("kzreng") << QStringLiteral("Spanish");
    }
    void threeRowsInTheirLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, column);
        test::ProgramFolder folder(code);
        folder.setPaths();
        test::FakePlatform fake;
        test::Template_Run(QStringLiteral("DELETE FROM tblMenu"));
        const QStringList links = {"/a.htm", "/b.htm", "/c.htm"};
        for (int i = 0; i < 3; ++i)
            test::Template_Run(QStringLiteral("INSERT INTO tblMenu (English, Spanish, link, bShow) VALUES (?, ?, ?, 1)"),
                               {QStringLiteral("English %1").arg(i), QStringLiteral("Spanish %1").arg(i), links[i]});
        MainWithMenu m;
        QCOMPARE(m.menu.LastMenuIndex, 2);
        QCOMPARE(Texts(m.menu.lblMenu), (QStringList{column + " 0", column + " 1", column + " 2"}));
        // Tops 960, 1710 and 2460 twips, the bullets beside their texts.
        const QList<int> tops = {Twips(960), Twips(1710), Twips(2460)};
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(m.menu.lblMenu[k]->y(), tops[k]);
            QCOMPARE(m.menu.imgMenu[k]->y(), tops[k]);
            QVERIFY(m.menu.lblMenu[k]->isVisible());
            QVERIFY(m.menu.imgMenu[k]->isVisible());
            QVERIFY(!m.menu.imgMenu[k]->pixmap().isNull());
            QCOMPARE(m.menu.lblMenu[k]->property("tag").toString(), links[k]);
        }
    }

    // No selected row leaves entry 0 as designed: its text, no link.
    void noSelectedRows()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Template_Run(QStringLiteral("UPDATE tblMenu SET bShow = 0"));
        MainWithMenu m;
        QCOMPARE(m.menu.LastMenuIndex, -1);
        QCOMPARE(m.menu.lblMenu.size(), 1);
        QCOMPARE(m.menu.lblMenu[0]->text(), Caption(230));
        QVERIFY(m.menu.lblMenu[0]->isVisible());
        QVERIFY(m.menu.lblMenu[0]->property("tag").toString().isEmpty());
        QVERIFY(m.menu.lblMenu[0]->toolTip().isEmpty());
        QVERIFY(m.log.isEmpty());
        // Its click opens the site itself.
        QTest::mouseClick(m.menu.lblMenu[0], Qt::LeftButton);
        QCOMPARE(fake.openedTargets, QStringList{Site_Address(QString())});
    }

    // An entry without text is reported; the entries before it stay and the
    // index of the last entry keeps its value.
    void entryWithoutText()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Set_Link_Rows(QStringLiteral("tblMenu"), {{"First", "/first.htm"}, {"", "/empty.htm"}, {"Third", "/third.htm"}});
        MainWithMenu m;
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Error_Box_Text(QStringLiteral("Get_Menu_Links"), Caption(232)));
        QCOMPARE(fake.boxes[0].title, QStringLiteral("ERROR"));
        QCOMPARE(Texts(m.menu.lblMenu), QStringList{"First"});
        QCOMPARE(m.menu.lblMenu[0]->property("tag").toString(), QStringLiteral("/first.htm"));
        QCOMPARE(m.menu.LastMenuIndex, -1);
        QCOMPARE(m.log, QStringList{Caption(8)});
        // A missing table is reported the same way.
        test::Template_Run(QStringLiteral("DROP TABLE tblMenu"));
        m.menu.Get_Menu_Links({});
        QCOMPARE(fake.boxes.size(), 2);
        QVERIFY(fake.boxes[1].text.startsWith(Error_Box_Text(QStringLiteral("Get_Menu_Links"), QString())));
    }

    // 250 twips per tick of 2 ms: 15 steps in (ending at -35), 15 out.
    void slideSteps()
    {
        test::FakePlatform fake;
        MenuSlide slide;
        QCOMPARE(slide.left(), -3720);
        slide.Move_To_Hidden();
        QCOMPARE(slide.left(), -3785);
        QList<int> in, out;
        for (int step = 1; step <= 15; ++step) {
            in << -3785 + step * 250;
            out << -35 - step * 250;
        }
        slide.Start_Showing();
        QCOMPARE(Slide(fake, slide), in);
        QVERIFY(slide.Shown());
        QCOMPARE(fake.Elapsed_Time(), 16 * 2);  // the 16th tick switches the timer off
        slide.Start_Hiding();
        QCOMPARE(Slide(fake, slide), out);
        QCOMPARE(slide.left(), slide.Hidden_Left());

        // Turning back half-way: the show timer stops the hide timer.
        slide.Start_Showing();
        fake.Advance_Time(5 * 2);
        QCOMPARE(slide.left(), -3785 + 5 * 250);
        slide.Start_Hiding();
        QVERIFY(!slide.TimShowMenu->Enabled());
        QCOMPARE(Slide(fake, slide), (QList<int>{-3785 + 4 * 250, -3785 + 3 * 250, -3785 + 2 * 250, -3785 + 250, -3785}));
    }

    // Entries: black while pressed, white again, the click sound and the page.
    void entryAndAddressClicks()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        MainWithMenu m;
        QLabel *help = m.menu.lblMenu[2];
        QCOMPARE(Text_Colour(help), QColor(Qt::white));
        QTest::mousePress(help, Qt::LeftButton);
        QCOMPARE(Text_Colour(help), QColor(Qt::black));
        QVERIFY(fake.openedTargets.isEmpty());
        QTest::mouseRelease(help, Qt::LeftButton);
        QCOMPARE(Text_Colour(help), QColor(Qt::white));
        QCOMPARE(fake.resourceSounds, QStringList{"click"});
        QCOMPARE(fake.openedTargets, QStringList{Site_Address(QStringLiteral("/help.htm"))});
        QCOMPARE(fake.noticeTexts.value(0), Caption(372) + QLatin1Char(' ') + Caption(94) + QStringLiteral("\n/help.htm"));

        // Offline, the local page opens instead.
        fake.online = false;
        QTest::mouseClick(m.menu.lblMenu[0], Qt::LeftButton);
        QCOMPARE(fake.openedTargets.last(), Program_Folder() + Caption(95));

        // A press that leaves the entry before the release opens nothing.
        const int opened = int(fake.openedTargets.size());
        QTest::mousePress(help, Qt::LeftButton);
        QTest::mouseRelease(help, Qt::LeftButton, {}, QPoint(-5, -5));
        QCOMPARE(fake.openedTargets.size(), opened);
        QCOMPARE(Text_Colour(help), QColor(Qt::white));

        // The address opens as it stands, with no notice.
        fake.online = true;
        const int notices = int(fake.notices.size());
        QTest::mouseClick(m.menu.lblURL, Qt::LeftButton);
        QCOMPARE(fake.openedTargets.last(), Caption(94));
        QCOMPARE(fake.notices.size(), notices);
        QCOMPARE(fake.resourceSounds.size(), 3);
        QVERIFY(fake.boxes.isEmpty());

        // Without a browser the address is said, rather than nothing at all.
        fake.unopenable << Caption(94) << Program_Folder();
        QTest::mouseClick(m.menu.lblURL, Qt::LeftButton);
        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(fake.boxes.size(), 2);
        QCOMPARE(fake.boxes[0].text, Caption(373) + QStringLiteral("\n\n") + Caption(94));
        QCOMPARE(fake.boxes[1].text, Caption(373) + QStringLiteral("\n\n") + Site_Address(QStringLiteral("/help.htm")));
    }

    // The pointer at the window's left edge brings the panel in; over the
    // tree it goes again. The underline follows the pointer over the entries.
    void slidesAndUnderlinesUnderThePointer()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        MainWithMenu m;
        QVERIFY(QTest::qWaitForWindowExposed(&m.main));
        QTest::mouseMove(&m.main, QPoint(2, 300));
        QVERIFY(m.menu.slide.TimShowMenu->Enabled());
        fake.Advance_Time(15 * 2);
        QCOMPARE(m.menu.slide.left(), -35);
        QCOMPARE(m.menu.x(), Twips(-35));
        fake.Advance_Time(2);
        QVERIFY(!m.menu.slide.TimShowMenu->Enabled());

        QList<QLabel *> &entries = m.menu.lblMenu;
        QTest::mouseMove(entries[1], QPoint(10, 5));
        QCOMPARE(Underlines(entries), (QList<bool>{false, true, false, false, false, false}));
        QTest::mouseMove(entries[2], QPoint(10, 5));
        QCOMPARE(Underlines(entries), (QList<bool>{false, false, true, false, false, false}));
        QTest::mouseMove(m.menu.lblURL, QPoint(10, 5));
        QVERIFY(m.menu.lblURL->font().underline());
        QCOMPARE(Underlines(entries), (QList<bool>{false, false, true, false, false, false}));
        // Moving over the entries never starts the slide back.
        QVERIFY(!m.menu.slide.TimHideMenu->Enabled());
        // The panel's background clears every underline.
        QTest::mouseMove(&m.menu, QPoint(20, 580));
        QCOMPARE(Underlines(entries), QList<bool>(6, false));
        QVERIFY(!m.menu.lblURL->font().underline());

        // From the panel onto the part of the tree it leaves free: the slide
        // back starts at once.
        const QPoint free = m.main.TreeFolders->viewport()->mapFrom(&m.main, QPoint(m.menu.geometry().right() + 20, 300));
        QTest::mouseMove(m.main.TreeFolders->viewport(), free);
        QVERIFY(m.menu.slide.TimHideMenu->Enabled());
        QVERIFY(!m.menu.slide.TimShowMenu->Enabled());
        fake.Advance_Time(16 * 2);
        QCOMPARE(m.menu.slide.left(), -3785);
        QVERIFY(!m.menu.slide.TimHideMenu->Enabled());
    }
};

QTEST_MAIN(tst_SideMenu)
#include "tst_sidemenu.moc"

// What the pointer does over the areas of the main window, offscreen, with
// real mouse moves: activity buttons light up, the "more activities" label
// and the ticker text are underlined, and the side menu slides back.

#include "../study/StudyFixtures.h"
#include "ActivityPanel.h"
#include "Captions.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "ShellFixtures.h"
#include "SubjectTree.h"
#include "SideMenu.h"
#include "TestFolders.h"
#include "TickerBox.h"
#include "Web.h"
#include "frmMain.h"

#include <QFile>
#include <QTest>

using namespace lumi;
using namespace lumi::ui;

namespace {

// The colour in the middle of a button's picture: blue normal, yellow lit.
QColor Shown_Colour(const QLabel *button)
{
    const QImage image = button->pixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QList<bool> Lit(const ActivityPanel &panel)
{
    QList<bool> lit;
    for (const ActivityButton *button : panel.btnAct)
        lit << (Shown_Colour(button) == QColor(Qt::yellow));
    return lit;
}

// The main window with three activities and the template's texts, shown.
struct Shown {
    frmMain main;
    ActivityPanel &panel;
    Ticker &ticker;
    Shown() : panel(*main.activityPanel), ticker(main.ticker->ticker)
    {
        for (const char *name : {"Alpha", "Beta", "Gamma"}) {
            const QString program = G().ActivitiesDir + QLatin1String(name);
            test::Write_File(program, "#!/bin/sh\n");
            QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
            test::Make_Activity_Store(program + QStringLiteral(".cfg"));
        }
        main.Show_Logo();
        main.Refresh_Activity_List();
        main.Get_Settings();
        main.Get_Menu_Links();
        main.Get_System_Messages();
        main.Get_Tips();
        main.Get_Activities();
        main.show();
    }
    // Starts the menu's slide in, as a move over its strip does.
    void menuComingIn()
    {
        main.picMenu->Start_Showing();
        QVERIFY(main.picMenu->slide.TimShowMenu->Enabled());
    }
    bool menuHiding() const
    {
        return main.picMenu->slide.TimHideMenu->Enabled() && !main.picMenu->slide.TimShowMenu->Enabled();
    }
    // Lets the ticker run until it shows a text with (or without) a link.
    void untilShown(test::FakePlatform &fake, bool withLink)
    {
        ticker.Start();
        for (int ms = 0; ms < 600000; ms += 30) {
            fake.Advance_Time(30);
            const bool open = !ticker.Timer1->Enabled() && ticker.Timer2->Enabled();
            if (open && ticker.link.isEmpty() != withLink)
                return;
        }
        QFAIL("no such text came");
    }
};

}  // namespace

class tst_MouseOver : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(lumivera_artwork); }

    void activityButtonsLightUp()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Shown s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.main));
        QCOMPARE(s.panel.btnAct.size(), 3);
        QCOMPARE(Lit(s.panel), (QList<bool>{false, false, false}));

        s.menuComingIn();
        QTest::mouseMove(s.panel.btnAct[1], QPoint(20, 20));
        QCOMPARE(Lit(s.panel), (QList<bool>{false, true, false}));
        QVERIFY(s.menuHiding());
        // The light moves with the pointer.
        QTest::mouseMove(s.panel.btnAct[0], QPoint(20, 20));
        QCOMPARE(Lit(s.panel), (QList<bool>{true, false, false}));
        QTest::mouseMove(s.panel.btnAct[0], QPoint(25, 22));
        QCOMPARE(Lit(s.panel), (QList<bool>{true, false, false}));

        // The area's background puts every button back.
        s.menuComingIn();
        QTest::mouseMove(s.panel.picActs, QPoint(300, 250));
        QCOMPARE(Lit(s.panel), (QList<bool>{false, false, false}));
        QVERIFY(s.menuHiding());

        // So do the window's background and the tree.
        QTest::mouseMove(s.panel.btnAct[2], QPoint(20, 20));
        QCOMPARE(Lit(s.panel), (QList<bool>{false, false, true}));
        QTest::mouseMove(&s.main, QPoint(300, 40));
        QCOMPARE(Lit(s.panel), (QList<bool>{false, false, false}));
        QTest::mouseMove(s.panel.btnAct[2], QPoint(20, 20));
        QTest::mouseMove(s.main.TreeFolders->viewport(), QPoint(50, 50));
        QCOMPARE(Lit(s.panel), (QList<bool>{false, false, false}));
    }

    void moreActivitiesUnderlined()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Shown s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.main));
        QLabel *more = s.panel.lblMoreActs;
        QVERIFY(!more->font().underline());
        QTest::mouseMove(more, QPoint(10, 5));
        QVERIFY(more->font().underline());
        QTest::mouseMove(more, QPoint(30, 6));
        QVERIFY(more->font().underline());
        // A button or the area's background takes it away.
        QTest::mouseMove(s.panel.btnAct[0], QPoint(20, 20));
        QVERIFY(!more->font().underline());
        QTest::mouseMove(more, QPoint(10, 5));
        QVERIFY(more->font().underline());
        QTest::mouseMove(s.panel.picActs, QPoint(300, 250));
        QVERIFY(!more->font().underline());
        QTest::mouseClick(more, Qt::LeftButton);
        QCOMPARE(fake.openedTargets, QStringList{Site_Address(QStringLiteral("activities.htm"))});
    }

    // A message with a link: underlined and a hand under the pointer, red
    // while pressed, blue after, and its page on a click.
    void tickerMessageWithLink()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Set_Link_Rows(QStringLiteral("tblSystemMessages"), {{"See what is new", "/news.htm"}});
        Shown s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.main));
        test::Draws(fake, {0.0});
        s.ticker.PendingMessage.clear();
        for (int i = 0; i < 40; ++i)
            fake.randomValues.enqueue(0.9);  // every display time picks the message
        s.untilShown(fake, true);
        QLabel *label = s.main.lblMsg;
        QCOMPARE(label->text(), QStringLiteral("See what is new"));
        QCOMPARE(label->font().pointSizeF(), 20.0);
        QCOMPARE(s.main.PicMsg->height(), 64);

        s.menuComingIn();
        QTest::mouseMove(label, QPoint(100, 30));
        QVERIFY(label->font().underline());
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(s.menuHiding());
        // The frame around the text and the logo take the underline away.
        QTest::mouseMove(s.main.Picture1, QPoint(4, 4));
        QVERIFY(!label->font().underline());
        QTest::mouseMove(label, QPoint(100, 30));
        QVERIFY(label->font().underline());
        s.menuComingIn();
        QTest::mouseMove(s.main.ImgLogo, QPoint(40, 40));
        QVERIFY(!label->font().underline());
        QVERIFY(s.menuHiding());
        QTest::mouseMove(label, QPoint(100, 30));
        QTest::mouseMove(&s.main, QPoint(300, 40));
        QVERIFY(!label->font().underline());

        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(s.ticker.colour, QColor(255, 0, 0));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(s.ticker.colour, QColor(0, 0, 255));
        QCOMPARE(fake.resourceSounds, QStringList{"click"});
        QCOMPARE(fake.openedTargets, QStringList{Site_Address(QStringLiteral("/news.htm"))});
    }

    // While a tip is shown the text does nothing but send the menu back.
    void tickerTipDoesNothing()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Set_Link_Rows(QStringLiteral("tblSystemMessages"), {});
        // Texts of the store are shown as they stand, never as markup.
        test::Set_Tips({"Say <b>hola</b> & smile"});
        Shown s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.main));
        s.ticker.PendingMessage.clear();
        s.untilShown(fake, false);
        QLabel *label = s.main.lblMsg;
        QCOMPARE(label->text(), QStringLiteral("Say <b>hola</b> & smile"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        const QColor colour = s.ticker.colour;

        s.menuComingIn();
        QTest::mouseMove(label, QPoint(100, 30));
        QVERIFY(!label->font().underline());
        QCOMPARE(label->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(s.menuHiding());
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(s.ticker.colour, colour);
        QVERIFY(fake.resourceSounds.isEmpty());
        QVERIFY(fake.openedTargets.isEmpty());
        QVERIFY(fake.notices.isEmpty());
    }

    // The login's welcome, then the ticker closes its box and shows the hint
    // set at start-up; the box follows the ticker's height.
    void loginStartsTheTicker()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Shown s;
        s.main.Apply_Login(QStringLiteral("Ana O'Brien"), false);
        QVERIFY(s.ticker.Timer1->Enabled());
        QCOMPARE(s.main.PicMsg->height(), 78);
        fake.Advance_Time(30 * 10);
        QCOMPARE(s.ticker.boxHeight, 1170 - 150);
        QCOMPARE(s.main.PicMsg->height(), 68);
        QVERIFY(s.main.lblMsg->text().endsWith(QStringLiteral("Ana O'Brien")));
        fake.Advance_Time(30 * 67);
        QCOMPARE(s.main.lblMsg->text(), Caption(63));
        QCOMPARE(s.main.PicMsg->height(), 1);
        QVERIFY(!s.ticker.Timer2->Enabled());
        fake.Advance_Time(30 * 63);
        QCOMPARE(s.main.PicMsg->height(), 64);
        QVERIFY(s.ticker.Timer2->Enabled());
    }
};

QTEST_MAIN(tst_MouseOver)
#include "tst_mouseover.moc"

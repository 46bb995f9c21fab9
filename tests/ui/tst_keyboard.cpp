// The main window with the keyboard alone, offscreen: the subject tree, the
// command and activity buttons and the order Tab takes. Keys go where a real
// keyboard sends them, to the focused control.

#include "ActivityPanel.h"
#include "Captions.h"
#include "FakePlatform.h"
#include "Globals.h"
#include "../study/StudyFixtures.h"
#include "StudyRun.h"
#include "SubjectTree.h"
#include "TestFolders.h"
#include "frmMain.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace lumi;
using namespace lumi::ui;

namespace {

void Press(Qt::Key key)
{
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(static_cast<QWidget *>(nullptr), key);
}

void Add_Activities(int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Game%1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(test::Write_File(G().ActivitiesDir + name, "#!/bin/sh\n"));
        QFile::setPermissions(G().ActivitiesDir + name, QFile::ReadOwner | QFile::ExeOwner);
        test::Make_Activity_Store(G().ActivitiesDir + name + QStringLiteral(".cfg"));
    }
}

// A main window built from the program folder, shown and logged in, as the
// student finds it.
struct LoggedIn {
    frmMain main;
    SubjectTree &tree;
    explicit LoggedIn(bool administrator = true) : tree(*main.subjectTree)
    {
        main.Refresh_Activity_List();
        main.Get_Settings();
        main.Build_Subject_Tree();
        main.Get_Activities();
        main.show();
        main.Apply_Login(QStringLiteral("Ana O'Brien"), administrator);
    }
};

}  // namespace

class tst_Keyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(lumivera_artwork); }
    void init() { Study() = StudyState(); }

    void subjectTreeWithKeys()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        test::Make_Subject(QStringLiteral("Beta.spa"), 2);
        LoggedIn w;
        QVERIFY(QTest::qWaitForWindowActive(&w.main));
        QTreeWidget *tree = w.main.TreeFolders;
        QCOMPARE(QApplication::focusWidget(), tree);
        QTreeWidgetItem *installed = w.tree.Node(1);
        QCOMPARE(w.tree.Selected(), installed);

        // Right opens the folder; moving onto a subject lists its phrases and
        // leaves the focus in the tree, where Right opens the subject.
        Press(Qt::Key_Right);
        QVERIFY(installed->isExpanded());
        QTreeWidgetItem *alpha = installed->child(0);
        Press(Qt::Key_Down);
        QCOMPARE(w.tree.Selected(), alpha);
        QCOMPARE(alpha->childCount(), 3);
        QCOMPARE(QApplication::focusWidget(), tree);
        QVERIFY(!alpha->isExpanded());
        Press(Qt::Key_Right);
        QVERIFY(alpha->isExpanded());

        // Enter and Space on a phrase hear it, as a double click does.
        Press(Qt::Key_Down);
        QCOMPARE(w.tree.Selected(), alpha->child(0));
        Press(Qt::Key_Return);
        QCOMPARE(fake.soundFiles.size(), 1);
        Press(Qt::Key_Space);
        QCOMPARE(fake.soundFiles.size(), 2);
        QCOMPARE(QApplication::focusWidget(), tree);

        // Left goes up to the subject and closes it.
        Press(Qt::Key_Left);
        QCOMPARE(w.tree.Selected(), alpha);
        Press(Qt::Key_Left);
        QVERIFY(!alpha->isExpanded());

        // Enter on a subject lists and opens it.
        QTreeWidgetItem *beta = installed->child(1);
        Press(Qt::Key_Down);
        QCOMPARE(w.tree.Selected(), beta);
        QCOMPARE(beta->childCount(), 2);
        Press(Qt::Key_Return);
        QVERIFY(beta->isExpanded());
        Press(Qt::Key_Return);
        QVERIFY(!beta->isExpanded());

        // Moving onto a folder opens, closes and draws nothing; Enter does
        // what its click does.
        Press(Qt::Key_Down);
        QCOMPARE(w.tree.Selected(), w.tree.Node(2));
        QCOMPARE(w.tree.Node(2)->childCount(), 0);
        QVERIFY(installed->isExpanded());
        Press(Qt::Key_Return);
        QCOMPARE(w.tree.Node(2)->childCount(), 1);
        Press(Qt::Key_Home);
        QCOMPARE(w.tree.Selected(), installed);
        QVERIFY(installed->isExpanded());
        Press(Qt::Key_Return);
        QVERIFY(!installed->isExpanded());
        Press(Qt::Key_Right);
        QVERIFY(installed->isExpanded());
        QVERIFY(fake.boxes.isEmpty());
    }

    void tabWalksTheButtonsWhichStartWithSpaceOrEnter()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        Add_Activities(2);
        LoggedIn w(false);
        QVERIFY(QTest::qWaitForWindowActive(&w.main));
        ActivityPanel &panel = *w.main.activityPanel;
        QCOMPARE(panel.btnAct.size(), 2);

        // One round of Tab from the tree; other controls may join the round,
        // but these come in this order, and the Admin button, disabled for
        // a student, never.
        const QList<QWidget *> expected = {panel.btnAct[0],
                                           panel.btnAct[1],
                                           w.main.btnCreateVirtualSubjects,
                                           w.main.btnOpenSubjectsFolder,
                                           w.main.btnChangeUser,
                                           w.main.TreeFolders};
        QList<QWidget *> round;
        for (int i = 0; i < 30 && (round.isEmpty() || round.last() != w.main.TreeFolders); ++i) {
            Press(Qt::Key_Tab);
            round << QApplication::focusWidget();
        }
        QVERIFY(!w.main.btnAdmin->isEnabled());
        QVERIFY(!round.contains(w.main.btnAdmin));
        qsizetype at = -1;
        for (QWidget *widget : expected) {
            const qsizetype found = round.indexOf(widget, at + 1);
            QVERIFY2(found > at, qPrintable(widget->objectName()));
            at = found;
        }

        // A command button takes Space and Enter.
        w.main.btnOpenSubjectsFolder->setFocus();
        Press(Qt::Key_Space);
        Press(Qt::Key_Return);
        QCOMPARE(fake.openedFolders, QStringList({G().InstalledSubjectsDir, G().InstalledSubjectsDir}));
        QVERIFY(fake.boxes.isEmpty());
        // A folder that cannot be shown is named instead.
        fake.foldersOpen = false;
        Press(Qt::Key_Space);
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Caption(374) + QStringLiteral("\n\n") + G().InstalledSubjectsDir);
        fake.boxes.clear();

        // A subject chosen with the keys, studied with the second activity:
        // the focus stays on its button for the next run.
        w.main.TreeFolders->setFocus();
        Press(Qt::Key_Right);
        Press(Qt::Key_Down);
        QCOMPARE(w.tree.Selected(), w.tree.Node(1)->child(0));
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), panel.btnAct[1]);
        Press(Qt::Key_Space);
        QCOMPARE(fake.starts.size(), 1);
        QVERIFY(fake.starts[0].program.endsWith(QLatin1String("Game01")));
        QCOMPARE(QApplication::focusWidget(), panel.btnAct[1]);
        Press(Qt::Key_Enter);
        QCOMPARE(fake.starts.size(), 2);
        QVERIFY(fake.boxes.isEmpty());
    }

    void focusedActivityButtonShowsAndScrollsIntoView()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Add_Activities(24);
        LoggedIn w;
        QVERIFY(QTest::qWaitForWindowActive(&w.main));
        ActivityPanel &panel = *w.main.activityPanel;
        QCOMPARE(panel.btnAct.size(), 24);
        QVERIFY(!panel.VScroll->isHidden());
        const QRect shown = w.main.PicActsHolder->rect();
        w.main.TreeFolders->setFocus();
        for (ActivityButton *button : panel.btnAct) {
            Press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), button);
            const QRect place(button->mapTo(w.main.PicActsHolder, QPoint(0, 0)), button->size());
            QVERIFY2(shown.contains(place), qPrintable(button->objectName()));
        }
        QVERIFY(panel.VScroll->value() > 0);
        // The focus is drawn on the button, and goes with the focus.
        ActivityButton *last = panel.btnAct.last();
        const QImage focused = last->grab().toImage();
        w.main.TreeFolders->setFocus();
        QCOMPARE_NE(last->grab().toImage(), focused);
    }
};

QTEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"

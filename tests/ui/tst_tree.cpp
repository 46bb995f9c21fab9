// The subject tree and the activity panel of the main window, offscreen, on
// real subject files.

#include "ActivityPanel.h"
#include "Captions.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "HandOffSources.h"
#include "PhraseResultsTable.h"
#include "Review.h"
#include "../study/StudyFixtures.h"
#include "StudyRun.h"
#include "SubjectTree.h"
#include "TestFolders.h"
#include "VirtualFile.h"
#include "Widgets.h"
#include "frmEdit.h"
#include "frmMain.h"
#include "frmSplash.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace lumi;
using namespace lumi::ui;

namespace {

// Collects the column-0 text of each direct child in child order, so a child's index in the list
// is its index under the node; a node without children gives an empty list and grandchildren are
// not included.
QStringList Texts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// One activity, "Game", with its configuration store.
bool Install_Game()
{
    // Returns false only when the script cannot be written; the permission change and the store
    // creation that follow are not checked.
    if (!test::Write_File(G().ActivitiesDir + QStringLiteral("Game"), "#!/bin/sh\n"))
        return false;
    // Owner read and execute only: strayOrBrokenActivities shows that an executable file is the
    // candidate the activity list looks at, and that a store beside it is what makes it count.
    QFile::setPermissions(G().ActivitiesDir + QStringLiteral("Game"), QFile::ReadOwner | QFile::ExeOwner);
    // The store sits beside the program under the same base name plus ".cfg"; without it the
    // program would be passed over.
    test::Make_Activity_Store(G().ActivitiesDir + QStringLiteral("Game.cfg"));
    return true;
}

// A main window whose tree is built from the program folder's files.
struct Built {
    // Declared before tree on purpose: members are built in declaration order, so main exists when
    // tree binds to *main.subjectTree; swapping the two would bind the reference to an unbuilt
    // window.
    frmMain main;
    SubjectTree &tree;
    // Same order as a start-up: activities first, then settings, then the tree, which the tests
    // then reach through tree and main.TreeFolders.
    Built() : tree(*main.subjectTree)
    {
        main.Refresh_Activity_List();
        main.Get_Settings();
        main.Build_Subject_Tree();
    }
    // A click as the user makes it: the node becomes selected, then the click runs.
    void click(QTreeWidgetItem *node)
    {
        // Selecting first matters because Node_Click acts on a node the tree already holds as
        // current, as a real mouse click would leave it.
        main.TreeFolders->setCurrentItem(node);
        tree.Node_Click(node);
    }
};

}  // namespace

// Each test builds its own program folder and fake platform, so files, message boxes and started
// activities never carry over; only Study() is shared, and init resets it.
class tst_Tree : public QObject {
    Q_OBJECT

private slots:
    // Loads the compiled-in artwork once before any test, so tree pictures and activity buttons
    // have their images.
    void initTestCase() { Q_INIT_RESOURCE(lumivera_artwork); }
    // Runs before every test function and every data row, so PhraseCount and StudyPhrases from an
    // earlier run cannot satisfy a later comparison.
    void init() { Study() = StudyState(); }

    void sampleCatalogue()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        folder.copySampleSubjects();
        // Gives the tree virtual subjects to show; the fifth top-level node is expected to be "My
        // First Picks" with two children.
        Copy_Folder(test::Stage_Folder() + Caption(11), G().VirtualSubjectsDir);
        test::FakePlatform fake;
        Built b;
        QTreeWidget *tree = b.main.TreeFolders;
        // Node(1) to Node(4) name four of the folders; the fifth is reached with topLevelItem(4),
        // so Node's number is not a top-level index.
        QCOMPARE(tree->topLevelItemCount(), 5);
        QCOMPARE(b.tree.Node(1)->text(0), Caption(2));
        QCOMPARE(b.tree.Node(2)->text(0), Caption(117));
        QCOMPARE(b.tree.Node(3)->text(0), Caption(119));
        QCOMPARE(b.tree.Node(4)->text(0), Caption(510));
        for (int i = 0; i < 5; ++i)
            QVERIFY(tree->topLevelItem(i)->font(0).bold());
        const QStringList titles = Texts(b.tree.Node(1));
        // At least ten titles, so the test does not hang on the exact number of sample subjects.
        QVERIFY(titles.size() >= 10);
        QVERIFY(titles.contains(QStringLiteral("Food And Drink")));
        QVERIFY(titles.contains(QStringLiteral("At The Airport")));
        QCOMPARE(tree->topLevelItem(4)->text(0), QStringLiteral("My First Picks"));
        QCOMPARE(tree->topLevelItem(4)->childCount(), 2);
        QCOMPARE(SubjectTree::Image(tree->topLevelItem(4)->child(0)), 7);
        // A freshly built tree starts with Node(1) selected.
        QCOMPARE(b.tree.Selected(), b.tree.Node(1));

        // A subject lists its phrases once, however often it is clicked.
        QTreeWidgetItem *food = b.tree.Node(1)->child(int(titles.indexOf(QStringLiteral("Food And Drink"))));
        b.click(food);
        const int phrases = food->childCount();
        // A range rather than one count keeps the test independent of the sample file; the second
        // click must not add a second copy.
        QVERIFY(phrases >= 8 && phrases <= 10);
        b.click(food);
        QCOMPARE(food->childCount(), phrases);
        // A phrase node's tag names the subject file it came from, and its shown text is item 3 of
        // that tag.
        QCOMPARE(SubjectTree::Tag(food->child(0)).fileName(), QStringLiteral("Food_And_Drink.spa"));
        QCOMPARE(food->child(0)->text(0), SubjectTree::Tag(food->child(0)).Tag_Item(3));
        QCOMPARE(SubjectTree::Image(food->child(0)), 9);

        // A virtual subject lists its copies.
        QTreeWidgetItem *picks = tree->topLevelItem(4)->child(0);
        // A virtual subject carries picture 7 and its copies picture 10, unlike installed subjects
        // (5) and their phrases (9).
        b.click(picks);
        QVERIFY(picks->childCount() > 0);
        QCOMPARE(SubjectTree::Image(picks->child(0)), 10);

        // Expanding a folder changes its picture.
        b.tree.Node(1)->setExpanded(true);
        QCOMPARE(SubjectTree::Image(b.tree.Node(1)), 2);
        b.tree.Node(1)->setExpanded(false);
        QCOMPARE(SubjectTree::Image(b.tree.Node(1)), 1);
        tree->topLevelItem(4)->setExpanded(true);
        QCOMPARE(SubjectTree::Image(tree->topLevelItem(4)), 4);
        // Good sample data must raise no message box at all.
        QVERIFY(fake.boxes.isEmpty());
    }

    // An installed subject's node makes its title, picture and words when
    // shown: opening the folder with the mouse or the keys shows them in
    // the view, and the node stands for its file.
    void installedSubjectsShowWhenTheirFolderOpens_data()
    {
        // One row opens the folder with a mouse click on its row, the other with the Right key on
        // the current item.
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("mouse") << true;
        QTest::newRow("keys") << false;
    }
    void installedSubjectsShowWhenTheirFolderOpens()
    {
        QFETCH(bool, byMouse);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        // Files are made with mixed-case and underscore names; the nodes come out sorted by title
        // while each tag keeps the file's own spelling.
        for (const char *name : {"food_and_DRINK.spa", "At_The_Airport.spa", "Zoo.spa"})
            test::Make_Subject(QString::fromLatin1(name), 2);
        Built b;
        // The window is shown so visualItemRect and indexAt give real geometry; a hidden view has
        // none to click on.
        b.main.show();
        QTreeWidget *tree = b.main.TreeFolders;
        QTreeWidgetItem *installed = b.tree.Node(1);
        QVERIFY(!installed->isExpanded());
        if (byMouse) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(installed).center());
        } else {
            tree->setFocus();
            tree->setCurrentItem(installed);
            QTest::keyClick(tree, Qt::Key_Right);
        }
        QVERIFY(installed->isExpanded());
        QCOMPARE(SubjectTree::Image(installed), 2);
        const QStringList titles{QStringLiteral("At The Airport"), QStringLiteral("Food And Drink"), QStringLiteral("Zoo")};
        const QStringList files{QStringLiteral("At_The_Airport.spa"), QStringLiteral("food_and_DRINK.spa"), QStringLiteral("Zoo.spa")};
        for (int i = 0; i < titles.size(); ++i) {
            QTreeWidgetItem *subject = installed->child(i);
            // Reads what the view holds at the row's centre rather than the item itself, so title,
            // icon and accessible description are checked as the view offers them.
            const QModelIndex shown = tree->indexAt(tree->visualItemRect(subject).center());
            QCOMPARE(shown.data().toString(), titles[i]);
            QVERIFY(!shown.data(Qt::DecorationRole).value<QIcon>().isNull());
            QCOMPARE(shown.data(Qt::AccessibleDescriptionRole).toString(), Subject_Description());
            QCOMPARE(SubjectTree::Tag(subject), NodeTag::Subject(files[i]));
            // Picture 5 marks an installed subject, as opposed to 9 for a phrase.
            QCOMPARE(SubjectTree::Image(subject), 5);
        }
        // A click on a shown subject lists its phrases under it.
        QTreeWidgetItem *food = installed->child(1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(food).center());
        QCOMPARE(food->childCount(), 2);
        QCOMPARE(SubjectTree::Tag(food->child(0)).fileName(), files[1]);
        QVERIFY(fake.boxes.isEmpty());
    }

    void emptyFoldersAndPlaceholders()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        // An empty virtual file with no installed subjects: both the installed and the virtual
        // folders should show the placeholder of caption 130.
        Create_Virtual_File(G().VirtualSubjectsDir + QStringLiteral("Empty.vspa"));
        Built b;
        QCOMPARE(Texts(b.tree.Node(1)), QStringList{Caption(130)});
        QTreeWidgetItem *empty = b.main.TreeFolders->topLevelItem(4);
        QCOMPARE(Texts(empty), QStringList{Caption(130)});
        // Without installed subjects every click names the subjects folder.
        b.click(b.tree.Node(2));
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Caption(131) + QStringLiteral(" \n\n") + G().InstalledSubjectsDir
                                         + QStringLiteral("\n\n") + Caption(132) + QLatin1Char('\n'));
        QCOMPARE(b.tree.Node(2)->childCount(), 0);

        // With a subject, a click on a placeholder selects its folder, and a
        // virtual subject without phrases shows the no-phrases placeholder.
        test::Make_Subject(QStringLiteral("One.spa"), 1);
        const qint64 key = Add_Virtual_Subject(G().VirtualSubjectsDir + QStringLiteral("Empty.vspa"), QStringLiteral("Nothing"));
        G().bSubjectsChanged = true;
        b.main.Refresh_Subjects();
        // The virtual folder is fetched again after the refresh instead of reusing the earlier
        // pointer.
        empty = b.main.TreeFolders->topLevelItem(4);
        QCOMPARE(Texts(empty), QStringList{QStringLiteral("Nothing")});
        // The key returned by Add_Virtual_Subject is what the node's tag carries.
        QCOMPARE(SubjectTree::Tag(empty->child(0)), NodeTag::Virtual_Subject(key));
        b.click(empty->child(0));
        // A virtual subject with no phrases lists the caption 127 placeholder under it after a
        // click.
        QCOMPARE(Texts(empty->child(0)), QStringList{Caption(127)});
        // Clicking that placeholder moves the selection up to its subject, so no command ever acts
        // on the placeholder itself.
        b.click(empty->child(0)->child(0));
        QCOMPARE(b.tree.Selected(), empty->child(0));
    }

    void failedVirtualFolderKeepsItsMark()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("One.spa"), 1);
        // Bytes that are no store: building the tree must still show the node under the file's
        // base name, with the failure picture 11 and one box.
        QVERIFY(test::Write_File(G().VirtualSubjectsDir + QStringLiteral("Broken.vspa"), "not a store at all"));
        Built b;
        b.main.show();
        QTreeWidgetItem *broken = b.main.TreeFolders->topLevelItem(4);
        QCOMPARE(broken->text(0), QStringLiteral("Broken"));
        QCOMPARE(SubjectTree::Image(broken), 11);
        QCOMPARE(fake.boxes.size(), 1);
        // Opened and closed by a click, by the keyboard and from code: the
        // mark of the failed file stays.
        const QPoint at = b.main.TreeFolders->visualItemRect(broken).center();
        QTest::mouseClick(b.main.TreeFolders->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(broken->isExpanded());
        QCOMPARE(SubjectTree::Image(broken), 11);
        QTest::mouseClick(b.main.TreeFolders->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!broken->isExpanded());
        QCOMPARE(SubjectTree::Image(broken), 11);
        // The same open and close by Right and Left keys must leave picture 11 too.
        b.main.TreeFolders->setCurrentItem(broken);
        QTest::keyClick(b.main.TreeFolders, Qt::Key_Right);
        QVERIFY(broken->isExpanded());
        QTest::keyClick(b.main.TreeFolders, Qt::Key_Left);
        QVERIFY(!broken->isExpanded());
        QCOMPARE(SubjectTree::Image(broken), 11);
        // A healthy folder still changes its picture.
        b.tree.Node(1)->setExpanded(true);
        QCOMPARE(SubjectTree::Image(b.tree.Node(1)), 2);
    }

    void randomFolders()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        // One subject with three phrases, so the random folder has exactly one subject to offer.
        test::Make_Subject(QStringLiteral("food_and_DRINK.spa"), 3);
        Built b;
        b.click(b.tree.Node(2));
        QCOMPARE(b.tree.Node(2)->childCount(), 1);
        QTreeWidgetItem *drawn = b.tree.Node(2)->child(0);
        // The random folder's child keeps a leading blank before the title, unlike the installed
        // subjects' nodes.
        QCOMPARE(drawn->text(0), QStringLiteral(" Food And Drink"));  // keeps its leading blank
        // Opening the random folder selects its new child and switches the folder to the open
        // picture.
        QCOMPARE(b.tree.Selected(), drawn);
        QCOMPARE(SubjectTree::Image(b.tree.Node(2)), 2);
        b.click(drawn);
        QCOMPARE(drawn->childCount(), 3);
        // A second click on the folder removes its children and restores picture 1, so each click
        // toggles fill and empty.
        b.click(b.tree.Node(2));
        QCOMPARE(b.tree.Node(2)->childCount(), 0);
        QCOMPARE(SubjectTree::Image(b.tree.Node(2)), 1);

        // Two rounds prove the holder is rebuilt the same way after being emptied.
        for (int round = 0; round < 2; ++round) {
            b.click(b.tree.Node(3));
            QCOMPARE(b.tree.Node(3)->childCount(), 1);
            QTreeWidgetItem *holder = b.tree.Node(3)->child(0);
            QCOMPARE(holder->text(0), Caption(118));
            // Ten phrases under the holder, although the only subject has three.
            QCOMPARE(holder->childCount(), 10);
            QCOMPARE(SubjectTree::Tag(holder), NodeTag::Random_Phrases_Holder());
            // Clicking the holder must not add phrases, since they were added when it was made.
            b.click(holder);  // its phrases were added when it was made
            QCOMPARE(holder->childCount(), 10);
            b.click(b.tree.Node(3));
            QCOMPARE(b.tree.Node(3)->childCount(), 0);
        }

        // Every subject of another edition: caption 140 and no holder.
        test::Make_Subject(QStringLiteral("food_and_DRINK.spa"), {1}, QStringLiteral("kzrfre"));
        b.click(b.tree.Node(3));
        QCOMPARE(b.tree.Node(3)->childCount(), 0);
        QCOMPARE(fake.boxes.last().text, Caption(140));
        QVERIFY(b.main.isEnabled());
    }

    void phrasesToReview()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QList<Phrase> alpha = test::Make_Subject(QStringLiteral("Alpha.spa"), 4);
        // The review store is copied from the program's template so phrase results can be written
        // into it.
        store::Copy_Template(Program_Folder() + QStringLiteral("Lumivera.tpl"), Review_Store_Path());
        G().CurrentUserName = QStringLiteral("Ana Ruiz");
        QVERIFY(Install_Game());
        Built b;
        b.main.Get_Activities();
        b.main.show();
        QTreeWidget *tree = b.main.TreeFolders;
        QTreeWidgetItem *review = b.tree.Node(4);
        // Real mouse clicks on the shown rows, so the review folder is opened as a user would open
        // it.
        const auto click = [&](QTreeWidgetItem *node) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        };

        // Nothing recorded yet.
        click(review);
        // With no results recorded, one box with caption 513 and no children.
        QCOMPARE(review->childCount(), 0);
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes.last().text, Caption(513));

        // A run today missed phrases 1 and 3: they are due tomorrow.
        const auto outcome = [&](qint64 number, int firstTry, const QString &name = QStringLiteral("Ana Ruiz")) {
            return store::PhraseResultRow{name, QStringLiteral("Alpha.spa"), number, QStringLiteral("Game"), firstTry,
                                          fake.now.date().toString(Qt::ISODate), QStringLiteral("10:00:00")};
        };
        {
            // The scope closes the connection before the tree reads the store.
            store::Connection db(store::MainStoreConnection(Review_Store_Path()));
            // Ana missed 1 and 3 and got 2 and 4; phrase 4 is also missed by another student,
            // which must not reach Ana's review.
            store::Append_Phrase_Results(db, {outcome(1, 0), outcome(2, 100), outcome(3, 0), outcome(4, 100),
                                              outcome(4, 0, QStringLiteral("Otro Alumno"))});
        }
        click(review);
        QCOMPARE(review->childCount(), 0);
        QCOMPARE(fake.boxes.size(), 2);
        // Results from today give no phrases yet; the box names tomorrow's date through caption
        // 512.
        QCOMPARE(fake.boxes.last().text, Caption(512).arg(Review_Date_Text(fake.now.date().addDays(1))));

        // Moving the fake clock one day ahead makes the misses due: the click shows a holder,
        // selects it and raises no new box.
        fake.now = fake.now.addDays(1);
        click(review);
        QCOMPARE(fake.boxes.size(), 2);
        QCOMPARE(review->childCount(), 1);
        QTreeWidgetItem *holder = review->child(0);
        QCOMPARE(holder->text(0), Caption(511));
        QCOMPARE(b.tree.Selected(), holder);
        QCOMPARE(SubjectTree::Image(review), 2);
        // Only phrases 1 and 3 (alpha[0] and alpha[2]) are listed; phrase 4's miss belongs to the
        // other student.
        QCOMPARE(Texts(holder), QStringList({alpha[0].translation, alpha[2].translation}));

        // Studied as the random phrases are.
        QTest::mouseClick(b.main.activityPanel->btnAct[0], Qt::LeftButton);
        QCOMPARE(fake.starts.size(), 1);
        QCOMPARE(Study().PhraseCount, 2);
        QCOMPARE(test::Read_File(Study().StudyPhrases[1].soundFile), alpha[2].sound);
        const std::optional<QList<PhraseSource>> sources =
            Read_Phrase_Sources(Study_File_Path(), Run_Number(), 2);
        QVERIFY(sources);
        // The phrase sources keep each phrase's file and its 1-based number, so results can be
        // traced back to Alpha.spa.
        QCOMPARE(*sources, (QList<PhraseSource>{{"Alpha.spa", 1}, {"Alpha.spa", 3}}));
        // The study file names the holder by caption 511 followed by the count 2, on CRLF lines.
        QVERIFY(QString::fromUtf8(test::Read_File(Study_File_Path())).contains(QStringLiteral("\r\n") + Caption(511)
                                                                              + QStringLiteral("\r\n2\r\n")));

        // A second click empties it; another student never sees what it held.
        click(review);
        // The second click empties the folder and restores picture 1; a third refills it for the
        // login check.
        QCOMPARE(review->childCount(), 0);
        QCOMPARE(SubjectTree::Image(review), 1);
        click(review);
        QCOMPARE(review->childCount(), 1);
        // Logging in as another student empties the folder at once, without any click.
        b.main.Apply_Login(QStringLiteral("Otro Alumno"), false);
        QCOMPARE(review->childCount(), 0);
        // Removes the files the study run left behind.
        Delete_Study_Files();
    }

    // A click on a subject lists its phrases and opens it. A right press
    // selects the phrase under the pointer before the options show, so
    // their commands act on the phrase the user pointed at; the menu key
    // and Shift+F10 open them at the selected phrase.
    void clicksAndTheOptionsMenu()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 2);
        Built b;
        // Administrator rights allow the Edit command in the options menu.
        b.main.Set_Administrator_Rights(true);
        b.main.show();
        // Popup menus and mouse positions need a mapped window, so the test waits until it is
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&b.main));
        QTreeWidget *tree = b.main.TreeFolders;
        QTreeWidgetItem *alpha = b.tree.Node(1)->child(0);
        // The folder is opened so alpha has a row to click; the click then lists its two phrases
        // and expands it.
        b.tree.Node(1)->setExpanded(true);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(alpha).center());
        QCOMPARE(alpha->childCount(), 2);
        QVERIFY(alpha->isExpanded());

        // Child 0 is selected first, so the right press on child 1 has to move the selection.
        b.tree.Select(alpha->child(0));
        QSignalSpy options(b.main.subjectTree, &SubjectTree::optionsRequested);
        QString edited;
        // Edit from the menu, then read what the edit window shows and close it.
        bool chosen = false;
        // The menu and the edit window each run their own event loop and block the test, so a
        // timer ticking every 10 ms drives them from inside those loops.
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, [&edited, &chosen, &b, poll] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (menu && !chosen) {
                // Chosen outside this tick: the edit window waits for its answer.
                chosen = true;
                // Making Edit the active action means the queued Return triggers Edit.
                menu->setActiveAction(b.main.mnuEdit);
                QMetaObject::invokeMethod(menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); }, Qt::QueuedConnection);
            } else if (auto *edit = qobject_cast<frmEdit *>(QApplication::activeModalWidget())) {
                // The phrase is read, and the timer stopped, before reject() so no later tick
                // finds the window again.
                edited = edit->txtPhrase->text();
                poll->stop();
                edit->reject();
            }
        });
        poll->start(10);
        const QPoint other = tree->visualItemRect(alpha->child(1)).center();
        // Only a press: the selection change and the optionsRequested signal must happen on the
        // press, before the menu shows.
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, other);
        QCOMPARE(b.tree.Selected(), alpha->child(1));
        QCOMPARE(options.size(), 1);
        // Waits through both loops; the edit window shows item 2 of child 1's tag, the phrase
        // pointed at rather than the one selected before.
        QTRY_COMPARE(edited, SubjectTree::Tag(alpha->child(1)).Tag_Item(2));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Deleted here, not left to this, because the lambda holds references to locals of this
        // function.
        delete poll;

        // Subjects and folders get no menu.
        QTest::mousePress(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(alpha).center());
        QCOMPARE(b.tree.Selected(), alpha);
        QCOMPARE(options.size(), 1);

        // The keys: Shift+F10 and the menu key on a phrase.
        tree->setFocus();
        // Down from the selected subject moves to its first phrase, where both keyboard ways must
        // emit the signal.
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(b.tree.Selected(), alpha->child(0));
        QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(options.size(), 2);
        // A Keyboard-reason event stands for the menu key; the popup it opens is closed so it
        // cannot take the next input.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), tree->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(tree->viewport(), &menuKey);
        QCOMPARE(options.size(), 3);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QApplication::activePopupWidget()->close();

        // Editing needs the administrator's rights.
        b.main.Set_Administrator_Rights(false);
        // Without rights, editing is refused with the caption 113 box.
        b.main.Edit_Selected_Phrase();
        QCOMPARE(fake.boxes.last().text, Caption(113));

        // Double clicking a phrase hears it; a subject plays nothing.
        b.tree.Select(alpha);
        // Hearing a subject adds no sound; hearing a phrase adds exactly one.
        b.tree.Hear_Selected();
        QVERIFY(fake.soundFiles.isEmpty());
        b.tree.Select(alpha->child(1));
        b.tree.Hear_Selected();
        QCOMPARE(fake.soundFiles.size(), 1);
    }

    void activityButtons_data()
    {
        // Counts around the layout limits: none, one, two, three, and 17 and 18 on either side of
        // the scroll bar.
        QTest::addColumn<int>("count");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("17") << 17;
        QTest::newRow("18") << 18;
    }
    void activityButtons()
    {
        QFETCH(int, count);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        for (int i = 0; i < count; ++i) {
            // Zero-padded names, Game00 to Game17, so the programs keep their order.
            const QString name = QStringLiteral("Game%1").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(test::Write_File(G().ActivitiesDir + name + QStringLiteral(".Run"), "#!/bin/sh\n"));
            QFile::setPermissions(G().ActivitiesDir + name + QStringLiteral(".Run"), QFile::ReadOwner | QFile::ExeOwner);
            test::Make_Activity_Store(G().ActivitiesDir + name + QStringLiteral(".cfg"));
        }
        Built b;
        b.main.Get_Activities();
        ActivityPanel &panel = *b.main.activityPanel;
        QCOMPARE(panel.btnAct.size(), count);
        // The scroll bar shows only once there are 18 or more activities.
        QCOMPARE(!panel.VScroll->isHidden(), count >= 18);
        if (count == 0)
            return;
        // The first button sits at (0, 3) and measures 160 x 42.
        QCOMPARE(panel.btnAct[0]->pos(), QPoint(0, 3));
        QCOMPARE(panel.btnAct[0]->size(), QSize(160, 42));
        // With two activities the second stands under the first, at 3 + 42 + 1 = 46; from three on
        // it stands beside it at 160 + 10 = 170.
        if (count == 2)
            QCOMPARE(panel.btnAct[1]->pos(), QPoint(0, 46));
        if (count >= 3)
            QCOMPARE(panel.btnAct[1]->pos(), QPoint(170, 3));
        // The label follows 53 below the last button, within one pixel; with two activities that
        // is 46 + 53 = 99.
        QVERIFY(qAbs(panel.lblMoreActs->y() - (panel.btnAct.last()->y() + 53)) <= 1);
    }

    // Pictures drawn with twice the pixels (and marked 192 dpi) stay sharp on
    // a screen of two pixels a point; a button is 160 x 42 points either way.
    void picturesForDenseScreens()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        for (const int ratio : {1, 2}) {
            const QString name = QStringLiteral("Game%1").arg(ratio);
            QVERIFY(test::Write_File(G().ActivitiesDir + name, "#!/bin/sh\n"));
            QFile::setPermissions(G().ActivitiesDir + name, QFile::ReadOwner | QFile::ExeOwner);
            // The store's pictures are drawn at ratio 1 for Game1 and ratio 2 for Game2.
            test::Make_Activity_Store(G().ActivitiesDir + name + QStringLiteral(".cfg"), 2, ratio);
        }
        Built b;
        b.main.Get_Activities();
        const QList<ActivityButton *> &buttons = b.main.activityPanel->btnAct;
        QCOMPARE(buttons.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // The ratio is kept on the pixmap, so Game2's 320 x 84 pixels still lay out as 160 x
            // 42.
            QCOMPARE(buttons[i]->pixmap().devicePixelRatio(), qreal(i + 1));
            QCOMPARE(buttons[i]->pixmap().size(), QSize(160, 42) * (i + 1));
            QCOMPARE(buttons[i]->size(), QSize(160, 42));
        }
    }

    void strayOrBrokenActivities_data()
    {
        // The "folder" value does not become file bytes; it makes Broken.cfg a directory.
        QTest::addColumn<QByteArray>("store");  // beside the program "Broken"; "" for none
        QTest::addColumn<bool>("ends");
        QTest::newRow("no store: passed over") << QByteArray() << false;
        QTest::newRow("store not readable") << QByteArray("not a store") << true;
        QTest::newRow("store is a folder") << QByteArray("folder") << true;
    }
    void strayOrBrokenActivities()
    {
        QFETCH(QByteArray, store);
        QFETCH(bool, ends);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        // Two executables, of which only Good gets a working store.
        for (const char *name : {"Broken", "Good"}) {
            QVERIFY(test::Write_File(G().ActivitiesDir + QLatin1String(name), "#!/bin/sh\n"));
            QFile::setPermissions(G().ActivitiesDir + QLatin1String(name), QFile::ReadOwner | QFile::ExeOwner);
        }
        test::Make_Activity_Store(G().ActivitiesDir + QStringLiteral("Good.cfg"));
        if (store == "folder")
            QVERIFY(QDir().mkpath(G().ActivitiesDir + QStringLiteral("Broken.cfg")));
        else if (!store.isEmpty())
            QVERIFY(test::Write_File(G().ActivitiesDir + QStringLiteral("Broken.cfg"), store));
        Built b;
        // The pictures read ahead while the start-up waits leave a broken
        // store to the step that tells the student.
        b.main.activityPanel->Prepare_Pictures(b.main.FileAct);
        // Reading ahead must leave both the box list and the end record empty.
        QVERIFY(fake.boxes.isEmpty());
        QVERIFY(fake.endedWith.isEmpty());
        if (ends) {
            // A broken store ends the program: a critical box naming Broken between captions 105
            // and 106, then caption 107, and the end is recorded with 1.
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, b.main.Get_Activities());
            QCOMPARE(fake.boxes.size(), 2);
            QCOMPARE(fake.boxes[0].text, Caption(105) + QStringLiteral("\nBroken\n\n") + Caption(106));
            QCOMPARE(fake.boxes[0].icon, Icon::Critical);
            QCOMPARE(fake.boxes[1].text, Caption(107));
            QCOMPARE(fake.endedWith, QList<int>{1});
            return;
        }
        // A file copied from a memory stick may carry the executable bit:
        // without a store beside it, it is no activity.
        b.main.Show_Splash();
        b.main.Get_Activities();
        QVERIFY(fake.boxes.isEmpty());
        QVERIFY(fake.endedWith.isEmpty());
        QCOMPARE(b.main.FileAct, QStringList{QStringLiteral("Good")});
        QCOMPARE(b.main.activityPanel->btnAct.size(), 1);
        // Broken is only noted on the splash: FileAct and the buttons hold Good alone, and no box
        // appears.
        QVERIFY(b.main.splash->Status_Text().contains(Caption(151) + QStringLiteral(" Broken")));
        b.main.Close_Splash();
    }

    void activityClickStudiesTheSelectedSubject()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        QVERIFY(Install_Game());
        Built b;
        b.main.Get_Activities();

        // A folder cannot be studied.
        b.tree.Select(b.tree.Node(1));
        // With a folder selected the click is refused with caption 22 and nothing starts.
        b.main.Activity_Click(0);
        QCOMPARE(fake.boxes.last().text, Caption(22));
        QVERIFY(fake.starts.isEmpty());

        // A selected phrase studies its subject, which becomes selected.
        QTreeWidgetItem *alpha = b.tree.Node(1)->child(0);
        // Alpha is clicked first so its phrases exist to be selected.
        b.click(alpha);
        b.tree.Select(alpha->child(2));
        b.main.Activity_Click(0);
        QCOMPARE(fake.starts.size(), 1);
        // Studying a phrase moves the selection to its subject and takes all three phrases; the
        // window is enabled again afterwards.
        QCOMPARE(b.tree.Selected(), alpha);
        QCOMPARE(Study().PhraseCount, 3);
        QVERIFY(b.main.isEnabled());

        // A subject of another edition is reported and marked.
        test::Make_Subject(QStringLiteral("Alpha.spa"), {1}, QStringLiteral("kzrfre"));
        // No second start: the node gets picture 11, the matching icon, description caption 599,
        // and a box titled caption 103.
        b.main.Activity_Click(0);
        QCOMPARE(fake.starts.size(), 1);
        QCOMPARE(SubjectTree::Image(alpha), 11);
        QCOMPARE(alpha->icon(0).cacheKey(), Tree_Image(11, 11).cacheKey());
        QCOMPARE(alpha->data(0, Qt::AccessibleDescriptionRole).toString(), Caption(599));
        QCOMPARE(fake.boxes.last().title, Caption(103));

        // The first run's files stay until the unload removes them.
        QVERIFY(QFile::exists(Study_File_Path()));
        QVERIFY(QFile::exists(Sound_File_Path(3)));
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, b.main.Unload());
        QVERIFY(!QFile::exists(Study_File_Path()));
        QVERIFY(!QFile::exists(Sound_File_Path(1)));
    }

    void selectedSubjectIsReadBeforeTheActivityClick()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QList<Phrase> alphaPhrases = test::Make_Subject(QStringLiteral("Alpha.spa"), 4);
        const QList<Phrase> betaPhrases = test::Make_Subject(QStringLiteral("Beta.spa"), 2);
        // Both files are aged before the tree is built, so the later rewrite of Alpha.spa must be
        // told apart from the copy already read.
        for (const char *name : {"Alpha.spa", "Beta.spa"})
            QVERIFY(test::Age_File(G().InstalledSubjectsDir + QLatin1String(name)));
        QVERIFY(Install_Game());
        Built b;
        b.main.Get_Activities();
        b.main.show();
        QTreeWidget *tree = b.main.TreeFolders;
        // Every row is opened so each node has a visible rectangle to click.
        tree->expandAll();
        QTreeWidgetItem *alpha = b.tree.Node(1)->child(0);
        QTreeWidgetItem *beta = b.tree.Node(1)->child(1);
        // Clicks a row and checks it became the selection before the test goes on.
        const auto select = [&](QTreeWidgetItem *node) {
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
            QCOMPARE(b.tree.Selected(), node);
        };
        // Reads the sound of each study phrase, phrases 1 to PhraseCount.
        const auto studied = [&] {
            QList<QByteArray> sounds;
            for (int k = 1; k <= Study().PhraseCount; ++k)
                sounds << test::Read_File(Study().StudyPhrases[k - 1].soundFile);
            return sounds;
        };
        const auto soundsOf = [](const QList<Phrase> &phrases) {
            QList<QByteArray> sounds;
            for (const Phrase &phrase : phrases)
                sounds << phrase.sound;
            return sounds;
        };
        ActivityButton *button = b.main.activityPanel->btnAct[0];

        // Selected with the mouse: read while the user reaches for the button.
        select(beta);
        select(alpha);
        // The read runs in the background, so the test waits for it to appear.
        QTRY_VERIFY(b.tree.Reads_For(alpha));
        QCOMPARE(b.tree.Reads_For(alpha)->Files(), QStringList{QStringLiteral("Alpha.spa")});
        QVERIFY(!b.tree.Reads_For(beta));  // only the selected subject is kept
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(fake.starts.size(), 1);
        QCOMPARE(Study().PhraseCount, 4);
        QCOMPARE(studied(), soundsOf(alphaPhrases));
        // The last phrase's text appears once in the study file, so nothing was written twice.
        QCOMPARE(test::Read_File(Study_File_Path()).count(alphaPhrases[3].phrase.toUtf8()), 1);

        // A phrase of the subject selected: the subject is what was read.
        select(alpha->child(2));
        // After events settle, alpha's read is still kept while its phrase is selected.
        QApplication::processEvents();
        QVERIFY(b.tree.Reads_For(alpha));

        // The file replaced after the selection: the click reads the new one.
        const QList<Phrase> newer = test::Make_Subject(QStringLiteral("Alpha.spa"), {1, 2, 3});
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(fake.starts.size(), 2);
        QCOMPARE(b.tree.Selected(), alpha);
        QCOMPARE(studied(), soundsOf(newer));

        // Straight from the keyboard to the button: the right sounds, whether
        // the read has started, is in progress or is done.
        QTest::keyClick(tree, Qt::Key_Left);
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(b.tree.Selected(), beta);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(fake.starts.size(), 3);
        QCOMPARE(studied(), soundsOf(betaPhrases));

        // A folder selected: nothing kept.
        select(b.tree.Node(1));
        QApplication::processEvents();
        QVERIFY(!b.tree.Reads_For(beta));
        QVERIFY(fake.boxes.isEmpty());
        Delete_Study_Files();
    }
};

// QTEST_MAIN builds the application and runs the private slots in order; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(tst_Tree)
#include "tst_tree.moc"

// The virtual subject editor's window, offscreen, on real subject files:
// opening and closing, both trees, the commands, the label editor with its
// refusals, drops, the scrolling during a drag and the keyboard's copy.

#include "Browse.h"
#include "Captions.h"
#include "CustomSubjects.h"
#include "EditorTree.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "SubjectFolders.h"
#include "SubjectTree.h"
#include "TestFolders.h"
#include "Widgets.h"
#include "frmCustomSubject.h"
#include "frmMain.h"
#include "frmWordList.h"
#include "../study/StudyFixtures.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace lumi;
using namespace lumi::ui;

namespace {

QString Folder_Path(const QString &name)
{
    return Virtual_Folder_Path(Virtual_Folder_File(name));
}

// A folder file with subjects, each made of the first phrases of an
// installed subject: {name, installed file, number of phrases}.
struct SubjectSpec {
    QString name;
    QString installed;
    int phrases = 0;
};
QList<qint64> Make_Folder(const QString &name, const QList<SubjectSpec> &subjects = {})
{
    Create_Virtual_File(Folder_Path(name));
    QList<qint64> keys;
    for (const SubjectSpec &subject : subjects)
        keys << Add_Virtual_Subject_With_Phrases(Folder_Path(name), subject.name, subject.installed,
                                                 Read_Phrases(G().InstalledSubjectsDir + subject.installed).mid(0, subject.phrases));
    return keys;
}

QStringList Texts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

QStringList Top_Texts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(0);
    return texts;
}

QTreeWidgetItem *Child(QTreeWidgetItem *node, const QString &text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

QTreeWidgetItem *Top(const QTreeWidget *tree, const QString &text)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == text)
            return tree->topLevelItem(i);
    return nullptr;
}

// Where a node shows, in viewport coordinates (its parents opened first).
QPoint Centre(QTreeWidget *tree, QTreeWidgetItem *node)
{
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(node);
    return tree->visualItemRect(node).center();
}

// The same point in the tree's own coordinates (what drags report).
QPoint At(QTreeWidget *tree, QTreeWidgetItem *node)
{
    return Centre(tree, node) + tree->viewport()->pos();
}

void Click(QTreeWidget *tree, QTreeWidgetItem *node)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Centre(tree, node));
}

// The open label editor of a tree, if any.
QLineEdit *Label_Editor(QTreeWidget *tree)
{
    for (QLineEdit *editor : tree->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

void Type_Label(QTreeWidget *tree, const QString &text)
{
    QLineEdit *editor = Label_Editor(tree);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Chooses an item of the next popup menu as a user does, by keys; without
// an item, or when it is disabled, Esc closes the menu. *enabled (if given)
// tells whether the item was enabled in the menu.
void Choose_In_Next_Popup(QAction *action, bool *enabled = nullptr)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action, enabled] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->stop();
        poll->deleteLater();
        if (enabled && action)
            *enabled = action->isEnabled();
        // A disabled item cannot be chosen: the user gives up.
        if (!action || !action->isEnabled()) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll->start(10);
}

// A right click on a node, choosing an item of the menu it opens.
void Right_Click(QTreeWidget *tree, QTreeWidgetItem *node, QAction *choice)
{
    Choose_In_Next_Popup(choice);
    const QPoint at = Centre(tree, node);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    QCoreApplication::processEvents();
}

// Runs fill on the word-list window once it is open (it is modal).
void Fill_Next_Word_List(std::function<void(frmWordList *)> fill)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, fill] {
        auto *dialog = qobject_cast<frmWordList *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        fill(dialog);
    });
    poll->start(10);
}

// Whether a tree draws its selected row (at the row's right end) in the
// colour, give or take the style's shading.
bool Selection_Drawn_In(QTreeWidget *tree, const QColor &colour)
{
    const QRect row = tree->visualItemRect(tree->currentItem());
    const QColor drawn = tree->viewport()->grab().toImage().pixelColor(tree->viewport()->width() - 4, row.center().y());
    return qAbs(drawn.red() - colour.red()) + qAbs(drawn.green() - colour.green()) + qAbs(drawn.blue() - colour.blue())
        < 24;
}

QString Trashed(const QTemporaryDir &home, const QString &fileName)
{
    return home.path() + QStringLiteral("/Trash/files/") + fileName;
}

// The editor over a stand-in main window, as the centre opens it.
struct Editor {
    QWidget main;
    int refreshes = 0;
    frmCustomSubject window;
    EditorTree *left;
    EditorTree *right;

    Editor()
        : window(&main,
                 [this] {
                     ++refreshes;
                     G().bSubjectsChanged = false;
                 }),
          left(window.TreeSubjects), right(window.TreeVirtual)
    {
        window.Load();
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the editor window did not become active");
    }
    QTreeWidgetItem *root() const { return left->topLevelItem(0); }
    QTreeWidgetItem *subject(const QString &title) const { return Child(root(), title); }
    QTreeWidgetItem *folder(const QString &name) const { return Top(right, name); }
    // A press on a left node, as a drag begins.
    void pressLeft(QTreeWidgetItem *node)
    {
        QTest::mousePress(left->viewport(), Qt::LeftButton, {}, Centre(left, node));
        QTest::mouseRelease(left->viewport(), Qt::LeftButton, {}, Centre(left, node));
    }
    // Drags a left node and drops it on a right node (or at a point).
    void drop(QTreeWidgetItem *source, QTreeWidgetItem *target)
    {
        pressLeft(source);
        dropAt(target ? At(right, target) : QPoint(20, right->height() - 20));
    }
    void dropAt(const QPoint &position)
    {
        window.TreeVirtual_OLEDragOver(position);
        window.TreeVirtual_OLEDragDrop(position);
    }
};

}  // namespace

class tst_EditorWindow : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(lumivera_artwork);
        // Deleted folders go to a trash of this test's own.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
    }

    void opening()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("at_the_AIRPORT.spa"), 3);
        test::Make_Subject(QStringLiteral("Greetings.spa"), 4);
        Make_Folder(QStringLiteral("Travel"), {{QStringLiteral("Airport"), QStringLiteral("at_the_AIRPORT.spa"), 2},
                                              {QStringLiteral("Hello"), QStringLiteral("Greetings.spa"), 1}});
        Make_Folder(QStringLiteral("Empty"));
        fake.Show_Notice({Caption(12), QString(), 1800, 9.75});
        Editor e;

        QCOMPARE(e.window.windowTitle(), G().ProductTitle + QStringLiteral(" - ") + Caption(65));
        QCOMPARE(e.window.size(), QSize(793, 552));
        QCOMPARE(e.window.lblCaption0->text(), Caption(2));
        QCOMPARE(e.window.lblCaption1->text(), Caption(64));
        QCOMPARE(e.window.btnNewFolder->text(), Caption(123));
        QCOMPARE(e.window.btnNewSubject->text(), Caption(66));
        QCOMPARE(e.window.btnRename->text(), Caption(84));
        QCOMPARE(e.window.btnDelete->text(), Caption(24));
        QCOMPARE(e.window.btnDone->text(), Caption(128));
        QCOMPARE(e.window.mnuNewFolder->text(), Caption(123));
        QCOMPARE(e.window.mnuNew->text(), Caption(66));
        QCOMPARE(e.window.mnuDelete->text(), Caption(24));
        QCOMPARE(e.window.mnuRename->text(), Caption(84));
        QCOMPARE(e.left->geometry(), QRect(30, 88, 366, 457));
        QCOMPARE(e.right->geometry(), QRect(416, 88, 367, 457));
        // The commands follow the selection, the first folder.
        for (QPushButton *button : {e.window.btnNewFolder, e.window.btnNewSubject, e.window.btnRename,
                                    e.window.btnDelete, e.window.btnDone})
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(e.window.mnuNew->isEnabled());
        QVERIFY(!e.window.mnuCopyToVirtual->isEnabled());  // the root is selected on the left
        QVERIFY(e.window.isEnabled());

        // The left tree: the bold root, open and selected, with the subjects.
        QCOMPARE(e.left->topLevelItemCount(), 1);
        QCOMPARE(e.root()->text(0), Caption(2));
        QVERIFY(frmCustomSubject::Is_Bold(e.root()));
        QVERIFY(e.root()->isExpanded());
        QCOMPARE(frmCustomSubject::Image(e.root()), 2);
        QCOMPARE(e.left->currentItem(), e.root());
        QCOMPARE(Texts(e.root()), (QStringList{QStringLiteral("At The Airport"), QStringLiteral("Greetings")}));
        QCOMPARE(frmCustomSubject::Tag_Text(e.root()->child(1)), QStringLiteral("1"));
        QCOMPARE(frmCustomSubject::Image(e.root()->child(0)), 5);
        QCOMPARE(e.window.File1, (QStringList{QStringLiteral("at_the_AIRPORT.spa"), QStringLiteral("Greetings.spa")}));

        // The right tree: bold folders named by their files, their subjects.
        QCOMPARE(Top_Texts(e.right), (QStringList{QStringLiteral("Empty"), QStringLiteral("Travel")}));
        QTreeWidgetItem *travel = e.folder(QStringLiteral("Travel"));
        QVERIFY(frmCustomSubject::Is_Bold(travel));
        QCOMPARE(frmCustomSubject::Tag_Text(travel), QStringLiteral("Travel.vspa"));
        QCOMPARE(frmCustomSubject::Image(travel), 3);
        QCOMPARE(Texts(travel), (QStringList{QStringLiteral("Airport"), QStringLiteral("Hello")}));
        QCOMPARE(frmCustomSubject::Image(travel->child(0)), 7);
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Travel")))[1].nParent,
                 frmCustomSubject::Tag_Text(travel->child(1)).toLongLong());
        QVERIFY(frmCustomSubject::Is_Subject(travel->child(0)));
        QCOMPARE(travel->child(0)->childCount(), 0);  // phrases come on the first click
        QCOMPARE(e.right->currentItem(), e.right->topLevelItem(0));
        QCOMPARE(e.right->Tag, QString());
        QCOMPARE(e.left->Tag, QString());

        // The wait notice showed the subjects as they were added, from the
        // first of each tree on, at most once a screen frame.
        for (const char *name : {" At The Airport", "Airport"})
            QVERIFY2(fake.noticeTexts.contains(QString::fromUtf8(name)), name);
        QVERIFY(fake.boxes.isEmpty());
    }

    void openingWithoutFiles()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Editor e;
        QCOMPARE(e.root()->childCount(), 0);
        QCOMPARE(e.right->topLevelItemCount(), 0);
        QCOMPARE(e.right->currentItem(), nullptr);
        QTest::keyClick(e.right, Qt::Key_Delete);
        e.window.Delete();
        e.window.New_Subject();
        QCOMPARE(e.right->topLevelItemCount(), 0);
        QVERIFY(!G().bSubjectsChanged);
        QVERIFY(fake.boxes.isEmpty());
    }

    void leftTreeClicks()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        test::Make_Subject(QStringLiteral("Other.spa"), {1}, QStringLiteral("kzrfre"));
        Editor e;
        QTreeWidgetItem *alpha = e.subject(QStringLiteral("Alpha"));
        Click(e.left, alpha);
        QCOMPARE(e.left->Tag, QStringLiteral("SELECTED"));
        QCOMPARE(e.left->currentItem(), alpha);
        QCOMPARE(alpha->childCount(), 3);
        // One click shows the phrases: listed and opened.
        QVERIFY(alpha->isExpanded());
        QCOMPARE(frmCustomSubject::Phrase_Tag(alpha->child(1)),
                 NodeTag::Phrase(QStringLiteral("Alpha.spa"), *Read_Phrase(G().InstalledSubjectsDir + QStringLiteral("Alpha.spa"), 2)));
        QCOMPARE(alpha->child(1)->text(0), frmCustomSubject::Phrase_Tag(alpha->child(1)).field(3).value());
        QCOMPARE(frmCustomSubject::Image(alpha->child(1)), 9);
        // The phrases are read once; a click opens the subject again.
        alpha->setExpanded(false);
        Click(e.left, alpha);
        QCOMPARE(alpha->childCount(), 3);
        QVERIFY(alpha->isExpanded());
        // A phrase click does nothing; Active_Tag_Item reads its parts.
        Click(e.left, alpha->child(2));
        QCOMPARE(e.window.Active_Tag_Item(0), QStringLiteral("Alpha.spa"));
        QCOMPARE(e.window.Active_Tag_Item(1), QStringLiteral("3"));
        QCOMPARE(e.window.Active_Tag_Item(9), QString());

        // A subject of another edition is marked, reported, and not opened.
        QTreeWidgetItem *other = e.subject(QStringLiteral("Other"));
        QCOMPARE(other->data(0, Qt::AccessibleDescriptionRole).toString(), Subject_Description());
        Click(e.left, other);
        QCOMPARE(frmCustomSubject::Image(other), 11);
        // Its picture and what a screen reader says of it follow the mark.
        QCOMPARE(other->icon(0).cacheKey(), Tree_Image(11, 11).cacheKey());
        QCOMPARE(other->data(0, Qt::AccessibleDescriptionRole).toString(), Caption(599));
        QCOMPARE(other->childCount(), 0);
        QVERIFY(!other->isExpanded());
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, QStringLiteral("Other.spa") + Caption(5) + QLatin1Char(' ') + G().ProductTitle);
        QCOMPARE(e.left->currentItem(), e.root());

        // The root opens and closes on a click, with its picture.
        Click(e.left, e.root());
        QVERIFY(!e.root()->isExpanded());
        QCOMPARE(frmCustomSubject::Image(e.root()), 1);
        Click(e.left, e.root());
        QVERIFY(e.root()->isExpanded());
    }

    void rightTreeClicksSetTheCommands()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        test::Make_Subject(QStringLiteral("Lost.spa"), 2);
        const QList<qint64> keys = Make_Folder(QStringLiteral("Travel"), {{QStringLiteral("Airport"), QStringLiteral("Alpha.spa"), 3},
                                                                          {QStringLiteral("Lost"), QStringLiteral("Lost.spa"), 1},
                                                                          {QStringLiteral("Nothing"), QStringLiteral("Alpha.spa"), 0}});
        QVERIFY(QFile::remove(G().InstalledSubjectsDir + QStringLiteral("Lost.spa")));
        Editor e;
        QTreeWidgetItem *travel = e.folder(QStringLiteral("Travel"));

        // A folder opens on a click; every command is enabled.
        Click(e.right, travel);
        QVERIFY(travel->isExpanded());
        QCOMPARE(frmCustomSubject::Image(travel), 4);
        QCOMPARE(e.right->Tag, QStringLiteral("SELECTED"));
        QVERIFY(e.window.btnNewSubject->isEnabled() && e.window.mnuNew->isEnabled());
        QVERIFY(e.window.btnRename->isEnabled() && e.window.btnDelete->isEnabled());

        // A subject lists its copies once; New Subject is off, Rename on.
        QTreeWidgetItem *airport = Child(travel, QStringLiteral("Airport"));
        Click(e.right, airport);
        QCOMPARE(airport->childCount(), 3);
        QVERIFY(airport->isExpanded());
        const QList<VirtualPhrase> copies = Read_Virtual_Phrases(Folder_Path(QStringLiteral("Travel")), keys[0]);
        QCOMPARE(frmCustomSubject::Phrase_Tag(airport->child(2)), NodeTag::Phrase(copies[2], true));
        QCOMPARE(frmCustomSubject::Phrase_Tag(airport->child(2)).field(5), QString::number(copies[2].key));
        QCOMPARE(frmCustomSubject::Image(airport->child(2)), 10);
        Click(e.right, airport);
        QCOMPARE(airport->childCount(), 3);
        QVERIFY(!e.window.btnNewSubject->isEnabled() && !e.window.mnuNew->isEnabled());
        QVERIFY(e.window.btnRename->isEnabled() && e.window.btnDelete->isEnabled());

        // A phrase: Rename off; its source is checked.
        Click(e.right, airport->child(0));
        QVERIFY(!e.window.btnRename->isEnabled() && e.window.btnDelete->isEnabled());
        QVERIFY(fake.boxes.isEmpty());

        // A phrase whose source is gone is reported, and its subject selected.
        QTreeWidgetItem *lost = Child(travel, QStringLiteral("Lost"));
        Click(e.right, lost);
        Click(e.right, lost->child(0));
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes[0].text.contains(QStringLiteral("Lost.spa")));
        QCOMPARE(e.right->currentItem(), lost);
        QVERIFY(e.window.btnRename->isEnabled());
        QCOMPARE(lost->childCount(), 1);

        // A subject without phrases shows nothing, however often clicked.
        QTreeWidgetItem *nothing = Child(travel, QStringLiteral("Nothing"));
        Click(e.right, nothing);
        Click(e.right, nothing);
        QCOMPARE(nothing->childCount(), 0);

        // A folder without children changes its picture on the click.
        Make_Folder(QStringLiteral("Zed"));
        e.right->clear();
        e.window.Fill_Virtual_Tree();
        QTreeWidgetItem *zed = e.folder(QStringLiteral("Zed"));
        Click(e.right, zed);
        QCOMPARE(frmCustomSubject::Image(zed), 4);
        Click(e.right, zed);
        QCOMPARE(frmCustomSubject::Image(zed), 3);
    }

    // A right press selects the node under the pointer before the menu
    // shows: its command acts on that node, and a label edit it starts stays
    // open for the name.
    void rightPressActsOnThePointedNode()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 2);
        Make_Folder(QStringLiteral("Alpha"));
        Make_Folder(QStringLiteral("Beta"), {{QStringLiteral("Hello"), QStringLiteral("Alpha.spa"), 2}});
        Make_Folder(QStringLiteral("Gamma"));
        Editor e;
        QCOMPARE(e.right->currentItem(), e.folder(QStringLiteral("Alpha")));

        Right_Click(e.right, e.folder(QStringLiteral("Gamma")), e.window.mnuDelete);
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("Gamma"))));
        QVERIFY(QFile::exists(Folder_Path(QStringLiteral("Alpha"))));
        QCOMPARE(Top_Texts(e.right), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        QCOMPARE(e.right->Tag, QStringLiteral("SELECTED"));

        // Rename of a subject that was not selected.
        QTreeWidgetItem *hello = e.folder(QStringLiteral("Beta"))->child(0);
        Right_Click(e.right, hello, e.window.mnuRename);
        QCOMPARE(e.right->currentItem(), hello);
        QVERIFY(Label_Editor(e.right));
        QCOMPARE(Label_Editor(e.right)->text(), QStringLiteral("Hello"));
        Type_Label(e.right, QStringLiteral("Hola"));
        QTRY_COMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Beta"))).value(0).name, QStringLiteral("Hola"));

        // New Folder and New Subject: each new label waits for its name.
        Right_Click(e.right, e.folder(QStringLiteral("Alpha")), e.window.mnuNewFolder);
        QVERIFY(Label_Editor(e.right));
        QCOMPARE(Label_Editor(e.right)->text(), Caption(123));
        Type_Label(e.right, QStringLiteral("Trip"));
        QTRY_VERIFY(QFile::exists(Folder_Path(QStringLiteral("Trip"))));
        Right_Click(e.right, e.folder(QStringLiteral("Alpha")), e.window.mnuNew);
        QCOMPARE(e.folder(QStringLiteral("Alpha"))->childCount(), 1);
        QVERIFY(Label_Editor(e.right));
        Type_Label(e.right, QStringLiteral("Taxi"));
        QTRY_COMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Alpha"))).value(0).name, QStringLiteral("Taxi"));
        QVERIFY(fake.messages.isEmpty());
        QVERIFY(fake.boxes.isEmpty());
    }

    // Ctrl+C works whenever the left selection can be copied, also after the
    // menu was opened on the root (where it cannot).
    void copyKeyFollowsTheSelection()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 2);
        Make_Folder(QStringLiteral("Trip"));
        Editor e;
        bool enabled = true;
        Choose_In_Next_Popup(e.window.mnuCopyToVirtual, &enabled);
        QTest::mousePress(e.left->viewport(), Qt::RightButton, {}, Centre(e.left, e.root()));
        QVERIFY(!enabled);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(e.folder(QStringLiteral("Trip"))->childCount(), 0);

        Click(e.left, e.subject(QStringLiteral("Alpha")));
        QTRY_VERIFY(e.left->hasFocus());
        QTest::keyClick(e.left, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Texts(e.folder(QStringLiteral("Trip"))), QStringList{QStringLiteral("Alpha")});
    }

    // Shift+F10 opens each tree's menu at its selected node, as the menu key does.
    void shiftF10OpensTheMenus()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 2);
        Make_Folder(QStringLiteral("Trip"));
        Editor e;
        e.right->setFocus(Qt::TabFocusReason);
        Choose_In_Next_Popup(e.window.mnuRename);
        QTest::keyClick(e.right, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(Label_Editor(e.right));
        QCOMPARE(Label_Editor(e.right)->text(), QStringLiteral("Trip"));
        QTest::keyClick(Label_Editor(e.right), Qt::Key_Escape);

        e.left->setFocus(Qt::TabFocusReason);
        QTest::keyClick(e.left, Qt::Key_Down);
        QCOMPARE(e.left->currentItem(), e.subject(QStringLiteral("Alpha")));
        Choose_In_Next_Popup(e.window.mnuCopyToVirtual);
        QTest::keyClick(e.left, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(Texts(e.folder(QStringLiteral("Trip"))), QStringList{QStringLiteral("Alpha")});
    }

    // The tree the keys work in draws its selection in the highlight
    // colour; the other tree, and both while a button has the focus, in grey.
    void keyboardFocusShowsInTheTrees()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Make_Folder(QStringLiteral("Trip"));
        Editor e;
        const QColor active = e.left->palette().color(QPalette::Active, QPalette::Highlight);
        const QColor grey = e.left->palette().color(QPalette::Inactive, QPalette::Highlight);
        QVERIFY(!Selection_Drawn_In(e.left, active) || !Selection_Drawn_In(e.left, grey));
        e.window.btnDone->setFocus(Qt::TabFocusReason);
        QVERIFY(Selection_Drawn_In(e.left, grey) && Selection_Drawn_In(e.right, grey));
        QTest::keyClick(e.window.btnDone, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), e.left);
        QVERIFY(Selection_Drawn_In(e.left, active) && Selection_Drawn_In(e.right, grey));
        QTest::keyClick(e.left, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), e.right);
        QVERIFY(Selection_Drawn_In(e.left, grey) && Selection_Drawn_In(e.right, active));
    }

    // The command buttons wear the centre's button pictures, as the main
    // window's do, in every state.
    void commandButtonsWearTheirPictures()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Editor e;
        QVERIFY(!e.window.btnRename->isEnabled());
        e.window.btnDone->setFocus();
        QWidget plain;
        plain.resize(e.window.size());
        plain.show();
        const auto lookAlike = [&plain](const QPushButton *button, const QString &colour) {
            auto *copy = new QPushButton(button->text(), &plain);
            copy->setGeometry(button->geometry());
            copy->setFont(button->font());
            copy->setEnabled(button->isEnabled());
            copy->setStyleSheet(Picture_Button_Style() + QStringLiteral("QPushButton { background: %1; }").arg(colour));
            copy->show();
            return copy->grab().toImage();
        };
        QCOMPARE(e.window.btnNewFolder->grab().toImage(), lookAlike(e.window.btnNewFolder, QStringLiteral("#8080ff")));
        QCOMPARE(e.window.btnRename->grab().toImage(), lookAlike(e.window.btnRename, QStringLiteral("#8080ff")));
        // The focus shows the other picture.
        const QImage unfocused = e.window.btnNewFolder->grab().toImage();
        e.window.btnNewFolder->setFocus();
        QTRY_VERIFY(e.window.btnNewFolder->hasFocus());
        QCOMPARE_NE(e.window.btnNewFolder->grab().toImage(), unfocused);
    }

    void doubleClickListens()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QList<Phrase> alpha = test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        Make_Folder(QStringLiteral("Travel"), {{QStringLiteral("Airport"), QStringLiteral("Alpha.spa"), 3}});
        Editor e;
        QTreeWidgetItem *subject = e.subject(QStringLiteral("Alpha"));
        Click(e.left, subject);
        // A subject, the root or a folder plays nothing.
        QTest::mouseDClick(e.left->viewport(), Qt::LeftButton, {}, Centre(e.left, subject));
        QTest::mouseDClick(e.left->viewport(), Qt::LeftButton, {}, Centre(e.left, e.root()));
        QTest::mouseDClick(e.right->viewport(), Qt::LeftButton, {}, Centre(e.right, e.folder(QStringLiteral("Travel"))));
        QVERIFY(fake.soundFiles.isEmpty());

        Click(e.left, subject->child(1));
        QTest::mouseDClick(e.left->viewport(), Qt::LeftButton, {}, Centre(e.left, subject->child(1)));
        QCOMPARE(fake.soundFiles, QStringList{Selected_Phrase_Sound_Path()});
        QCOMPARE(fake.soundFileBytes.last(), alpha[1].sound);
        QCOMPARE(fake.notices.last().text, alpha[1].phrase);

        // A virtual phrase is heard from its installed source.
        QTreeWidgetItem *airport = Child(e.folder(QStringLiteral("Travel")), QStringLiteral("Airport"));
        Click(e.right, airport);
        Click(e.right, airport->child(2));
        QTest::mouseDClick(e.right->viewport(), Qt::LeftButton, {}, Centre(e.right, airport->child(2)));
        QCOMPARE(fake.soundFiles.size(), 2);
        QCOMPARE(fake.soundFileBytes.last(), alpha[2].sound);
    }

    void closing_data()
    {
        QTest::addColumn<bool>("change");
        QTest::newRow("unchanged") << false;
        QTest::newRow("changed") << true;
    }

    void closing()
    {
        QFETCH(bool, change);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Make_Folder(QStringLiteral("Travel"));
        Editor e;
        if (change)
            QTest::keyClick(e.right, Qt::Key_Delete);
        QCOMPARE(G().bSubjectsChanged, change);
        QTest::mouseClick(e.window.btnDone, Qt::LeftButton);
        QVERIFY(!e.window.isVisible());
        QVERIFY(e.main.isVisible());
        QCOMPARE(e.refreshes, change ? 1 : 0);
        QCOMPARE(fake.notices.size(), change ? 1 : 0);
        QCOMPARE(fake.waits.size(), change ? 1 : 0);
        if (change) {
            QCOMPARE(fake.notices[0].title, Caption(129));
            QCOMPARE(fake.notices[0].text, Caption(13) + QStringLiteral("..."));
            QCOMPARE(fake.notices[0].heightTwips, 1800);
        }
        QVERIFY(!fake.noticeVisible);
        // The close box takes the same way, once.
        e.window.close();
        QCOMPARE(e.refreshes, change ? 1 : 0);
    }

    // Every command button is in the Tab round once it is enabled, and
    // Space or Enter presses it.
    void commandButtonsWithTheKeys()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        Make_Folder(QStringLiteral("Travel"), {{QStringLiteral("Airport"), QStringLiteral("Alpha.spa"), 2}});
        Editor e;
        Click(e.right, e.folder(QStringLiteral("Travel")));
        const QList<QPushButton *> buttons = {e.window.btnNewFolder, e.window.btnNewSubject, e.window.btnRename,
                                              e.window.btnDelete, e.window.btnDone};
        QList<QWidget *> round;
        e.right->setFocus();
        for (int i = 0; i < 20 && (round.isEmpty() || round.last() != e.right); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            round << QApplication::focusWidget();
        }
        for (QPushButton *button : buttons) {
            QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
            QVERIFY2(round.contains(button), qPrintable(button->objectName()));
        }

        const int before = e.right->topLevelItemCount();
        e.window.btnNewFolder->setFocus();
        QTest::keyClick(e.window.btnNewFolder, Qt::Key_Space);
        QCOMPARE(e.right->topLevelItemCount(), before + 1);
        QVERIFY(Label_Editor(e.right));
        QTest::keyClick(Label_Editor(e.right), Qt::Key_Escape);

        e.window.btnDone->setFocus();
        QTest::keyClick(e.window.btnDone, Qt::Key_Return);
        QVERIFY(!e.window.isVisible());
        QCOMPARE(e.refreshes, 1);
    }

    void newFolderNames()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QString word = Caption(123);
        Make_Folder(word);
        Make_Folder(word + QStringLiteral(" 3"));
        Editor e;
        // Made after the window opened: on disk, but not in the tree.
        Make_Folder(word + QStringLiteral(" 4"));
        QTest::mouseClick(e.window.btnNewFolder, Qt::LeftButton);
        QTreeWidgetItem *made = e.right->topLevelItem(e.right->topLevelItemCount() - 1);
        QCOMPARE(made->text(0), word + QStringLiteral(" 5"));
        QCOMPARE(frmCustomSubject::Tag_Text(made), Virtual_Folder_File(word + QStringLiteral(" 5")));
        QVERIFY(frmCustomSubject::Is_Bold(made));
        QCOMPARE(frmCustomSubject::Image(made), 3);
        QVERIFY(QFile::exists(Folder_Path(word + QStringLiteral(" 5"))));
        QCOMPARE(e.right->currentItem(), made);
        QVERIFY(Label_Editor(e.right));
        QCOMPARE(Label_Editor(e.right)->text(), word + QStringLiteral(" 5"));
        QVERIFY(e.window.btnNewSubject->isEnabled() && e.window.mnuNew->isEnabled());
        QVERIFY(G().bSubjectsChanged);
        QTest::keyClick(Label_Editor(e.right), Qt::Key_Escape);

        // Without the template nothing is made, and the user is told.
        QVERIFY(QFile::remove(Virtual_Template_Path()));
        const int before = e.right->topLevelItemCount();
        e.window.mnuNewFolder->trigger();
        QCOMPARE(e.right->topLevelItemCount(), before);
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].title, QStringLiteral("ERROR"));
        QVERIFY(fake.boxes[0].text.contains(QStringLiteral("New_Folder: ")));
    }

    void renameFolderInPlace()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Editor e;
        QTest::mouseClick(e.window.btnNewFolder, Qt::LeftButton);
        QTreeWidgetItem *made = e.right->topLevelItem(0);
        QCOMPARE(made->text(0), Caption(123));
        Type_Label(e.right, QStringLiteral("Trip"));
        QTRY_COMPARE(frmCustomSubject::Tag_Text(made), Virtual_Folder_File(QStringLiteral("Trip")));
        QCOMPARE(made->text(0), QStringLiteral("Trip"));
        // The named folder is selected: every command is there for it.
        QVERIFY(e.window.btnNewSubject->isEnabled() && e.window.btnRename->isEnabled()
                && e.window.btnDelete->isEnabled());
        QVERIFY(QFile::exists(Folder_Path(QStringLiteral("Trip"))));
        QVERIFY(!QFile::exists(Folder_Path(Caption(123))));
        QVERIFY(fake.messages.isEmpty());

        // F2 renames again; the old file is the one the tag names.
        Click(e.right, made);
        QTest::keyClick(e.right, Qt::Key_F2);
        Type_Label(e.right, QStringLiteral("Viaje 'de' Ana"));
        QTRY_VERIFY(QFile::exists(Folder_Path(QStringLiteral("Viaje 'de' Ana"))));
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("Trip"))));

        // A rename the file system refuses keeps the old name and says why.
        QVERIFY(QFile::remove(Folder_Path(QStringLiteral("Viaje 'de' Ana"))));
        e.window.Rename();
        Type_Label(e.right, QStringLiteral("Back"));
        QTRY_COMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes[0].text.contains(QStringLiteral("TreeVirtual_AfterLabelEdit: ")));
        QCOMPARE(made->text(0), QStringLiteral("Viaje 'de' Ana"));
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("Back"))));
        QVERIFY(!e.window.TimerEdit->isActive());
    }

    void refusedNamesRestartTheEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caption");
        QTest::newRow("empty") << QString() << 124;
        QTest::newRow("blanks") << QStringLiteral("   ") << 124;
        QTest::newRow("slash") << QStringLiteral("a/b") << 200;
        QTest::newRow("dot dot") << QStringLiteral("..") << 200;
        QTest::newRow("other folder") << QStringLiteral("Travel") << 125;
        QTest::newRow("unchanged default") << QStringLiteral("DEFAULT") << 125;
        QTest::newRow("on disk only") << QStringLiteral("Later") << 125;
    }

    void refusedNamesRestartTheEdit()
    {
        QFETCH(QString, typed);
        QFETCH(int, caption);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Make_Folder(QStringLiteral("Travel"));
        Editor e;
        Make_Folder(QStringLiteral("Later"));
        QTest::mouseClick(e.window.btnNewFolder, Qt::LeftButton);
        QTreeWidgetItem *made = Top(e.right, Caption(123));
        QVERIFY(made);
        const QByteArray travel = test::Read_File(Folder_Path(QStringLiteral("Travel")));
        Type_Label(e.right, typed == QStringLiteral("DEFAULT") ? Caption(123) : typed);
        QTRY_COMPARE(fake.messages.size(), 1);
        QCOMPARE(fake.messages[0].text, Caption(caption));
        // After the message the edit starts again with the old name.
        QTRY_VERIFY(Label_Editor(e.right));
        QCOMPARE(Label_Editor(e.right)->text(), Caption(123));
        QCOMPARE(made->text(0), Caption(123));
        QVERIFY(!e.window.TimerEdit->isActive());
        QVERIFY(QFile::exists(Folder_Path(Caption(123))));
        QCOMPARE(test::Read_File(Folder_Path(QStringLiteral("Travel"))), travel);
        QCOMPARE(frmCustomSubject::Tag_Text(made), Virtual_Folder_File(Caption(123)));
        // A good name ends the cycle.
        Type_Label(e.right, QStringLiteral("Trip"));
        QTRY_VERIFY(QFile::exists(Folder_Path(QStringLiteral("Trip"))));
        QCOMPARE(fake.messages.size(), 1);
    }

    void escapeKeepsTheName()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Make_Folder(QStringLiteral("Travel"));
        Editor e;
        QTreeWidgetItem *travel = e.folder(QStringLiteral("Travel"));
        e.right->setFocus();
        QTest::keyClick(e.right, Qt::Key_F2);
        QLineEdit *editor = Label_Editor(e.right);
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Nope"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTest::keyRelease(e.right, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(travel->text(0), QStringLiteral("Travel"));
        QCOMPARE(e.window.RememberedLabel, QStringLiteral("Travel"));
        QVERIFY(QFile::exists(Folder_Path(QStringLiteral("Travel"))));
        QVERIFY(fake.messages.isEmpty());
    }

    void subjectsAndPhrasesKeepTheirNames()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        const QList<qint64> keys = Make_Folder(QStringLiteral("Travel"), {{QStringLiteral("Airport"), QStringLiteral("Alpha.spa"), 3},
                                                                          {QStringLiteral("Hotel"), QStringLiteral("Alpha.spa"), 1}});
        Editor e;
        QTreeWidgetItem *travel = e.folder(QStringLiteral("Travel"));
        QTreeWidgetItem *airport = Child(travel, QStringLiteral("Airport"));
        Click(e.right, airport);
        QTest::mouseClick(e.window.btnRename, Qt::LeftButton);
        // The name of another subject of the folder is accepted.
        Type_Label(e.right, QStringLiteral("Hotel"));
        QTRY_COMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Travel")))[0].name, QStringLiteral("Hotel"));
        QCOMPARE(frmCustomSubject::Tag_Text(airport), QString::number(keys[0]));
        QCOMPARE(Read_Virtual_Phrases(Folder_Path(QStringLiteral("Travel")), keys[0]).size(), 3);
        QVERIFY(G().bSubjectsChanged);

        // Blanks are refused on a subject too, and the old name comes back.
        e.window.Rename();
        Type_Label(e.right, QStringLiteral("  "));
        QTRY_COMPARE(fake.messages.size(), 1);
        QCOMPARE(fake.messages[0].text, Caption(124));
        QTRY_VERIFY(Label_Editor(e.right));
        QCOMPARE(airport->text(0), QStringLiteral("Hotel"));
        QTest::keyClick(Label_Editor(e.right), Qt::Key_Escape);

        // A phrase has no name to rename: the command does nothing, and an
        // edit of its label is refused when blank and otherwise undone.
        QTreeWidgetItem *phrase = airport->child(0);
        Click(e.right, phrase);
        e.window.Rename();
        QVERIFY(!Label_Editor(e.right));
        e.right->StartLabelEdit(phrase);
        Type_Label(e.right, QStringLiteral("  "));
        QTRY_COMPARE(fake.messages.size(), 2);
        QCOMPARE(fake.messages[1].text, Caption(124));
        QTRY_VERIFY(Label_Editor(e.right));
        Type_Label(e.right, QStringLiteral("Changed"));
        QTRY_COMPARE(phrase->text(0), frmCustomSubject::Phrase_Tag(phrase).field(3).value());

        // A subject gone from its file leaves the list when renamed.
        QVERIFY(Delete_Virtual_Subject(Folder_Path(QStringLiteral("Travel")), keys[1]));
        QTreeWidgetItem *hotel = travel->child(1);
        Click(e.right, hotel);
        e.window.Rename();
        Type_Label(e.right, QStringLiteral("Inn"));
        QTRY_COMPARE(fake.messages.size(), 3);
        QCOMPARE(fake.messages[2].text, Caption(202));
        QCOMPARE(travel->childCount(), 1);
    }

    void newSubject()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 2);
        Make_Folder(QStringLiteral("Travel"), {{QStringLiteral("Airport"), QStringLiteral("Alpha.spa"), 2}});
        Editor e;
        QTreeWidgetItem *travel = e.folder(QStringLiteral("Travel"));
        QTreeWidgetItem *airport = travel->child(0);
        Click(e.right, airport);
        // A phrase selected: nothing.
        Click(e.right, airport->child(0));
        e.window.mnuNew->trigger();
        QCOMPARE(travel->childCount(), 1);
        // A subject selected: the new one goes into its folder.
        Click(e.right, travel);
        QTest::mouseClick(e.window.btnNewSubject, Qt::LeftButton);
        QCOMPARE(travel->childCount(), 2);
        QTreeWidgetItem *made = travel->child(1);
        QCOMPARE(made->text(0), Caption(51));
        QCOMPARE(frmCustomSubject::Image(made), 7);
        QCOMPARE(e.right->currentItem(), made);
        const QList<VirtualSubject> stored = Read_Virtual_Subjects(Folder_Path(QStringLiteral("Travel")));
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[1].name, Caption(51));
        QCOMPARE(frmCustomSubject::Tag_Text(made), QString::number(stored[1].nParent));
        // Its label is being edited: the user names it at once.
        Type_Label(e.right, QStringLiteral("Taxi"));
        QTRY_COMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Travel")))[1].name, QStringLiteral("Taxi"));
        // Several subjects may bear the same name.
        e.window.New_Subject();
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Travel"))).size(), 3);
    }

    void deleting()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        Make_Folder(QStringLiteral("First"));
        const QList<qint64> keys = Make_Folder(QStringLiteral("Travel"), {{QStringLiteral("Airport"), QStringLiteral("Alpha.spa"), 3},
                                                                          {QStringLiteral("Hotel"), QStringLiteral("Alpha.spa"), 2}});
        const QByteArray first = test::Read_File(Folder_Path(QStringLiteral("First")));
        Editor e;
        // Right after opening the Delete key deletes the selected first
        // folder; the file goes to the trash. The commands follow the folder
        // selected next.
        QTest::keyClick(e.right, Qt::Key_Delete);
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("First"))));
        QCOMPARE(test::Read_File(Trashed(m_home, Virtual_Folder_File(QStringLiteral("First")))), first);
        QCOMPARE(Top_Texts(e.right), QStringList{QStringLiteral("Travel")});
        QCOMPARE(e.right->currentItem(), e.folder(QStringLiteral("Travel")));
        QVERIFY(e.window.btnNewSubject->isEnabled() && e.window.mnuNew->isEnabled());
        QVERIFY(G().bSubjectsChanged);

        // A phrase: its row only.
        QTreeWidgetItem *travel = e.folder(QStringLiteral("Travel"));
        QTreeWidgetItem *airport = Child(travel, QStringLiteral("Airport"));
        Click(e.right, airport);
        const QList<VirtualPhrase> copies = Read_Virtual_Phrases(Folder_Path(QStringLiteral("Travel")), keys[0]);
        Click(e.right, airport->child(1));
        QTest::mouseClick(e.window.btnDelete, Qt::LeftButton);
        QCOMPARE(Texts(airport), (QStringList{copies[0].translation, copies[2].translation}));
        QVERIFY(frmCustomSubject::Is_Phrase(e.right->currentItem()));
        QVERIFY(!e.window.btnRename->isEnabled() && e.window.btnDelete->isEnabled());
        const QList<VirtualPhrase> left = Read_Virtual_Phrases(Folder_Path(QStringLiteral("Travel")), keys[0]);
        QCOMPARE(left.size(), 2);
        QCOMPARE(left[1].key, copies[2].key);

        // A subject with its phrases.
        Click(e.right, Child(travel, QStringLiteral("Hotel")));
        e.window.mnuDelete->trigger();
        QCOMPARE(Texts(travel), QStringList{QStringLiteral("Airport")});
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Travel"))).size(), 1);
        QVERIFY(Read_Virtual_Phrases(Folder_Path(QStringLiteral("Travel")), keys[1]).isEmpty());
        QCOMPARE(Read_All_Virtual_Phrases(Folder_Path(QStringLiteral("Travel"))).size(), 2);

        // A failure is reported and the node stays.
        QVERIFY(test::Write_File(Folder_Path(QStringLiteral("Travel")), "not a store"));
        Click(e.right, airport);
        QTest::keyClick(e.right, Qt::Key_Delete);
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes[0].text.contains(QStringLiteral("Delete: ")));
        QCOMPARE(Texts(travel), QStringList{QStringLiteral("Airport")});
    }

    // A held Delete key deletes the node it was pressed on, not one after
    // another as the key repeats.
    void aHeldDeleteKeyDeletesOneNode()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        const QList<qint64> keys = Make_Folder(QStringLiteral("Travel"), {{QStringLiteral("Airport"), QStringLiteral("Alpha.spa"), 3}});
        Editor e;
        QTreeWidgetItem *airport = Child(e.folder(QStringLiteral("Travel")), QStringLiteral("Airport"));
        Click(e.right, airport);
        Click(e.right, airport->child(0));
        e.right->setFocus();
        for (const bool repeated : {false, true, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), repeated);
            QApplication::sendEvent(e.right, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(e.right, &release);
        QCOMPARE(airport->childCount(), 2);
        QCOMPARE(Read_Virtual_Phrases(Folder_Path(QStringLiteral("Travel")), keys[0]).size(), 2);
    }

    // A folder the trash refuses: the user is told why and asked, with No as
    // the default, before it is deleted for good.
    void aFolderTheTrashRefusesIsDeletedOnlyWhenAsked()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        Make_Folder(QStringLiteral("First"));
        Make_Folder(QStringLiteral("Second"));
        const QString nowhere = m_home.path() + QStringLiteral("/nowhere");
        QVERIFY(test::Write_File(nowhere, "a file where the trash would be"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(nowhere));
        const auto restore = qScopeGuard([this] { qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit()); });
        Editor e;

        fake.answers.enqueue(Answer::No);
        Click(e.right, e.folder(QStringLiteral("First")));
        QTest::keyClick(e.right, Qt::Key_Delete);
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY2(fake.boxes[0].text.startsWith(Caption(338).arg(QStringLiteral("First"), QString()).section(QLatin1Char('\n'), 0, 0)),
                 qPrintable(fake.boxes[0].text));
        QCOMPARE(fake.boxes[0].buttons, Buttons::YesNoDefaultNo);
        QVERIFY(QFile::exists(Folder_Path(QStringLiteral("First"))));
        QCOMPARE(Top_Texts(e.right), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));

        fake.answers.enqueue(Answer::Yes);
        QTest::keyClick(e.right, Qt::Key_Delete);
        QCOMPARE(fake.boxes.size(), 2);
        QVERIFY(!QFile::exists(Folder_Path(QStringLiteral("First"))));
        QCOMPARE(Top_Texts(e.right), QStringList{QStringLiteral("Second")});
        QCOMPARE(QDir(QDir::currentPath()).entryList({QStringLiteral("files"), QStringLiteral("info")}, QDir::Dirs),
                 QStringList());
    }

    void droppingSubjects()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        const QList<Phrase> airport = test::Make_Subject(QStringLiteral("At_The_Airport.spa"), 10);
        test::Make_Subject(QStringLiteral("Eleven.spa"), 11);
        Make_Folder(QStringLiteral("Trip"), {{QStringLiteral("Old"), QStringLiteral("At_The_Airport.spa"), 1}});
        Editor e;
        QTreeWidgetItem *trip = e.folder(QStringLiteral("Trip"));
        QTreeWidgetItem *source = e.subject(QStringLiteral("At The Airport"));

        // Onto a subject, or a phrase: caption 137, nothing copied.
        e.drop(source, trip->child(0));
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Caption(137));
        QCOMPARE(fake.boxes[0].title, G().ProductTitle);
        QCOMPARE(fake.boxes[0].icon, Icon::None);
        // Onto no node, or the root dragged: nothing at all.
        e.drop(source, nullptr);
        e.drop(e.root(), trip);
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Trip"))).size(), 1);
        QVERIFY(!G().bSubjectsChanged);

        // Onto a folder: a subject of the same name with all ten phrases.
        e.drop(source, trip);
        QVERIFY(trip->isExpanded());
        QCOMPARE(e.right->currentItem(), trip);
        QCOMPARE(Texts(trip), (QStringList{QStringLiteral("Old"), QStringLiteral("At The Airport")}));
        QTreeWidgetItem *made = trip->child(1);
        QCOMPARE(frmCustomSubject::Image(made), 7);
        const QList<VirtualSubject> subjects = Read_Virtual_Subjects(Folder_Path(QStringLiteral("Trip")));
        QCOMPARE(subjects[1].name, QStringLiteral("At The Airport"));
        QCOMPARE(frmCustomSubject::Tag_Text(made), QString::number(subjects[1].nParent));
        const QList<VirtualPhrase> copies = Read_Virtual_Phrases(Folder_Path(QStringLiteral("Trip")), subjects[1].nParent);
        QCOMPARE(copies.size(), 10);
        QCOMPARE(made->childCount(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(copies[i].fileName, QStringLiteral("At_The_Airport.spa"));
            QCOMPARE(copies[i].phraseNumber, airport[i].number);
            QCOMPARE(made->child(i)->text(0), airport[i].translation);
            QCOMPARE(frmCustomSubject::Phrase_Tag(made->child(i)), NodeTag::Phrase(copies[i], true));
            QCOMPARE(frmCustomSubject::Image(made->child(i)), 10);
        }
        QVERIFY(e.window.btnRename->isEnabled() && e.window.btnDelete->isEnabled());
        QVERIFY(G().bSubjectsChanged);
        QCOMPARE(e.right->DropHighlight(), nullptr);

        // A damaged subject of eleven phrases fails its check when pressed
        // (the drag then carries nothing), as any unusable subject does.
        e.drop(e.subject(QStringLiteral("Eleven")), trip);
        QVERIFY(fake.boxes.last().text.startsWith(Caption(337).arg(11).arg(10)));
        QCOMPARE(fake.boxes.last().title, Caption(103));
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Trip"))).size(), 2);
        QCOMPARE(trip->childCount(), 2);
    }

    void droppingPhrases()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("At_The_Airport.spa"), 10);
        Phrase single;
        single.number = 1;
        single.phrase = QStringLiteral("Hola.");
        single.translation = QStringLiteral("Hello.");
        single.sound = test::Tiny_Wave(1);
        Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Greetings.spa"), G().ProgramCode, {single});
        const QList<qint64> keys = Make_Folder(QStringLiteral("Trip"), {{QStringLiteral("Nine"), QStringLiteral("At_The_Airport.spa"), 9},
                                                                        {QStringLiteral("Two"), QStringLiteral("At_The_Airport.spa"), 2}});
        Editor e;
        QTreeWidgetItem *trip = e.folder(QStringLiteral("Trip"));
        QTreeWidgetItem *greetings = e.subject(QStringLiteral("Greetings"));
        Click(e.left, greetings);
        QTreeWidgetItem *hello = greetings->child(0);

        // Onto a folder: caption 126; the folder is opened and selected.
        trip->setExpanded(false);
        e.drop(hello, trip);
        QCOMPARE(fake.boxes.last().text, Caption(126));
        QVERIFY(trip->isExpanded());
        QCOMPARE(e.right->currentItem(), trip);

        // Onto a subject never clicked: its nine stored phrases show first,
        // then the tenth is added, selected, with its new key.
        QTreeWidgetItem *nine = Child(trip, QStringLiteral("Nine"));
        QCOMPARE(nine->childCount(), 0);
        e.drop(hello, nine);
        QCOMPARE(nine->childCount(), 10);
        QTreeWidgetItem *added = nine->child(9);
        QCOMPARE(added->text(0), QStringLiteral("Hello."));
        QCOMPARE(e.right->currentItem(), added);
        const QList<VirtualPhrase> stored = Read_Virtual_Phrases(Folder_Path(QStringLiteral("Trip")), keys[0]);
        QCOMPARE(stored.size(), 10);
        QCOMPARE(stored[9].fileName, QStringLiteral("Greetings.spa"));
        QCOMPARE(stored[9].phraseNumber, 1);
        QCOMPARE(stored[9].translation2, QString());
        const NodeTag tag = frmCustomSubject::Phrase_Tag(added);
        QCOMPARE(tag.fieldCount(), 6);
        QCOMPARE(tag.field(4), QString());
        QCOMPARE(tag.field(5), QString::number(stored[9].key));
        QVERIFY(G().bSubjectsChanged);

        // The eleventh, on the subject or on one of its phrases: caption 7.
        e.drop(hello, nine);
        QCOMPARE(fake.boxes.last().text, Caption(7));
        e.drop(hello, nine->child(3));
        QCOMPARE(fake.boxes.last().text, Caption(7));
        QCOMPARE(nine->childCount(), 10);
        QCOMPARE(Read_Virtual_Phrases(Folder_Path(QStringLiteral("Trip")), keys[0]).size(), 10);

        // Onto a phrase of another subject: added to that subject, even twice.
        QTreeWidgetItem *two = Child(trip, QStringLiteral("Two"));
        Click(e.right, two);
        e.drop(hello, two->child(0));
        e.drop(hello, two->child(1));
        QCOMPARE(Texts(two).mid(2), (QStringList{QStringLiteral("Hello."), QStringLiteral("Hello.")}));
        QCOMPARE(Read_Virtual_Phrases(Folder_Path(QStringLiteral("Trip")), keys[1]).size(), 4);
        QCOMPARE(fake.boxes.size(), 3);
    }

    void scrollingDuringADrag_data()
    {
        QTest::addColumn<int>("twipsFromTop");      // -1: use twipsFromBottom
        QTest::addColumn<int>("twipsFromBottom");
        QTest::addColumn<int>("direction");         // -1 up, 1 down, 0 stopped
        QTest::newRow("50 below the top") << 45 << -1 << -1;
        QTest::newRow("top edge") << 0 << -1 << 0;
        QTest::newRow("just below the top band") << 105 << -1 << 0;
        QTest::newRow("middle") << 3000 << -1 << 0;
        QTest::newRow("150 above the bottom") << -1 << 150 << 1;
        QTest::newRow("just above the bottom band") << -1 << 210 << 0;
        QTest::newRow("bottom edge") << -1 << 0 << 0;
    }

    void scrollingDuringADrag()
    {
        QFETCH(int, twipsFromTop);
        QFETCH(int, twipsFromBottom);
        QFETCH(int, direction);
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 1);
        for (int i = 1; i <= 60; ++i)
            Make_Folder(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')));
        Editor e;
        QScrollBar *bar = e.right->verticalScrollBar();
        QVERIFY(bar->maximum() > 10);
        bar->setValue(bar->maximum() / 2);
        e.pressLeft(e.subject(QStringLiteral("Alpha")));
        const int y = twipsFromTop >= 0 ? twipsFromTop / 15 : e.right->height() - twipsFromBottom / 15;
        const QPoint position(e.right->width() / 2, y);
        e.window.TreeVirtual_OLEDragOver(position);
        QCOMPARE(e.right->DropHighlight(), e.right->HitTest(position));
        QCOMPARE(e.window.Timer1->isActive(), direction != 0);
        QCOMPARE(e.window.Timer1->interval(), 200);
        if (direction == 0)
            return;
        QCOMPARE(e.window.ScrollUp, direction < 0);

        // One line per tick, the highlight moving to the node under the
        // pointer before each line.
        const int start = bar->value();
        e.window.Timer1_Timer();
        QCOMPARE(bar->value(), start + direction);
        QTreeWidgetItem *under = e.right->HitTest(position);
        QVERIFY(under != e.right->DropHighlight());
        e.window.Timer1_Timer();
        QCOMPARE(bar->value(), start + 2 * direction);
        QCOMPARE(e.right->DropHighlight(), under);
        // And by itself while the drag stays in the band.
        QTRY_VERIFY(qAbs(bar->value() - start) >= 4);

        // Moving out of the band stops it.
        e.window.TreeVirtual_OLEDragOver(QPoint(position.x(), e.right->height() / 2));
        QVERIFY(!e.window.Timer1->isActive());
        // So does a drop inside the band, which also clears the highlight...
        e.window.TreeVirtual_OLEDragOver(position);
        QVERIFY(e.window.Timer1->isActive());
        e.window.TreeVirtual_OLEDragDrop(position);
        QVERIFY(!e.window.Timer1->isActive());
        QCOMPARE(e.right->DropHighlight(), nullptr);
        // ...and a mouse button released over the right tree.
        e.window.TreeVirtual_OLEDragOver(position);
        QVERIFY(e.window.Timer1->isActive());
        QTest::mouseRelease(e.right->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!e.window.Timer1->isActive());
    }

    // A drag as the mouse makes it: pressed on the left, moved (the drag
    // starts and enters the right tree), held in the bottom band (the tree
    // scrolls), taken out over the left tree (it stops), given up; then
    // dragged again and dropped on a folder.
    void realDrag()
    {
        // The headless platform ends every drag at once: this runs again on
        // a private X server (tst_editordrag).
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("a real drag needs an X server");
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 3);
        for (int i = 1; i <= 60; ++i)
            Make_Folder(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')));
        Editor e;
        QTreeWidgetItem *alpha = e.subject(QStringLiteral("Alpha"));
        QTreeWidgetItem *target = e.folder(QStringLiteral("F01"));
        const QPoint start = Centre(e.left, alpha);
        const QPoint onTarget = Centre(e.right, target);
        const QPoint inBand(e.right->viewport()->width() / 2, e.right->viewport()->height() - 3);

        // Each step runs inside the drag's own event loop.
        bool scrolled = false;
        bool stoppedOnLeaving = false;
        const auto drag = [&](const QList<std::function<void()>> &steps) {
            auto queue = std::make_shared<QList<std::function<void()>>>(steps);
            auto *next = new QTimer;
            next->setInterval(20);
            QObject::connect(next, &QTimer::timeout, next, [queue, next] {
                if (queue->isEmpty()) {
                    next->deleteLater();
                    return;
                }
                queue->takeFirst()();
            });
            next->start();
            QTest::mousePress(e.left->viewport(), Qt::LeftButton, {}, start);
            // Past the drag distance: the drag starts here and runs until released.
            QTest::mouseMove(e.left->viewport(), start + QPoint(QApplication::startDragDistance() + 5, 0));
            QTest::mouseMove(e.left->viewport(), start + QPoint(2 * QApplication::startDragDistance() + 10, 0));
            // The drag hands the release on to the tree once it has ended.
            QTest::qWait(20);
        };

        const int scrolledBefore = e.right->verticalScrollBar()->value();
        drag({[&] { QTest::mouseMove(e.right->viewport(), inBand); },
              [&] { QTest::mouseMove(e.right->viewport(), inBand + QPoint(1, 0)); },
              [&] {
                  scrolled = e.window.Timer1->isActive() && !e.window.ScrollUp && e.right->DropHighlight();
                  QTest::mouseMove(e.left->viewport(), start);
              },
              [&] {
                  stoppedOnLeaving = !e.window.Timer1->isActive() && !e.right->DropHighlight();
                  QTest::mouseRelease(e.left->viewport(), Qt::LeftButton, {}, start);
              }});
        QVERIFY(scrolled);
        QVERIFY(stoppedOnLeaving);
        QTRY_VERIFY(!e.window.Timer1->isActive());
        QVERIFY(e.right->verticalScrollBar()->value() >= scrolledBefore);
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("F01"))).size(), 0);

        e.right->scrollToTop();
        QTreeWidgetItem *highlighted = nullptr;
        drag({[&] { QTest::mouseMove(e.right->viewport(), onTarget); },
              [&] { QTest::mouseMove(e.right->viewport(), onTarget + QPoint(1, 0)); },
              [&] {
                  highlighted = e.right->DropHighlight();
                  QTest::mouseRelease(e.right->viewport(), Qt::LeftButton, {}, onTarget + QPoint(1, 0));
              }});
        QCOMPARE(highlighted, target);
        QTRY_COMPARE(Texts(target), QStringList{QStringLiteral("Alpha")});
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("F01"))).size(), 1);
        QCOMPARE(e.left->currentItem(), alpha);
        QCOMPARE(e.right->DropHighlight(), nullptr);
        QVERIFY(!e.window.Timer1->isActive());
    }

    void keyboardCopies()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        test::Make_Subject(QStringLiteral("At_The_Airport.spa"), 3);
        test::Make_Subject(QStringLiteral("Greetings.spa"), 2);
        Make_Folder(QStringLiteral("Trip"));
        Editor e;
        QCOMPARE(e.right->currentItem(), e.folder(QStringLiteral("Trip")));

        // Into the left tree by Tab, down to the first subject, Ctrl+C.
        e.left->setFocus(Qt::TabFocusReason);
        QCOMPARE(e.left->Tag, QStringLiteral("SELECTED"));
        QTest::keyClick(e.left, Qt::Key_Down);
        QCOMPARE(e.left->currentItem(), e.subject(QStringLiteral("At The Airport")));
        QTest::keyClick(e.left, Qt::Key_C, Qt::ControlModifier);
        QTreeWidgetItem *trip = e.folder(QStringLiteral("Trip"));
        QCOMPARE(Texts(trip), QStringList{QStringLiteral("At The Airport")});
        QCOMPARE(trip->child(0)->childCount(), 3);

        // Into the right tree, down to the new subject.
        e.right->setFocus(Qt::TabFocusReason);
        QCOMPARE(e.right->Tag, QStringLiteral("SELECTED"));
        QTest::keyClick(e.right, Qt::Key_Down);
        QCOMPARE(e.right->currentItem(), trip->child(0));
        QVERIFY(e.window.btnRename->isEnabled());

        // Back left: Greetings, open it, its second phrase, and the menu
        // key's menu item this time.
        e.left->setFocus(Qt::BacktabFocusReason);
        QTest::keyClick(e.left, Qt::Key_Down);
        QTreeWidgetItem *greetings = e.subject(QStringLiteral("Greetings"));
        QCOMPARE(e.left->currentItem(), greetings);
        QCOMPARE(greetings->childCount(), 2);
        QVERIFY(!greetings->isExpanded());  // moving through the tree opens nothing
        QTest::keyClick(e.left, Qt::Key_Right);
        QTest::keyClick(e.left, Qt::Key_Down);
        QTest::keyClick(e.left, Qt::Key_Down);
        QCOMPARE(e.left->currentItem(), greetings->child(1));
        Choose_In_Next_Popup(e.window.mnuCopyToVirtual);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(5, 5), e.left->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(e.left->viewport(), &menuKey);
        QTreeWidgetItem *subject = trip->child(0);
        QCOMPARE(subject->childCount(), 4);
        QCOMPARE(subject->child(3)->text(0), greetings->child(1)->text(0));
        QCOMPARE(e.right->currentItem(), subject->child(3));
        QCOMPARE(Read_All_Virtual_Phrases(Folder_Path(QStringLiteral("Trip"))).size(), 4);

        // The same rules as a drop: a subject onto a phrase is refused. The
        // shortcut needs the menu gone and the focus back, which a loaded
        // machine may deliver a little later.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_VERIFY(e.left->hasFocus());
        QTest::keyClick(e.left, Qt::Key_Up);
        QTest::keyClick(e.left, Qt::Key_Up);
        QCOMPARE(e.left->currentItem(), greetings);
        QTest::keyClick(e.left, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Caption(137));
        QCOMPARE(Read_Virtual_Subjects(Folder_Path(QStringLiteral("Trip"))).size(), 1);
        QVERIFY(!e.window.Timer1->isActive());
        QCOMPARE(e.right->DropHighlight(), nullptr);
    }

    // A teacher's word list becomes a subject from the editor, by the keys
    // alone: Ctrl+L, the open dialog, a title, Enter. It shows in both trees
    // at once and is dragged like any other.
    void wordListBecomesASubject()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QTemporaryDir data;
        G().UserSubjectsDir = data.path() + QStringLiteral("/Subjects/");
        SubjectListings::Shared().Forget();
        test::Make_Subject(QStringLiteral("Alpha.spa"), 2);
        Make_Folder(QStringLiteral("Trip"));
        const QString list = data.filePath(QStringLiteral("mis_saludos.csv"));
        QVERIFY(test::Write_File(list, "Phrase,Translation,Second\nHola,Hello,Hi\nAdi\xC3\xB3s,Goodbye,Bye\n"));
        fake.openAnswers << list;

        frmMain main;
        main.Get_Settings();
        main.Build_Subject_Tree();
        main.show();
        QTest::mouseClick(main.btnCreateVirtualSubjects, Qt::LeftButton);
        QPointer<frmCustomSubject> editor = main.customSubject;
        QVERIFY(editor);
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));

        bool filled = false;
        Fill_Next_Word_List([&filled](frmWordList *dialog) {
            QVERIFY(dialog->txtFile->hasFocus());
            QTest::keyClick(dialog->txtFile, Qt::Key_Tab);
            QVERIFY(dialog->btnChoose->hasFocus());
            QTest::keyClick(dialog->btnChoose, Qt::Key_Space);
            // The title starts from the file's name.
            QCOMPARE(dialog->txtTitle->text(), QStringLiteral("mis saludos"));
            QVERIFY(dialog->txtTitle->hasFocus());
            QTest::keyClick(dialog->txtTitle, Qt::Key_Tab);
            QTest::keyClick(dialog->chkHeader, Qt::Key_Space);
            QVERIFY(dialog->chkHeader->isChecked());
            dialog->txtTitle->setFocus();
            dialog->txtTitle->selectAll();
            QTest::keyClicks(dialog->txtTitle, QStringLiteral("Greetings of mine"));
            QTest::keyClick(dialog->txtTitle, Qt::Key_Return);
            filled = true;
        });
        QTest::keyClick(editor->TreeSubjects, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(filled);
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Caption(477) + QStringLiteral(" Greetings Of Mine"));
        QCOMPARE(Subject_Path(QStringLiteral("Greetings_of_mine.spa")),
                 G().UserSubjectsDir + QStringLiteral("Greetings_of_mine.spa"));

        // Both trees show it at once; the main tree was rebuilt while hidden.
        QTreeWidgetItem *made = Child(editor->TreeSubjects->topLevelItem(0), QStringLiteral("Greetings Of Mine"));
        QVERIFY(made);
        QCOMPARE(editor->TreeSubjects->currentItem(), made);
        QVERIFY(Child(main.TreeFolders->topLevelItem(0), QStringLiteral("Greetings Of Mine")));
        QVERIFY(!G().bSubjectsChanged);

        // Dragged onto a folder like any other subject.
        QTreeWidgetItem *trip = Top(editor->TreeVirtual, QStringLiteral("Trip"));
        QTest::mouseClick(editor->TreeSubjects->viewport(), Qt::LeftButton, {}, Centre(editor->TreeSubjects, made));
        editor->TreeVirtual_OLEDragDrop(At(editor->TreeVirtual, trip));
        QCOMPARE(Texts(trip), QStringList{QStringLiteral("Greetings Of Mine")});
        QTest::mouseClick(editor->btnDone, Qt::LeftButton);
        G().UserSubjectsDir.clear();
    }

    // From the left tree's menu; a list with a bad row is told with its line,
    // and the window stays for the user to mend it.
    void badWordListIsToldAndNothingMade()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        test::FakePlatform fake;
        QTemporaryDir data;
        test::Make_Subject(QStringLiteral("Alpha.spa"), 2);
        const QString list = data.filePath(QStringLiteral("words.csv"));
        QVERIFY(test::Write_File(list, "Hola,Hello,Hi\nSi,Yes\n"));
        Editor e;
        const QStringList before = QDir(G().InstalledSubjectsDir).entryList(QDir::Files);

        bool stayed = false;
        Fill_Next_Word_List([&](frmWordList *dialog) {
            QTest::keyClicks(dialog->txtFile, list);
            dialog->txtTitle->setText(QStringLiteral("Words"));
            QTest::keyClick(dialog->txtTitle, Qt::Key_Return);
            stayed = dialog->isVisible();
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        Right_Click(e.left, e.subject(QStringLiteral("Alpha")), e.window.mnuFromWordList);
        QTRY_VERIFY(stayed);
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text, Caption(461) + QStringLiteral("\n\n") + Caption(463).arg(2));
        QCOMPARE(QDir(G().InstalledSubjectsDir).entryList(QDir::Files), before);
        QCOMPARE(Texts(e.root()), QStringList{QStringLiteral("Alpha")});
        QCOMPARE(e.refreshes, 0);
    }

    void openedFromTheMainWindow()
    {
        test::ProgramFolder folder;
        folder.setPaths();
        folder.copySampleSubjects();
        test::FakePlatform fake;
        frmMain main;
        main.Get_Settings();
        main.Build_Subject_Tree();
        main.show();
        QVERIFY(main.btnCreateVirtualSubjects->isEnabled());
        QTest::mouseClick(main.btnCreateVirtualSubjects, Qt::LeftButton);

        QVERIFY(!main.isVisible());
        QPointer<frmCustomSubject> editor = main.customSubject;
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(fake.notices.size(), 1);
        QCOMPARE(fake.notices[0].title, Caption(12));
        QCOMPARE(fake.noticeTexts[0], Caption(13) + QStringLiteral("..."));
        QCOMPARE(fake.notices[0].heightTwips, 1800);
        QCOMPARE(fake.waits, QList<int>{1});
        QVERIFY(fake.noticeTexts.contains(QStringLiteral(" At The Airport")));
        QVERIFY(!fake.noticeVisible);

        // A new folder "Trip" gets "At The Airport".
        QTest::mouseClick(editor->btnNewFolder, Qt::LeftButton);
        Type_Label(editor->TreeVirtual, QStringLiteral("Trip"));
        QTRY_VERIFY(QFile::exists(Folder_Path(QStringLiteral("Trip"))));
        QTreeWidgetItem *trip = Top(editor->TreeVirtual, QStringLiteral("Trip"));
        QTreeWidgetItem *airport = Child(editor->TreeSubjects->topLevelItem(0), QStringLiteral("At The Airport"));
        QTest::mouseClick(editor->TreeSubjects->viewport(), Qt::LeftButton, {}, Centre(editor->TreeSubjects, airport));
        editor->TreeVirtual_OLEDragDrop(At(editor->TreeVirtual, trip));
        QCOMPARE(trip->childCount(), 1);

        // Two phrases of "Greetings" onto that subject fill it to ten.
        QTreeWidgetItem *greetings = Child(editor->TreeSubjects->topLevelItem(0), QStringLiteral("Greetings"));
        QTest::mouseClick(editor->TreeSubjects->viewport(), Qt::LeftButton, {}, Centre(editor->TreeSubjects, greetings));
        greetings->setExpanded(true);
        QVERIFY(greetings->childCount() >= 2);
        for (int i = 0; i < 2; ++i) {
            QTest::mousePress(editor->TreeSubjects->viewport(), Qt::LeftButton, {},
                              Centre(editor->TreeSubjects, greetings->child(i)));
            QTest::mouseRelease(editor->TreeSubjects->viewport(), Qt::LeftButton, {},
                                Centre(editor->TreeSubjects, greetings->child(i)));
            editor->TreeVirtual_OLEDragDrop(At(editor->TreeVirtual, trip->child(0)));
        }
        QVERIFY(fake.boxes.isEmpty());

        // Done: the notice, one rebuild, the main window back with "Trip".
        QTest::mouseClick(editor->btnDone, Qt::LeftButton);
        QVERIFY(main.isVisible());
        QCOMPARE(fake.notices.last().title, Caption(129));
        QVERIFY(!G().bSubjectsChanged);
        QTreeWidgetItem *mainTrip = Top(main.TreeFolders, QStringLiteral("Trip"));
        QVERIFY(mainTrip);
        QCOMPARE(Texts(mainTrip), QStringList{QStringLiteral("At The Airport")});
        main.subjectTree->Select(mainTrip->child(0));
        main.subjectTree->Node_Click(mainTrip->child(0));
        QCOMPARE(mainTrip->child(0)->childCount(), 10);
        QTRY_VERIFY(!editor);
    }
};

QTEST_MAIN(tst_EditorWindow)
#include "tst_editorwindow.moc"

// The results viewer, offscreen and never waiting: real user store files
// (copies of the built template), faked platform seams.

#include "Artwork.h"
#include "Captions.h"
#include "Login.h"
#include "PlatformWidgets.h"
#include "Scores.h"
#include "StudyRun.h"
#include "Twips.h"
#include "UsersTestSupport.h"
#include "ResultListModel.h"
#include "../study/StudyFixtures.h"
#include "frmAdmin.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>
#include <algorithm>

#include <unistd.h>

using namespace lumi;
using namespace lumi::users;
using lumi::test::UsersFixture;

// Registers Answer with the meta-type system so that QList<Answer> can be a QTest data column;
// clearAnsweredNoChangesNothing_data adds one and QFETCH reads it back.
Q_DECLARE_METATYPE(lumi::Answer)

// Before main, so that QSettings never sees the tester's own folder.
static const bool settingsIsolated = (lumi::test::Isolate_Settings(), true);

namespace {

// Full names as tblscores keeps them in tName and as the tree shows them; the apostrophe here and
// the double quotes in the next name go through every query that filters by name, which the
// "quoted names" and "double quotes" rows of secondLevelClickListsExactlyItsRows check.
const QString Ann = QStringLiteral("Ann O'Neil");
const QString Bo = QStringLiteral("Bo \"B\" Day");
const QString Cy = QStringLiteral("Cy Lee");

// A user store made from the template, as the login window makes it.
class AdminFixture : public UsersFixture {
public:
    // The base constructor runs first and sets the folder paths, so storePath() already points
    // into the test's data folder when the template is copied there.
    AdminFixture() { store::Copy_Template(Template_Store_Path(), storePath()); }
};

// Three students (the first is the administrator) and results of two
// activities in two subjects; Bo has a result without any score.
void Add_Sample_Results()
{
    // The last argument is the picture number that nodesCarryTheirPictures reads back: 5 for the
    // first student and 12 for the second; the third is changed there to 99.
    Add_Profile(QStringLiteral("Ann"), QStringLiteral("O'Neil"), std::nullopt, 5);
    Add_Profile(QStringLiteral("Bo"), QStringLiteral("\"B\" Day"), std::nullopt, 12);
    Add_Profile(QStringLiteral("Cy"), QStringLiteral("Lee"), std::nullopt, 40);
    // An empty text score beside 7.0 makes the list show the number, "7"; the second Memory row
    // has a text score, so "Gold" is shown instead of 2.5.
    test::Add_Score(Ann, QStringLiteral("Memory"), QStringLiteral("Food's"), QString(), 7.0);
    test::Add_Score(Ann, QStringLiteral("Memory"), QStringLiteral("Animals"), QStringLiteral("Gold"), 2.5);
    test::Add_Score(Ann, QStringLiteral("Puzzle"), QStringLiteral("Food's"), QString(), 7.25);
    // Invalid QVariants bind as no value for both scores, so this row lists with an empty score
    // cell, as in "Food's||2026-12-01|10:00:00".
    test::Add_Score(Bo, QStringLiteral("Memory"), QStringLiteral("Food's"), QVariant(), QVariant());
    // This is Cy's only result, yet the students view still gives Cy both activities as children,
    // since each top node lists all activities.
    test::Add_Score(Cy, QStringLiteral("Puzzle"), QStringLiteral("Animals"), QString(), 75.0);
}

// The view numbers follow the combo's entries: 0 students, 1 activities, 2 subjects; list column 0
// then gets the captions 10, 50 and 46 in that order.
void Choose(frmAdmin &window, int view)
{
    // As the combo box reports a choice, also of the entry already shown.
    emit window.cboView->activated(view);
}

// Column 0 of each top-level item in the tree's own order, so comparing with a list checks the
// sort as well as the contents.
QStringList Top_Texts(const QTreeWidget *tree)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts.append(tree->topLevelItem(i)->text(0));
    return texts;
}

// The same for the children of one node; empty for a node without children.
QStringList Child_Texts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}

// The first top-level item whose text matches exactly, or nullptr when none does.
QTreeWidgetItem *Top(const frmAdmin &window, const QString &text)
{
    for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i) {
        if (window.TreeView1->topLevelItem(i)->text(0) == text)
            return window.TreeView1->topLevelItem(i);
    }
    return nullptr;
}

// Null when either the parent or the child is missing: a null parent makes the loop condition
// false at once, so no child is read from it.
QTreeWidgetItem *Second(const frmAdmin &window, const QString &parent, const QString &text)
{
    QTreeWidgetItem *top = Top(window, parent);
    for (int i = 0; top && i < top->childCount(); ++i) {
        if (top->child(i)->text(0) == text)
            return top->child(i);
    }
    return nullptr;
}

// Every list row as its four texts joined by "|".
QStringList Rows(const frmAdmin &window)
{
    // Reads the model rather than stored values, so what is compared is the text shown, such as
    // "7" for a score of 7.0.
    QStringList rows;
    // As the list shows them: what its model gives for each cell.
    const QAbstractItemModel *model = window.ListView1->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells.append(model->index(i, column).data().toString());
        // A dummy row of "old", "row" and three empty fields reads back as "old|row||": only four
        // columns are read.
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}

// Answers the platform's message box once it shows (trying for a few
// seconds): notes its text, runs then, and presses Enter or clicks Yes.
void Answer_Next_Box(QStringList *asked, bool yes, const std::function<void()> &then = {}, int tries = 500)
{
    // A modal box blocks the call that opens it, so this must be scheduled before that call; the
    // timer then fires inside the box's own event loop. Each attempt waits 10 ms, so 500 tries
    // keep looking for about five seconds. The lambda copies the pointer, the flag and the
    // function, since it runs after this function has returned.
    QTimer::singleShot(10, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No message box yet, or not yet shown: another attempt is scheduled with one try fewer;
        // after the last try it gives up without recording anything.
        if (!box || !box->isVisible()) {
            if (tries > 1)
                Answer_Next_Box(asked, yes, then, tries - 1);
            return;
        }
        // The text is recorded before then runs, so a box answered by a call made inside then
        // appends after this one.
        asked->append(box->text());
        // The click below is delivered before control returns to the event loop, so a poll
        // scheduled here can never find this same box again, only the next one.
        if (then)
            then();
        // Yes is clicked as a mouse would; otherwise Return presses whichever button the box has
        // as default, which is how clearAsksWithNoAsTheDefault tests that default.
        if (yes)
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        else
            QTest::keyClick(box, Qt::Key_Return);
    });
}

void Put_Dummy_Row(frmAdmin &window)
{
    // One known row in the list, so a later check can tell whether an action emptied the list,
    // filled it anew, or left it alone as "old|row||".
    window.ListModel->setRows({ResultLine{QStringLiteral("old"), QStringLiteral("row"), QString(), QString(), QString()}});
}

// The files of a study run, as the centre leaves them after starting an
// activity.
QStringList Write_Study_Files()
{
    // Each file gets the single byte "x"; only whether it exists matters to the clear tests.
    const QStringList files{Study_File_Path(), Sound_File_Path(1), Sound_File_Path(2)};
    for (const QString &file : files)
        test::Write_File(file, "x");
    return files;
}

// True as soon as one file exists; false for an empty list.
bool Any_Exists(const QStringList &files)
{
    for (const QString &file : files) {
        if (QFileInfo::exists(file))
            return true;
    }
    return false;
}

}  // namespace

// Each slot makes its own fixture and store, so none depends on what an earlier one wrote; the
// fixture's fake platform records boxes, messages, notices, answers and program ends for the
// checks.
class tst_Admin : public QObject {
    Q_OBJECT

private slots:
    void opensEmptyWithItsControls()
    {
        // Results are added before the window opens, yet the tree stays empty below: nothing is
        // built until a view is chosen.
        AdminFixture fixture;
        Add_Sample_Results();
        frmAdmin window;
        // Control positions below are written in twips and converted with Twips_Rect, the same way
        // for each control.
        QCOMPARE(window.size(), QSize(800, 574));
        QCOMPARE(window.windowTitle(), Caption(54));
        QCOMPARE(window.lblView->text(), Caption(52));
        QCOMPARE(window.btnClearDatabase->text(), Caption(56));
        QCOMPARE(window.btnClearDatabase->geometry(), ui::Twips_Rect(8100, 150, 3765, 320));
        QCOMPARE(window.TreeView1->geometry(), ui::Twips_Rect(225, 915, 3560, 7530));
        // Below the line of the chosen student's phrases to review.
        QCOMPARE(window.lblReview->geometry(), ui::Twips_Rect(3900, 825, 7935, 300));
        QCOMPARE(window.ListView1->geometry(), ui::Twips_Rect(3900, 1155, 7935, 7335));
        QCOMPARE(window.Label1->geometry(), ui::Twips_Rect(90, 825, 3765, 7665));
        // Each of these object names must be set on a child widget; findChild returns null
        // otherwise and the check names the missing one.
        for (const char *name : {"lblView", "cboView", "btnClearDatabase", "Label1", "TreeView1", "ListView1"})
            QVERIFY2(window.findChild<QWidget *>(QLatin1String(name)), name);

        QVERIFY(!window.cboView->isEditable());
        QCOMPARE(window.cboView->count(), 3);
        QCOMPARE(window.cboView->itemText(0), Caption(50));
        QCOMPARE(window.cboView->itemText(1), Caption(46));
        QCOMPARE(window.cboView->itemText(2), Caption(10));
        // No entry is chosen at first, so the tree tag reads -1 until a view is built.
        QCOMPARE(window.cboView->currentIndex(), -1);

        QCOMPARE(window.TreeView1->topLevelItemCount(), 0);
        QCOMPARE(window.ListView1->model()->rowCount(), 0);
        QCOMPARE(window.Tree_Tag(), -1);
        // Column 0 has no fixed header here: its caption depends on the view and is checked in
        // viewsBuildBothLevels.
        QCOMPARE(window.ListView1->model()->columnCount(), 4);
        QCOMPARE(window.ListView1->header()->count(), 4);
        const auto header = [&](int column) {
            return window.ListView1->model()->headerData(column, Qt::Horizontal).toString();
        };
        QCOMPARE(header(1), Caption(47));
        QCOMPARE(header(2), Caption(48));
        QCOMPARE(header(3), Caption(49));
        // Column widths in twips, converted with the same Twips function as the geometry checks.
        const int widths[4] = {2000, 1000, 1000, 1300};
        for (int column = 0; column < 4; ++column)
            QCOMPARE(window.ListView1->columnWidth(column), ui::Twips(widths[column]));
        // Opening the window on a good store raises no box.
        QVERIFY(fixture.fake.boxes.isEmpty());
    }

    // A store from the older template gains the covering indexes at the
    // first opening, under the wait notice; later openings change nothing.
    void olderStoreIsUpgradedUnderTheNotice()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        {
            // Gives the store the older shape: every score index is dropped, then one index on
            // (tName, tActivity) is made; the scope closes this connection before the window opens
            // the store.
            store::Connection connection(store::MainStoreConnection(User_Store_Path()));
            // The first member of each pair is the index name; it is quoted because it is pasted
            // into the statement text rather than bound.
            for (const auto &index : Score_Indexes(connection))
                connection.execute(QStringLiteral("Drop index ") + store::Quote_Identifier(index.first));
            connection.execute(QStringLiteral("Create index idxScoresNameActivity on tblscores (tName, tActivity)"));
        }
        {
            // Opening the window performs the upgrade: exactly one notice, titled with caption 12,
            // and it is hidden again by the time the constructor returns.
            frmAdmin window;
            QCOMPARE(fixture.fake.notices.size(), 1);
            QCOMPARE(fixture.fake.notices.first().title, Caption(12));
            QVERIFY(fixture.fake.notices.first().text.startsWith(Caption(13)));
            QVERIFY(!fixture.fake.noticeVisible);
            store::Connection connection(store::MainStoreConnection(User_Store_Path()), store::OpenMode::ReadOnly);
            store::Connection templateStore(store::MainStoreConnection(Template_Store_Path()), store::OpenMode::ReadOnly);
            // Both lists are sorted before comparing, so only which indexes exist counts, not the
            // order the stores report them in.
            auto upgraded = Score_Indexes(connection);
            auto wanted = Score_Indexes(templateStore);
            std::sort(upgraded.begin(), upgraded.end());
            std::sort(wanted.begin(), wanted.end());
            QCOMPARE(upgraded, wanted);
            // The upgraded store still builds the students view.
            Choose(window, 0);
            QVERIFY(Top(window, Ann));
        }
        // A second opening of the now upgraded store raises no further notice: the count stays at
        // the one from the first opening.
        frmAdmin again;
        QCOMPARE(fixture.fake.notices.size(), 1);
        QVERIFY(fixture.fake.boxes.isEmpty());
    }

    // Each view's two levels and the caption of list column 0. Every top node gets the same
    // children: Bo has no Puzzle result and Cy no Memory result, yet both list both activities,
    // and each subject lists all three students.
    void viewsBuildBothLevels_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::addColumn<int>("header");
        QTest::newRow("students") << 0 << QStringList{Ann, Bo, Cy} << QStringList{"Memory", "Puzzle"} << 10;
        QTest::newRow("activities") << 1 << QStringList{"Memory", "Puzzle"} << QStringList{"Animals", "Food's"} << 50;
        QTest::newRow("subjects") << 2 << QStringList{"Animals", "Food's"} << QStringList{Ann, Bo, Cy} << 46;
    }
    void viewsBuildBothLevels()
    {
        QFETCH(int, view);
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QFETCH(int, header);
        AdminFixture fixture;
        Add_Sample_Results();
        frmAdmin window;
        // The dummy row makes the zero-row check below show that choosing a view empties the list.
        Put_Dummy_Row(window);
        Choose(window, view);

        QCOMPARE(window.Tree_Tag(), view);
        // The view number is also kept in the tree's dynamic Tag property as text: view 1 gives
        // "1".
        QCOMPARE(window.TreeView1->property("Tag").toString(), QString::number(view));
        QCOMPARE(window.ListView1->model()->rowCount(), 0);
        QCOMPARE(window.ListView1->model()->headerData(0, Qt::Horizontal).toString(), Caption(header));
        QCOMPARE(Top_Texts(window.TreeView1), first);
        for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *node = window.TreeView1->topLevelItem(i);
            QCOMPARE(Child_Texts(node), second);
            // Top nodes are bold and have an icon; second-level nodes have an icon but are neither
            // bold nor blue.
            QVERIFY(node->font(0).bold());
            QVERIFY(!node->icon(0).isNull());
            // Only the first student of the students view is blue.
            const bool blue = view == 0 && i == 0;
            QCOMPARE(node->foreground(0).color() == QColor(Qt::blue), blue);
            for (int c = 0; c < node->childCount(); ++c) {
                QVERIFY(!node->child(c)->font(0).bold());
                QVERIFY(!node->child(c)->icon(0).isNull());
                QVERIFY(node->child(c)->foreground(0).color() != QColor(Qt::blue));
            }
        }
        QVERIFY(fixture.fake.boxes.isEmpty());
        QVERIFY(fixture.fake.messages.isEmpty());
    }

    void nodesCarryTheirPictures()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        // Cy's picture becomes 99, so the third student node shows picture 1, as the comment below
        // says.
        Change_Profile(Read_Profiles()[2].id, QStringLiteral("Cy"), QStringLiteral("Lee"), std::nullopt, 99);
        // Builds the students view as data, without a window, so pictures can be read as numbers.
        const ProgressTree students = Build_Progress_Tree(0);
        QCOMPARE(students.nodes[0].picture, 5);
        QCOMPARE(students.nodes[1].picture, 12);
        QCOMPARE(students.nodes[2].picture, 1);  // a face that does not exist shows the first
        // Activity children carry fixed picture numbers with a separate one for their selected
        // state; subject nodes use one picture for both.
        QCOMPARE(students.nodes[0].children[0].picture, Activity_Picture);
        QCOMPARE(students.nodes[0].children[0].selectedPicture, Selected_Activity_Picture);
        const ProgressTree subjects = Build_Progress_Tree(2);
        QCOMPARE(subjects.nodes[0].picture, Subject_Picture);
        QCOMPARE(subjects.nodes[0].selectedPicture, Subject_Picture);
        // In the subjects view the students are the children: children[1] of the first subject is
        // the second student, whose picture is 12.
        QCOMPARE(subjects.nodes[0].children[1].picture, 12);
        // An unknown view number builds nothing.
        QVERIFY(Build_Progress_Tree(3).nodes.isEmpty());
        // Every picture of the tree exists.
        for (int number = 1; number <= Picture_Count; ++number)
            QVERIFY2(!Tree_Picture(number).pixmap(32, 32).isNull(), qPrintable(QString::number(number)));
    }

    void secondLevelClickListsExactlyItsRows_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QStringList>("rows");
        // The date and time Add_Score writes for every row; the first cell depends on the view:
        // the subject under a student and activity, the student under an activity and subject, the
        // activity under a subject and student.
        const QString when = QStringLiteral("|2026-12-01|10:00:00");
        // Rows come in store order, not sorted: Food's was added before Animals.
        QTest::newRow("student and activity")
            << 0 << Ann << "Memory" << QStringList{"Food's|7" + when, "Animals|Gold" + when};
        // The pair shows in the tree even without a result, and lists nothing.
        QTest::newRow("pair without results") << 0 << Bo << "Puzzle" << QStringList{};
        QTest::newRow("activity and subject")
            << 1 << "Memory" << "Food's" << QStringList{Ann + "|7" + when, Bo + "|" + when};
        QTest::newRow("subject and student") << 2 << "Animals" << Cy << QStringList{"Puzzle|75" + when};
        // 7.25 keeps its fraction, while 7.0 shows as 7.
        QTest::newRow("quoted names") << 2 << "Food's" << Ann << QStringList{"Memory|7" + when, "Puzzle|7.25" + when};
        QTest::newRow("double quotes") << 0 << Bo << "Memory" << QStringList{"Food's|" + when};
    }
    void secondLevelClickListsExactlyItsRows()
    {
        QFETCH(int, view);
        QFETCH(QString, parent);
        QFETCH(QString, node);
        QFETCH(QStringList, rows);
        AdminFixture fixture;
        Add_Sample_Results();
        frmAdmin window;
        Choose(window, view);
        // The node is found before the dummy row goes in, so the dummy row is the only content the
        // click can replace.
        QTreeWidgetItem *item = Second(window, parent, node);
        QVERIFY(item);
        Put_Dummy_Row(window);
        // Through the tree's click signal first, then below by calling the handler directly.
        emit window.TreeView1->itemClicked(item, 0);
        QCOMPARE(Rows(window), rows);
        // Again: the same rows, not twice as many.
        window.TreeView1_NodeClick(item);
        QCOMPARE(Rows(window), rows);
        QVERIFY(fixture.fake.messages.isEmpty());
    }

    void keyboardAlone()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        frmAdmin window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Sends each key to whichever widget has focus; the QVERIFY records a failure if no widget
        // has it.
        const auto press = [](Qt::Key key) {
            QVERIFY(QApplication::focusWidget());
            QTest::keyClick(static_cast<QWidget *>(nullptr), key);
        };
        // The view chooser first; Down chooses the students view.
        window.cboView->setFocus();
        // With no entry chosen, Down moves the closed combo to entry 0, which builds the students
        // view.
        press(Qt::Key_Down);
        QCOMPARE(window.Tree_Tag(), 0);
        QCOMPARE(Top_Texts(window.TreeView1), (QStringList{Ann, Bo, Cy}));

        // Tab reaches the tree first; moving onto a student opens nothing,
        // Right opens it, and moving onto an activity lists its results.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.TreeView1);
        // Put on the first student without a key, so the following Down lands on the second.
        window.TreeView1->setCurrentItem(Top(window, Ann));
        press(Qt::Key_Down);
        QTreeWidgetItem *bo = Top(window, Bo);
        QCOMPARE(window.TreeView1->currentItem(), bo);
        // Moving onto a top node opens nothing; only Right below expands it.
        QVERIFY(!bo->isExpanded());
        press(Qt::Key_Right);
        QVERIFY(bo->isExpanded());
        // Moving onto an activity lists its rows without any click: here the one result with no
        // score.
        press(Qt::Key_Down);
        QCOMPARE(window.TreeView1->currentItem(), Second(window, Bo, QStringLiteral("Memory")));
        QCOMPARE(Rows(window), QStringList{"Food's||2026-12-01|10:00:00"});
        press(Qt::Key_Down);
        QCOMPARE(Rows(window), QStringList{});  // Bo and Puzzle: no result

        // Enter on a first-level node opens and closes it, as its click does;
        // Enter on a second-level node lists again.
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QCOMPARE(window.TreeView1->currentItem(), bo);
        // Return on an open top node closes it, and Space opens it again.
        press(Qt::Key_Return);
        QVERIFY(!bo->isExpanded());
        press(Qt::Key_Space);
        QVERIFY(bo->isExpanded());
        press(Qt::Key_Down);
        // The dummy row shows that Return on the activity lists its rows anew.
        Put_Dummy_Row(window);
        press(Qt::Key_Return);
        QCOMPARE(Rows(window), QStringList{"Food's||2026-12-01|10:00:00"});

        // Tab goes on to the list, where the keys choose whole rows, and
        // then to the commands, in their order on the screen.
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.ListView1);
        // After the list, Tab goes to chart, export, then clear, in their order on screen.
        for (QWidget *next : {static_cast<QWidget *>(window.btnChart), static_cast<QWidget *>(window.btnExport),
                              static_cast<QWidget *>(window.btnClearDatabase)}) {
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        window.ListView1->setFocus();
        // Home goes to the first row and Space selects it; four selected indexes mean all four
        // columns of that row are selected.
        press(Qt::Key_Home);
        press(Qt::Key_Space);
        const QModelIndex current = window.ListView1->currentIndex();
        QCOMPARE(current.row(), 0);
        QCOMPARE(current.data().toString(), QStringLiteral("Food's"));
        QCOMPARE(window.ListView1->selectionModel()->selectedIndexes().size(), 4);
        // The current row lies within the visible part of the list.
        QVERIFY(window.ListView1->visualRect(current).intersects(window.ListView1->viewport()->rect()));
        QVERIFY(window.isVisible());
        QVERIFY(fixture.fake.messages.isEmpty());
    }

    void namesSortAsPeopleRead()
    {
        // One profile and results whose activity and subject names test the order.
        AdminFixture fixture;
        Add_Profile(QStringLiteral("Ann"), QStringLiteral("Lee"), std::nullopt, 5);
        for (const char *activity : {"zoo", "Zebra", "apple", "Pairs 10", "Pairs 2"})
            test::Add_Score(QStringLiteral("Ann Lee"), QString::fromUtf8(activity), QStringLiteral("Birds"), QString(), 1.0);
        for (const char *subject : {"Zapatos", "árbol", "Árboles", "Abrigo", "arco"})
            test::Add_Score(QStringLiteral("Ann Lee"), QStringLiteral("zoo"), QString::fromUtf8(subject), QString(), 1.0);
        frmAdmin window;
        Choose(window, 1);
        // Case is ignored and digit runs compare as numbers: "Pairs 2" before "Pairs 10", and
        // "apple", "Pairs", "Zebra", "zoo" in that order.
        QCOMPARE(Top_Texts(window.TreeView1),
                 (QStringList{"apple", "Pairs 2", "Pairs 10", "Zebra", "zoo"}));
        // Accents are ignored at first, so "árbol" and "Árboles" fall between "Abrigo" and "arco";
        // "Birds" is here because the activity loop above gave zoo that subject too.
        const QStringList subjects{"Abrigo", QStringLiteral("árbol"), QStringLiteral("Árboles"), "arco", "Birds", "Zapatos"};
        QCOMPARE(Child_Texts(Top(window, QStringLiteral("zoo"))), subjects);
        Choose(window, 2);
        // The subjects view sorts its top level the same way.
        QCOMPARE(Top_Texts(window.TreeView1), subjects);
        // Names equal but for letter case keep one fixed order.
        QCOMPARE(Sort_Names({"b", "B", "a"}), (QStringList{"a", "B", "b"}));
    }

    void firstLevelClickOnlyOpensAndCloses()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        frmAdmin window;
        Choose(window, 1);
        QTreeWidgetItem *memory = Top(window, QStringLiteral("Memory"));
        QVERIFY(memory);
        Put_Dummy_Row(window);
        // Memory starts closed; each handler call toggles it, and the dummy row left at the end
        // shows the clicks listed nothing.
        QVERIFY(!memory->isExpanded());
        window.TreeView1_NodeClick(memory);
        QVERIFY(memory->isExpanded());
        window.TreeView1_NodeClick(memory);
        QVERIFY(!memory->isExpanded());
        QCOMPARE(Rows(window), QStringList{"old|row||"});
    }

    void resultShowsTextScoreElseNumberScore_data()
    {
        QTest::addColumn<QVariant>("textScore");
        QTest::addColumn<QVariant>("numberScore");
        QTest::addColumn<QString>("shown");
        // A non-empty text score is shown even when a number exists.
        QTest::newRow("text wins") << QVariant(QStringLiteral("Gold")) << QVariant(3.0) << "Gold";
        // "0" is still a non-empty text, so it is shown rather than 9.
        QTest::newRow("text 0 is a text") << QVariant(QStringLiteral("0")) << QVariant(9.0) << "0";
        // With an empty text the number shows, a whole number without decimals: 75.0 gives "75".
        QTest::newRow("empty text, whole number") << QVariant(QString()) << QVariant(75.0) << "75";
        QTest::newRow("no text, fraction") << QVariant() << QVariant(7.5) << "7.5";
        // A number stored as an integer shows the same as a whole real.
        QTest::newRow("stored as integer") << QVariant() << QVariant(qint64(80)) << "80";
        QTest::newRow("negative") << QVariant(QString()) << QVariant(-2.25) << "-2.25";
        // With no text and no number the score cell is empty.
        QTest::newRow("nothing") << QVariant(QString()) << QVariant() << "";
    }
    void resultShowsTextScoreElseNumberScore()
    {
        QFETCH(QVariant, textScore);
        QFETCH(QVariant, numberScore);
        QFETCH(QString, shown);
        AdminFixture fixture;
        Add_Profile(QStringLiteral("Ann"), QStringLiteral("O'Neil"), std::nullopt, 5);
        // The only result in the store, so the list holds exactly one row.
        test::Add_Score(Ann, QStringLiteral("Memory"), QStringLiteral("Food's"), textScore, numberScore);
        frmAdmin window;
        Choose(window, 1);
        // In the activities view the first cell is the student.
        window.TreeView1_NodeClick(Second(window, QStringLiteral("Memory"), QStringLiteral("Food's")));
        QCOMPARE(Rows(window), QStringList{Ann + "|" + shown + "|2026-12-01|10:00:00"});
    }

    void emptyQueriesShowTheNothingNode()
    {
        AdminFixture fixture;
        Add_Profile(QStringLiteral("Ann"), QStringLiteral("O'Neil"), std::nullopt, 5);
        frmAdmin window;
        // The caption of the placeholder node shown when a query returns nothing.
        const QString nothing = Caption(Nothing_Caption);

        // Students without any activity: the students, then the nothing node.
        Choose(window, 0);
        // Students without results still appear, then the placeholder; the student has no children
        // because no activity exists at all.
        QCOMPARE(Top_Texts(window.TreeView1), (QStringList{Ann, nothing}));
        QTreeWidgetItem *ann = window.TreeView1->topLevelItem(0);
        QTreeWidgetItem *none = window.TreeView1->topLevelItem(1);
        QCOMPARE(ann->childCount(), 0);
        QVERIFY(ann->font(0).bold());
        // The placeholder is neither bold nor given an icon, unlike a real node.
        QVERIFY(!none->font(0).bold());
        QVERIFY(none->icon(0).isNull());
        Put_Dummy_Row(window);
        // Clicking the childless student or the placeholder lists nothing: the dummy row stays.
        window.TreeView1_NodeClick(ann);
        window.TreeView1_NodeClick(none);
        QCOMPARE(Rows(window), QStringList{"old|row||"});

        // The activities and subjects views show nothing but the placeholder.
        for (int view : {1, 2}) {
            Choose(window, view);
            QCOMPARE(Top_Texts(window.TreeView1), QStringList{nothing});
            QVERIFY(!window.TreeView1->topLevelItem(0)->font(0).bold());
        }

        // An activity whose results name no subject: activities without
        // children; subjects still have nothing to show.
        test::Add_Score(Ann, QStringLiteral("Memory"), QString(), QString(), 5.0);
        {
            store::Connection connection(store::MainStoreConnection(fixture.storePath()));
            // Makes every subject no value rather than the empty text bound just above.
            connection.execute(QStringLiteral("Update tblscores set tSubject = null"));
        }
        // The activity now appears without children, and the subjects view still shows only the
        // placeholder, so a subject of no value never becomes a node.
        Choose(window, 1);
        QCOMPARE(Top_Texts(window.TreeView1), QStringList{"Memory"});
        QCOMPARE(window.TreeView1->topLevelItem(0)->childCount(), 0);
        Choose(window, 2);
        QCOMPARE(Top_Texts(window.TreeView1), QStringList{nothing});
        QVERIFY(fixture.fake.boxes.isEmpty());
    }

    void everyChoiceRebuilds()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        frmAdmin window;
        Choose(window, 0);
        window.TreeView1_NodeClick(Second(window, Ann, QStringLiteral("Memory")));
        // The first student's two Memory results.
        QCOMPARE(Rows(window).size(), 2);

        // An activity records a result while the window is open.
        test::Add_Score(Cy, QStringLiteral("Bingo"), QStringLiteral("Animals"), QString(), 4.0);
        // A result written while the window is open does not reach the tree until a view is chosen
        // again.
        QCOMPARE(Child_Texts(Top(window, Cy)), (QStringList{"Memory", "Puzzle"}));
        // Choosing the entry already shown empties the list and rebuilds the tree; Bingo then
        // sorts before Memory.
        Choose(window, 0);  // the same entry again
        QCOMPARE(window.ListView1->model()->rowCount(), 0);
        QCOMPARE(Child_Texts(Top(window, Cy)), (QStringList{"Bingo", "Memory", "Puzzle"}));
        window.TreeView1_NodeClick(Second(window, Cy, QStringLiteral("Bingo")));
        QCOMPARE(Rows(window), QStringList{"Animals|4|2026-12-01|10:00:00"});
    }

    void renamedStudentFindsNoOldResults()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        // The first profile read gets a new first name; its results still carry the old full name
        // in tName.
        Change_Profile(Read_Profiles().first().id, QStringLiteral("Annie"), QStringLiteral("O'Neil"), std::nullopt, 5);
        frmAdmin window;
        Choose(window, 0);
        // The renamed student sorts first.
        QCOMPARE(Top_Texts(window.TreeView1).first(), QStringLiteral("Annie O'Neil"));
        window.TreeView1_NodeClick(Second(window, QStringLiteral("Annie O'Neil"), QStringLiteral("Memory")));
        // Memory still shows under the new name, since each student lists all activities, but no
        // row matches that name.
        QCOMPARE(window.ListView1->model()->rowCount(), 0);
    }

    void resultOfOurActivitiesAppears()
    {
        AdminFixture fixture;
        Add_Profile(QStringLiteral("Ann"), QStringLiteral("O'Neil"), std::nullopt, 5);
        // A fixed time, so the date and time cells can be compared as text: 2026-12-02 and
        // 09:05:07.
        const QDateTime when(QDate(2026, 12, 2), QTime(9, 5, 7));
        const QString activity = QStringLiteral("Listen and Choose");
        // The subject written with spaces around it lists as "Food's" like the second one, and the
        // subjects view finds it under Food's.
        activity::Append_Score(fixture.storePath(), activity::Score_Row(Ann, activity, QStringLiteral(" Food's "), 80,
                                                                        QStringLiteral("80%"), when));
        activity::Append_Score(fixture.storePath(), activity::Score_Row(Ann, activity, QStringLiteral("Food's"), 90,
                                                                        QStringLiteral("9/10"), when));
        frmAdmin window;
        Choose(window, 0);
        QCOMPARE(Child_Texts(Top(window, Ann)), QStringList{activity});
        window.TreeView1_NodeClick(Second(window, Ann, activity));
        // The text scores "80%" and "9/10" show rather than the numbers 80 and 90, in the order
        // written.
        QCOMPARE(Rows(window), (QStringList{"Food's|80%|2026-12-02|09:05:07", "Food's|9/10|2026-12-02|09:05:07"}));
        Choose(window, 2);
        window.TreeView1_NodeClick(Second(window, QStringLiteral("Food's"), Ann));
        QCOMPARE(Rows(window).first(), activity + QStringLiteral("|80%|2026-12-02|09:05:07"));
    }

    void reviewCountsOfTheChosenStudent()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        // A subject file Alpha.spa with four phrases, so phrases 1 to 4 belong to a subject that
        // exists.
        test::Make_Subject(QStringLiteral("Alpha.spa"), 4);
        // Ann: phrase 1 missed yesterday (due), 2 right yesterday (learning),
        // 3 right three days running (well known), and a phrase of a
        // subject that is gone (not counted). Cy: phrase 4 missed today.
        const auto run = [&](const QString &name, const QList<QPair<qint64, int>> &tries, int daysAgo) {
            // Days back from the fake platform's clock, so the counts do not depend on the real
            // date.
            const QDateTime when = fixture.fake.now.addDays(-daysAgo);
            activity::ScoreRow row = activity::Score_Row(name, QStringLiteral("Memory"), QStringLiteral("Alpha"), 50,
                                                         QStringLiteral("1/2"), when);
            // Each pair is a phrase number and a first-try value; a negative number stands for
            // that phrase number in Gone.spa, a file this test never makes. The fields follow the
            // columns of tblPhraseResults.
            for (const auto &[number, firstTry] : tries)
                row.phrases.append({name, number > 0 ? QStringLiteral("Alpha.spa") : QStringLiteral("Gone.spa"),
                                    qAbs(number), QStringLiteral("Memory"), firstTry,
                                    when.date().toString(Qt::ISODate), QStringLiteral("10:00:00")});
            activity::Append_Score(fixture.storePath(), row);
        };
        // Phrase 3 right ten, seven and one day ago; in the last run also phrase 1 missed, phrase
        // 2 right and Gone.spa's phrase 1 missed.
        run(Ann, {{3, 100}}, 10);
        run(Ann, {{3, 100}}, 7);
        run(Ann, {{1, 0}, {2, 100}, {3, 100}, {-1, 0}}, 1);
        // Cy's one phrase, missed today.
        run(Cy, {{4, 0}}, 0);

        frmAdmin window;
        window.show();
        Choose(window, 0);
        // A real mouse click at the centre of the node after scrolling to it; the window is shown
        // above so the node has a place on screen to click.
        const auto click = [&window](QTreeWidgetItem *node) {
            QVERIFY(node);
            window.TreeView1->scrollToItem(node);
            QTest::mouseClick(window.TreeView1->viewport(), Qt::LeftButton, {},
                              window.TreeView1->visualItemRect(node).center());
        };
        QCOMPARE(window.lblReview->text(), QString());
        click(Top(window, Ann));
        // The first student's three counted phrases give 1, 1 and 1; the Gone.spa phrase adds to
        // none.
        QCOMPARE(window.lblReview->text(), Caption(514).arg(Ann, "1", "1", "1"));
        // A second-level node under Cy chooses Cy, whose one phrase shows as 0, 1, 0.
        click(Second(window, Cy, QStringLiteral("Puzzle")));  // the student of an activity node
        QCOMPARE(window.lblReview->text(), Caption(514).arg(Cy, "0", "1", "0"));
        click(Top(window, Bo));
        // A student without phrase results shows zeros, not an empty line.
        QCOMPARE(window.lblReview->text(), Caption(514).arg(Bo, "0", "0", "0"));
        // Another view starts without a student; its student nodes count too.
        Choose(window, 2);
        // A subject node chooses no student, so the line stays empty until the student under it is
        // clicked.
        QCOMPARE(window.lblReview->text(), QString());
        click(Top(window, QStringLiteral("Food's")));
        QCOMPARE(window.lblReview->text(), QString());
        click(Second(window, QStringLiteral("Food's"), Ann));
        QCOMPARE(window.lblReview->text(), Caption(514).arg(Ann, "1", "1", "1"));
    }

    void treeFailureIsReportedAndLeavesItEmpty_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("store missing") << "missing";
        QTest::newRow("store damaged") << "damaged";
        // The profiles read, then the activities fail: no students may stay
        // behind looking like a complete tree.
        QTest::newRow("second query fails") << "no activities query";
    }
    void treeFailureIsReportedAndLeavesItEmpty()
    {
        QFETCH(QString, damage);
        AdminFixture fixture;
        Add_Sample_Results();
        frmAdmin window;
        Choose(window, 0);
        // Tree and list are filled before the store is damaged, so the checks below show that a
        // failed rebuild empties both rather than keeping the old content.
        window.TreeView1_NodeClick(Second(window, Ann, QStringLiteral("Memory")));
        QVERIFY(window.TreeView1->topLevelItemCount() > 0);
        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(fixture.storePath()));
        } else if (damage == QLatin1String("damaged")) {
            // 4096 bytes of 'z' replace the file, so it is no longer a store at all.
            QVERIFY(test::Write_File(fixture.storePath(), QByteArray(4096, 'z')));
        } else {
            store::Connection connection(store::MainStoreConnection(fixture.storePath()));
            // Dropping the view leaves the profiles readable but makes the activities query fail.
            connection.execute(QStringLiteral("Drop view qryActivities"));
        }
        Choose(window, 0);
        QCOMPARE(window.TreeView1->topLevelItemCount(), 0);
        QCOMPARE(window.ListView1->model()->rowCount(), 0);
        QCOMPARE(fixture.fake.boxes.size(), 1);
        const test::RecordedBox &box = fixture.fake.boxes.first();
        // Error_Box_Text with an empty detail gives the prefix; the next check shows the box adds
        // detail after it.
        QVERIFY2(box.text.startsWith(Error_Box_Text(QStringLiteral("cboView_Click"), QString())), qPrintable(box.text));
        QVERIFY(box.text.size() > Error_Box_Text(QStringLiteral("cboView_Click"), QString()).size());
        QCOMPARE(box.title, QStringLiteral("ERROR"));
        QCOMPARE(box.icon, Icon::Critical);
        QVERIFY(fixture.fake.endedWith.isEmpty());
    }

    void listingFailureShowsTheMessageWindow()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        frmAdmin window;
        Choose(window, 1);
        // The node is found while the store is good; the store is damaged only after that, so only
        // the listing fails.
        QTreeWidgetItem *item = Second(window, QStringLiteral("Memory"), QStringLiteral("Food's"));
        QVERIFY(test::Write_File(fixture.storePath(), QByteArray(4096, 'z')));
        Put_Dummy_Row(window);
        window.TreeView1_NodeClick(item);
        // A listing failure goes to the message window, not to a box.
        QCOMPARE(fixture.fake.messages.size(), 1);
        QVERIFY(!fixture.fake.messages.first().text.isEmpty());
        QVERIFY(fixture.fake.boxes.isEmpty());
        // Another node's rows never stay under this one.
        QCOMPARE(window.ListView1->model()->rowCount(), 0);
        QVERIFY(fixture.fake.endedWith.isEmpty());
    }

    void clearAnsweredNoChangesNothing_data()
    {
        // The queued answers run out at the question answered No: after one box, or after two.
        QTest::addColumn<QList<Answer>>("answers");
        QTest::newRow("no at first") << QList<Answer>{Answer::No};
        QTest::newRow("no at second") << QList<Answer>{Answer::Yes, Answer::No};
    }
    void clearAnsweredNoChangesNothing()
    {
        QFETCH(QList<Answer>, answers);
        AdminFixture fixture;
        Add_Sample_Results();
        // The store's bytes, so the check below proves the file did not change at all.
        const QByteArray before = test::Read_File(fixture.storePath());
        const QStringList studyFiles = Write_Study_Files();
        frmAdmin window;
        for (Answer answer : answers)
            fixture.fake.answers.enqueue(answer);
        // A real click: each question takes the next queued answer, so the number of boxes equals
        // the number of answers.
        window.btnClearDatabase->click();
        QCOMPARE(fixture.fake.boxes.size(), answers.size());
        QCOMPARE(test::Read_File(fixture.storePath()), before);
        for (const QString &file : studyFiles)
            QVERIFY(QFileInfo::exists(file));
        QVERIFY(fixture.fake.messages.isEmpty());
        QVERIFY(fixture.fake.endedWith.isEmpty());
        // Removes the study files this test wrote.
        Delete_Study_Files();
    }

    // The real questions, answered with Enter as by a slip: No is the
    // default of both, so nothing is deleted.
    void clearAsksWithNoAsTheDefault()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        const QByteArray before = test::Read_File(fixture.storePath());
        frmAdmin window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ui::WidgetMessages boxes;
        // Real widget message boxes for this test only; the guard puts the fake back on every
        // exit, also when a check fails early.
        MessageSeam *const faked = platform().messages;
        platform().messages = &boxes;
        const auto restore = qScopeGuard([faked] { platform().messages = faked; });

        QStringList asked;
        // Scheduled before the click, because the click does not return until the box is closed.
        Answer_Next_Box(&asked, false);
        // Enter on the first question: the default No ends it after one box.
        QTest::mouseClick(window.btnClearDatabase, Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].startsWith(Caption(57)));

        // Yes on the first question; while that box is open, the answer to the second is
        // scheduled, and Enter there picks No.
        Answer_Next_Box(&asked, true, [&asked] { Answer_Next_Box(&asked, false); });
        QTest::mouseClick(window.btnClearDatabase, Qt::LeftButton);
        // Three texts in all: one from the first click and two from this one, the last ending with
        // caption 60.
        QCOMPARE(asked.size(), 3);
        QVERIFY(asked[2].endsWith(Caption(60)));

        QCOMPARE(test::Read_File(fixture.storePath()), before);
        QVERIFY(fixture.fake.endedWith.isEmpty());
    }

    void clearAnsweredYesTwiceRemovesTheStoreAndEnds()
    {
        AdminFixture fixture;
        Add_Sample_Results();
        const QStringList studyFiles = Write_Study_Files();
        // A journal left by an interrupted write must not be played back
        // into the next new store.
        QVERIFY(test::Write_File(fixture.storePath() + QStringLiteral("-journal"), "stale"));
        frmAdmin window;
        // Two queued Yes answers get through both questions; the program end then leaves the
        // handler as a ProgramEnded exception.
        fixture.fake.answers.enqueue(Answer::Yes);
        fixture.fake.answers.enqueue(Answer::Yes);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, window.btnClearDatabase_Click());

        QCOMPARE(fixture.fake.boxes.size(), 2);
        const QString product = G().ProductTitle;
        // The first question is caption 57, a space, the product title, a blank line and caption
        // 58; the second starts with the product title.
        QCOMPARE(fixture.fake.boxes[0].text, Caption(57) + " " + product + "\n\n" + Caption(58));
        QCOMPARE(fixture.fake.boxes[1].text, product + " " + Caption(59) + "\n\n" + Caption(60));
        for (const test::RecordedBox &box : fixture.fake.boxes) {
            QCOMPARE(box.title, Caption(56));
            QCOMPARE(box.buttons, Buttons::YesNoDefaultNo);
        }
        // The store, its journal and the study files are all gone, one message with caption 61
        // tells of it, and the program ended with code 0.
        QVERIFY(!QFileInfo::exists(fixture.storePath()));
        QVERIFY(!QFileInfo::exists(fixture.storePath() + QStringLiteral("-journal")));
        QVERIFY(!Any_Exists(studyFiles));
        QCOMPARE(fixture.fake.messages.size(), 1);
        QCOMPARE(fixture.fake.messages.first().text, Caption(61));
        QCOMPARE(fixture.fake.endedWith, QList<int>{0});

        // The next start makes a new, empty store from the template.
        QVERIFY(Get_Users().isEmpty());
        QVERIFY(QFileInfo(fixture.storePath()).isFile());
        // The new store holds no activities.
        QVERIFY(Activity_Names().isEmpty());
    }

    void storeThatCannotBeDeletedKeepsTheWindowOpen()
    {
        AdminFixture fixture;
        // Something the program cannot delete as a file, even as root.
        QVERIFY(QFile::remove(fixture.storePath()));
        // A folder with a file inside now stands where the store file was.
        QVERIFY(test::Write_File(fixture.storePath() + QStringLiteral("/inside.txt"), "kept"));
        Write_Study_Files();
        frmAdmin window;
        fixture.fake.answers.enqueue(Answer::Yes);
        fixture.fake.answers.enqueue(Answer::Yes);
        window.btnClearDatabase_Click();  // returns: the program goes on

        // Two questions, then one Ok box titled with the product name that names Users.dat; the
        // folder and its file stay, no message shows and the program goes on.
        QCOMPARE(fixture.fake.boxes.size(), 3);
        const test::RecordedBox &box = fixture.fake.boxes.last();
        QCOMPARE(box.buttons, Buttons::Ok);
        QCOMPARE(box.title, G().ProductTitle);  // the host's default title: the product's name
        QVERIFY2(box.text.contains(QStringLiteral("Users.dat")), qPrintable(box.text));
        QVERIFY(QFileInfo::exists(fixture.storePath() + QStringLiteral("/inside.txt")));
        QVERIFY(fixture.fake.messages.isEmpty());
        QVERIFY(fixture.fake.endedWith.isEmpty());
    }

    void readOnlyDataFolderKeepsTheStore()
    {
        // Root deletes from read-only folders, so the deletion runs in a
        // probe process as an unprivileged user then.
        char pattern[] = "/tmp/lumivera-admin-XXXXXX";
        // mkdtemp replaces the X's and creates the folder for its owner only; the chmod below lets
        // the unprivileged user reach into it.
        QVERIFY(::mkdtemp(pattern));
        const QString scratch = QString::fromLocal8Bit(pattern);
        // Runs on every exit: the data folder gets write permission back first, since a 0555
        // folder keeps its files from being removed by anyone but root.
        const auto cleanup = qScopeGuard([&] {
            ::chmod(QFile::encodeName(scratch + QStringLiteral("/data")).constData(), 0755);
            QDir(scratch).removeRecursively();
        });
        ::chmod(pattern, 0755);
        // Users.dat is written before the folder is made read-only (0555), so the file exists but
        // cannot be unlinked from there.
        const QString data = scratch + QStringLiteral("/data");
        QVERIFY(test::Write_File(data + QStringLiteral("/Users.dat"), "store"));
        ::chmod(QFile::encodeName(data).constData(), 0555);

        QProcess probe;
        // As root, setpriv runs the probe as user and group 65534 with no extra groups; otherwise
        // it runs as the current user. LUMIVERA_PROBE names the program run.
        if (::getuid() == 0)
            probe.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                    QStringLiteral("--clear-groups"), QStringLiteral(LUMIVERA_PROBE),
                                                    data});
        else
            probe.start(QStringLiteral(LUMIVERA_PROBE), {data});
        // Up to a minute for the probe to finish.
        QVERIFY(probe.waitForFinished(60000));
        // Standard output and error are read together, so the error text is found wherever the
        // probe printed it.
        const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput() + probe.readAllStandardError());
        // The probe reports no deletion and an error naming Users.dat, and the file keeps its five
        // bytes.
        QVERIFY2(output.contains(QStringLiteral("deleted=0\n")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("Users.dat")), qPrintable(output));
        QCOMPARE(test::Read_File(data + QStringLiteral("/Users.dat")), QByteArray("store"));
    }
};

// QTEST_MAIN makes a QApplication here, which the widget tests need.
QTEST_MAIN(tst_Admin)
#include "tst_admin.moc"

// Renders each window of the centre into PNG files, headless, for review and
// for the README: lumivera-screenshots OUTPUT_FOLDER STAGE_FOLDER [CODE]
// (CODE: the edition of the staged folder, by default this build's).

#include "Captions.h"
#include "Folders.h"
#include "Globals.h"
#include "NodeTag.h"
#include "SubjectFolders.h"
#include "Platform.h"
#include "Settings.h"
#include "frmMain.h"
#include "frmMsgBox.h"
#include "SideMenu.h"
#include "SubjectTree.h"
#include "TickerBox.h"
#include "Connections.h"
#include "Store.h"
#include "frmAdmin.h"
#include "EditorTree.h"
#include "frmCustomSubject.h"
#include "frmEdit.h"
#include "frmLogin.h"
#include "frmNewUser.h"
#include "Profile.h"
#include "Passwords.h"
#include "PhraseResultsTable.h"
#include "UserStore.h"
#include "frmSplash.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

namespace {

// Walks every entry below from, descending into subfolders, and rebuilds each one at the same
// relative path under to: folders with mkpath, files with QFile::copy. A failed copy is neither
// reported nor counted.
void Copy_Tree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // The path relative to the source root is appended to the target root, so with from
        // "/stage", to "/tmp/x" and the entry "/stage/data/a.txt" the target is
        // "/tmp/x/data/a.txt".
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(it.filePath(), target);
    }
}

// Shows the window, grabs it into a pixmap and writes it as folder/name.png. It prints "wrote" or
// "FAILED" with the path and returns whether the PNG was written, which main folds into its exit
// status.
bool Save(QWidget *window, const QString &folder, const QString &name)
{
    window->show();
    // Lets the events queued by show() be handled before the grab, so the picture is of the shown
    // window.
    QCoreApplication::processEvents();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The edition code is the third argument when one is given, otherwise this build's own.
    const QString code = argc > 3 ? QString::fromLocal8Bit(argv[3]) : lumi::Built_Program_Code();
    // Fewer than two folder arguments, or a code Find_Edition rejects, ends with the usage text
    // and status 2. That keeps it apart from status 1, which means a PNG was not written.
    if (argc < 3 || !lumi::Find_Edition(code)) {
        std::fprintf(stderr, "usage: lumivera-screenshots OUTPUT_FOLDER STAGE_FOLDER [CODE]\n");
        return 2;
    }
    Q_INIT_RESOURCE(lumivera_artwork);
    Q_INIT_RESOURCE(lumivera_sounds);
    const QString output = QString::fromLocal8Bit(argv[1]);
    // mkpath also makes missing parent folders and succeeds on an existing folder.
    QDir().mkpath(output);
    // Work on a copy of the program folder, so no store is left in the stage.
    QTemporaryDir program;
    // The QTemporaryDir removes its folder and everything in it when program goes out of scope at
    // the end of main. The stores written below go with it.
    Copy_Tree(QString::fromLocal8Bit(argv[2]), program.path());
    lumi::Set_Program_Folder(program.path());
    lumi::Select_Edition(code);
    // Reads G().ProgramCode, so it has to come after Select_Edition.
    lumi::Load_Store_Passwords(lumi::G().ProgramCode);
    lumi::Load_Captions_Or_End();
    lumi::Set_Paths();

    // Every Save result is folded in with &=. One failed PNG makes the exit status 1, while the
    // later windows are still written.
    bool ok = true;
    lumi::ui::frmSplash splash;
    splash.Load();
    splash.Set_Status_Text(lumi::Caption(12) + QStringLiteral(".  ") + lumi::Caption(13));
    // Sample texts from the staged subjects, so each edition shows its own.
    QStringList subjects;
    for (const QString &name : lumi::Subject_Names())
        subjects << lumi::Proper_Title(name).trimmed();
    // An empty list gets the single entry "Greetings", so first() below and the % subjects.size()
    // in the results rows never meet an empty list.
    if (subjects.isEmpty())
        subjects << QStringLiteral("Greetings");
    splash.Add_Status_Line(lumi::Caption(23) + QLatin1Char(' ') + subjects.first());
    // Add_Status_Line puts each line on top, so this line shows above the one added just before.
    splash.Add_Status_Line(lumi::Caption(8));
    ok &= Save(&splash, output, QStringLiteral("splash"));

    // The main window is filled by calling its loading steps one at a time rather than through
    // Load().
    lumi::ui::frmMain main;
    main.Show_Logo();
    main.Refresh_Activity_List();
    main.Get_Settings();
    main.Build_Subject_Tree();
    main.Get_Activities();
    main.lblMsg->setText(lumi::Caption(63));
    lumi::ui::SubjectTree &tree = *main.subjectTree;
    // Expands node 1 and, if it has a child, selects and clicks that child, expands it and selects
    // its first child. That phrase is the one tree.Selected() later hands to the phrase editor.
    tree.Node(1)->setExpanded(true);
    if (QTreeWidgetItem *subject = tree.Node(1)->child(0)) {
        tree.Select(subject);
        tree.Node_Click(subject);
        subject->setExpanded(true);
        if (subject->childCount() > 0)
            tree.Select(subject->child(0));
    }
    // Only top-level folders from index 4 on are expanded; the first four stay as they are.
    for (int i = 4; i < main.TreeFolders->topLevelItemCount(); ++i)
        main.TreeFolders->topLevelItem(i)->setExpanded(true);
    ok &= Save(&main, output, QStringLiteral("main"));

    // The side menu slid in, and a tip of the edition in the ticker.
    main.Get_Menu_Links();
    main.Get_System_Messages();
    main.Get_Tips();
    lumi::MenuSlide &slide = main.picMenu->slide;
    // The slide is run to its end by calling its timer handler directly until the timer switches
    // itself off, so no real time passes before the grab.
    slide.Start_Showing();
    while (slide.TimShowMenu->Enabled())
        slide.TimShowMenu_Timer();
    lumi::Ticker &ticker = main.ticker->ticker;
    // With no pending message, Timer1 is stepped until boxTag leaves "GOUP" and then "GODOWN".
    // Timer2 is then disabled, so the ticker does not change before the grab.
    ticker.PendingMessage.clear();
    while (ticker.boxTag == QLatin1String("GOUP"))
        ticker.Timer1_Timer();
    while (ticker.boxTag == QLatin1String("GODOWN"))
        ticker.Timer1_Timer();
    ticker.Timer2->Set_Enabled(false);
    ok &= Save(&main, output, QStringLiteral("main-menu"));

    if (QTreeWidgetItem *phrase = tree.Selected()) {
        // Skipped when no phrase is selected.
        lumi::ui::frmEdit edit(lumi::ui::SubjectTree::Tag(phrase));
        ok &= Save(&edit, output, QStringLiteral("edit-phrase"));
    }

    // The virtual subject editor as it opens (a subject and a virtual
    // subject shown with their phrases), then composing the folder "Trip".
    {
        using lumi::ui::frmCustomSubject;
        frmCustomSubject editor(&main, {});
        editor.Load();
        // Returns the first direct child of node whose column-0 text equals text. It returns null
        // when node is null or no child matches, so every lookup below tolerates a subject that is
        // not staged.
        const auto child = [](QTreeWidgetItem *node, const QString &text) -> QTreeWidgetItem * {
            for (int i = 0; node && i < node->childCount(); ++i)
                if (node->child(i)->text(0) == text)
                    return node->child(i);
            return nullptr;
        };
        // Does nothing for a null node. Otherwise it makes the node current, calls the tree's
        // click handler for it and expands it.
        const auto open = [](lumi::ui::EditorTree *tree, QTreeWidgetItem *node, auto click) {
            if (!node)
                return;
            tree->setCurrentItem(node);
            click(node);
            node->setExpanded(true);
        };
        const auto clickLeft = [&](QTreeWidgetItem *node) { editor.TreeSubjects_NodeClick(node); };
        const auto clickRight = [&](QTreeWidgetItem *node) { editor.TreeVirtual_NodeClick(node); };
        QTreeWidgetItem *root = editor.TreeSubjects->topLevelItem(0);
        QTreeWidgetItem *greetings = child(root, QStringLiteral("Greetings"));
        // Tried when the English subject name is not found.
        if (!greetings)
            greetings = child(root, QStringLiteral("Saludos"));
        open(editor.TreeSubjects, greetings, clickLeft);
        // The first folder of the right tree, then its first child, are opened the same way.
        if (QTreeWidgetItem *folder = editor.TreeVirtual->topLevelItem(0)) {
            open(editor.TreeVirtual, folder, clickRight);
            open(editor.TreeVirtual, folder->child(0), clickRight);
        }
        // The keys work in the right tree: its selection shows in the
        // highlight colour, the other tree's in grey.
        editor.show();
        editor.activateWindow();
        editor.TreeVirtual->setFocus();
        ok &= Save(&editor, output, QStringLiteral("editor"));

        // New_Folder leaves a label editor in the right tree's viewport. Its line edit gets
        // "Trip", Flush_Label_Edit commits it, and the current item afterwards is taken as the new
        // folder.
        editor.New_Folder();
        if (auto *label = editor.TreeVirtual->viewport()->findChild<QLineEdit *>())
            label->setText(QStringLiteral("Trip"));
        editor.TreeVirtual->Flush_Label_Edit();
        QTreeWidgetItem *trip = editor.TreeVirtual->currentItem();
        editor.TreeSubjects->setCurrentItem(child(root, QStringLiteral("At The Airport")));
        // Copies the airport subject into the new folder; when that subject is absent, the left
        // tree has no current item.
        editor.Copy_To_Selected();
        // The copied subject is taken as the folder's first child; with no folder or no child, the
        // trimming is skipped.
        if (QTreeWidgetItem *airport = trip ? trip->child(0) : nullptr) {
            // Room for two greetings: two airport phrases go.
            for (int i = 0; i < 2 && airport->childCount() > 0; ++i) {
                // Deletes the last child, at most twice. Each greeting is then copied by making
                // the airport node current on the right and the phrase current on the left before
                // Copy_To_Selected.
                editor.TreeVirtual->setCurrentItem(airport->child(airport->childCount() - 1));
                editor.Delete();
            }
            for (int i = 0; greetings && i < 2 && i < greetings->childCount(); ++i) {
                editor.TreeVirtual->setCurrentItem(airport);
                editor.TreeSubjects->setCurrentItem(greetings->child(i));
                editor.Copy_To_Selected();
            }
            airport->setExpanded(true);
            editor.TreeVirtual->setCurrentItem(airport);
            editor.TreeVirtual->scrollToItem(airport);
        }
        ok &= Save(&editor, output, QStringLiteral("editor-trip"));
    }

    // The login window with two profiles, and the profile window.
    {
        // The probe is destroyed at the closing brace, so the login window below loads again once
        // the two profiles exist.
        lumi::users::frmLogin probe(&main);
        probe.FrmLogin_Load();  // creates the user store
    }
    // The first profile gets no password (std::nullopt) and the second a hashed one. Get_Users
    // marks as administrator whichever profile Read_Profiles returns first.
    lumi::users::Add_Profile(QStringLiteral("Ana"), QStringLiteral("O'Brien"), std::nullopt, 12);
    lumi::users::Add_Profile(QStringLiteral("Luis"), QStringLiteral("García"), lumi::users::Hash_Password(QStringLiteral("SECRET")), 35);
    lumi::users::frmLogin login(&main);
    login.FrmLogin_Load();
    ok &= Save(&login, output, QStringLiteral("login"));
    lumi::users::frmNewUser profile(&login);
    ok &= Save(&profile, output, QStringLiteral("profile"));
    login.LoginSucceeded = true;

    // The results viewer with a few results of the sample subjects.
    {
        lumi::store::Connection db(lumi::store::MainStoreConnection(lumi::G().DataDir + QStringLiteral("Users.dat")));
        // The activities record their names in the students' language.
        const bool spanish = lumi::G().NativeLanguage == QLatin1String("Spanish");
        const QString flashcards = spanish ? QStringLiteral("Tarjetas") : QStringLiteral("Flashcards");
        const QString listen = spanish ? QStringLiteral("Escucha y elige") : QStringLiteral("Listen and Choose");
        const QString pairs = spanish ? QStringLiteral("Parejas") : QStringLiteral("Pairs");
        const struct { QString activity; int subject; const char *text; double number; const char *date; } rows[] = {
            {flashcards, 0, "7/10", 0, "2026-12-01"},
            {flashcards, 1, "10/10", 0, "2026-12-03"},
            {listen, 2, "", 80, "2026-12-05"},
            {pairs, 3, "", 14, "2026-12-08"},
            {flashcards, 2, "6/9", 0, "2026-12-10"},
        };
        for (const auto &row : rows) {
            // A fresh statement is prepared for every row.
            lumi::store::Statement insert = db.prepare(QStringLiteral(
                "INSERT INTO tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            // Subject indexes wrap around the staged list: with a single subject every row gets
            // index 0, and with three, index 3 becomes 0.
            insert.bind(1, QStringLiteral("Ana O'Brien")).bind(2, row.activity).bind(3, subjects.value(row.subject % subjects.size()));
            // An empty text, "", means a numeric score: text is null and the number is bound.
            // Otherwise the text, such as "7/10", is bound and the number is null.
            if (*row.text)
                insert.bind(4, row.text).bindNull(5);
            else
                insert.bindNull(4).bind(5, row.number);
            insert.bind(6, row.date).bind(7, QStringLiteral("16:30:00")).run();
        }
        // Her first tries in the first subject, dated from today: three
        // phrases missed yesterday (due today), three right yesterday
        // (learning), two right on three days running (well known).
        const QStringList files = QDir(lumi::G().InstalledSubjectsDir).entryList(QDir::Files, QDir::Name);
        if (!files.isEmpty()) {
            const QDate today = QDate::currentDate();
            QList<lumi::store::PhraseResultRow> tries;
            // Appends one result for the first subject file in name order, with the phrase number,
            // the first-try score and a date daysAgo days before today.
            const auto tried = [&](qint64 number, int firstTry, int daysAgo) {
                tries.append({QStringLiteral("Ana O'Brien"), files.first(), number, flashcards, firstTry,
                              today.addDays(-daysAgo).toString(Qt::ISODate), QStringLiteral("16:30:00")});
            };
            // Phrases 1 to 3 score 0 and phrases 4 to 6 score 100, all one day ago.
            for (qint64 number = 1; number <= 6; ++number)
                tried(number, number <= 3 ? 0 : 100, 1);
            // Phrases 7 and 8 score 100 at 12, 9 and 2 days ago.
            for (int daysAgo : {12, 9, 2}) {
                tried(7, 100, daysAgo);
                tried(8, 100, daysAgo);
            }
            // All the tries are written in one call, only when a subject file is installed.
            lumi::store::Append_Phrase_Results(db, tries);
        }
    }
    lumi::users::frmAdmin admin;
    admin.cboView->setCurrentIndex(0);
    admin.cboView_Click(0);
    // Expands the first student and clicks that student's first child, when there is one.
    if (QTreeWidgetItem *student = admin.TreeView1->topLevelItem(0)) {
        student->setExpanded(true);
        if (student->childCount() > 0) {
            admin.TreeView1->setCurrentItem(student->child(0));
            admin.TreeView1_NodeClick(student->child(0));
        }
    }
    ok &= Save(&admin, output, QStringLiteral("results"));

    // The progress chart of a student's Flashcards runs, rising.
    {
        lumi::store::Connection db(lumi::store::MainStoreConnection(lumi::G().DataDir + QStringLiteral("Users.dat")));
        const struct { const char *subject; int score; const char *date, *time; } runs[] = {
            {"Greetings", 40, "2026-12-11", "09:10:00"},      {"At The Airport", 50, "2026-12-12", "10:05:00"},
            {"Greetings", 50, "2026-12-14", "16:40:00"},      {"At The Restaurant", 60, "2026-12-15", "11:20:00"},
            {"At The Airport", 70, "2026-12-17", "09:55:00"}, {"Food And Drink", 60, "2026-12-18", "15:00:00"},
            {"Greetings", 80, "2026-12-21", "10:30:00"},      {"At The Restaurant", 90, "2026-12-22", "12:15:00"},
        };
        for (const auto &run : runs) {
            lumi::store::Statement insert = db.prepare(QStringLiteral(
                "INSERT INTO tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            // Unlike the rows above, the activity is always the literal "Flashcards", whatever the
            // native language.
            insert.bind(1, QStringLiteral("Ana O'Brien")).bind(2, "Flashcards").bind(3, run.subject);
            // Score 70 gives the text "7/10" and the number 70.
            insert.bind(4, QStringLiteral("%1/10").arg(run.score / 10)).bind(5, run.score);
            insert.bind(6, run.date).bind(7, run.time).run();
        }
    }
    lumi::users::frmAdmin chart;
    chart.btnChart->setChecked(true);
    chart.cboView->setCurrentIndex(0);
    chart.cboView_Click(0);
    if (QTreeWidgetItem *student = chart.TreeView1->topLevelItem(0)) {
        student->setExpanded(true);
        // Only a child whose text is exactly "Flashcards" is made current and clicked.
        for (int i = 0; i < student->childCount(); ++i) {
            if (student->child(i)->text(0) == QLatin1String("Flashcards")) {
                chart.TreeView1->setCurrentItem(student->child(i));
                chart.TreeView1_NodeClick(student->child(i));
            }
        }
    }
    ok &= Save(&chart, output, QStringLiteral("results-chart"));

    // Her phrases to review, the day after she missed them.
    slide.Start_Hiding();
    while (slide.TimHideMenu->Enabled())
        slide.TimHideMenu_Timer();
    // The review list is shown for the profile that received the results above.
    lumi::G().CurrentUserName = QStringLiteral("Ana O'Brien");
    tree.Node(1)->setExpanded(false);
    tree.Select(tree.Node(4));
    tree.Node_Click(tree.Node(4));
    if (QTreeWidgetItem *holder = tree.Node(4)->child(0))
        holder->setExpanded(true);
    ok &= Save(&main, output, QStringLiteral("main-review"));

    lumi::ui::frmMsgBox notice;
    // The notice has an empty title and a text joined from two captions and "\n/help.htm"; the two
    // numbers are passed as they are.
    notice.Prepare({QString(), lumi::Caption(372) + QLatin1Char(' ') + lumi::Caption(94) + QStringLiteral("\n/help.htm"), 2000, 10});
    ok &= Save(&notice, output, QStringLiteral("msgbox-notice"));
    lumi::ui::frmMsgBox message;
    // The message uses the product title as its title.
    message.Prepare({lumi::G().ProductTitle, lumi::Caption(43), 3195, 10});
    ok &= Save(&message, output, QStringLiteral("msgbox-message"));
    // Exits with 0 when every PNG was written and 1 otherwise.
    return ok ? 0 : 1;
}

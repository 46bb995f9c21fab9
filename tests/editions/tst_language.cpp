// Every window and message of an edition for Spanish speakers, rendered and
// read back: each text a student can see must come from the students' column
// of the caption table (in the activities, from their own table), from Qt's
// own texts in their language, or be data (names, subjects, phrases, tips,
// paths, numbers). Whatever is left of a text once those are taken out must
// hold no word: a word left over is a text in the wrong language, or a
// literal that the caption table never sees.

#include "ActivityPanel.h"
#include "Captions.h"
#include "CustomSubjects.h"
#include "EditorTree.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "PlatformWidgets.h"
#include "QtTexts.h"
#include "SideMenu.h"
#include "StudyRun.h"
#include "SubjectFile.h"
#include "SubjectTree.h"
#include "TestFolders.h"
#include "TextCheck.h"
#include "UserStore.h"
#include "VirtualFile.h"
#include "frmAdmin.h"
#include "frmCustomSubject.h"
#include "frmEdit.h"
#include "frmWordList.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmMsgBox.h"
#include "frmNewUser.h"
#include "frmSplash.h"
#include "../study/StudyFixtures.h"
#include "../activities/StudyFiles.h"
#include "DictationWindow.h"
#include "FlashcardsWindow.h"
#include "HandOff.h"
#include "ListenChooseWindow.h"
#include "PairsWindow.h"
#include "Texts.h"
#include "WordOrderWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

using namespace lumi;
using namespace lumi::ui;
using lumi::test::Allowed;
using lumi::test::On_Next_Modal;
using lumi::test::Stage;

namespace {

// Every text a window shows or says: its title, labels, buttons, entries
// of lists and trees with their headers, menus, tips and the names a screen
// reader reads, of the window and all its children, hidden ones included
// (they show at other moments).
QStringList Texts_Of(QWidget *window)
{
    QStringList texts;
    const auto add = [&texts](const QString &text) {
        if (!text.trimmed().isEmpty())
            texts << text;
    };
    const auto addModel = [&add](const QAbstractItemModel *model) {
        if (!model)
            return;
        for (int c = 0; c < model->columnCount(); ++c)
            add(model->headerData(c, Qt::Horizontal).toString());
        std::function<void(const QModelIndex &)> rows = [&](const QModelIndex &parent) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                for (int c = 0; c < model->columnCount(parent); ++c) {
                    const QModelIndex index = model->index(r, c, parent);
                    add(index.data(Qt::DisplayRole).toString());
                    add(index.data(Qt::ToolTipRole).toString());
                }
                rows(model->index(r, 0, parent));
            }
        };
        rows(QModelIndex());
    };
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    add(window->windowTitle());
    for (QWidget *widget : widgets) {
        add(widget->toolTip());
        add(widget->accessibleName());
        add(widget->accessibleDescription());
        if (auto *label = qobject_cast<QLabel *>(widget))
            add(label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            add(button->text());
        else if (auto *line = qobject_cast<QLineEdit *>(widget))
            add(line->placeholderText());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            add(plain->toPlainText());
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            addModel(combo->model());
        else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            addModel(view->model());
    }
    // (An action's tip is its text unless set: only the text is read.)
    for (QAction *action : window->findChildren<QAction *>())
        add(action->text());
    return texts;
}

// Types a name into the open label editor of a tree and ends the edit.
void Type_Label(QTreeWidget *tree, const QString &text)
{
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = [tree]() -> QLineEdit * {
        for (QLineEdit *line : tree->viewport()->findChildren<QLineEdit *>())
            if (line->isVisible())
                return line;
        return nullptr;
    }()));
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// The left tree's subject of an installed file whose name begins so.
QTreeWidgetItem *Subject_Of(frmCustomSubject &window, const QString &start)
{
    QTreeWidgetItem *root = window.TreeSubjects->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (window.File1.value(frmCustomSubject::Tag_Text(root->child(i)).toInt()).startsWith(start))
            return root->child(i);
    return nullptr;
}

// Texts of Qt's file dialog in English, which a dialog in the students'
// language never shows.
const QStringList Qt_English = {QStringLiteral("Look in:"),      QStringLiteral("File name:"),
                                QStringLiteral("Files of type:"), QStringLiteral("Save"),
                                QStringLiteral("Cancel"),         QStringLiteral("Back"),
                                QStringLiteral("Forward"),        QStringLiteral("Parent Directory"),
                                QStringLiteral("Create New Folder"), QStringLiteral("List View"),
                                QStringLiteral("Detail View"),    QStringLiteral("Name"),
                                QStringLiteral("Size"),           QStringLiteral("Type"),
                                QStringLiteral("Date Modified"),  QStringLiteral("Folder"),
                                QStringLiteral("OK"),             QStringLiteral("Yes")};

}  // namespace

class tst_Language : public QObject {
    Q_OBJECT

    QTemporaryDir program;
    Allowed allowed;
    QStringList problems;

    // Every text of a window, or said in a message, is checked.
    void Check(const QString &where, const QStringList &texts)
    {
        for (const QString &text : texts) {
            const QString left = allowed.Leftover(text);
            if (!left.isEmpty())
                problems << QStringLiteral("%1: \"%2\" leaves \"%3\"").arg(where, text, left);
        }
    }
    void Check(const QString &where, QWidget *window) { Check(where, Texts_Of(window)); }
    void Check_Said(const QString &where, const test::FakePlatform &fake)
    {
        QStringList said;
        for (const test::RecordedBox &box : fake.boxes)
            said << box.text << box.title;
        for (const Notice &notice : fake.notices + fake.messages)
            said << notice.text << notice.title;
        said << fake.noticeTexts;
        said.removeAll(QString());
        Check(where, said);
    }
    void Report()
    {
        const QStringList found = std::exchange(problems, {});
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(lumivera_artwork);
        const std::optional<Edition> edition = Find_Edition(Built_Program_Code());
        QVERIFY(edition);
        QCOMPARE(edition->NativeLanguage, QStringLiteral("Spanish"));
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumivera"), edition->ProgramCode).clear();
        QVERIFY(program.isValid());
        Copy_Folder(Stage(), program.path());
        for (const QString &name : {QStringLiteral("Users.dat"), QStringLiteral("Users.dat-journal")})
            QFile::remove(program.filePath(name));
        Set_Program_Folder(program.path());
        QVERIFY(Load_Qt_Translations(edition->NativeLanguage));
        test::FakePlatform fake;
        {
            // The first start: the user store, the folders, the captions.
            frmMain first;
            QVERIFY(first.Load());
        }
        for (const QString &text : G().Captions)
            allowed.Text(text);
        // Subjects a run refuses or cannot play, beside the shipped ones.
        test::Make_Subject(QStringLiteral("Too_Long.") + G().LanguageCode, 11);
        test::Make_Subject(QStringLiteral("Nothing_In_It.") + G().LanguageCode, 0);
        QList<Phrase> broken = test::Make_Subject(QStringLiteral("Broken_Sound.") + G().LanguageCode, 2);
        broken[0].sound = QByteArray("no wave at all");
        Write_Subject_File(G().InstalledSubjectsDir + QStringLiteral("Broken_Sound.") + G().LanguageCode,
                           G().ProgramCode, broken);
        Allow_Edition_Data(allowed);
        // The activity programs' file names, as the splash lists them.
        for (const QString &name : List_Activity_Files(G().ActivitiesDir))
            allowed.Data(name);
        for (const QString &name : {QStringLiteral("Ana"), QStringLiteral("Ruiz"), QStringLiteral("Luis"),
                                    QStringLiteral("Gómez"), QStringLiteral("Zoe")})
            allowed.Data(name);
    }

    // Start-up, login and profile windows, the main window with its tree,
    // menus and buttons, and what they say on the way.
    void centre()
    {
        test::FakePlatform fake;
        frmMain main;
        QVERIFY(main.Load());
        if (main.splash)
            Check(QStringLiteral("splash"), main.splash);
        users::frmLogin &login = *main.login;
        Check(QStringLiteral("login"), &login);

        // The first profile, through the profile window: two passwords
        // that differ, then the profile; then a second one of that name.
        int profileWindows = 0;
        login.Show_Profile_Window = [&](users::frmNewUser &profile) {
            ++profileWindows;
            profile.txtFirst->setText(QStringLiteral("Ana"));
            profile.txtLast->setText(QStringLiteral("Ruiz"));
            profile.chkPassword->setChecked(true);
            Check(QStringLiteral("profile"), &profile);
            profile.txtPassword->setText(QStringLiteral("x"));
            profile.txtPassword2->setText(QStringLiteral("y"));
            profile.btnEdit_Click(0);
            profile.txtPassword->setText(QStringLiteral("x"));
            profile.txtPassword2->setText(QStringLiteral("x"));
            profile.btnEdit_Click(0);
        };
        login.btnLogin_Click(1);
        login.btnLogin_Click(1);
        QCOMPARE(profileWindows, 2);
        login.Show_Profile_Window = [&](users::frmNewUser &profile) {
            Check(QStringLiteral("profile, change"), &profile);
            profile.btnEdit_Click(1);
        };
        login.txtPassword->setText(QStringLiteral("x"));
        login.btnLogin_Click(2);
        login.txtPassword->setText(QStringLiteral("wrong"));
        login.btnLogin_Click(0);
        Check(QStringLiteral("login with a profile"), &login);
        login.txtPassword->setText(QStringLiteral("x"));
        login.btnLogin_Click(0);
        QTRY_VERIFY(main.isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        // The subject tree: a subject, the random folders, the options menu.
        SubjectTree &tree = *main.subjectTree;
        tree.Node(1)->setExpanded(true);
        QTreeWidgetItem *first = tree.Node(1)->child(0);
        QTest::mouseClick(main.TreeFolders->viewport(), Qt::LeftButton, {},
                          main.TreeFolders->visualItemRect(first).center());
        tree.Node_Click(tree.Node(2));
        tree.Node_Click(tree.Node(3));
        main.Set_Administrator_Rights(true);
        Check(QStringLiteral("main window"), &main);

        // A study run of subjects that cannot be studied, a phrase whose
        // sound cannot be played, a page and a folder that do not open.
        for (const char *name : {"Too_Long", "Nothing_In_It"}) {
            for (int i = 0; i < tree.Node(1)->childCount(); ++i) {
                QTreeWidgetItem *subject = tree.Node(1)->child(i);
                if (SubjectTree::Tag(subject).fileName().startsWith(QLatin1String(name))) {
                    tree.Select(subject);
                    tree.Node_Click(subject);
                    main.Activity_Click(0);
                }
            }
        }
        for (int i = 0; i < tree.Node(1)->childCount(); ++i) {
            QTreeWidgetItem *subject = tree.Node(1)->child(i);
            if (SubjectTree::Tag(subject).fileName().startsWith(QLatin1String("Broken_Sound"))) {
                tree.Select(subject);
                tree.Node_Click(subject);
                tree.Select(subject->child(0));
                tree.Hear_Selected();
            }
        }
        fake.unopenable << QString();  // nothing opens
        fake.foldersOpen = false;
        QTest::mouseClick(main.activityPanel->lblMoreActs, Qt::LeftButton);
        QTest::mouseClick(main.btnOpenSubjectsFolder, Qt::LeftButton);
        QVERIFY(fake.boxes.size() >= 4);

        // The phrase's edit window.
        tree.Select(first->child(0));
        On_Next_Modal([this](QWidget *edit) {
            Check(QStringLiteral("edit phrase"), edit);
            static_cast<QDialog *>(edit)->reject();
        });
        main.Edit_Selected_Phrase();
        Check_Said(QStringLiteral("said by the centre"), fake);
        Report();
    }

    // The editor of the students' own subjects, its menus and what it says.
    void editor()
    {
        test::FakePlatform fake;
        QWidget main;
        frmCustomSubject window(&main, {});
        window.Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Check(QStringLiteral("editor"), &window);

        // A new folder's names refused, then one taken.
        const QString taken = window.TreeVirtual->topLevelItem(0)->text(0);
        QTest::mouseClick(window.btnNewFolder, Qt::LeftButton);
        int refused = 0;
        for (const QString &name : {QStringLiteral("a/b"), QStringLiteral("  "), taken}) {
            QTRY_VERIFY(window.TreeVirtual->Editing());
            Type_Label(window.TreeVirtual, name);
            ++refused;
            QTRY_COMPARE(int(fake.messages.size()), refused);
        }
        QTRY_VERIFY(window.TreeVirtual->Editing());
        Type_Label(window.TreeVirtual, QStringLiteral("Viaje"));
        QTRY_VERIFY(QFile::exists(Virtual_Folder_Path(Virtual_Folder_File(QStringLiteral("Viaje")))));
        allowed.Data(QStringLiteral("Viaje"));

        // A subject onto a subject, a phrase onto a folder, a subject of
        // eleven phrases onto a folder.
        QTreeWidgetItem *folder = window.TreeVirtual->topLevelItem(0);
        QTreeWidgetItem *shipped = Subject_Of(window, QString());
        for (int i = 0; QStringLiteral("Broken_Sound Nothing_In_It Too_Long").contains(
                            window.File1.value(frmCustomSubject::Tag_Text(shipped).toInt()).section(QLatin1Char('.'), 0, 0));
             ++i)
            shipped = window.TreeSubjects->topLevelItem(0)->child(i + 1);
        window.TreeSubjects->setCurrentItem(shipped);
        window.TreeSubjects_NodeClick(shipped);
        QVERIFY(shipped->childCount() > 0);
        window.TreeVirtual->setCurrentItem(folder);
        window.Copy_To_Selected();
        window.TreeVirtual->setCurrentItem(folder->child(0));
        window.Copy_To_Selected();
        window.TreeSubjects->setCurrentItem(shipped->child(0));
        window.TreeVirtual->setCurrentItem(folder);
        window.Copy_To_Selected();
        window.TreeSubjects->setCurrentItem(Subject_Of(window, QStringLiteral("Too_Long")));
        window.Copy_To_Selected();
        // A new folder without its template.
        QVERIFY(QFile::rename(Virtual_Template_Path(), Virtual_Template_Path() + QStringLiteral(".away")));
        window.New_Folder();
        QVERIFY(QFile::rename(Virtual_Template_Path() + QStringLiteral(".away"), Virtual_Template_Path()));
        Check(QStringLiteral("editor at work"), &window);

        // The word-list window, and what it says of no file and of a list
        // with bad rows.
        {
            frmWordList words(&window);
            words.show();
            QVERIFY(QTest::qWaitForWindowExposed(&words));
            Check(QStringLiteral("word list"), &words);
            QVERIFY(!words.Make());
            QTemporaryDir lists;
            const QString list = lists.filePath(QStringLiteral("lista.csv"));
            QVERIFY(test::Write_File(list, QByteArrayLiteral("uno,one\r\ndos,two,second,extra\r\n")));
            for (const QString &data : {QStringLiteral("uno"), QStringLiteral("one"), QStringLiteral("dos"),
                                        QStringLiteral("two"), QStringLiteral("second"), QStringLiteral("extra"),
                                        QStringLiteral("Lista")})
                allowed.Data(data);
            words.txtFile->setText(list);
            words.txtTitle->setText(QStringLiteral("Lista"));
            const int boxes = int(fake.boxes.size());
            QVERIFY(!words.Make());
            QCOMPARE(int(fake.boxes.size()), boxes + 1);
            QVERIFY2(fake.boxes.last().text.contains(QLatin1Char('1')) && fake.boxes.last().text.contains(QLatin1Char('2')),
                     qPrintable(fake.boxes.last().text));
            Check(QStringLiteral("word list, refused"), &words);
        }
        window.close();
        QVERIFY(fake.boxes.size() >= 3);
        QVERIFY(fake.messages.size() >= 3);
        Check_Said(QStringLiteral("said by the editor"), fake);
        Report();
    }

    // The results viewer with results, its chart, its menus, the save
    // dialog of an export (Qt's own, in the students' language) and the
    // questions before the student database is cleared.
    void resultsViewer()
    {
        test::FakePlatform fake;
        users::Add_Profile(QStringLiteral("Zoe"), QStringLiteral("Ruiz"), std::nullopt, 4);
        const QString flashcards = activity::Activity_Display_Name(activity::ActivityId::Flashcards, activity::Language::Spanish);
        const QString pairs = activity::Activity_Display_Name(activity::ActivityId::Pairs, activity::Language::Spanish);
        const QString moves = activity::Tr(activity::Text::MovesScore, activity::Language::Spanish).arg(14);
        {
            store::Connection db(store::MainStoreConnection(users::User_Store_Path()));
            const struct { QString activity; QString text; double number; } rows[] = {
                {flashcards, QStringLiteral("7/10"), 70}, {pairs, moves, 71}};
            for (const auto &row : rows)
                db.prepare(QStringLiteral("INSERT INTO tblscores (tName, tActivity, tSubject, textScore, numberScore, "
                                          "nDate, nTime) VALUES (?, ?, ?, ?, ?, ?, ?)"))
                    .bind(1, QStringLiteral("Ana Ruiz")).bind(2, row.activity).bind(3, QStringLiteral("Saludos"))
                    .bind(4, row.text).bind(5, row.number).bind(6, QStringLiteral("2026-12-01"))
                    .bind(7, QStringLiteral("16:30:00")).run();
        }
        for (const QString &data : {flashcards, pairs, moves, QStringLiteral("Saludos")})
            allowed.Data(data);

        users::frmAdmin window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.btnChart->setChecked(true);
        for (int view = 0; view < window.cboView->count(); ++view) {
            window.cboView->setCurrentIndex(view);
            window.cboView_Click(view);
            for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem *top = window.TreeView1->topLevelItem(i);
                top->setExpanded(true);
                for (int j = 0; j < top->childCount(); ++j)
                    window.TreeView1_NodeClick(top->child(j));
            }
            Check(QStringLiteral("results viewer, view %1").arg(view), &window);
        }
        // Both questions before the database is cleared (answered No).
        window.btnClearDatabase_Click();

        // The save dialog, as the export opens it: Qt's own dialog, with its
        // labels, list headers, types and dates for the students.
        QTemporaryDir documents;
        QVERIFY(test::Write_File(documents.filePath(QStringLiteral("older.csv")), "x"));
        QDir(documents.path()).mkpath(QStringLiteral("Carpeta"));
        qputenv("HOME", QFile::encodeName(documents.path()));
        QStringList dialogTexts;
        QStringList listed;
        On_Next_Modal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            dialog->setDirectory(documents.path());
            dialog->setViewMode(QFileDialog::Detail);
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            QVERIFY(view);
            QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
            for (int r = 0; r < 2; ++r)
                for (int c = 1; c < 4; ++c)
                    listed << view->model()->index(r, c, view->rootIndex()).data().toString();
            dialogTexts = Texts_Of(dialog);
            dialog->reject();
        });
        ui::FileDialogs dialogs;
        QCOMPARE(dialogs.Save_File_Name(Caption(254), Caption(256) + QStringLiteral(".csv"), Caption(255)), QString());
        const QLocale spanish(QLocale::Spanish, QLocale::Spain);
        QVERIFY2(listed.contains(Caption(391)), qPrintable(listed.join(QLatin1Char('|'))));
        QVERIFY2(listed.contains(Caption(392).arg(QStringLiteral("csv"))), qPrintable(listed.join(QLatin1Char('|'))));
        QVERIFY2(listed.contains(spanish.toString(QFileInfo(documents.filePath(QStringLiteral("older.csv"))).lastModified(),
                                                  QLocale::ShortFormat)),
                 qPrintable(listed.join(QLatin1Char('|'))));
        for (QString text : dialogTexts) {
            text.remove(QLatin1Char('&'));
            QVERIFY2(!Qt_English.contains(text), qPrintable(text));
        }
        Check_Said(QStringLiteral("said by the viewer"), fake);
        Report();
    }

    // The program's message window and Qt's message boxes, as shown.
    void messageWindowsAndBoxes()
    {
        frmMsgBox message;
        message.Prepare({G().ProductTitle, Caption(39), 3195, 10});
        Check(QStringLiteral("message window"), &message);
        QCOMPARE(message.btnOK->text(), QCoreApplication::translate("QPlatformTheme", "OK"));

        ui::WidgetMessages messages;
        for (const Buttons buttons : {Buttons::Ok, Buttons::YesNo}) {
            QStringList shown;
            On_Next_Modal([&shown](QWidget *modal) {
                for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
                    shown << button->text().remove(QLatin1Char('&'));
                static_cast<QDialog *>(modal)->done(0);
            });
            messages.Message_Box(Caption(57), Default_Title(), buttons, Icon::Question);
            QVERIFY(!shown.isEmpty());
            for (const QString &text : shown)
                QVERIFY2(!Qt_English.contains(text), qPrintable(text));
        }
        Report();
    }

    // The activities, from the first card to the result, in Spanish.
    void activities()
    {
        using namespace activity;
        test::FakePlatform fake;
        Allowed own;
        // Every text of the table (a number past its last gives none).
        for (int text = 0; text < 1000; ++text)
            own.Text(Tr(Text(text), Language::Spanish));
        for (const ActivityId id : {ActivityId::Flashcards, ActivityId::ListenChoose, ActivityId::Pairs,
                                    ActivityId::Dictation, ActivityId::WordOrder})
            own.Data(Activity_Display_Name(id, Language::Spanish));
        QTemporaryDir folder;
        QString error;
        const std::optional<HandOff> handOff = test::Sample_Activity_Run(own, QStringLiteral("Spanish"), folder.path(), &error);
        QVERIFY2(handOff, qPrintable(error));

        const auto check = [&](const QString &where, QWidget *window) {
            for (const QString &text : Texts_Of(window)) {
                const QString left = own.Leftover(text);
                if (!left.isEmpty())
                    problems << QStringLiteral("%1: \"%2\" leaves \"%3\"").arg(where, text, left);
            }
        };
        const auto press = [](QWidget *window, Qt::Key key) { QTest::keyClick(window, key); };
        {
            FlashcardsWindow window(*handOff, 1);
            window.show();
            check(QStringLiteral("Flashcards"), &window);
            for (int card = 0; card < 4; ++card) {
                press(&window, Qt::Key_Space);
                check(QStringLiteral("Flashcards, turned"), &window);
                press(&window, Qt::Key_N);
            }
            QVERIFY(window.isFinished());
            QTRY_VERIFY(window.resultSaved());
            check(QStringLiteral("Flashcards, result"), &window);
        }
        {
            ListenChooseWindow window(*handOff, 2);
            window.show();
            check(QStringLiteral("Listen and Choose"), &window);
            for (int question = 0; question < 4 && !window.isFinished(); ++question) {
                press(&window, Qt::Key_1);
                check(QStringLiteral("Listen and Choose, answered"), &window);
                press(&window, Qt::Key_Return);
            }
            QTRY_VERIFY(window.isFinished() && window.resultSaved());
            check(QStringLiteral("Listen and Choose, result"), &window);
        }
        {
            PairsWindow window(*handOff, 3);
            window.show();
            check(QStringLiteral("Pairs"), &window);
        }
        {
            DictationWindow window(*handOff, 4);
            window.show();
            check(QStringLiteral("Dictation"), &window);
        }
        {
            WordOrderWindow window(*handOff, 5);
            window.show();
            check(QStringLiteral("Word Order"), &window);
        }
        Report();
    }
};

QTEST_MAIN(tst_Language)
#include "tst_language.moc"

// Every window of an edition, and the activities, as a screen reader meets
// them: walked through Qt's accessibility interface, each control a user can
// reach must have a name, and no name or description may hold a word of the
// other language (or of a literal the caption table never sees). Windows
// open with the focus on their first useful control, message windows are
// read with their text, and the controls drawn as pictures do what their
// press action says.

#include "ActivityPanel.h"
#include "Activities.h"
#include "Captions.h"
#include "EditorTree.h"
#include "FakePlatform.h"
#include "Folders.h"
#include "Globals.h"
#include "PlatformWidgets.h"
#include "ProgressChart.h"
#include "QtTexts.h"
#include "SideMenu.h"
#include "SubjectTree.h"
#include "TextCheck.h"
#include "TickerBox.h"
#include "UserStore.h"
#include "frmAdmin.h"
#include "frmCustomSubject.h"
#include "frmEdit.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmMsgBox.h"
#include "frmNewUser.h"
#include "frmSplash.h"
#include "../activities/StudyFiles.h"
#include "DictationWindow.h"
#include "FlashcardsWindow.h"
#include "HandOff.h"
#include "ListenChooseWindow.h"
#include "PairsWindow.h"
#include "Texts.h"
#include "Tiles.h"
#include "WordOrderWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaEnum>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

using namespace lumi;
using namespace lumi::ui;
using lumi::test::Allowed;

namespace {

QString Role_Name(QAccessible::Role role)
{
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// What a screen reader says an object is called: its name, or the text of
// the label that labels it.
QString Name_Of(QAccessibleInterface *object)
{
    const QString name = object->text(QAccessible::Name);
    if (!name.trimmed().isEmpty())
        return name;
    for (const auto &[label, relation] : object->relations(QAccessible::Label)) {
        if (label && !label->text(QAccessible::Name).trimmed().isEmpty())
            return label->text(QAccessible::Name);
    }
    return QString();
}

// Something a user works: whatever takes the focus, and the roles of
// controls and of the entries of lists and trees.
bool Is_Control(QAccessibleInterface *object)
{
    if (object->state().focusable)
        return true;
    switch (object->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::MenuItem:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::Table:
    case QAccessible::Cell:
        return true;
    default:
        return false;
    }
}

// The interface of a node of a tree, found among the tree's children.
QAccessibleInterface *Node_Interface(QTreeWidget *tree, const QTreeWidgetItem *node)
{
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(tree);
    for (int i = 0; view && i < view->childCount(); ++i) {
        QAccessibleInterface *child = view->child(i);
        if (child && child->role() == QAccessible::TreeItem && child->text(QAccessible::Name) == node->text(0))
            return child;
    }
    return nullptr;
}

// The control a window's focus is on, by name (the window may be gone when
// it is looked at).
QString Focus_Of(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget()->objectName() : QStringLiteral("nothing");
}

}  // namespace

class tst_Accessible : public QObject {
    Q_OBJECT

    QTemporaryDir program;
    Allowed allowed;
    QStringList problems;

    // Walks what a screen reader reaches from a window: objects reported as
    // not showing (hidden, or kept from screen readers) are passed over with
    // all they hold.
    void Walk(const QString &where, QAccessibleInterface *object, const QString &path, Allowed &texts, int depth = 0)
    {
        if (!object || !object->isValid() || object->state().invisible || depth > 40)
            return;
        const QString here = path + QLatin1Char('/') + Role_Name(object->role())
                             + (object->object() && !object->object()->objectName().isEmpty()
                                    ? QLatin1Char('(') + object->object()->objectName() + QLatin1Char(')')
                                    : QString());
        const QString name = Name_Of(object);
        if (Is_Control(object) && name.trimmed().isEmpty())
            problems << QStringLiteral("%1: %2 has no name").arg(where, here);
        for (const QString &text : {name, object->text(QAccessible::Description)}) {
            const QString left = texts.Leftover(text);
            if (!left.isEmpty())
                problems << QStringLiteral("%1: %2 says \"%3\", which leaves \"%4\"").arg(where, here, text, left);
        }
        for (int i = 0; i < object->childCount(); ++i)
            Walk(where, object->child(i), here, texts, depth + 1);
    }
    void Walk(const QString &where, QWidget *window, Allowed &texts)
    {
        QAccessibleInterface *object = QAccessible::queryAccessibleInterface(window);
        QVERIFY2(object, qPrintable(where));
        // A window is named, whatever its title on screen.
        if (Name_Of(object).trimmed().isEmpty())
            problems << QStringLiteral("%1: the window has no name").arg(where);
        Walk(where, object, QString(), texts);
        Clipped(where, window);
    }
    void Walk(const QString &where, QWidget *window) { Walk(where, window, allowed); }
    // Texts cut off by their control: every visible label and button's
    // text fits the room its control gives it (run also at a scale factor
    // of 2, where fonts and windows are scaled apart).
    void Clipped(const QString &where, QWidget *window)
    {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisibleTo(window) || w->width() <= 0)
                continue;
            QString text;
            bool wrap = false;
            QRect room = w->contentsRect();
            if (auto *label = qobject_cast<QLabel *>(w)) {
                if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
                    continue;
                text = label->text();
                wrap = label->wordWrap();
                const int margin = label->margin();
                room.adjust(margin, margin, -margin, -margin);
            } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
                text = button->text();
                QStyleOptionButton option;
                option.initFrom(button);
                option.text = text;
                if (qobject_cast<QCheckBox *>(w)) {
                    room = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w);
                    // A check box as tall as two lines wraps its text (the
                    // profile window's).
                    wrap = w->height() >= 2 * w->fontMetrics().lineSpacing();
                } else if (qobject_cast<QRadioButton *>(w)) {
                    room = w->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w);
                } else if (qobject_cast<QPushButton *>(w)) {
                    room = w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w);
                }
            } else {
                continue;
            }
            text.remove(QLatin1Char('&'));
            if (text.trimmed().isEmpty())
                continue;
            const QRect need = w->fontMetrics().boundingRect(
                room, (wrap ? int(Qt::TextWordWrap) : 0) | Qt::AlignLeft | Qt::AlignTop, text);
            if (need.width() > room.width() || need.height() > room.height())
                problems << QStringLiteral("%1: %2 (%3) cuts \"%4\": it needs %5x%6, it has %7x%8")
                                .arg(where, QString::fromLatin1(w->metaObject()->className()), w->objectName(), text)
                                .arg(need.width()).arg(need.height()).arg(room.width()).arg(room.height());
        }
    }
    void Report()
    {
        const QStringList found = std::exchange(problems, {});
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The main window of a centre started and logged in as the first
    // profile, which it creates.
    struct Centre {
        test::FakePlatform fake;
        frmMain main;
    };
    std::unique_ptr<Centre> Start_Centre(const std::function<void(frmMain &)> &atLogin = {},
                                         const std::function<void(users::frmNewUser &)> &atProfile = {})
    {
        auto centre = std::make_unique<Centre>();
        frmMain &main = centre->main;
        if (!main.Load())
            return nullptr;
        users::frmLogin &login = *main.login;
        if (atLogin)
            atLogin(main);
        if (login.ListView1->count() == 0) {
            login.Show_Profile_Window = [&](users::frmNewUser &profile) {
                if (atProfile)
                    atProfile(profile);
                profile.txtFirst->setText(QStringLiteral("Ana"));
                profile.txtLast->setText(QStringLiteral("Ruiz"));
                profile.btnEdit_Click(0);
            };
            login.btnLogin_Click(1);
        }
        login.btnLogin_Click(0);
        if (!main.isVisible())
            return nullptr;
        return centre;
    }

private slots:
    // What one test found is reported by it alone.
    void init() { problems.clear(); }

    void initTestCase()
    {
        Q_INIT_RESOURCE(lumivera_artwork);
        const std::optional<Edition> edition = Find_Edition(Built_Program_Code());
        QVERIFY(edition);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumivera"), edition->ProgramCode).clear();
        QVERIFY(program.isValid());
        Copy_Folder(test::Stage(), program.path());
        for (const QString &name : {QStringLiteral("Users.dat"), QStringLiteral("Users.dat-journal")})
            QFile::remove(program.filePath(name));
        Set_Program_Folder(program.path());
        Load_Qt_Translations(edition->NativeLanguage);
        {
            test::FakePlatform fake;
            frmMain first;
            QVERIFY(first.Load());
        }
        for (const QString &text : G().Captions)
            allowed.Text(text);
        // Qt's own texts of its boxes, in the students' language.
        for (const char *text : {"OK", "&OK", "Yes", "&Yes", "No", "&No", "Cancel", "&Cancel"})
            allowed.Data(QCoreApplication::translate("QPlatformTheme", text).remove(QLatin1Char('&')));
        test::Allow_Edition_Data(allowed);
        for (const QString &name : List_Activity_Files(G().ActivitiesDir))
            allowed.Data(name);
        for (const QString &name : {QStringLiteral("Ana"), QStringLiteral("Ruiz")})
            allowed.Data(name);
    }

    // The names of the activities the centre shows are those the activities
    // record their results under, in both languages.
    void activityNamesAgree()
    {
        using namespace activity;
        const Language language =
            G().NativeLanguage == QLatin1String("Spanish") ? Language::Spanish : Language::English;
        for (const ActivityId id : {ActivityId::Flashcards, ActivityId::ListenChoose, ActivityId::Pairs,
                                    ActivityId::Dictation, ActivityId::WordOrder}) {
            const int caption = Activity_Name_Caption(Activity_File_Name(id).toLower());
            QVERIFY2(caption > 0, qPrintable(Activity_File_Name(id)));
            QCOMPARE(Caption(caption), Activity_Display_Name(id, language));
        }
        QCOMPARE(Activity_Name_Caption(QStringLiteral("SomeoneElsesGame")), 0);
    }

    // Start-up, login and profile windows, the main window with a subject
    // open, its side menu and ticker, and the phrase's edit window.
    void centreWindows()
    {
        QString loginFocus;
        QString profileFocus;
        users::frmNewUser *profileWindow = nullptr;
        std::unique_ptr<Centre> centre = Start_Centre(
            [&](frmMain &main) {
                users::frmLogin &login = *main.login;
                if (main.splash)
                    Walk(QStringLiteral("splash"), main.splash);
                login.Show_Login();
                QVERIFY(QTest::qWaitForWindowActive(&login));
                loginFocus = Focus_Of(&login);
                Walk(QStringLiteral("login"), &login);
            },
            [&](users::frmNewUser &profile) {
                profile.show();
                QVERIFY(QTest::qWaitForWindowActive(&profile));
                profileWindow = &profile;
                profileFocus = Focus_Of(&profile);
                profile.chkPassword->setChecked(true);
                Walk(QStringLiteral("profile"), &profile);
                profile.chkPassword->setChecked(false);
            });
        QVERIFY(centre);
        frmMain &main = centre->main;
        QVERIFY(profileWindow);
        QCOMPARE(loginFocus, QStringLiteral("ListView1"));
        QCOMPARE(profileFocus, QStringLiteral("txtFirst"));

        QVERIFY(QTest::qWaitForWindowActive(&main));
        QCOMPARE(QApplication::focusWidget(), main.TreeFolders);
        // A subject open with its phrases, as a student finds it.
        SubjectTree &tree = *main.subjectTree;
        tree.Node(1)->setExpanded(true);
        QTreeWidgetItem *subject = tree.Node(1)->child(0);
        QTest::mouseClick(main.TreeFolders->viewport(), Qt::LeftButton, {},
                          main.TreeFolders->visualItemRect(subject).center());
        QVERIFY(subject->childCount() > 0);
        Walk(QStringLiteral("main window"), &main);

        // What the nodes and the pictures say besides their names.
        QAccessibleInterface *subjectNode = Node_Interface(main.TreeFolders, subject);
        QVERIFY(subjectNode);
        QCOMPARE(subjectNode->text(QAccessible::Description), Caption(597));
        const NodeTag phrase = SubjectTree::Tag(subject->child(0));
        QAccessibleInterface *phraseNode = Node_Interface(main.TreeFolders, subject->child(0));
        QVERIFY(phraseNode);
        QVERIFY(phraseNode->text(QAccessible::Description).startsWith(phrase.field(2).value_or(QString())));
        QCOMPARE(Node_Interface(main.TreeFolders, tree.Node(1))->text(QAccessible::Description), Caption(596));
        for (ActivityButton *button : main.activityPanel->btnAct) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
            QCOMPARE(face->role(), QAccessible::Button);
            QVERIFY(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            const int caption = Activity_Name_Caption(main.FileAct[button->index()]);
            QCOMPARE(face->text(QAccessible::Name), caption > 0 ? Caption(caption) : main.FileAct[button->index()]);
        }
        for (QLabel *link : main.picMenu->lblMenu)
            QCOMPARE(QAccessible::queryAccessibleInterface(link)->role(), QAccessible::Link);
        QCOMPARE(QAccessible::queryAccessibleInterface(main.lblMsg)->role(), QAccessible::StatusBar);

        // The edit window of a phrase, opened from the options menu.
        tree.Select(subject->child(0));
        QString editFocus;
        test::On_Next_Modal([&](QWidget *edit) {
            editFocus = Focus_Of(edit);
            Walk(QStringLiteral("edit phrase"), edit);
            static_cast<QDialog *>(edit)->reject();
        });
        main.Edit_Selected_Phrase();
        QCOMPARE(editFocus, QStringLiteral("txtPhrase"));
        Report();
    }

    // What a screen reader's tools do with the controls the centre draws
    // itself: choose a subject, start an activity, open a link, and read the
    // ticker as its text changes.
    void actionsOfDrawnControls()
    {
        std::unique_ptr<Centre> centre = Start_Centre();
        QVERIFY(centre);
        frmMain &main = centre->main;
        test::FakePlatform &fake = centre->fake;
        SubjectTree &tree = *main.subjectTree;

        // A subject selected through its node lists its phrases, as moving
        // onto it with the keys does.
        tree.Node(1)->setExpanded(true);
        QTreeWidgetItem *subject = tree.Node(1)->child(1);
        QAccessibleInterface *node = Node_Interface(main.TreeFolders, subject);
        QVERIFY(node && node->actionInterface());
        node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QTRY_COMPARE(tree.Selected(), subject);
        QVERIFY(subject->childCount() > 0);

        // The activity button's press starts the activity with that subject.
        QAccessible::queryAccessibleInterface(main.activityPanel->btnAct[0])
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(fake.starts.size(), 1);
        QVERIFY(fake.starts[0].program.endsWith(main.FileAct[0]));

        // A link of the side menu and the link below the activities open
        // their pages.
        QLabel *link = main.picMenu->lblMenu.value(1);
        QVERIFY(link);
        QAccessibleInterface *linkFace = QAccessible::queryAccessibleInterface(link);
        QCOMPARE(linkFace->text(QAccessible::Name), link->text());
        QVERIFY(linkFace->text(QAccessible::Description).contains(link->property("tag").toString()));
        linkFace->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QAccessible::queryAccessibleInterface(main.activityPanel->lblMoreActs)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(fake.openedTargets.size(), 2);
        QVERIFY(fake.openedTargets[0].endsWith(link->property("tag").toString()));
        QVERIFY(fake.openedTargets[1].endsWith(QLatin1String("activities.htm")));

        // The ticker is read by its current text, and offers its link's page
        // while a message with a link shows.
        QAccessibleInterface *ticker = QAccessible::queryAccessibleInterface(main.lblMsg);
        QCOMPARE(ticker->text(QAccessible::Name), main.lblMsg->text());
        Ticker &messages = main.ticker->ticker;
        messages.PendingMessage = QStringLiteral("Nuevos temas / New subjects");
        messages.PendingLink = QStringLiteral("subjects.htm");
        for (int tick = 0; tick < 200 && messages.text != QLatin1String("Nuevos temas / New subjects"); ++tick)
            messages.Timer1_Timer();
        QCOMPARE(ticker->text(QAccessible::Name), QStringLiteral("Nuevos temas / New subjects"));
        QVERIFY(ticker->text(QAccessible::Description).contains(Caption(601)));
        ticker->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(fake.openedTargets.size(), 3);
        QVERIFY(fake.openedTargets[2].endsWith(QLatin1String("subjects.htm")));
    }

    // Behind the login window the main window is dimmed: a subject chosen or
    // an activity pressed there by a screen reader's tools does nothing
    // until somebody has logged in (the study file would name no student).
    void nothingStartsBeforeLogin()
    {
        bool checked = false;
        std::unique_ptr<Centre> centre = Start_Centre([&](frmMain &main) {
            main.show();
            main.After_Show();
            QVERIFY(!main.isEnabled());
            SubjectTree &tree = *main.subjectTree;
            tree.Node(1)->setExpanded(true);
            QTreeWidgetItem *subject = tree.Node(1)->child(1);
            QAccessibleInterface *node = Node_Interface(main.TreeFolders, subject);
            QVERIFY(node && node->actionInterface());
            node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            // The choice is followed once the events are handled.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QVERIFY(!main.isEnabled());
            QVERIFY(tree.Selected() != subject);
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(main.activityPanel->btnAct[0]);
            QVERIFY(!button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            checked = true;
        });
        QVERIFY(centre);
        QVERIFY(checked);
        QVERIFY(centre->fake.starts.isEmpty());
        QVERIFY(centre->main.isEnabled());
    }

    // The results viewer in each of its views, with the chart, and the
    // editor of the students' own subjects.
    void viewerAndEditor()
    {
        test::FakePlatform fake;
        users::Add_Profile(QStringLiteral("Zoe"), QStringLiteral("Ruiz"), std::nullopt, 4);
        allowed.Data(QStringLiteral("Zoe"));
        {
            users::frmAdmin window;
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            QCOMPARE(QApplication::focusWidget(), window.cboView);
            window.btnChart->setChecked(true);
            for (int view = 0; view < window.cboView->count(); ++view) {
                window.cboView->setCurrentIndex(view);
                window.cboView_Click(view);
                for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i) {
                    QTreeWidgetItem *top = window.TreeView1->topLevelItem(i);
                    top->setExpanded(true);
                    if (top->childCount() > 0)
                        window.TreeView1_NodeClick(top->child(0));
                }
                Walk(QStringLiteral("results viewer, view %1").arg(view), &window);
            }
            QCOMPARE(window.picChart->accessibleDescription(), window.lblChartFacts->text());
        }
        {
            QWidget main;
            frmCustomSubject window(&main, {});
            window.Load();
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            // The first command, as the editor has always opened.
            QCOMPARE(Focus_Of(&window), QStringLiteral("btnNewFolder"));
            QTreeWidgetItem *root = window.TreeSubjects->topLevelItem(0);
            window.TreeSubjects->setCurrentItem(root->child(0));
            window.TreeSubjects_NodeClick(root->child(0));
            root->child(0)->setExpanded(true);
            Walk(QStringLiteral("editor"), &window);
            QCOMPARE(Node_Interface(window.TreeSubjects, root->child(0))->text(QAccessible::Description),
                     Caption(597));
        }
        Report();
    }

    // The program's message window and Qt's boxes are read out with their
    // text, and named after the product when they have no title.
    void messagesAreReadWithTheirText()
    {
        frmMsgBox message;
        message.Prepare({QString(), Caption(39), 3195, 10});
        message.show();
        QVERIFY(QTest::qWaitForWindowActive(&message));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&message);
        QCOMPARE(window->role(), QAccessible::AlertMessage);
        QCOMPARE(window->text(QAccessible::Name), Default_Title());
        QCOMPARE(window->text(QAccessible::Description), Caption(39));
        QCOMPARE(QApplication::focusWidget(), message.btnOK);
        Walk(QStringLiteral("message window"), &message);
        // A notice has no button to offer.
        frmMsgBox notice;
        notice.Prepare({Caption(12), Caption(13), 1500, 9.75});
        QVERIFY(!notice.btnOK->isVisibleTo(&notice));
        QCOMPARE(QAccessible::queryAccessibleInterface(&notice)->text(QAccessible::Name), Caption(12));

        WidgetMessages messages;
        QString said;
        bool focusOnButton = false;
        test::On_Next_Modal([&](QWidget *box) {
            said = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Description);
            focusOnButton = qobject_cast<QPushButton *>(QApplication::focusWidget()) != nullptr;
            Walk(QStringLiteral("message box"), box);
            static_cast<QDialog *>(box)->done(0);
        });
        messages.Message_Box(Caption(57), Default_Title(), Buttons::YesNo, Icon::Question);
        QCOMPARE(said, Caption(57));
        QVERIFY(focusOnButton);
        Report();
    }

    // The activities in the students' language: what the keys work on is
    // what a screen reader hears as focused, from the first card to the
    // score.
    void activities()
    {
        using namespace activity;
        test::FakePlatform fake;
        const Language language =
            G().NativeLanguage == QLatin1String("Spanish") ? Language::Spanish : Language::English;
        Allowed own;
        for (int text = 0; text < 1000; ++text)
            own.Text(Tr(Text(text), language));
        for (const ActivityId id : {ActivityId::Flashcards, ActivityId::ListenChoose, ActivityId::Pairs,
                                    ActivityId::Dictation, ActivityId::WordOrder})
            own.Text(Activity_Display_Name(id, language));
        QTemporaryDir folder;
        QString error;
        const std::optional<HandOff> handOff = test::Sample_Activity_Run(own, G().NativeLanguage, folder.path(), &error);
        QVERIFY2(handOff, qPrintable(error));

        // The control a screen reader hears as focused in a window.
        const auto heard = [](QWidget *window) -> QAccessibleInterface * {
            QAccessibleInterface *focused = QAccessible::queryAccessibleInterface(window)->focusChild();
            return focused && focused->state().focused ? focused : nullptr;
        };
        const auto said = [](QAccessibleInterface *object) {
            return object ? object->text(QAccessible::Name) + QLatin1Char('\n') + object->text(QAccessible::Description)
                          : QString();
        };
        const auto press = [](QWidget *window, Qt::Key key) { QTest::keyClick(window, key); };
        const auto start = [](QWidget *window) {
            window->show();
            return QTest::qWaitForWindowActive(window);
        };
        const auto score = [&](QWidget *window, const QString &where) {
            QTRY_VERIFY(heard(window));
            QVERIFY2(said(heard(window)).contains(Tr(Text::ResultLine, language).section(QLatin1Char(':'), 0, 0)),
                     qPrintable(where + QStringLiteral(": ") + said(heard(window))));
            Walk(where, window, own);
        };

        {
            FlashcardsWindow window(*handOff, 1);
            QVERIFY(start(&window));
            QAccessibleInterface *card = heard(&window);
            QVERIFY(card);
            const StudyPhrase &first = handOff->phrases[window.game().currentPhrase()];
            QVERIFY(said(card).contains(first.phrase));
            QVERIFY(!said(card).contains(first.translation));
            Walk(QStringLiteral("Flashcards"), &window, own);
            press(&window, Qt::Key_Space);
            QVERIFY(said(heard(&window)).contains(first.translation));
            for (int i = 0; i < 4 && !window.isFinished(); ++i) {
                press(&window, Qt::Key_Space);
                press(&window, Qt::Key_N);
            }
            QVERIFY(window.isFinished());
            score(&window, QStringLiteral("Flashcards, result"));
            QTRY_VERIFY(window.resultSaved());
        }
        {
            ListenChooseWindow window(*handOff, 2);
            QVERIFY(start(&window));
            // The question with every choice, numbered as the keys choose.
            const QString question = said(heard(&window));
            QVERIFY2(question.contains(Tr(Text::PickTranslation, language)), qPrintable(question));
            QVERIFY2(question.contains(Tr(Text::NumberedChoice, language).arg(1).arg(window.findChild<TextTile *>(QStringLiteral("btnChoice1"))->text())),
                     qPrintable(question));
            Walk(QStringLiteral("Listen and Choose"), &window, own);
            press(&window, Qt::Key_1);
            const QString verdict = said(heard(&window));
            QVERIFY2(verdict.contains(Tr(Text::Right, language)) || verdict.contains(Tr(Text::WrongAnswer, language).section(QLatin1Char(':'), 0, 0)),
                     qPrintable(verdict));
            Walk(QStringLiteral("Listen and Choose, answered"), &window, own);
        }
        {
            PairsWindow window(*handOff, 3);
            QVERIFY(start(&window));
            QCOMPARE(said(heard(&window)).trimmed(), Tr(Text::CardFaceDown, language).arg(1));
            press(&window, Qt::Key_Right);
            QCOMPARE(said(heard(&window)).trimmed(), Tr(Text::CardFaceDown, language).arg(2));
            press(&window, Qt::Key_Space);
            QVERIFY(said(heard(&window)).startsWith(Tr(Text::CardFaceUp, language).arg(2).arg(QString())));
            Walk(QStringLiteral("Pairs"), &window, own);
        }
        {
            DictationWindow window(*handOff, 4);
            QVERIFY(start(&window));
            auto *answer = window.findChild<QLineEdit *>(QStringLiteral("txtAnswer"));
            QCOMPARE(QApplication::focusWidget(), answer);
            QVERIFY(!heard(&window) || heard(&window)->object() == answer);
            own.Data(QStringLiteral("hola"));  // what the student types is read back
            QTest::keyClicks(answer, QStringLiteral("hola"));
            QTest::keyClick(answer, Qt::Key_Return);
            // The marking is read: the tally and what was typed.
            QVERIFY(heard(&window));
            QVERIFY2(said(heard(&window)).contains(QStringLiteral("hola")), qPrintable(said(heard(&window))));
            Walk(QStringLiteral("Dictation, marked"), &window, own);
            QTest::keyClick(answer, Qt::Key_Return);
            QVERIFY(!heard(&window) || heard(&window)->object() == answer);
        }
        {
            WordOrderWindow window(*handOff, 5);
            QVERIFY(start(&window));
            QAccessibleInterface *tile = heard(&window);
            QVERIFY(tile);
            QCOMPARE(tile->role(), QAccessible::Button);
            const QString word = tile->text(QAccessible::Name);
            QVERIFY(!word.isEmpty());
            press(&window, Qt::Key_Return);
            QVERIFY2(said(heard(&window)).contains(Tr(Text::PlacedWords, language).arg(word)),
                     qPrintable(said(heard(&window))));
            Walk(QStringLiteral("Word Order"), &window, own);
        }
        Report();
    }
};

QTEST_MAIN(tst_Accessible)
#include "tst_accessible.moc"

/*
 * The main window: the constructor lays out command buttons, logo, ticker, subject tree and
 * activity panel and wires their signals, while the start-up steps that belong to windows are
 * overrides called back through Run_Startup from Load. The splash, held in a guarded pointer that
 * turns null once it is deleted, receives every status line while it lives. The login window is
 * prepared early, keeps this window disabled while it shows, and Apply_Login enables and shows it.
 * An activity click runs a study on the subject selected in the tree; closing runs Unload once.
 */
#include "frmMain.h"

#include "Accessible.h"
#include "Captions.h"
#include "FocusRing.h"
#include "Folders.h"
#include "Globals.h"
#include "Platform.h"
#include "Tiling.h"
#include "Twips.h"
#include "Widgets.h"
#include "WindowSystem.h"
#include "ActivityPanel.h"
#include "MouseOverRules.h"
#include "SideMenu.h"
#include "TickerBox.h"
#include "StudyRun.h"
#include "SubjectFolders.h"
#include "SubjectTree.h"
#include "frmAdmin.h"
#include "frmCustomSubject.h"
#include "frmEdit.h"
#include "frmLogin.h"
#include "frmSplash.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QMouseEvent>

namespace lumi::ui {

namespace {
// Step headings of the study panel: transparent so the panel's picture shows through, and wrapped
// when a caption is longer than one line.
QLabel *Step_Label(QWidget *parent, const QString &name, int l, int t, int w, int h)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    Place(label, l, t, w, h);
    label->setFont(Named_Font(QStringLiteral("Comic Sans MS"), 9.75, true));
    label->setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(Bgr(0x00FF8080).name()));
    label->setWordWrap(true);
    return label;
}
}  // namespace

frmMain::frmMain(QWidget *parent) : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmMain"));
    Set_Accessible_Role(this, QAccessible::Window);
    setFixedSize(800, 574);
    setWindowIcon(Program_Icon());
    setFont(Named_Font(QStringLiteral("Arial"), 8.25));
    // Tracking delivers moves with no button held, so mouseMoveEvent reaches the mouse-over rules
    // on every move.
    setMouseTracking(true);

    btnAdmin = Make_Picture_Button(this, QStringLiteral("btnAdmin"), QString(), 0, 0, 1935, 300);
    btnCreateVirtualSubjects =
        Make_Picture_Button(this, QStringLiteral("btnCreateVirtualSubjects"), QString(), 1920, 0, 2530, 300);
    btnOpenSubjectsFolder =
        Make_Picture_Button(this, QStringLiteral("btnOpenSubjectsFolder"), QString(), 4440, 0, 2415, 300);
    btnChangeUser = Make_Picture_Button(this, QStringLiteral("btnChangeUser"), QString(), 6840, 0, 2530, 300);
    // Only the administrator may open the results.
    btnAdmin->setEnabled(false);
    Click_On_Press_And_Release(btnAdmin);
    Click_On_Press_And_Release(btnChangeUser);
    connect(btnOpenSubjectsFolder, &QPushButton::clicked, this, &frmMain::Open_Subjects_Folder);
    connect(btnChangeUser, &QPushButton::clicked, this, &frmMain::Change_User);
    connect(btnAdmin, &QPushButton::clicked, this, [this] { users::Show_Progress_Viewer(this); });
    connect(btnCreateVirtualSubjects, &QPushButton::clicked, this, &frmMain::Create_Virtual_Subjects);

    ImgLogo = new QLabel(this);
    ImgLogo->setObjectName(QStringLiteral("ImgLogo"));
    Place(ImgLogo, 360, 600, 3750, 1200);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // Pictures that hold controls: panes to a screen reader, not images.
    Set_Accessible_Role(Picture1, QAccessible::Pane);
    Place(Picture1, 6000, 450, 5640, 1530);
    // The lambda builds the pixmap from the label's own size and device pixel ratio, so it is
    // rendered for the size and scale it is shown at rather than scaled.
    Picture_On_First_Show(Picture1, [](const QLabel &label) {
        return Svg_Pixmap(QStringLiteral(":/ticker_frame.svg"), label.size(), label.devicePixelRatioF());
    });
    PicMsg = new QFrame(Picture1);
    PicMsg->setObjectName(QStringLiteral("PicMsg"));
    Place(PicMsg, 240, 240, 5175, 1170);
    PicMsg->setStyleSheet(QStringLiteral("QFrame#PicMsg { background: white; }"));
    PicMsg->setProperty("tag", QStringLiteral("GOUP"));
    lblMsg = new QLabel(PicMsg);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    // The same margin on the right as on the left.
    Place(lblMsg, 120, 50, 4935, 1020);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setFont(Named_Font(QStringLiteral("Arial"), 9.75));
    lblMsg->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Bgr(0x00FF0000).name()));

    Picture4 = new QLabel(this);
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Set_Accessible_Role(Picture4, QAccessible::Pane);
    Place(Picture4, 360, 2150, 11300, 6165);
    Picture_On_First_Show(Picture4, [](const QLabel &label) {
        return Svg_Pixmap(QStringLiteral(":/panel.svg"), label.size(), label.devicePixelRatioF());
    });
    lblSelectSubject = Step_Label(Picture4, QStringLiteral("lblSelectSubject"), 360, 240, 5175, 495);
    TreeFolders = new SubjectTreeWidget(Picture4);
    TreeFolders->setObjectName(QStringLiteral("TreeFolders"));
    Place(TreeFolders, 360, 960, 5205, 5055);
    lblSelectActivity = Step_Label(Picture4, QStringLiteral("lblSelectActivity"), 5880, 240, 5055, 615);
    PicActsHolder = new QFrame(Picture4);
    PicActsHolder->setObjectName(QStringLiteral("PicActsHolder"));
    Place(PicActsHolder, 5880, 840, 5235, 5175);
    PicActsHolder->setStyleSheet(QStringLiteral("QFrame#PicActsHolder { background: white; }"));

    activityPanel = new ActivityPanel(PicActsHolder);
    // Lines from the activity panel go to the splash log through Add_Status_Line, as do those of
    // the tree, the side menu and the ticker.
    activityPanel->addStatusLine = [this](const QString &line) { Add_Status_Line(line); };
    connect(activityPanel, &ActivityPanel::activityClicked, this, &frmMain::Activity_Click);

    mnuOption = new QMenu(this);
    mnuOption->setObjectName(QStringLiteral("mnuOption"));
    mnuListenToPhrase = mnuOption->addAction(QString());
    mnuListenToPhrase->setObjectName(QStringLiteral("mnuListenToPhrase"));
    mnuOption->addSeparator();
    mnuEdit = mnuOption->addAction(QString());
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    subjectTree = new SubjectTree(TreeFolders, this);
    subjectTree->splashVisible = [this] { return Splash_Visible(); };
    subjectTree->addStatusLine = [this](const QString &line) { Add_Status_Line(line); };
    connect(subjectTree, &SubjectTree::optionsRequested, this, [this](const QPoint &at) { mnuOption->popup(at); });
    connect(subjectTree, &SubjectTree::pointerMoved, this, &frmMain::Pointer_Moved);
    // Hearing the selected phrase is the tree's own command; editing goes through
    // Edit_Selected_Phrase.
    connect(mnuListenToPhrase, &QAction::triggered, subjectTree, &SubjectTree::Hear_Selected);
    connect(mnuEdit, &QAction::triggered, this, &frmMain::Edit_Selected_Phrase);

    ticker = new TickerBox(PicMsg, lblMsg);
    picMenu = new SideMenu(this);
    picMenu->raise();
    m_mouseOver = new MouseOverRules(*this);
    setMouseTracking(true);
    Show_Focus_Ring(this);
    // However the program ends, the files of the last study run go.
    Set_Program_End_Step([] { Delete_Study_Files(); });
}

frmMain::~frmMain()
{
    // The end step registered in the constructor is removed with the window. customSubject and
    // splash are guarded pointers: one already deleted is null here, and deleting it does nothing.
    Set_Program_End_Step(nullptr);
    delete customSubject;
    delete splash;
}

bool frmMain::Load()
{
    return Run_Startup(*this, Built_Program_Code());
}

void frmMain::Unload()
{
    // Set before the clean-up, so a close event arriving after this does not run Unload a second
    // time.
    m_unloading = true;
    Delete_Study_Files();
    End_Program(0);
}

bool frmMain::Splash_Visible() const
{
    return splash && splash->Showing();
}

void frmMain::Add_Status_Line(const QString &line)
{
    // Lines still go to the log after an early close; they are just not seen.
    if (splash)
        splash->Add_Status_Line(line);
}

void frmMain::Show_Logo()
{
    // The main window shows after the login: its logo is drawn then.
    ImgLogo->setAccessibleName(G().ProductTitle);
    // The logo number is read now and copied into the lambda, which draws the logo when the label
    // first shows.
    const int logo = G().LogoPicture;
    Picture_On_First_Show(ImgLogo, [logo](const QLabel &label) {
        return Logo_Pixmap(logo, label.size(), label.devicePixelRatioF());
    });
}

void frmMain::Refresh_Activity_List()
{
    // Cleared first so that it holds only what this call reports through the pointer; FileAct is
    // replaced outright.
    PassedOverActivities.clear();
    FileAct = List_Activity_Files(G().ActivitiesDir, &PassedOverActivities);
}

void frmMain::Show_Splash()
{
    // Made without a parent, so it is a window of its own; the destructor deletes it if it still
    // exists.
    splash = new frmSplash;
    // If the splash's background cannot be tiled, the error is shown and the program ends with
    // code 1.
    connect(splash, &frmSplash::tilingFailed, this, [](const QString &error) {
        Show_Error_Box(QStringLiteral("TileBackground"), error, QString());
        End_Program(1);
    });
    splash->Load();
    splash->Show_Without_Waiting();
}

void frmMain::Get_Settings()
{
    const Globals &g = G();
    platform().clock->Randomize();
    const QString installed = g.DataDir + Caption(10);
    // When the private folder cannot be made, the error names it and the step returns before any
    // window text is set, leaving labels and buttons blank.
    if (!Make_Private_Path(installed)) {
        Show_Error_Box(QStringLiteral("Get_Settings"), Caption(176) + QLatin1Char(' ') + installed);
        return;
    }
    lblSelectSubject->setText(QStringLiteral("1. ") + Caption(14));
    lblSelectActivity->setText(QStringLiteral("2. ") + Caption(15));
    TreeFolders->setAccessibleName(Caption(14));
    TreeFolders->setAccessibleDescription(Caption(600));
    setWindowTitle(g.ProductTitle);
    btnChangeUser->setText(Caption(99));
    btnAdmin->setText(Caption(371));
    btnCreateVirtualSubjects->setText(Caption(65));
    picMenu->Set_Texts();
    if (splash)
        splash->Set_Status_Text(Caption(12) + QStringLiteral(".  ") + Caption(13));
    btnOpenSubjectsFolder->setText(Caption(142));
    ticker->ticker.PendingMessage = Caption(63);
    picMenu->Move_To_Hidden();
}

void frmMain::Load_Login()
{
    // Create returns the login window into a guarded pointer, which turns null if that window is
    // deleted.
    login = users::frmLogin::Create(this, nullptr);
    // What the windows need first after the wait is made while the start-up
    // waits: the icon, the pictures of the subject tree and of the activity
    // buttons, and the login
    // window's styles and its window on the screen (not yet shown).
    QMetaObject::invokeMethod(
        this,
        [this] {
            // This lambda is queued, so it runs once control is back in the event loop, not inside
            // the step that called Load_Login.
            Draw_Program_Icon_Ahead();
            for (const auto &[image, selected] : {std::pair{1, 0}, {3, 0}, {5, 6}, {7, 8}})
                Tree_Image(image, selected);
            activityPanel->Prepare_Pictures(FileAct);
            // The login window is made ready to show, not shown.
            if (login) {
                login->ensurePolished();
                // winId creates the native window without showing it, so Show_Login does not wait
                // for its creation.
                login->winId();
            }
        },
        Qt::QueuedConnection);
}
void frmMain::Build_Subject_Tree()
{
    // Right after the designed wait: the splash's log was painted during
    // it, and the loading steps' lines are painted once a frame has passed
    // (the splash is usually closed before).
    if (splash)
        splash->Hold_Log_For_A_Frame();
    subjectTree->Create_Folders();
    subjectTree->Get_Subjects();
    subjectTree->Get_vSubjects();
}

void frmMain::Refresh_Subjects()
{
    subjectTree->Refresh_Subjects();
}
void frmMain::Get_Menu_Links()
{
    picMenu->Get_Menu_Links([this](const QString &line) { Add_Status_Line(line); });
}

void frmMain::Get_System_Messages()
{
    ticker->ticker.Get_System_Messages([this](const QString &line) { Add_Status_Line(line); });
}

void frmMain::Get_Tips()
{
    ticker->ticker.Get_Tips();
}

void frmMain::Get_Activities()
{
    // Each activity passed over by Refresh_Activity_List is reported on the splash log with its
    // file name before the buttons are built from FileAct.
    for (const QString &file : PassedOverActivities)
        Add_Status_Line(Caption(151) + QLatin1Char(' ') + file);
    activityPanel->Get_Activities(FileAct);
    // The tab order can only be set now, because it lists the activity buttons just made.
    Set_Tab_Order();
}

void frmMain::Set_Tab_Order()
{
    // As the steps go: the subject, the activity; then the ticker, the
    // command buttons and the links of the side menu, and round again.
    QList<QWidget *> order{TreeFolders};
    for (ActivityButton *button : std::as_const(activityPanel->btnAct))
        order << button;
    order << activityPanel->lblMoreActs << lblMsg << btnAdmin << btnCreateVirtualSubjects << btnOpenSubjectsFolder
          << btnChangeUser;
    for (QLabel *link : std::as_const(picMenu->lblMenu))
        order << link;
    order << picMenu->lblURL;
    // Each widget is chained to the one before it: for [tree, A, B] this calls setTabOrder(tree,
    // A), then setTabOrder(A, B); a list of one widget sets nothing.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmMain::Set_Administrator_Rights(bool administrator)
{
    btnAdmin->setEnabled(administrator);
    subjectTree->Set_Rights(administrator);
    // The menu texts are set at each login; the actions are created blank.
    mnuEdit->setText(Caption(111));
    mnuListenToPhrase->setText(Caption(112));
}

void frmMain::Activity_Click(int index)
{
    if (index < 0 || index >= FileAct.size())
        return;
    QTreeWidgetItem *selected = subjectTree->Selected();
    // A selected phrase stands for its study node; when Study_Node finds none, a message box shows
    // and no study runs.
    QTreeWidgetItem *node = SubjectTree::Study_Node(selected);
    if (!node) {
        Message_Box(Caption(22), Caption(103), Buttons::Ok, Icon::Exclamation);
        return;
    }
    if (SubjectTree::Tag(selected).kind() == NodeKind::Phrase)
        subjectTree->Select(node);
    const NodeTag tag = SubjectTree::Tag(node);
    BusyWindow busy(this);
    const bool isVirtual = tag.kind() == NodeKind::VirtualSubject;
    // The shared pointer keeps the reads alive for the whole call; when the tree gives none, get()
    // passes null.
    const std::shared_ptr<const StudyReads> reads = subjectTree->Reads_For(node);
    const StudyOutcome outcome =
        Study_With_Activity(FileAct[index], node->text(0), tag, SubjectTree::Children(node), reads.get());
    if (isVirtual)
        node->setExpanded(false);
    if (outcome == StudyOutcome::NotUsable)
        SubjectTree::Set_Images(node, 11, 11);
}

void frmMain::Edit_Selected_Phrase()
{
    if (!subjectTree->May_Edit()) {
        Message_Box(Caption(113), Default_Title(), Buttons::Ok, Icon::Exclamation);
        return;
    }
    QTreeWidgetItem *node = subjectTree->Selected();
    // Only a phrase can be edited; any other node, or no selection, returns quietly after the
    // rights check.
    if (!node || SubjectTree::Tag(node).kind() != NodeKind::Phrase)
        return;
    frmEdit edit(SubjectTree::Tag(node), this);
    if (edit.exec() == QDialog::Accepted) {
        node->setText(0, edit.savedTranslation);
        SubjectTree::Set_Tag(node, edit.savedTag);
        // After a saved edit the tree drops the reads it held for the phrase, which Reads_For
        // would otherwise hand to a later study run.
        subjectTree->Forget_Reads();
    }
}

void frmMain::Pointer_Moved()
{
    m_mouseOver->Over_Main_Area();
}

void frmMain::Close_Splash()
{
    if (splash)
        splash->close();
}

void frmMain::Show_Login()
{
    if (login)
        login->Show_Login();
}

void frmMain::After_Show()
{
    // The login window stays on top of the main window, so it can always be
    // reached; nobody studies or opens results before logging in.
    if (login && login->isVisible()) {
        // Disabling keeps clicks off the main window while the login shows; Apply_Login enables it
        // again.
        setEnabled(false);
        login->Show_Login();
    }
}

void frmMain::Apply_Login(const QString &currentUserName, bool administrator)
{
    // The phrases to review of the student before are not this one's.
    subjectTree->Forget_Review();
    Set_Administrator_Rights(administrator);
    // Rights are set before the window is enabled and shown, so no command is reachable with the
    // previous user's rights.
    setEnabled(true);
    ticker->ticker.Show_Welcome(users::Welcome_Text(currentUserName), users::Welcome_Font_Size);
    setWindowTitle(users::Main_Window_Title(currentUserName));
    show();
    raise();
    activateWindow();
    ticker->ticker.Start();
    // Step 1 first: the keyboard starts in the subject tree.
    TreeFolders->setFocus();
}

void frmMain::Close_Main_Window()
{
    Unload();
}

void frmMain::Change_User()
{
    hide();
    // The guarded pointer now holds the window Open returns; this window stays hidden until
    // Apply_Login shows it.
    login = users::frmLogin::Open(this, nullptr);
}

void frmMain::Create_Virtual_Subjects()
{
    // The callback rebuilds the subject tree whenever the custom-subject editor calls it; the
    // editor is kept for the destructor.
    customSubject = Open_Custom_Subjects(this, [this] { Refresh_Subjects(); });
}

void frmMain::Open_Subjects_Folder()
{
    // The namespace-qualified name calls the free function rather than recursing into this method.
    lumi::Open_Subjects_Folder();
}

void frmMain::mouseMoveEvent(QMouseEvent *)
{
    Pointer_Moved();
}

void frmMain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Bgr(0x00C00000));
    QString error;
    // Only the first failed tiling shows an error; later paints fill the plain colour and skip the
    // report.
    if (!TileBackground(painter, size(), QStringLiteral(":/backgrounds/main.svg"), &error) && !m_tilingReported) {
        m_tilingReported = true;
        Show_Error_Box(QStringLiteral("TileBackground"), error);
    }
}

void frmMain::showEvent(QShowEvent *event)
{
    // Centred only on the first show, and before Qt's own handling, so a window the user moved
    // keeps its place when shown again.
    if (!m_placed) {
        m_placed = true;
        Centre_On_Screen(this);
    }
    QWidget::showEvent(event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The close is always accepted; Unload runs only if m_unloading shows it has not run already.
    event->accept();
    if (!m_unloading)
        Unload();
}

}  // namespace lumi::ui

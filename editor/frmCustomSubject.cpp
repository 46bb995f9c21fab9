/*
 * Runs the virtual subject editor window: installed subjects in the left tree are copied by drag,
 * Ctrl+C or the menu into folder files shown in the right tree, where folders, subjects and phrase
 * copies are made, renamed and deleted through the functions of CustomSubjects and the virtual
 * file readers. Every command first changes the disk and only then the tree, so a failure shown in
 * an error box leaves the tree as the files are. Nodes carry their meaning in item data: bold rows
 * are folders (or the left root), a plain row under a bold one is a subject, anything deeper is a
 * phrase, and TagRole holds a folder's file name, a subject's key or list position, or a phrase
 * tag's text. The Tag field of each tree marks the active one, which decides where Active_Tag_Item
 * reads. Open_Custom_Subjects hides the main window and makes, loads and shows the editor; closing
 * it runs Unload, which saves an open rename, refreshes the subject list when anything changed and
 * shows the main window again.
 */
#include "frmCustomSubject.h"

#include "Accessible.h"
#include "Browse.h"
#include "Captions.h"
#include "CustomSubjects.h"
#include "FocusRing.h"
#include "EditorTree.h"
#include "FramePacer.h"
#include "Globals.h"
#include "Platform.h"
#include "Startup.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "SubjectNode.h"
#include "frmWordList.h"
#include "Tiling.h"
#include "Twips.h"
#include "VirtualFile.h"
#include "Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

namespace lumi::ui {

namespace {

// Item data roles shared by both trees; TagRole is what every disk command reads back to find a
// node's file, key or list position.
constexpr int TagRole = Qt::UserRole;             // the text of a tag
constexpr int PhraseRole = Qt::UserRole + 1;      // a phrase's NodeTag
constexpr int ImageRole = Qt::UserRole + 2;
constexpr int SelectedImageRole = Qt::UserRole + 3;

// The marker Set_Active writes into exactly one tree's Tag and Active_Tree compares against.
const QString Selected = QStringLiteral("SELECTED");

// A picture button of the command row, all at the same height and top; colour fills the background
// behind the picture's corners.
QPushButton *Command_Button(QWidget *parent, const QString &name, int left, int width, const QColor &colour)
{
    QPushButton *button = Make_Picture_Button(parent, name, QString(), left, 130, width, 350);
    button->setFont(Named_Font(QStringLiteral("MS Sans Serif"), 8.25, true));
    // The colour shows at the pictures' rounded corners.
    Add_Picture_Button_Style(button, QStringLiteral("QPushButton { background: %1; }").arg(colour.name()));
    return button;
}

// A bold light-blue heading above one of the trees, transparent so the tiled background shows
// through.
QLabel *Heading(QWidget *parent, const QString &name, int left)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    Place(label, left, 750, 4935, 375);
    label->setFont(Named_Font(QStringLiteral("Arial"), 9.75, true));
    label->setStyleSheet(QStringLiteral("background: transparent; color: rgb(128, 128, 255);"));
    return label;
}

// Keeps the picture numbers in item data as well as in the icon, so Image and the expand handlers
// can read and change them later.
void Set_Images(QTreeWidgetItem *node, int image, int selectedImage)
{
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    node->setIcon(0, Tree_Image(image, selectedImage));
}

void Set_Tag(QTreeWidgetItem *node, const QString &tag)
{
    node->setData(0, TagRole, tag);
}

// A phrase's tag is kept twice: as text in TagRole and as the NodeTag itself in PhraseRole, whose
// fields the copy, delete and listen commands read; its accessible description is built from
// fields 2 and 4.
void Set_Tag(QTreeWidgetItem *node, const NodeTag &phrase)
{
    node->setData(0, TagRole, phrase.toText());
    node->setData(0, PhraseRole, QVariant::fromValue(phrase));
    node->setData(0, Qt::AccessibleDescriptionRole,
                  Phrase_Description(phrase.field(2).value_or(QString()), phrase.field(4).value_or(QString())));
}

// An installed subject of the left tree, tagged with its place in the list.
class PlacedSubjectNode final : public InstalledSubjectNode {
public:
    using InstalledSubjectNode::InstalledSubjectNode;

protected:
    // Answers the tag and picture roles from the node's position in the shared name list, so the
    // thousands of nodes Fill_Installed_Tree makes hold no data of their own; a position of 7
    // gives the tag "7", which TreeSubjects_NodeClick and Copy_Subject turn back into
    // File1.value(7).
    QVariant Made_Data(int role) const override
    {
        switch (role) {
        case TagRole:
            return QString::number(Position());
        case ImageRole:
            return 5;
        case SelectedImageRole:
            return 6;
        default:
            return {};
        }
    }
};

// A subject whose check failed, said as its picture shows it.
void Mark_Failed(QTreeWidgetItem *node)
{
    // The same picture for both the plain and the selected state, so the failed mark shows whether
    // or not the node is selected.
    Set_Images(node, 11, 11);
    node->setData(0, Qt::AccessibleDescriptionRole, Caption(599));
}

// Collects every label below node, depth first, so New_Folder numbers its name past folder,
// subject and phrase labels alike.
void Add_Texts(const QTreeWidgetItem *node, QStringList &texts)
{
    for (int i = 0; i < node->childCount(); ++i) {
        texts << node->child(i)->text(0);
        Add_Texts(node->child(i), texts);
    }
}

// Keeps the window disabled while it works, and the keyboard focus where it was.
class Disabled_While {
public:
    // The focus widget is taken before disabling, because disabling the window moves the keyboard
    // focus away.
    explicit Disabled_While(QWidget *window) : m_window(window), m_focus(QApplication::focusWidget())
    {
        m_window->setEnabled(false);
    }
    ~Disabled_While()
    {
        // Held in a QPointer so a focus widget destroyed while the window worked is skipped
        // instead of being focused.
        m_window->setEnabled(true);
        if (m_focus)
            m_focus->setFocus();
    }

private:
    QWidget *m_window;
    QPointer<QWidget> m_focus;
};

// The platform's message box with one caption, OK only, no icon and the
// program's title, as every box without a title of its own.
void Standard_Message(int caption)
{
    Message_Box(Caption(caption), Default_Title(), Buttons::Ok, Icon::None);
}

// Exception texts are read as UTF-8; error boxes prefix them with the file or the command that
// failed.
QString Error_Text(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

}  // namespace

frmCustomSubject::frmCustomSubject(QWidget *mainWindow, std::function<void()> refreshSubjects)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      mainWindow(mainWindow), refreshSubjects(std::move(refreshSubjects))
{
    setObjectName(QStringLiteral("frmCustomSubject"));
    Set_Accessible_Role(this, QAccessible::Window);
    setFixedSize(Twips(11895), Twips(8280));
    setWindowIcon(Program_Icon());

    const QColor blue(128, 128, 255);
    btnNewFolder = Command_Button(this, QStringLiteral("btnNewFolder"), 190, 2320, blue);
    btnNewSubject = Command_Button(this, QStringLiteral("btnNewSubject"), 2520, 2320, blue);
    btnRename = Command_Button(this, QStringLiteral("btnRename"), 4860, 2320, blue);
    btnDelete = Command_Button(this, QStringLiteral("btnDelete"), 7200, 2320, blue);
    btnDone = Command_Button(this, QStringLiteral("btnDone"), 9540, 2200, QColor(224, 224, 224));

    lblCaption0 = Heading(this, QStringLiteral("lblCaption0"), 480);
    lblCaption1 = Heading(this, QStringLiteral("lblCaption1"), 6250);

    TreeSubjects = new EditorTree(this);
    TreeSubjects->setObjectName(QStringLiteral("TreeSubjects"));
    Place(TreeSubjects, 450, 1320, 5490, 6855);
    // The left tree only gives drags, as copies; the right tree accepts drops only from it
    // (dropSource), both on itself and on its viewport, where drops land.
    TreeSubjects->setDragEnabled(true);
    TreeSubjects->setDragDropMode(QAbstractItemView::DragOnly);
    TreeSubjects->setDefaultDropAction(Qt::CopyAction);
    TreeVirtual = new EditorTree(this);
    TreeVirtual->setObjectName(QStringLiteral("TreeVirtual"));
    Place(TreeVirtual, 6240, 1320, 5505, 6855);
    TreeVirtual->setAcceptDrops(true);
    TreeVirtual->viewport()->setAcceptDrops(true);
    TreeVirtual->dropSource = TreeSubjects;
    Show_Focus_Ring(this);
    lblCaption0->setBuddy(TreeSubjects);
    lblCaption1->setBuddy(TreeVirtual);

    mnuEdit = new QMenu(this);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuNewFolder = mnuEdit->addAction(QString());
    mnuNewFolder->setObjectName(QStringLiteral("mnuNewFolder"));
    mnuNew = mnuEdit->addAction(QString());
    mnuNew->setObjectName(QStringLiteral("mnuNew"));
    mnuDelete = mnuEdit->addAction(QString());
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    mnuRename = mnuEdit->addAction(QString());
    mnuRename->setObjectName(QStringLiteral("mnuRename"));
    // F2 renames on the right, as in every file manager.
    mnuRename->setShortcut(QKeySequence(Qt::Key_F2));
    mnuRename->setShortcutContext(Qt::WidgetShortcut);
    TreeVirtual->addAction(mnuRename);

    mnuCopy = new QMenu(this);
    mnuCopy->setObjectName(QStringLiteral("mnuCopy"));
    mnuCopyToVirtual = mnuCopy->addAction(QString());
    mnuCopyToVirtual->setObjectName(QStringLiteral("mnuCopyToVirtual"));
    // Ctrl+C copies only while the left tree has the focus; EditorTree swallows the key itself, so
    // this shortcut is the only thing it does.
    mnuCopyToVirtual->setShortcut(QKeySequence::Copy);
    mnuCopyToVirtual->setShortcutContext(Qt::WidgetShortcut);
    TreeSubjects->addAction(mnuCopyToVirtual);
    mnuFromWordList = mnuCopy->addAction(QString());
    mnuFromWordList->setObjectName(QStringLiteral("mnuFromWordList"));
    // Window context: Ctrl+L opens the word list from either tree.
    mnuFromWordList->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuFromWordList->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuFromWordList);
    // Nothing is selected yet.
    Set_Commands_For(nullptr);
    Set_Copy_Command();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1 scrolls the right tree one step every 200 ms while a drag hovers in its top or bottom
    // band; TimerEdit reopens a refused label edit 100 ms after the refusal.
    Timer1->setInterval(200);
    TimerEdit = new QTimer(this);
    TimerEdit->setObjectName(QStringLiteral("TimerEdit"));
    TimerEdit->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &frmCustomSubject::Timer1_Timer);
    connect(TimerEdit, &QTimer::timeout, this, &frmCustomSubject::TimerEdit_Timer);

    connect(btnNewFolder, &QPushButton::clicked, this, &frmCustomSubject::New_Folder);
    connect(mnuNewFolder, &QAction::triggered, this, &frmCustomSubject::New_Folder);
    connect(btnNewSubject, &QPushButton::clicked, this, &frmCustomSubject::New_Subject);
    connect(mnuNew, &QAction::triggered, this, &frmCustomSubject::New_Subject);
    connect(btnRename, &QPushButton::clicked, this, &frmCustomSubject::Rename);
    connect(mnuRename, &QAction::triggered, this, &frmCustomSubject::Rename);
    connect(btnDelete, &QPushButton::clicked, this, &frmCustomSubject::Delete);
    connect(mnuDelete, &QAction::triggered, this, &frmCustomSubject::Delete);
    connect(btnDone, &QPushButton::clicked, this, &QWidget::close);
    connect(mnuCopyToVirtual, &QAction::triggered, this, &frmCustomSubject::Copy_To_Selected);
    connect(mnuFromWordList, &QAction::triggered, this, &frmCustomSubject::New_Subject_From_Word_List);

    connect(TreeSubjects, &EditorTree::mouseDown, this, &frmCustomSubject::TreeSubjects_MouseDown);
    connect(TreeSubjects, &EditorTree::nodeClick, this, &frmCustomSubject::TreeSubjects_NodeClick);
    connect(TreeSubjects, &EditorTree::menuKey, this, [this](const QPoint &at) { mnuCopy->exec(at); });
    // The commands follow the selection, however it changes (a click, the
    // keys, a right press, a command, a node deleted): selections made from
    // code block the trees' signals, not their selection models'.
    connect(TreeSubjects->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Set_Copy_Command(); });
    connect(TreeVirtual->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { Set_Commands_For(TreeVirtual->currentItem()); });
    connect(TreeVirtual, &EditorTree::mouseDown, this, &frmCustomSubject::TreeVirtual_MouseDown);
    connect(TreeVirtual, &EditorTree::mouseUp, this, &frmCustomSubject::TreeVirtual_MouseUp);
    connect(TreeVirtual, &EditorTree::nodeClick, this, &frmCustomSubject::TreeVirtual_NodeClick);
    connect(TreeVirtual, &EditorTree::keyDown, this, [this](int key) { TreeVirtual_KeyDown(key); });
    connect(TreeVirtual, &EditorTree::keyUp, this, &frmCustomSubject::TreeVirtual_KeyUp);
    connect(TreeVirtual, &EditorTree::menuKey, this, [this](const QPoint &at) { mnuEdit->exec(at); });
    connect(TreeVirtual, &EditorTree::beforeLabelEdit, this, &frmCustomSubject::TreeVirtual_BeforeLabelEdit);
    connect(TreeVirtual, &EditorTree::afterLabelEdit, this, &frmCustomSubject::TreeVirtual_AfterLabelEdit);
    connect(TreeVirtual, &EditorTree::dragOver, this, &frmCustomSubject::TreeVirtual_OLEDragOver);
    connect(TreeVirtual, &EditorTree::dropped, this, &frmCustomSubject::TreeVirtual_OLEDragDrop);
    connect(TreeVirtual, &EditorTree::dragLeft, this, [this] {
        // A drag that leaves the tree, or is given up, stops the scrolling.
        Timer1->stop();
        TreeVirtual->Set_DropHighlight(nullptr);
    });
    // A node a screen reader's tools select is clicked as with the keys, in
    // the tree it makes active.
    Follow_Accessible_Selection(TreeSubjects, [this](QTreeWidgetItem *node) {
        Set_Active(TreeSubjects);
        TreeSubjects_NodeClick(node);
    });
    Follow_Accessible_Selection(TreeVirtual, [this](QTreeWidgetItem *node) {
        Set_Active(TreeVirtual);
        TreeVirtual_NodeClick(node);
    });
    // Both trees get the same handlers; only the picture numbers differ, collapsed being 1 on the
    // left and 3 on the right and its open picture one more (2 or 4).
    for (EditorTree *tree : {TreeSubjects, TreeVirtual}) {
        // A keyboard user makes a tree active by going into it.
        connect(tree, &EditorTree::focusByKeyboard, this, [this, tree] { Set_Active(tree); });
        connect(tree, &EditorTree::dblClick, this, [this, tree] {
            // A double click plays only a phrase; on a folder or subject it does nothing here,
            // since the trees do not expand on double click.
            if (Is_Phrase(tree->currentItem()))
                Listen_to_Selected();
        });
        const int collapsed = tree == TreeSubjects ? 1 : 3;
        connect(tree, &QTreeWidget::itemExpanded, this, [collapsed](QTreeWidgetItem *node) {
            if (Is_Bold(node))
                Set_Images(node, collapsed + 1, 0);
        });
        connect(tree, &QTreeWidget::itemCollapsed, this, [collapsed](QTreeWidgetItem *node) {
            if (Is_Bold(node))
                Set_Images(node, collapsed, 0);
        });
    }
}

frmCustomSubject::~frmCustomSubject() = default;

// Boldness is the node's kind: folders and the left root are made bold by Make_Node, nothing else
// is.
bool frmCustomSubject::Is_Bold(const QTreeWidgetItem *node)
{
    return node && node->font(0).bold();
}

bool frmCustomSubject::Is_Subject(const QTreeWidgetItem *node)
{
    // A plain node whose parent is bold; null, a bold node and a top-level plain node are not
    // subjects.
    return node && !Is_Bold(node) && Is_Bold(node->parent());
}

bool frmCustomSubject::Is_Phrase(const QTreeWidgetItem *node)
{
    // A plain node whose parent is not bold: a phrase under a subject.
    return node && !Is_Bold(node) && !Is_Bold(node->parent());
}

NodeTag frmCustomSubject::Phrase_Tag(const QTreeWidgetItem *node)
{
    return node ? node->data(0, PhraseRole).value<NodeTag>() : NodeTag();
}

QString frmCustomSubject::Tag_Text(const QTreeWidgetItem *node)
{
    return node ? node->data(0, TagRole).toString() : QString();
}

int frmCustomSubject::Image(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ImageRole).toInt() : 0;
}

// Adds the node at once, under parent or at the top level; Make_Node alone leaves it unattached
// for batch adding.
QTreeWidgetItem *frmCustomSubject::Add_Node(EditorTree *tree, QTreeWidgetItem *parent, const QString &text,
                                            int image, int selectedImage, bool bold)
{
    QTreeWidgetItem *node = Make_Node(tree, parent, text, image, selectedImage, bold);
    if (parent)
        parent->addChild(node);
    else
        tree->addTopLevelItem(node);
    return node;
}

// parent is only read, to choose the accessible description; the caller attaches the node.
QTreeWidgetItem *frmCustomSubject::Make_Node(EditorTree *tree, const QTreeWidgetItem *parent, const QString &text,
                                             int image, int selectedImage, bool bold)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, text);
    Set_Images(node, image, selectedImage);
    if (bold) {
        QFont font = node->font(0);
        font.setBold(true);
        node->setFont(0, font);
    }
    // Phrases are described with their tags.
    if (bold)
        node->setData(0, Qt::AccessibleDescriptionRole, Folder_Description());
    else if (Is_Bold(parent))
        node->setData(0, Qt::AccessibleDescriptionRole, Subject_Description());
    // Labels of the right tree are edited in place by the commands.
    if (tree == TreeVirtual)
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    return node;
}

QTreeWidgetItem *frmCustomSubject::Add_Virtual_Phrase_Node(QTreeWidgetItem *subject, const VirtualPhrase &copy)
{
    // A phrase copy's label is its translation; its tag marks it as a copy and carries the key
    // Delete reads from field 5.
    QTreeWidgetItem *node = Add_Node(TreeVirtual, subject, copy.translation, 10);
    Set_Tag(node, NodeTag::Phrase(copy, true));
    return node;
}

// QSignalBlocker stops the tree's own nodeClick and itemExpanded signals, but not its selection
// model's currentChanged, so the command buttons still follow.
void frmCustomSubject::Select(EditorTree *tree, QTreeWidgetItem *node)
{
    // Selecting from code raises no node click.
    const QSignalBlocker blocker(tree);
    tree->setCurrentItem(node);
}

void frmCustomSubject::Set_Active(EditorTree *tree)
{
    // Exactly one tree is marked; with neither marked Active_Tree answers the right tree.
    TreeSubjects->Tag = tree == TreeSubjects ? Selected : QString();
    TreeVirtual->Tag = tree == TreeVirtual ? Selected : QString();
}

EditorTree *frmCustomSubject::Active_Tree() const
{
    return TreeSubjects->Tag == Selected ? TreeSubjects : TreeVirtual;
}

// Climbs from a phrase or subject to the bold folder above it; a bold node is its own folder, and
// a node with no bold ancestor gives null.
QTreeWidgetItem *frmCustomSubject::Folder_Of(QTreeWidgetItem *node) const
{
    while (node && !Is_Bold(node))
        node = node->parent();
    return node;
}

// Texts and trees are set up with the window disabled; the disabler ends with the inner block, so
// the window is enabled before the first selections are made.
void frmCustomSubject::Load()
{
    {
        Disabled_While disabled(this);
        setWindowTitle(G().ProductTitle + QStringLiteral(" - ") + Caption(65));
        lblCaption0->setText(Caption(2));
        lblCaption1->setText(Caption(64));
        btnNewFolder->setText(Caption(123));
        btnNewSubject->setText(Caption(66));
        btnRename->setText(Caption(84));
        btnDelete->setText(Caption(24));
        btnDone->setText(Caption(128));
        mnuNewFolder->setText(Caption(123));
        mnuNew->setText(Caption(66));
        mnuDelete->setText(Caption(24));
        mnuRename->setText(Caption(84));
        mnuCopyToVirtual->setText(Caption(201));
        mnuFromWordList->setText(Caption(454));
        TreeSubjects->setAccessibleName(Caption(2));
        TreeSubjects->setAccessibleDescription(Caption(203));
        TreeSubjects->setToolTip(Caption(203));
        TreeVirtual->setAccessibleName(Caption(64));
        TreeVirtual->setAccessibleDescription(Caption(204));

        // The left tree's only top-level node is this bold root; every installed subject is its
        // child and Fill_Installed_Tree relies on it being topLevelItem(0).
        Add_Node(TreeSubjects, nullptr, Caption(2), 1, 0, true);
        Fill_Installed_Tree();
        Fill_Virtual_Tree();
    }
    QTreeWidgetItem *root = TreeSubjects->topLevelItem(0);
    root->setExpanded(true);
    Select(TreeSubjects, root);
    if (TreeVirtual->topLevelItemCount() > 0)
        Select(TreeVirtual, TreeVirtual->topLevelItem(0));
}

void frmCustomSubject::Fill_Installed_Tree()
{
    // Refilling throws away every installed node, loaded phrases included, and rereads the list;
    // positions in File1 are the tags the new nodes answer.
    QTreeWidgetItem *root = TreeSubjects->topLevelItem(0);
    qDeleteAll(root->takeChildren());
    File1 = Subject_Names();
    MessageSeam &messages = *platform().messages;
    FramePacer progress;
    // Made apart from the tree and added in one step: the tree then tells
    // its view once, not once per subject. A node makes its title when a
    // view shows it.
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(File1.size());
    // One copy of the name list is shared by every node, so each node keeps only its position.
    const auto names = std::make_shared<const QStringList>(File1);
    for (int i = 0; i < File1.size(); ++i) {
        nodes.append(new PlacedSubjectNode(names, i));
        // FramePacer rations the progress work: only when it is due does the notice show the
        // current title and the event loop run, so a long list is not slowed by redrawing after
        // each subject.
        if (!progress.Due())
            continue;
        if (messages.Notice_Visible())
            messages.Set_Notice_Text(Proper_Title(File1.at(i)));
        QCoreApplication::processEvents();
    }
    root->addChildren(nodes);
}

void frmCustomSubject::New_Subject_From_Word_List()
{
    frmWordList dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.madeFileName.isEmpty())
        return;
    const QString made = dialog.madeFileName;
    Fill_Installed_Tree();
    const int position = int(File1.indexOf(made));
    QTreeWidgetItem *root = TreeSubjects->topLevelItem(0);
    if (position >= 0 && position < root->childCount())
        Select(TreeSubjects, root->child(position));
    G().bSubjectsChanged = true;
    if (refreshSubjects)
        refreshSubjects();
    Message_Box(Caption(477) + QLatin1Char(' ') + Proper_Title(made).trimmed(), Default_Title(), Buttons::Ok,
                Icon::Information);
}

void frmCustomSubject::Fill_Virtual_Tree()
{
    // One folder file per match of "*.v" plus the language code in VirtualSubjectsDir; each folder
    // node's tag is its file name, which every later disk command is given.
    File2 = List_Files(G().VirtualSubjectsDir, QStringLiteral("*.v") + G().LanguageCode);
    MessageSeam &messages = *platform().messages;
    FramePacer progress;
    for (const QString &file : File2) {
        // Filled apart from the tree, then added with its subjects in one step.
        QTreeWidgetItem *folder = Make_Node(TreeVirtual, nullptr, Virtual_Folder_Name(file), 3, 0, true);
        Set_Tag(folder, file);
        QString problem;
        try {
            // Subjects read before a failure stay as children: the folder is still added, with
            // whatever was read, and only then is the error shown.
            for (const VirtualSubject &subject : Read_Virtual_Subjects(Virtual_Folder_Path(file))) {
                QTreeWidgetItem *node = Make_Node(TreeVirtual, folder, subject.name, 7, 8);
                Set_Tag(node, QString::number(subject.nParent));
                folder->addChild(node);
                if (!progress.Due())
                    continue;
                if (messages.Notice_Visible())
                    messages.Set_Notice_Text(subject.name);
                QCoreApplication::processEvents();
            }
        } catch (const std::exception &error) {
            problem = file + QStringLiteral(": ") + Error_Text(error);
        }
        TreeVirtual->addTopLevelItem(folder);
        // The folder stays, so it can still be deleted.
        if (!problem.isNull())
            Show_Error_Box(QStringLiteral("Fill_Virtual_Tree"), problem);
    }
}

// Loads into the current node, not a node found by position, so the caller must have selected the
// clicked subject; a node that already has children is left alone, so phrases load once.
void frmCustomSubject::Load_Installed_Phrases(int position)
{
    QTreeWidgetItem *node = TreeSubjects->currentItem();
    if (!node || node->childCount() > 0)
        return;
    const QString file = File1.value(position);
    Disabled_While disabled(this);
    try {
        for (const Phrase &phrase : Read_Phrases(Subject_Path(file))) {
            QTreeWidgetItem *child = Add_Node(TreeSubjects, node, phrase.translation, 9);
            Set_Tag(child, NodeTag::Phrase(file, phrase));
        }
    } catch (const std::exception &error) {
        // Half-loaded phrases are removed and the subject marked failed, so it is not taken for
        // loaded on the next click.
        qDeleteAll(node->takeChildren());
        Mark_Failed(node);
        Show_Error_Box(QStringLiteral("Load_Installed_Phrases"), file + QStringLiteral(": ") + Error_Text(error));
    }
}

void frmCustomSubject::Load_Virtual_Phrases(const QString &fileName, qint64 nParent, QTreeWidgetItem *node)
{
    const QTreeWidgetItem *selected = TreeVirtual->currentItem();
    // Skipped when the node already has phrases or when the selected node has children, so a
    // subject is read from its file only once.
    if (!node || (selected && selected->childCount() > 0) || node->childCount() > 0)
        return;
    try {
        for (const VirtualPhrase &copy : Read_Virtual_Phrases(Virtual_Folder_Path(fileName), nParent))
            Add_Virtual_Phrase_Node(node, copy);
    } catch (const std::exception &error) {
        qDeleteAll(node->takeChildren());
        Show_Error_Box(QStringLiteral("Load_Virtual_Phrases"), fileName + QStringLiteral(": ") + Error_Text(error));
    }
}

// A phrase answers field n of its tag; any other node answers its TagRole text for field 0 and an
// empty text for the rest. It reads the active tree, so callers set the active tree first.
QString frmCustomSubject::Active_Tag_Item(int n) const
{
    const QTreeWidgetItem *node = Active_Tree()->currentItem();
    if (!node)
        return QString();
    const NodeTag phrase = Phrase_Tag(node);
    if (phrase.kind() == NodeKind::Phrase)
        return phrase.field(n).value_or(QString());
    return n == 0 ? Tag_Text(node) : QString();
}

void frmCustomSubject::Listen_to_Selected()
{
    const NodeTag phrase = Phrase_Tag(Active_Tree()->currentItem());
    if (phrase.kind() != NodeKind::Phrase)
        return;
    // The phrase is rebuilt from fields 0 to 4 of the active tree's phrase, as Copy_Phrase builds
    // the one it copies.
    Listen_to_Phrase(NodeTag::Phrase(Active_Tag_Item(0), Active_Tag_Item(1).toLongLong(), Active_Tag_Item(2),
                                     Active_Tag_Item(3), Active_Tag_Item(4)));
}

void frmCustomSubject::TreeSubjects_MouseDown(Qt::MouseButton button, const QPoint &position,
                                              const QPoint &globalPosition)
{
    // A press makes the left tree active and selects the node under the pointer before the menu
    // opens, so the menu's copy acts on the node pressed.
    Set_Active(TreeSubjects);
    if (QTreeWidgetItem *node = TreeSubjects->HitTest(position))
        Select(TreeSubjects, node);
    if (button == Qt::RightButton)
        mnuCopy->exec(globalPosition);
}

void frmCustomSubject::TreeSubjects_NodeClick(QTreeWidgetItem *node, bool byMouse)
{
    if (!node)
        return;
    // The left root toggles open and shut on a click instead of loading anything.
    if (Is_Bold(node)) {
        node->setExpanded(!node->isExpanded());
        return;
    }
    if (!Is_Subject(node))
        return;
    // An already loaded subject is not checked again; it is only opened for a mouse click.
    if (node->childCount() > 0) {
        Open_Clicked(node, byMouse);
        return;
    }
    const int position = Tag_Text(node).toInt();
    const QString file = File1.value(position);
    // A subject is checked each time it is clicked while it has no phrases loaded; a failure marks
    // it, reports it and moves the selection back to the root, so no copy can start from it.
    const QString result = Check_Subject(file);
    if (result != QLatin1String(SubjectValid)) {
        Mark_Failed(node);
        Report_Subject_Problem(file, result);
        Select(TreeSubjects, TreeSubjects->topLevelItem(0));
        return;
    }
    Set_Images(node, 5, 6);
    node->setData(0, Qt::AccessibleDescriptionRole, Subject_Description());
    Load_Installed_Phrases(position);
    Open_Clicked(node, byMouse);
}

void frmCustomSubject::Open_Clicked(QTreeWidgetItem *subject, bool byMouse)
{
    // A click shows a subject's phrases: listed and opened. The keys only
    // list them, so that moving down the tree does not go into them.
    if (byMouse && subject->childCount() > 0)
        subject->setExpanded(true);
}

void frmCustomSubject::TreeVirtual_MouseDown(Qt::MouseButton button, const QPoint &position,
                                             const QPoint &globalPosition)
{
    // The right tree becomes active, so Active_Tag_Item and the commands read it, and a drop
    // highlight left by an earlier drag is cleared.
    Set_Active(TreeVirtual);
    // The pressed node first: a command of the menu acts on the node the
    // user pointed at, and a label edit it starts is not ended by a
    // selection made after it.
    if (QTreeWidgetItem *node = TreeVirtual->HitTest(position))
        Select(TreeVirtual, node);
    TreeVirtual->Set_DropHighlight(nullptr);
    if (button == Qt::RightButton)
        mnuEdit->exec(globalPosition);
}

void frmCustomSubject::TreeVirtual_MouseUp()
{
    // Releasing the button ends any drag scrolling.
    Timer1->stop();
}

void frmCustomSubject::TreeVirtual_NodeClick(QTreeWidgetItem *node, bool byMouse)
{
    if (!node)
        return;
    if (Is_Bold(node)) {
        node->setExpanded(!node->isExpanded());
        // For a folder with no subjects the open or shut picture (4 or 3) is set here directly
        // after toggling.
        if (node->childCount() == 0)
            Set_Images(node, node->isExpanded() ? 4 : 3, 0);
    } else if (Is_Subject(node)) {
        // The subject's key is its tag and its file the parent folder's tag; its phrases are read
        // on the first click only.
        Load_Virtual_Phrases(Tag_Text(node->parent()), Tag_Text(node).toLongLong(), node);
        Open_Clicked(node, byMouse);
    } else {
        // For a phrase, field 0 of its tag names the installed subject it came from; if that no
        // longer passes the check, the problem is reported and the selection moves up to the
        // subject.
        const QString file = Active_Tag_Item(0);
        const QString result = Check_Subject(file);
        if (result != QLatin1String(SubjectValid)) {
            Report_Subject_Problem(file, result);
            Select(TreeVirtual, node->parent());
        }
    }
}

void frmCustomSubject::Set_Commands_For(QTreeWidgetItem *selected)
{
    // New Subject on a folder, Rename on a folder or subject, Delete on any node.
    Enable_New_Subject(Is_Bold(selected));
    // Rename is off for phrases, whose labels are not names, and for an empty selection; Delete
    // needs only a selected node.
    btnRename->setEnabled(selected && !Is_Phrase(selected));
    btnDelete->setEnabled(selected != nullptr);
}

void frmCustomSubject::Set_Copy_Command()
{
    // Ctrl+C is the action's shortcut: it works while the action is enabled.
    const QTreeWidgetItem *selected = TreeSubjects->currentItem();
    // Off for the left root (bold) and for no selection; a subject or phrase can be copied.
    mnuCopyToVirtual->setEnabled(selected && !Is_Bold(selected));
}

void frmCustomSubject::Enable_New_Subject(bool enabled)
{
    btnNewSubject->setEnabled(enabled);
    mnuNew->setEnabled(enabled);
}

void frmCustomSubject::TreeVirtual_KeyDown(int key)
{
    // EditorTree drops auto-repeated Delete presses before this, so holding the key deletes one
    // node.
    if (key == Qt::Key_Delete)
        Delete();
}

void frmCustomSubject::TreeVirtual_KeyUp(int key)
{
    // Escape leaves the label as it stands; remembering it here makes a later refusal put back
    // that text.
    if (key == Qt::Key_Escape && TreeVirtual->currentItem())
        RememberedLabel = TreeVirtual->currentItem()->text(0);
}

void frmCustomSubject::TreeVirtual_BeforeLabelEdit(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The label before editing is kept both for a failed subject rename (m_labelBefore) and, if
    // not blank, as the text a refused edit restores (RememberedLabel).
    m_labelBefore = node->text(0);
    if (!m_labelBefore.isEmpty())
        RememberedLabel = m_labelBefore;
}

void frmCustomSubject::TreeVirtual_AfterLabelEdit(QTreeWidgetItem *node, const QString &newText)
{
    if (!node)
        return;
    // The edited node is held by a handle, so TimerEdit finds it even if the selection has moved
    // and knows when it is gone.
    m_edited = TreeVirtual->Handle(node);
    // A blank label is refused before any disk work, whatever the node's kind.
    if (newText.trimmed().isEmpty()) {
        Refuse_Label(124);
        return;
    }
    if (Is_Bold(node))
        Rename_Folder(node, newText);
    else if (Is_Subject(node))
        Rename_Subject(node, newText);
    else  // a phrase's label is no name: the copy keeps its text
        node->setText(0, Phrase_Tag(node).field(3).value_or(QString()));
}

void frmCustomSubject::Rename_Folder(QTreeWidgetItem *folder, const QString &newText)
{
    // The tree label already shows the typed text; the switch decides whether the file follows it.
    QString newFile;
    try {
        switch (Rename_Virtual_Folder(Tag_Text(folder), newText, &newFile)) {
        // Each refusal leaves the file unchanged and lets TimerEdit restore the label and reopen
        // the edit.
        case FolderNameCheck::Blank: Refuse_Label(124); return;
        case FolderNameCheck::Unfit: Refuse_Label(200); return;
        case FolderNameCheck::Taken: Refuse_Label(125); return;
        case FolderNameCheck::Usable: break;
        }
    } catch (const std::exception &error) {
        // On a failure the label is rebuilt from the unchanged file name in the tag.
        folder->setText(0, Virtual_Folder_Name(Tag_Text(folder)));
        Show_Error_Box(QStringLiteral("TreeVirtual_AfterLabelEdit"), Error_Text(error));
        return;
    }
    // The tag now holds the new file name; every later command on this folder opens the file
    // through it.
    Set_Tag(folder, newFile);
    G().bSubjectsChanged = true;
}

void frmCustomSubject::Rename_Subject(QTreeWidgetItem *subject, const QString &newText)
{
    bool renamed = false;
    try {
        // The subject is found by its key in the folder's file, so only its name changes and its
        // phrases stay with it.
        renamed = Rename_Virtual_Subject(Virtual_Folder_Path(Tag_Text(subject->parent())),
                                         Tag_Text(subject).toLongLong(), newText);
    } catch (const std::exception &error) {
        subject->setText(0, m_labelBefore);
        Show_Error_Box(QStringLiteral("TreeVirtual_AfterLabelEdit"), Error_Text(error));
        return;
    }
    if (!renamed) {
        // Gone from the file (another program removed it): off the list too.
        platform().messages->Show_Message({G().ProductTitle, Caption(202), 3195, 9.75});
        // Deleting the item removes it, and its phrases, from the tree.
        delete subject;
        return;
    }
    G().bSubjectsChanged = true;
}

void frmCustomSubject::Refuse_Label(int caption)
{
    platform().messages->Show_Message({G().ProductTitle, Caption(caption), 3195, 9.75});
    // The edit cannot be restarted from inside the end-of-edit handler, so TimerEdit restarts it
    // from the event loop once the message is done.
    TimerEdit->start();
}

void frmCustomSubject::TimerEdit_Timer()
{
    // One shot: stopped first so it fires once per refusal.
    TimerEdit->stop();
    // The refused node, even if the edit ended by a click on another one.
    QTreeWidgetItem *node = TreeVirtual->Node(m_edited);
    if (!node)
        node = TreeVirtual->currentItem();
    if (!node)
        return;
    // The remembered label replaces the refused text before the edit reopens on the same node.
    node->setText(0, RememberedLabel);
    Select(TreeVirtual, node);
    TreeVirtual->StartLabelEdit(node);
}

void frmCustomSubject::New_Folder()
{
    QStringList texts;
    for (int i = 0; i < TreeVirtual->topLevelItemCount(); ++i) {
        texts << TreeVirtual->topLevelItem(i)->text(0);
        Add_Texts(TreeVirtual->topLevelItem(i), texts);
    }
    // Example: with texts "New Folder" and "New Folder 2", two texts begin with the default word,
    // so numbering starts at 3, giving "New Folder 3" if no text or file has that name.
    const QString name = Next_Folder_Name(Caption(123), texts);
    QString file;
    try {
        // The file is made first; a node is added only when it exists, and the user is put
        // straight into renaming it.
        file = Create_Virtual_Folder(name);
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("New_Folder"), Error_Text(error));
        return;
    }
    QTreeWidgetItem *folder = Add_Node(TreeVirtual, nullptr, name, 3, 0, true);
    Set_Tag(folder, file);
    Select(TreeVirtual, folder);
    TreeVirtual->StartLabelEdit(folder);
    G().bSubjectsChanged = true;
}

void frmCustomSubject::New_Subject()
{
    QTreeWidgetItem *node = TreeVirtual->currentItem();
    // A subject selected means its folder; a phrase or nothing selected means no folder, and the
    // command does nothing.
    QTreeWidgetItem *folder = Is_Bold(node) ? node : (Is_Subject(node) ? node->parent() : nullptr);
    if (!folder)
        return;
    qint64 key = 0;
    try {
        // The subject gets its default name and the key the file gave it, which becomes its tag.
        key = Add_Virtual_Subject(Virtual_Folder_Path(Tag_Text(folder)), Caption(51));
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("New_Subject"), Error_Text(error));
        return;
    }
    QTreeWidgetItem *subject = Add_Node(TreeVirtual, folder, Caption(51), 7, 8);
    Set_Tag(subject, QString::number(key));
    folder->setExpanded(true);
    Select(TreeVirtual, subject);
    TreeVirtual->StartLabelEdit(subject);
    G().bSubjectsChanged = true;
}

void frmCustomSubject::Rename()
{
    QTreeWidgetItem *node = TreeVirtual->currentItem();
    // Phrases keep their copied text, so only folders and subjects can be renamed.
    if (!node || Is_Phrase(node))
        return;
    TreeVirtual->StartLabelEdit(node);
}

void frmCustomSubject::Delete()
{
    QTreeWidgetItem *node = TreeVirtual->currentItem();
    // Nodes are removed from the tree only after their file or store change succeeded; a thrown
    // error leaves the node where it was.
    if (TreeVirtual->topLevelItemCount() == 0 || !node)
        return;
    try {
        if (Is_Bold(node)) {
            QString problem;
            // A folder goes to the trash first; only if the trash refuses is the user asked, with
            // No as the default, whether to delete it for good.
            if (!Trash_Virtual_Folder(Tag_Text(node), &problem)) {
                // Told, and deleted for good only when the user says so.
                if (Message_Box(Caption(338).arg(Virtual_Folder_Name(Tag_Text(node)), problem), G().ProductTitle,
                                Buttons::YesNoDefaultNo, Icon::Question)
                    != Answer::Yes)
                    return;
                Delete_Virtual_Folder(Tag_Text(node));
            }
        } else if (Is_Subject(node)) {
            Delete_Virtual_Subject(Virtual_Folder_Path(Tag_Text(node->parent())), Tag_Text(node).toLongLong());
        } else {
            // A phrase copy is deleted by the key in field 5 of its tag, in the file of the folder
            // above its subject.
            Delete_Virtual_Phrase(Virtual_Folder_Path(Tag_Text(Folder_Of(node))),
                                  Phrase_Tag(node).field(5).value_or(QString()).toLongLong());
        }
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("Delete"), Error_Text(error));
        return;
    }
    delete node;
    G().bSubjectsChanged = true;
}

void frmCustomSubject::TreeVirtual_OLEDragOver(const QPoint &position)
{
    TreeVirtual->Set_DropHighlight(TreeVirtual->HitTest(position));
    DragPosition = position;
    // The bands are measured in twips, both bounds left out.
    const int y = position.y() * 15;
    const int height = TreeVirtual->height() * 15;
    if (y > 0 && y < 100) {
        ScrollUp = true;
        if (!Timer1->isActive())
            Timer1->start();
    } else if (y > height - 200 && y < height) {
        ScrollUp = false;
        if (!Timer1->isActive())
            Timer1->start();
    } else {
        Timer1->stop();
    }
}

void frmCustomSubject::Timer1_Timer()
{
    // The rows move under a still pointer while scrolling, so the drop target is hit-tested again
    // at the last drag position before each step.
    TreeVirtual->Set_DropHighlight(TreeVirtual->HitTest(DragPosition));
    TreeVirtual->verticalScrollBar()->triggerAction(ScrollUp ? QAbstractSlider::SliderSingleStepSub
                                                             : QAbstractSlider::SliderSingleStepAdd);
}

void frmCustomSubject::TreeVirtual_OLEDragDrop(const QPoint &position)
{
    TreeVirtual->Set_DropHighlight(TreeVirtual->HitTest(position));
    // A drop copies the left tree's selection onto the highlighted node, not the dragged text.
    Drop_Selected();
}

void frmCustomSubject::Copy_To_Selected()
{
    // As if the left tree's selected node were dragged onto the right
    // tree's selected node.
    Set_Active(TreeSubjects);
    TreeVirtual->Set_DropHighlight(TreeVirtual->currentItem());
    Drop_Selected();
}

void frmCustomSubject::Drop_Selected()
{
    const QTreeWidgetItem *source = TreeSubjects->currentItem();
    // The left root copies nothing; a subject copies as a whole, anything else as one phrase.
    if (source && !Is_Bold(source)) {
        if (Is_Subject(source))
            Copy_Subject();
        else
            Copy_Phrase();
    }
    // Whatever happened, the drop highlight and drag scrolling end here.
    TreeVirtual->Set_DropHighlight(nullptr);
    Timer1->stop();
}

void frmCustomSubject::Copy_Subject()
{
    QTreeWidgetItem *folder = TreeVirtual->DropHighlight();
    if (!folder)
        return;
    // A subject can only be dropped on a folder; anything else gets a message and no copy.
    if (!Is_Bold(folder)) {
        Standard_Message(137);
        return;
    }
    folder->setExpanded(true);
    Select(TreeVirtual, folder);
    const QString name = TreeSubjects->currentItem()->text(0);
    // The installed file is looked up from the left subject's position tag in File1.
    const QString installedFile = File1.value(Active_Tag_Item(0).toInt());
    std::optional<CopiedSubject> copied;
    try {
        copied = Copy_Subject_Into(Tag_Text(folder), name, installedFile);
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("Copy_Subject"), installedFile + QStringLiteral(": ") + Error_Text(error));
        return;
    }
    // Nothing came back: the installed subject holds more phrases than a subject may, and the same
    // message as for a full subject is shown.
    if (!copied) {
        Standard_Message(7);
        return;
    }
    QTreeWidgetItem *subject = Add_Node(TreeVirtual, folder, name, 7, 8);
    Set_Tag(subject, QString::number(copied->nParent));
    for (const VirtualPhrase &copy : copied->phrases)
        Add_Virtual_Phrase_Node(subject, copy);
    G().bSubjectsChanged = true;
}

void frmCustomSubject::Copy_Phrase()
{
    QTreeWidgetItem *target = TreeVirtual->DropHighlight();
    if (!target)
        return;
    target->setExpanded(true);
    Select(TreeVirtual, target);
    // A phrase cannot go straight into a folder; dropped on a phrase, it goes into that phrase's
    // subject.
    if (Is_Bold(target)) {
        Standard_Message(126);
        return;
    }
    QTreeWidgetItem *subject = Is_Subject(target) ? target : target->parent();
    const QString folderFile = Tag_Text(subject->parent());
    const qint64 nParent = Tag_Text(subject).toLongLong();
    // The stored phrases show before the limit is checked, so a subject never
    // clicked is counted (and shown) as its file holds it.
    Load_Virtual_Phrases(folderFile, nParent, subject);
    // The tree count, not only the file, decides the limit here; Copy_Phrase_Into checks the file
    // again and returns nothing when the subject is full there.
    if (subject->childCount() >= MaxSubjectPhrases) {
        Standard_Message(7);
        return;
    }
    // Fields 0 to 4 of the left tree's selected phrase, the part of the tag a copy takes.
    const NodeTag phrase = NodeTag::Phrase(Active_Tag_Item(0), Active_Tag_Item(1).toLongLong(), Active_Tag_Item(2),
                                           Active_Tag_Item(3), Active_Tag_Item(4));
    std::optional<VirtualPhrase> copy;
    try {
        copy = Copy_Phrase_Into(folderFile, nParent, phrase);
    } catch (const std::exception &error) {
        Show_Error_Box(QStringLiteral("Copy_Phrase"), folderFile + QStringLiteral(": ") + Error_Text(error));
        return;
    }
    if (!copy) {
        Standard_Message(7);
        return;
    }
    // The new copy is selected so it shows where it landed.
    Select(TreeVirtual, Add_Virtual_Phrase_Node(subject, *copy));
    G().bSubjectsChanged = true;
}

void frmCustomSubject::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A solid fill first, then the tiled picture over it.
    painter.fillRect(rect(), Bgr(0x00800000));
    TileBackground(painter, size(), QStringLiteral(":/backgrounds/editor.svg"));
}

void frmCustomSubject::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The close is accepted; with WA_DeleteOnClose the window is deleted after it closes.
    Unload();
}

void frmCustomSubject::Unload()
{
    // Unload runs once even if the window is closed again while it works.
    if (m_unloaded)
        return;
    // A rename still being typed is stored before the main tree is rebuilt.
    TreeVirtual->Flush_Label_Edit();
    m_unloaded = true;
    Timer1->stop();
    TimerEdit->stop();
    hide();
    MessageSeam &messages = *platform().messages;
    // The main window's subjects are rebuilt only when a command changed a file, after a
    // one-second notice.
    if (G().bSubjectsChanged) {
        messages.Show_Notice({Caption(129), Caption(13) + QStringLiteral("..."), 1800, 9.75});
        Wait_Seconds(1);
        if (refreshSubjects)
            refreshSubjects();
    }
    if (mainWindow) {
        // Back where it was: a window manager places a window shown again
        // anew unless the window names its place.
        if (QWindow *handle = mainWindow->windowHandle(); handle && m_mainPlace)
            handle->setGeometry(*m_mainPlace);
        mainWindow->show();
    }
    messages.Close_Notice();
}

frmCustomSubject *Open_Custom_Subjects(QWidget *mainWindow, std::function<void()> refreshSubjects)
{
    // The main window's place is saved before it is hidden, so Unload can put it back.
    std::optional<QRect> mainPlace;
    if (mainWindow) {
        mainPlace = mainWindow->geometry();
        mainWindow->hide();
    }
    MessageSeam &messages = *platform().messages;
    messages.Show_Notice({Caption(12), Caption(13) + QStringLiteral("..."), 1800, 9.75});
    Wait_Seconds(1);
    auto *editor = new frmCustomSubject(mainWindow, std::move(refreshSubjects));
    // The editor frees itself when closed; the returned pointer is valid only until then.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->m_mainPlace = mainPlace;
    editor->Load();
    if (mainWindow)
        editor->move(mainWindow->frameGeometry().center() - editor->rect().center());
    editor->show();
    editor->raise();
    editor->activateWindow();
    messages.Close_Notice();
    return editor;
}

}  // namespace lumi::ui

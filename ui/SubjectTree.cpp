/*
 * Turns raw mouse and key events on the tree control into node signals, which SubjectTree routes
 * to its click handlers: these list a subject's phrases, draw a random subject or random phrases,
 * and load the phrases to review. Each node keeps its tag and two picture numbers in user roles at
 * column 0, and Set_Tag and Set_Images also renew what a screen reader says of it. The fixed
 * folders are found by position (Node(1) to Node(4)), so Create_Folders has to run before the
 * other fill steps, as Refresh_Subjects does. Every change of the current node or of the rows
 * restarts a zero timer, and its Plan_Reads starts the read-ahead for the subject under the
 * selection.
 */
#include "SubjectTree.h"

#include "Browse.h"
#include "Captions.h"
#include "FramePacer.h"
#include "Globals.h"
#include "Platform.h"
#include "Review.h"
#include "Startup.h"
#include "SubjectCheck.h"
#include "SubjectFile.h"
#include "SubjectFolders.h"
#include "SubjectNode.h"
#include "VirtualFile.h"
#include "Widgets.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace lumi::ui {

namespace {
// Tag, picture and selected-picture numbers live at column 0. InstalledSubjectNode answers these
// roles through Made_Data only when no value was set, so the numbers set here must agree with
// TaggedSubjectNode's.
constexpr int TagRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int SelectedImageRole = Qt::UserRole + 2;

// What a screen reader says of a node beside its text.
void Describe(QTreeWidgetItem *node)
{
    // Built from the tag and picture already stored, so Set_Tag and Set_Images both call it, and
    // whichever runs second gives the final text. Picture 11 is the failed mark, so a failed
    // subject is described with caption 599 in place of the usual subject words.
    const NodeTag tag = SubjectTree::Tag(node);
    QString description;
    switch (tag.kind()) {
    case NodeKind::Folder:
        description = Folder_Description();
        break;
    case NodeKind::Subject:
    case NodeKind::VirtualSubject:
        description = SubjectTree::Image(node) == 11 ? Caption(599) : Subject_Description();
        break;
    case NodeKind::Phrase:
        // A tag field that is absent gives an empty string, not a failure.
        description = Phrase_Description(tag.field(2).value_or(QString()), tag.field(4).value_or(QString()));
        break;
    // A placeholder still gets an empty description set, which replaces any earlier one.
    case NodeKind::Ignore:
        break;
    }
    node->setData(0, Qt::AccessibleDescriptionRole, description);
}

// An installed subject under the first folder, tagged with its file name.
class TaggedSubjectNode final : public InstalledSubjectNode {
public:
    using InstalledSubjectNode::InstalledSubjectNode;

protected:
    // Reached only when nothing was set on the node for the role. Report_Store_Problem's
    // Set_Images(node, 11, 11) therefore overrides the 5 and 6 given here.
    QVariant Made_Data(int role) const override
    {
        switch (role) {
        case TagRole:
            return QVariant::fromValue(NodeTag::Subject(File_Name()));
        case ImageRole:
            return 5;
        case SelectedImageRole:
            return 6;
        default:
            return {};
        }
    }
};
}  // namespace

void SubjectTreeWidget::mousePressEvent(QMouseEvent *event)
{
    // A right press never reaches the base handler. The blocker keeps the tree's own click and
    // current-item signals quiet, but the selection model still reports the change, so the reads
    // are planned. A press over empty space leaves the old selection, and the options are still
    // asked for.
    if (event->button() == Qt::RightButton) {
        // The options act on the node pointed at: it is selected first (as
        // a selection, not a click).
        if (QTreeWidgetItem *pointed = itemAt(event->position().toPoint())) {
            const QSignalBlocker blocker(this);
            setCurrentItem(pointed);
        }
        emit rightPressed(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // Recorded before the base handler runs, for Clicked_Node to weigh against the release.
    m_pressed = itemAt(event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
}

void SubjectTreeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, so the selection has already moved when nodeClicked is emitted.
    // m_pressed is cleared so that a later release without a press here cannot use a stale node.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (QTreeWidgetItem *item = Clicked_Node(this, event, m_pressed))
        emit nodeClicked(item);
    m_pressed = nullptr;
}

void SubjectTreeWidget::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 opens the options as the menu key does.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // Accepted even on auto-repeat so the key never reaches the base handler; only the first
        // press asks for the options.
        event->accept();
        if (!event->isAutoRepeat())
            emit rightPressed(Menu_Point());
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no current item, Enter and Space fall through to the base handler.
        if (currentItem()) {
            if (!event->isAutoRepeat())
                emit keyActivated(currentItem());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    // keySelected is emitted only when the key actually moved the current node. For example, Down
    // from one row to the next reports the new row, while Right on a closed folder opens it and
    // reports nothing.
    QTreeWidgetItem *before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        emit keySelected(currentItem());
}

void SubjectTreeWidget::contextMenuEvent(QContextMenuEvent *event)
{
    // A mouse request is dropped because mousePressEvent already emitted rightPressed at the press
    // point; answering here as well would ask twice. The menu key uses Menu_Point.
    event->accept();
    // The mouse shows the options at its press.
    if (event->reason() != QContextMenuEvent::Mouse)
        emit rightPressed(Menu_Point());
}

QPoint SubjectTreeWidget::Menu_Point() const
{
    // The centre of the selected row, or of the whole viewport when nothing is selected, turned
    // into screen coordinates.
    const QRect rect = currentItem() ? visualItemRect(currentItem()) : viewport()->rect();
    return viewport()->mapToGlobal(rect.center());
}

void SubjectTreeWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The signal goes out before the base handler. With mouse tracking on, every move counts, not
    // just a drag.
    emit mouseMoved();
    QTreeWidget::mouseMoveEvent(event);
}

SubjectTree::SubjectTree(SubjectTreeWidget *tree, QWidget *window) : QObject(tree), m_tree(tree), m_window(window)
{
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(16, 16));
    // Every row is one line: the view need not ask each of thousands of
    // nodes for its height.
    m_tree->setUniformRowHeights(true);
    // Needed for mouseMoveEvent to fire without a button held, which feeds pointerMoved.
    m_tree->setMouseTracking(true);
    // A double click hears the phrase (itemDoubleClicked below) rather than opening or closing the
    // node.
    m_tree->setExpandsOnDoubleClick(false);
    connect(m_tree, &SubjectTreeWidget::nodeClicked, this, &SubjectTree::Mouse_Click);
    connect(m_tree, &SubjectTreeWidget::keySelected, this, &SubjectTree::Key_Select);
    connect(m_tree, &SubjectTreeWidget::keyActivated, this, &SubjectTree::Key_Activate);
    connect(m_tree, &SubjectTreeWidget::rightPressed, this, &SubjectTree::Right_Press);
    connect(m_tree, &SubjectTreeWidget::mouseMoved, this, &SubjectTree::pointerMoved);
    // Opening through the keyboard path keeps a screen reader's choice in step with Enter and the
    // arrow keys: the same fetch and the same expansion rules apply.
    Follow_Accessible_Selection(m_tree, [this](QTreeWidgetItem *node) {
        // A closed folder or subject chosen by a screen reader's tools opens
        // (a subject with its phrases), as Enter opens it; anything else is
        // as a move with the keys.
        const NodeKind kind = Tag(node).kind();
        if ((kind == NodeKind::Folder || kind == NodeKind::Subject || kind == NodeKind::VirtualSubject)
            && !node->isExpanded())
            Key_Activate(node);
        else
            Key_Select(node);
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { Hear_Selected(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) { Set_Folder_Image(node, true); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *node) { Set_Folder_Image(node, false); });
    // Selections made from code block the tree's signals, not its selection
    // model's: every change of the selection, or of the nodes under it,
    // plans the reads again.
    m_planReads.setSingleShot(true);
    m_planReads.setInterval(0);
    connect(&m_planReads, &QTimer::timeout, this, &SubjectTree::Plan_Reads);
    const auto plan = [this] { m_planReads.start(); };
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, plan);
    connect(m_tree->model(), &QAbstractItemModel::rowsInserted, this, plan);
    connect(m_tree->model(), &QAbstractItemModel::rowsRemoved, this, plan);
    connect(m_tree->model(), &QAbstractItemModel::modelReset, this, plan);
}

NodeTag SubjectTree::Tag(const QTreeWidgetItem *node)
{
    // A null node gives a default tag, so callers can take kind() of Selected() without checking
    // it first.
    return node ? node->data(0, TagRole).value<NodeTag>() : NodeTag();
}

void SubjectTree::Set_Tag(QTreeWidgetItem *node, const NodeTag &tag)
{
    node->setData(0, TagRole, QVariant::fromValue(tag));
    Describe(node);
}

void SubjectTree::Set_Images(QTreeWidgetItem *node, int image, int selectedImage)
{
    // The numbers are kept beside the icon so that Image and Set_Folder_Image can read them back.
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    node->setIcon(0, Tree_Image(image, selectedImage));
    Describe(node);
}

int SubjectTree::Image(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ImageRole).toInt() : 0;
}

QTreeWidgetItem *SubjectTree::Node(int index) const
{
    // Counted from 1: Node(1) is top-level row 0. Virtual folders follow from Node(5), and an
    // index with no row gives null.
    return m_tree->topLevelItem(index - 1);
}

QTreeWidgetItem *SubjectTree::Selected() const
{
    return m_tree->currentItem();
}

void SubjectTree::Select(QTreeWidgetItem *node)
{
    // Selecting from code raises no node click.
    const QSignalBlocker blocker(m_tree);
    // Blocks only the tree's signals: no nodeClicked or keySelected follows. The selection model's
    // currentChanged still restarts the read planning.
    m_tree->setCurrentItem(node);
}

QTreeWidgetItem *SubjectTree::Add_Node(QTreeWidgetItem *parent, const QString &text, const NodeTag &tag, int image,
                                       int selectedImage, bool bold)
{
    QTreeWidgetItem *node = Make_Node(text, tag, image, selectedImage, bold);
    if (parent)
        parent->addChild(node);
    else
        m_tree->addTopLevelItem(node);
    return node;
}

QTreeWidgetItem *SubjectTree::Make_Node(const QString &text, const NodeTag &tag, int image, int selectedImage,
                                        bool bold)
{
    // The new node belongs to the caller until it is added. The tag is set before the pictures so
    // that the final Describe sees both.
    auto *node = new QTreeWidgetItem;
    node->setText(0, text);
    Set_Tag(node, tag);
    Set_Images(node, image, selectedImage);
    if (bold) {
        QFont font = node->font(0);
        font.setBold(true);
        node->setFont(0, font);
    }
    return node;
}

QList<SubjectChild> SubjectTree::Children(const QTreeWidgetItem *subject)
{
    QList<SubjectChild> children;
    // A null subject gives an empty list. Otherwise each direct child's text and tag, in tree
    // order.
    for (int i = 0; subject && i < subject->childCount(); ++i)
        children.append({subject->child(i)->text(0), Tag(subject->child(i))});
    return children;
}

QTreeWidgetItem *SubjectTree::Study_Node(QTreeWidgetItem *node)
{
    if (!node)
        return nullptr;
    const NodeKind kind = Tag(node).kind();
    // A placeholder stands for its parent; a phrase is studied with its subject.
    if ((kind == NodeKind::Ignore && node->parent() && Tag(node->parent()).kind() != NodeKind::Folder)
        || kind == NodeKind::Phrase)
        node = node->parent();
    const NodeKind studied = Tag(node).kind();
    return node && (studied == NodeKind::Subject || studied == NodeKind::VirtualSubject) ? node : nullptr;
}

std::shared_ptr<const StudyReads> SubjectTree::Reads_For(QTreeWidgetItem *subject)
{
    if (!subject)
        return nullptr;
    // Builds the same plan that Plan_Reads starts, from the subject's tag and current children.
    return m_readAhead.Reads(Study_Plan(Tag(subject), Children(subject)));
}

void SubjectTree::Forget_Reads()
{
    m_readAhead.Forget();
    // Restarting the timer reads the current selection again once the event loop is reached.
    m_planReads.start();
}

void SubjectTree::Plan_Reads()
{
    QTreeWidgetItem *subject = Study_Node(Selected());
    // When nothing studiable is selected, what was read ahead is dropped rather than kept.
    if (!subject) {
        m_readAhead.Forget();
        return;
    }
    m_readAhead.Start(Study_Plan(Tag(subject), Children(subject)));
}

QStringList SubjectTree::Installed_Files() const
{
    return Subject_Names();
}

void SubjectTree::Create_Folders()
{
    // The order of these four calls fixes Node(1) to Node(4). Picture 1 is a closed fixed folder,
    // and all four are bold; Hear_Selected relies on that bold.
    Add_Node(nullptr, Caption(2), NodeTag::Folder(QStringLiteral("INSTALLED_SUBJECTS")), 1, 0, true);
    Add_Node(nullptr, Caption(117), NodeTag::Folder(QStringLiteral("RANDOM_SUBJECT")), 1, 0, true);
    Add_Node(nullptr, Caption(119), NodeTag::Folder(QStringLiteral("RANDOM_PHRASES")), 1, 0, true);
    Add_Node(nullptr, Caption(510), NodeTag::Folder(QStringLiteral("PHRASES_TO_REVIEW")), 1, 0, true);
}

void SubjectTree::Get_Subjects()
{
    QTreeWidgetItem *installed = Node(1);
    // Without the installed folder there is nowhere to add subjects, so the error box replaces the
    // fill.
    if (!installed) {
        Show_Error_Box(QStringLiteral("Get_Subjects"), Caption(184));
        return;
    }
    // takeChildren detaches the old nodes before they are deleted, so a refill never doubles them.
    qDeleteAll(installed->takeChildren());
    MessageSeam &messages = *platform().messages;
    FramePacer progress;
    // Made apart from the tree and added in one step: the tree then tells
    // its view once, not once per subject. A node makes its title when a
    // view shows it.
    const auto files = std::make_shared<const QStringList>(Installed_Files());
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(files->size());
    for (int i = 0; i < files->size(); ++i) {
        nodes.append(new TaggedSubjectNode(files, i));
        // Most loop turns only make a node. When the pacer says a frame is due, the title is made
        // for the notice and splash lines, and events are processed so they repaint.
        if (!progress.Due())
            continue;
        const QString title = Proper_Title(files->at(i));
        if (messages.Notice_Visible())
            messages.Set_Notice_Text(title);
        if (splashVisible && splashVisible() && addStatusLine)
            addStatusLine(Caption(23) + QLatin1Char(' ') + title);
        QCoreApplication::processEvents();
    }
    installed->addChildren(nodes);
    // An empty catalogue shows a caption 130 placeholder, which Node_Click answers by selecting
    // the folder.
    if (installed->childCount() == 0)
        Add_Node(installed, Caption(130), NodeTag::Ignore(), 0, 0);
    Select(installed);
}

void SubjectTree::Get_vSubjects()
{
    MessageSeam &messages = *platform().messages;
    // Lists the files that end with ".v" followed by the language code.
    const QStringList files = List_Files(G().VirtualSubjectsDir, QStringLiteral("*.v") + G().LanguageCode);
    FramePacer progress;
    for (const QString &file : files) {
        // Filled apart from the tree, then added with its subjects in one step.
        QTreeWidgetItem *folder = Make_Node(file.left(file.size() - 5), NodeTag::Folder(file), 3, 0, true);
        QString problem;
        // A failure part way through keeps the subjects already added under the folder.
        try {
            for (const VirtualSubject &subject : Read_Virtual_Subjects(G().VirtualSubjectsDir + file)) {
                folder->addChild(Make_Node(subject.name, NodeTag::Virtual_Subject(subject.nParent), 7, 8));
                if (!progress.Due())
                    continue;
                if (splashVisible && splashVisible() && addStatusLine)
                    addStatusLine(Caption(23) + QLatin1Char(' ') + subject.name);
                if (messages.Notice_Visible())
                    messages.Set_Notice_Text(subject.name);
                QCoreApplication::processEvents();
            }
        } catch (const std::exception &error) {
            // The folder stays, marked as failed, so the other files still show.
            Set_Images(folder, 11, 11);
            problem = file + QStringLiteral(": ") + QString::fromUtf8(error.what());
        }
        if (folder->childCount() == 0)
            folder->addChild(Make_Node(Caption(130), NodeTag::Ignore(), 0, 0));
        // The folder is added before the error box so it already shows, with its failed mark,
        // while the box is up.
        m_tree->addTopLevelItem(folder);
        if (!problem.isNull())
            Show_Error_Box(QStringLiteral("Get_vSubjects"), problem);
    }
}

void SubjectTree::Refresh_Subjects()
{
    // The flag is cleared before rebuilding. The read-ahead is dropped before clear() deletes the
    // nodes it was planned from.
    if (!G().bSubjectsChanged)
        return;
    G().bSubjectsChanged = false;
    m_readAhead.Forget();
    m_tree->clear();
    Create_Folders();
    Get_Subjects();
    Get_vSubjects();
}

void SubjectTree::Node_Click(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Randomized on every click, before any check.
    platform().clock->Randomize();
    // With no installed files, any click only shows where to add subjects and does nothing else.
    if (Installed_Files().isEmpty()) {
        // The folder named is the one subjects are added to.
        const QString folder = G().UserSubjectsDir.isEmpty() ? G().InstalledSubjectsDir : G().UserSubjectsDir;
        Message_Box(Caption(131) + QStringLiteral(" \n\n") + folder + QStringLiteral("\n\n")
                        + Caption(132) + QLatin1Char('\n'),
                    Default_Title(), Buttons::Ok, Icon::None);
        return;
    }
    const NodeTag tag = Tag(node);
    switch (tag.kind()) {
    // A placeholder is never acted on; its parent takes the selection.
    case NodeKind::Ignore:
        if (node->parent())
            Select(node->parent());
        return;
    case NodeKind::Folder:
        // Folders 2 to 4 toggle their draw, since their handlers empty them when they hold nodes.
        // The installed folder and virtual folders just open or close.
        if (node == Node(2))
            Random_Subject();
        else if (node == Node(3))
            Random_Phrases();
        else if (node == Node(4))
            Phrases_To_Review();
        else
            node->setExpanded(!node->isExpanded());
        return;
    case NodeKind::Subject:
    case NodeKind::VirtualSubject: {
        QTreeWidgetItem *parent = node->parent();
        // A subject under the installed or random-subject folder is read by file name. A virtual
        // subject reads its folder's file (tag field 1) and its own number. Subjects directly
        // under folders 3 and 4 are left alone.
        if (parent == Node(1) || parent == Node(2))
            Get_Phrases(tag.fileName());
        else if (parent == Node(3) || parent == Node(4))
            return;
        else if (parent)
            Get_vPhrases(Tag(parent).field(1).value_or(QString()), tag.number(), node);
        return;
    }
    case NodeKind::Phrase: {
        const QString file = tag.fileName();
        // The subject file is checked on each phrase click. Any result other than SubjectValid is
        // reported, and the subject takes the selection.
        const QString result = Check_Subject(file);
        if (result != QLatin1String(SubjectValid)) {
            Report_Subject_Problem(file, result);
            Select(node->parent());
        }
        return;
    }
    }
}

void SubjectTree::Mouse_Click(QTreeWidgetItem *node)
{
    Node_Click(node);
    // A click shows a subject's phrases: listed and opened (unless the click
    // refused the subject and selected another node).
    const NodeKind kind = Tag(node).kind();
    // Opened only when Node_Click left the node selected and it now has children. A refused
    // subject, which moved the selection to its parent, stays closed.
    if ((kind == NodeKind::Subject || kind == NodeKind::VirtualSubject) && Selected() == node
        && node->childCount() > 0)
        node->setExpanded(true);
}

void SubjectTree::Key_Select(QTreeWidgetItem *node)
{
    const NodeKind kind = Tag(node).kind();
    // Folders and placeholders are skipped so that moving through the tree draws and opens
    // nothing.
    if (kind == NodeKind::Subject || kind == NodeKind::VirtualSubject || kind == NodeKind::Phrase)
        Node_Click(node);
}

void SubjectTree::Key_Activate(QTreeWidgetItem *node)
{
    switch (Tag(node).kind()) {
    case NodeKind::Phrase:
        Hear_Selected();
        return;
    case NodeKind::Ignore:
        return;
    case NodeKind::Folder:
        Node_Click(node);
        return;
    case NodeKind::Subject:
    case NodeKind::VirtualSubject:
        Node_Click(node);
        // The click may have refused the subject and selected its parent.
        if (Selected() == node && node->childCount() > 0)
            node->setExpanded(!node->isExpanded());
        return;
    }
}

void SubjectTree::Report_Store_Problem(QTreeWidgetItem *node, const QString &fileName, const QString &error)
{
    // Picture 11 is the failed mark; Set_Folder_Image leaves it in place on folders. The selection
    // moves to the parent, away from the failed node.
    Set_Images(node, 11, 11);
    Message_Box(fileName.toUpper() + Caption(6) + QStringLiteral("\n\n") + error, Caption(103), Buttons::Ok,
                Icon::Exclamation);
    if (node->parent())
        Select(node->parent());
}

void SubjectTree::Get_Phrases(const QString &fileName)
{
    // Works on the selected node, not on a passed one. A subject that already has children is not
    // read again, so a second click adds no duplicates.
    QTreeWidgetItem *node = Selected();
    if (!node || node->childCount() > 0)
        return;
    // The window stays disabled while the file is read.
    BusyWindow busy(m_window);
    try {
        for (const Phrase &phrase : Read_Phrases(Subject_Path(fileName)))
            Add_Node(node, phrase.translation, NodeTag::Phrase(fileName, phrase), 9, 0);
    } catch (const std::exception &error) {
        // Partly added phrases are removed and the busy state is released before the message box.
        // With no children left, a later click reads the file again.
        qDeleteAll(node->takeChildren());
        busy.Release();
        Report_Store_Problem(node, fileName, QString::fromUtf8(error.what()));
    }
}

void SubjectTree::Get_vPhrases(const QString &virtualFile, qint64 nParent, QTreeWidgetItem *node)
{
    QTreeWidgetItem *selected = Selected();
    // Returns early when either the selected node or the given node already lists children.
    if (!node || (selected && selected->childCount() > 0) || node->childCount() > 0)
        return;
    try {
        const QList<VirtualPhrase> phrases = Read_Virtual_Phrases(G().VirtualSubjectsDir + virtualFile, nParent);
        // An empty result still adds a caption 127 placeholder. It counts as a child, so later
        // clicks do not read again.
        if (phrases.isEmpty())
            Add_Node(node, Caption(127), NodeTag::Ignore(), 0, 0);
        for (const VirtualPhrase &copy : phrases)
            Add_Node(node, copy.translation, NodeTag::Phrase(copy), 10, 0);
    } catch (const std::exception &error) {
        qDeleteAll(node->takeChildren());
        Report_Store_Problem(node, virtualFile, QString::fromUtf8(error.what()));
    }
}

void SubjectTree::Random_Subject()
{
    QTreeWidgetItem *folder = Node(2);
    // A second click on the folder empties it and puts back the closed picture.
    if (folder->childCount() > 0) {
        qDeleteAll(folder->takeChildren());
        Set_Images(folder, 1, 0);
        return;
    }
    const QStringList files = Installed_Files();
    // A negative draw means no subject was chosen, and nothing changes.
    const int i = Draw_Random_Subject(int(files.size()));
    if (i < 0)
        return;
    // The drawn node is tagged as a subject under Node(2), so its click lists phrases through
    // Get_Phrases. Select raises no click, so the phrases wait for one.
    QTreeWidgetItem *drawn = Add_Node(folder, Proper_Title(files[i]), NodeTag::Subject(files[i]), 5, 6);
    Select(drawn);
    Set_Images(folder, 2, 0);
    folder->setExpanded(true);
}

void SubjectTree::Random_Phrases()
{
    QTreeWidgetItem *folder = Node(3);
    if (folder->childCount() > 0) {
        Set_Images(folder, 1, 0);
        qDeleteAll(folder->takeChildren());
        return;
    }
    // The holder is added, selected and opened before the slow draw, so it shows while the window
    // is busy.
    QTreeWidgetItem *holder = Add_Node(folder, Caption(118), NodeTag::Random_Phrases_Holder(), 5, 6);
    Select(holder);
    Set_Images(folder, 2, 0);
    folder->setExpanded(true);
    BusyWindow busy(m_window);
    const RandomPhrases drawn = Get_Random_Phrases(Installed_Files());
    busy.Release();
    // When no file gave usable phrases, the holder is deleted and the folder goes back to closed
    // and selected.
    if (drawn.everyFileInvalid) {
        delete holder;
        Set_Images(folder, 1, 0);
        Select(folder);
        return;
    }
    for (const NodeTag &phrase : drawn.phrases)
        Add_Node(holder, phrase.field(3).value_or(QString()), phrase, 9, 0);
}

void SubjectTree::Phrases_To_Review()
{
    QTreeWidgetItem *folder = Node(4);
    if (folder->childCount() > 0) {
        Forget_Review();
        return;
    }
    ReviewPick pick;
    {
        BusyWindow busy(m_window);
        try {
            pick = Get_Review_Phrases(Review_Store_Path(), G().CurrentUserName, platform().clock->Now().date());
        } catch (const std::exception &error) {
            busy.Release();
            Message_Box(Caption(515) + QStringLiteral("\n\n") + QString::fromUtf8(error.what()), Default_Title(),
                        Buttons::Ok, Icon::Exclamation);
            return;
        }
    }
    if (pick.phrases.isEmpty()) {
        // With nothing due, the box gives the next review date when one is known (caption 512),
        // else caption 513.
        Message_Box(pick.next ? Caption(512).arg(Review_Date_Text(*pick.next)) : Caption(513), Default_Title(),
                    Buttons::Ok, Icon::None);
        return;
    }
    // Studied as the random phrases are: a holder of phrase nodes whose
    // sounds come from their sources.
    QTreeWidgetItem *holder = Add_Node(folder, Caption(511), NodeTag::Random_Phrases_Holder(), 5, 6);
    for (const NodeTag &phrase : pick.phrases)
        Add_Node(holder, phrase.field(3).value_or(QString()), phrase, 9, 0);
    Select(holder);
    Set_Images(folder, 2, 0);
    folder->setExpanded(true);
}

void SubjectTree::Forget_Review()
{
    QTreeWidgetItem *folder = Node(4);
    if (!folder || folder->childCount() == 0)
        return;
    // Worked out before deleting: a holder (one level down) or a phrase (two levels down) counts
    // as inside. A selection elsewhere is left where it is.
    const bool selectedInside = Selected() && Selected() != folder && (Selected()->parent() == folder
                                                                        || (Selected()->parent()
                                                                            && Selected()->parent()->parent() == folder));
    qDeleteAll(folder->takeChildren());
    Set_Images(folder, 1, 0);
    if (selectedInside)
        Select(folder);
}

void SubjectTree::Set_Folder_Image(QTreeWidgetItem *node, bool expanded)
{
    // A folder whose file could not be read keeps its failed mark.
    if (Tag(node).kind() != NodeKind::Folder || Image(node) == 11)
        return;
    // Example: a fixed folder shows 2 when open and 1 when closed, and a virtual folder shows 4
    // and 3.
    const bool fixed = node == Node(1) || node == Node(2) || node == Node(3) || node == Node(4);
    Set_Images(node, fixed ? (expanded ? 2 : 1) : (expanded ? 4 : 3), 0);
}

void SubjectTree::Right_Press(const QPoint &globalPosition)
{
    QTreeWidgetItem *node = Selected();
    // Options exist only for a node whose parent's tag has "SUBJECT" in field 0 and whose
    // grandparent is the installed or random-subject folder. Phrases of virtual subjects, and
    // everything under folders 3 and 4, get none.
    if (!node || Tag(node).kind() == NodeKind::Folder)
        return;
    QTreeWidgetItem *parent = node->parent();
    QTreeWidgetItem *grandparent = parent ? parent->parent() : nullptr;
    if (!parent || Tag(parent).field(0) != QStringLiteral("SUBJECT") || !grandparent)
        return;
    if (grandparent != Node(1) && grandparent != Node(2))
        return;
    emit optionsRequested(globalPosition);
}

void SubjectTree::Hear_Selected()
{
    QTreeWidgetItem *node = Selected();
    if (!node || Tag(node).kind() == NodeKind::Folder)
        return;
    QTreeWidgetItem *parent = node->parent();
    // Every folder is made bold, so a subject listed directly under a folder is not heard. A
    // phrase under a subject or a holder, which are not bold, is heard.
    if (!parent || parent->font(0).bold())
        return;
    Listen_to_Phrase(Tag(node));
}

}  // namespace lumi::ui

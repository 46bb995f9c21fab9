#pragma once
// The virtual subject editor: the installed subjects on the left, the virtual
// folders with their subjects on the right; folders, subjects and phrases are
// made, renamed and deleted on the right, and subjects and phrases are copied
// from left to right by drag and drop (or by Ctrl+C on the left). The files
// change through the plain functions of CustomSubjects.h.
//
// Kinds of node are told apart by boldness alone: on the left the root is the
// only bold node, a child of it is a subject, anything else a phrase; on the
// right a bold node is a folder, a child of a bold node a subject, anything
// else a phrase.

#include "NodeTag.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QTreeWidgetItem;

namespace lumi::ui {

class EditorTree;

class frmCustomSubject : public QWidget {
    Q_OBJECT
public:
    // mainWindow stays hidden while the editor is open and is shown again
    // when it closes; refreshSubjects rebuilds its subject tree.
    frmCustomSubject(QWidget *mainWindow, std::function<void()> refreshSubjects);
    ~frmCustomSubject() override;

    // The opening sequence: texts, both trees, the first selections.
    void Load();

    void Fill_Installed_Tree();
    void Fill_Virtual_Tree();
    void Load_Installed_Phrases(int position);
    void Load_Virtual_Phrases(const QString &fileName, qint64 nParent, QTreeWidgetItem *node);
    // Part n of the tag of the active tree's selected node ("" past its end).
    QString Active_Tag_Item(int n) const;
    void Listen_to_Selected();

    // Events of the trees (positions in the tree's own coordinates).
    void TreeSubjects_MouseDown(Qt::MouseButton button, const QPoint &position, const QPoint &globalPosition);
    // byMouse: a click, which opens a subject once its phrases are listed.
    void TreeSubjects_NodeClick(QTreeWidgetItem *node, bool byMouse = false);
    void TreeVirtual_MouseDown(Qt::MouseButton button, const QPoint &position, const QPoint &globalPosition);
    void TreeVirtual_MouseUp();
    void TreeVirtual_NodeClick(QTreeWidgetItem *node, bool byMouse = false);
    void TreeVirtual_KeyDown(int key);
    void TreeVirtual_KeyUp(int key);
    void TreeVirtual_BeforeLabelEdit(QTreeWidgetItem *node);
    void TreeVirtual_AfterLabelEdit(QTreeWidgetItem *node, const QString &newText);
    // A drag from the left tree over, and dropped on, the right tree.
    void TreeVirtual_OLEDragOver(const QPoint &position);
    void TreeVirtual_OLEDragDrop(const QPoint &position);
    void Timer1_Timer();
    void TimerEdit_Timer();

    // The commands.
    void New_Folder();
    void New_Subject();
    void Rename();
    void Delete();
    // What a drop does with the left tree's selected node.
    void Copy_Subject();
    void Copy_Phrase();
    // The keyboard's drop: the left tree's selected node onto the right
    // tree's selected node, by the rules and messages of a drop.
    void Copy_To_Selected();
    // A word list made into a new installed subject, which then shows in
    // both trees (the main window's is rebuilt at once).
    void New_Subject_From_Word_List();

    // Node kinds by boldness.
    static bool Is_Bold(const QTreeWidgetItem *node);
    static bool Is_Subject(const QTreeWidgetItem *node);  // its parent is bold
    static bool Is_Phrase(const QTreeWidgetItem *node);   // neither
    // A node's tag: a phrase's NodeTag, or the text of any other tag.
    static NodeTag Phrase_Tag(const QTreeWidgetItem *node);
    static QString Tag_Text(const QTreeWidgetItem *node);
    static int Image(const QTreeWidgetItem *node);

    QPointer<QWidget> mainWindow;
    std::function<void()> refreshSubjects;

    QPushButton *btnNewFolder = nullptr;
    QPushButton *btnNewSubject = nullptr;
    QPushButton *btnRename = nullptr;
    QPushButton *btnDelete = nullptr;
    QPushButton *btnDone = nullptr;
    QLabel *lblCaption0 = nullptr;
    QLabel *lblCaption1 = nullptr;
    EditorTree *TreeSubjects = nullptr;
    EditorTree *TreeVirtual = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuNewFolder = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuDelete = nullptr;
    QAction *mnuRename = nullptr;
    // The left tree's menu: it copies the selected node, or makes a word
    // list into a subject (also Ctrl+L anywhere in the window).
    QMenu *mnuCopy = nullptr;
    QAction *mnuCopyToVirtual = nullptr;
    QAction *mnuFromWordList = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *TimerEdit = nullptr;

    // The installed files (the left subjects' tags are positions in it) and
    // the folder files, as listed when the trees were filled.
    QStringList File1;
    QStringList File2;
    // The label of the last edit that began on a node with a text.
    QString RememberedLabel;
    // The last drag position and the scrolling direction.
    QPoint DragPosition;
    bool ScrollUp = false;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Unload();
    // The command states of a selection of the right tree, and of the left.
    void Set_Commands_For(QTreeWidgetItem *selected);
    void Set_Copy_Command();
    void Open_Clicked(QTreeWidgetItem *subject, bool byMouse);
    void Enable_New_Subject(bool enabled);
    void Refuse_Label(int caption);
    void Drop_Selected();
    void Rename_Folder(QTreeWidgetItem *folder, const QString &newText);
    void Rename_Subject(QTreeWidgetItem *subject, const QString &newText);
    QTreeWidgetItem *Add_Node(EditorTree *tree, QTreeWidgetItem *parent, const QString &text, int image,
                              int selectedImage = 0, bool bold = false);
    // A node not yet in a tree (for adding many in one step), described as
    // a child of parent.
    QTreeWidgetItem *Make_Node(EditorTree *tree, const QTreeWidgetItem *parent, const QString &text, int image,
                               int selectedImage = 0, bool bold = false);
    QTreeWidgetItem *Add_Virtual_Phrase_Node(QTreeWidgetItem *subject, const VirtualPhrase &copy);
    void Select(EditorTree *tree, QTreeWidgetItem *node);
    void Set_Active(EditorTree *tree);
    EditorTree *Active_Tree() const;
    QTreeWidgetItem *Folder_Of(QTreeWidgetItem *node) const;

    bool m_unloaded = false;
    QString m_labelBefore;            // the label when the last edit began
    QPersistentModelIndex m_edited;   // the node of the last ended edit
    std::optional<QRect> m_mainPlace;  // the main window's place before it hid
    friend frmCustomSubject *Open_Custom_Subjects(QWidget *, std::function<void()>);
};

// The centre's way in (the create-virtual-subjects command): hides the main
// window, shows the wait notice for a second and while the trees fill, and
// opens the editor (not modal). Returns the open editor.
frmCustomSubject *Open_Custom_Subjects(QWidget *mainWindow, std::function<void()> refreshSubjects);

}  // namespace lumi::ui

#pragma once
// The subject tree of the main window: four fixed folders (installed
// subjects, a random subject, random phrases, the student's phrases to
// review), then one folder per virtual file; phrases are listed on the first
// click.

#include "NodeTag.h"
#include "ReadAhead.h"
#include "StudyRun.h"
#include "Widgets.h"

#include <QObject>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace lumi::ui {

// The tree control: a right-button press selects the node under the pointer
// (without a click) before it asks for the options; the menu key and
// Shift+F10 ask for them at the selected node. The keyboard reports the node
// it moves to and the node on which Enter or Space is pressed; Right and Left
// open and close nodes as in any tree.
class SubjectTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;

signals:
    void nodeClicked(QTreeWidgetItem *item);
    void keySelected(QTreeWidgetItem *item);
    void keyActivated(QTreeWidgetItem *item);
    void rightPressed(const QPoint &globalPosition);
    void mouseMoved();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPoint Menu_Point() const;
    QTreeWidgetItem *m_pressed = nullptr;
};

class SubjectTree : public QObject {
    Q_OBJECT
public:
    // window is disabled while phrases are read.
    SubjectTree(SubjectTreeWidget *tree, QWidget *window);

    void Create_Folders();
    void Get_Subjects();
    void Get_vSubjects();
    void Refresh_Subjects();
    void Node_Click(QTreeWidgetItem *node);
    // A click of the mouse: Node_Click, and a subject it lists is opened.
    void Mouse_Click(QTreeWidgetItem *node);
    // The keyboard: moving onto a subject or a phrase counts as its click
    // (folders wait for Enter, so that moving through the tree opens,
    // closes and draws nothing); Enter or Space hears a phrase and clicks
    // any other node, opening a subject as well.
    void Key_Select(QTreeWidgetItem *node);
    void Key_Activate(QTreeWidgetItem *node);
    void Get_Phrases(const QString &fileName);
    void Get_vPhrases(const QString &virtualFile, qint64 nParent, QTreeWidgetItem *node);

    // The hear command (double click and the options menu).
    void Hear_Selected();
    // The edit command: rights checked here; the window is opened by the caller.
    bool May_Edit() const { return m_mayEdit; }
    void Set_Rights(bool administrator) { m_mayEdit = administrator; }

    static NodeTag Tag(const QTreeWidgetItem *node);
    static void Set_Tag(QTreeWidgetItem *node, const NodeTag &tag);
    static void Set_Images(QTreeWidgetItem *node, int image, int selectedImage);
    static int Image(const QTreeWidgetItem *node);
    QTreeWidgetItem *Node(int index) const;  // 1 to 4: the fixed folders
    // Empties "Phrases to Review": what it holds is the logged-in student's.
    void Forget_Review();
    QTreeWidgetItem *Selected() const;
    void Select(QTreeWidgetItem *node);
    // The children of a subject node, for a study run.
    static QList<SubjectChild> Children(const QTreeWidgetItem *subject);
    // The subject node an activity click on that node studies: the node, or
    // the subject of a selected phrase or placeholder; null for folders.
    static QTreeWidgetItem *Study_Node(QTreeWidgetItem *node);
    // What was read ahead for a run of that subject node, waiting for a read
    // in progress; null when nothing was read for it (the run reads it all).
    std::shared_ptr<const StudyReads> Reads_For(QTreeWidgetItem *subject);
    // Drops what was read ahead and reads the selection again (after we
    // changed a subject file).
    void Forget_Reads();
    QStringList Installed_Files() const;

    // Splash status lines while it is visible.
    std::function<bool()> splashVisible;
    std::function<void(const QString &)> addStatusLine;

signals:
    void optionsRequested(const QPoint &globalPosition);
    void hearRequested();
    void pointerMoved();

private:
    void Random_Subject();
    void Random_Phrases();
    void Phrases_To_Review();
    void Report_Store_Problem(QTreeWidgetItem *node, const QString &fileName, const QString &error);
    void Right_Press(const QPoint &globalPosition);
    void Set_Folder_Image(QTreeWidgetItem *node, bool expanded);
    QTreeWidgetItem *Add_Node(QTreeWidgetItem *parent, const QString &text, const NodeTag &tag, int image,
                              int selectedImage, bool bold = false);
    // A node not yet in the tree (for adding many in one step).
    static QTreeWidgetItem *Make_Node(const QString &text, const NodeTag &tag, int image, int selectedImage,
                                      bool bold = false);

    // The selected subject's reads, started once the selection and the
    // children it lists have settled (a zero timer after each change).
    void Plan_Reads();

    SubjectTreeWidget *m_tree;
    QWidget *m_window;
    bool m_mayEdit = false;
    ReadAhead m_readAhead;
    QTimer m_planReads;
};

}  // namespace lumi::ui

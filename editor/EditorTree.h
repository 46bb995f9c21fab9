#pragma once
// The tree control of the virtual subject editor. It reports the events the
// editor window handles (mouse down and up, node click, double click, keys,
// the start and end of a label edit, drag over and drop) and leaves every
// decision to the window.

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>

namespace lumi::ui {

class EditorTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit EditorTree(QWidget *parent = nullptr);

    // "SELECTED" for the tree that last received a mouse button press.
    QString Tag;
    // The tree whose drags this one accepts (none: it accepts no drop).
    QPointer<QWidget> dropSource;

    // The node at a point of the tree (its own coordinates, frame included).
    QTreeWidgetItem *HitTest(const QPoint &position) const;
    // The node drawn as the target of a drop, or none.
    QTreeWidgetItem *DropHighlight() const;
    void Set_DropHighlight(QTreeWidgetItem *node);
    void StartLabelEdit(QTreeWidgetItem *node);
    // A handle on a node that turns invalid when the node is removed.
    QPersistentModelIndex Handle(QTreeWidgetItem *node) const;
    QTreeWidgetItem *Node(const QPersistentModelIndex &handle) const;
    // Ends a label edit still open with its text, and delivers every end of
    // an edit not yet reported.
    void Flush_Label_Edit();
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

signals:
    // Positions are in the tree's own coordinates.
    void mouseDown(Qt::MouseButton button, const QPoint &position, const QPoint &globalPosition);
    void mouseUp(Qt::MouseButton button);
    // A click on a node (not on its expand arrow), or a keyboard selection
    // (byMouse false).
    void nodeClick(QTreeWidgetItem *node, bool byMouse);
    void dblClick();
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyUp(int key);
    // The menu key or Shift+F10.
    void menuKey(const QPoint &globalPosition);
    // The tree got the focus by Tab or Shift+Tab.
    void focusByKeyboard();
    void beforeLabelEdit(QTreeWidgetItem *node);
    // The edit ended with a new text (already the node's label). Sent once
    // the editor has closed, so a handler may show modal messages.
    void afterLabelEdit(QTreeWidgetItem *node, const QString &newText);
    void dragOver(const QPoint &position);
    void dragLeft();
    void dropped(const QPoint &position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A drag carries only the node's text: the drop works on the selection.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;

private:
    friend class LabelDelegate;
    void Label_Committed(const QModelIndex &index, const QString &text);
    QPoint Tree_Point(const QPointF &viewportPoint) const;
    // Where the keyboard's menu opens: at the selected node, in global coordinates.
    QPoint Menu_Point() const;
    // Accepts a drag from dropSource as a copy; ignores any other.
    bool Accept_Copy(QDropEvent *event) const;

    QTreeWidgetItem *m_pressed = nullptr;
    QPersistentModelIndex m_dropHighlight;
    QPersistentModelIndex m_editing;
};

}  // namespace lumi::ui

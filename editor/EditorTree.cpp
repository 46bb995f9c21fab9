#include "EditorTree.h"

#include "Widgets.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace lumi::ui {

// Reports the end of a label edit; the tree keeps the new text as the label
// unless the window puts the old one back.
class LabelDelegate final : public QStyledItemDelegate {
public:
    explicit LabelDelegate(EditorTree *tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        if (const auto *line = qobject_cast<QLineEdit *>(editor))
            m_tree->Label_Committed(index, line->text());
    }

private:
    EditorTree *m_tree;
};

EditorTree::EditorTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setIconSize(QSize(16, 16));
    // Every row is one line: the view need not ask each of thousands of
    // nodes for its height.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Edits start only from the window's commands.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(false);
    // The window scrolls during a drag by its own timer.
    setAutoScroll(false);
    setItemDelegate(new LabelDelegate(this));
    // The selection of the tree without the keyboard focus is drawn grey
    // (see drawRow), so the focus shows which tree the keys work in.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xc8, 0xcc, 0xd6));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(colours);
}

QTreeWidgetItem *EditorTree::HitTest(const QPoint &position) const
{
    return itemAt(position - viewport()->pos());
}

QTreeWidgetItem *EditorTree::DropHighlight() const
{
    return Node(m_dropHighlight);
}

void EditorTree::Set_DropHighlight(QTreeWidgetItem *node)
{
    m_dropHighlight = Handle(node);
    viewport()->update();
}

QPersistentModelIndex EditorTree::Handle(QTreeWidgetItem *node) const
{
    return node ? QPersistentModelIndex(indexFromItem(node)) : QPersistentModelIndex();
}

QTreeWidgetItem *EditorTree::Node(const QPersistentModelIndex &handle) const
{
    return handle.isValid() ? itemFromIndex(handle) : nullptr;
}

void EditorTree::StartLabelEdit(QTreeWidgetItem *node)
{
    if (!node)
        return;
    scrollToItem(node);
    editItem(node);
}

QPoint EditorTree::Tree_Point(const QPointF &viewportPoint) const
{
    return viewportPoint.toPoint() + viewport()->pos();
}

void EditorTree::mousePressEvent(QMouseEvent *event)
{
    m_pressed = nullptr;
    emit mouseDown(event->button(), Tree_Point(event->position()), event->globalPosition().toPoint());
    event->accept();
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    // Only the left button works the tree itself (selection, expand arrow,
    // drag); a press beside every node keeps the selection.
    if (event->button() != Qt::LeftButton || !item)
        return;
    m_pressed = item;
    QTreeWidget::mousePressEvent(event);
}

void EditorTree::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QTreeWidget::mouseReleaseEvent(event);
    emit mouseUp(event->button());
    if (event->button() != Qt::LeftButton)
        return;
    if (QTreeWidgetItem *item = Clicked_Node(this, event, m_pressed))
        emit nodeClick(item, true);
    m_pressed = nullptr;
}

void EditorTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit dblClick();
}

void EditorTree::keyPressEvent(QKeyEvent *event)
{
    // A held Delete key deletes one node, not one after another.
    if (event->key() == Qt::Key_Delete && event->isAutoRepeat()) {
        event->accept();
        return;
    }
    emit keyDown(event->key(), event->modifiers());
    // No label is copied to the clipboard and F2 starts no edit by itself:
    // the window gives these keys their commands.
    if (event->matches(QKeySequence::Copy) || event->key() == Qt::Key_F2) {
        event->accept();
        return;
    }
    // Shift+F10 opens the menu as the menu key does (which the window
    // system turns into a context menu event by itself).
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            emit menuKey(Menu_Point());
        return;
    }
    QTreeWidgetItem *before = currentItem();
    QTreeWidget::keyPressEvent(event);
    if (currentItem() && currentItem() != before)
        emit nodeClick(currentItem(), false);
}

void EditorTree::keyReleaseEvent(QKeyEvent *event)
{
    emit keyUp(event->key());
    QTreeWidget::keyReleaseEvent(event);
}

void EditorTree::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // The mouse shows its menu at the press.
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    emit menuKey(Menu_Point());
}

QPoint EditorTree::Menu_Point() const
{
    const QRect rect = currentItem() ? visualItemRect(currentItem()) : viewport()->rect();
    return viewport()->mapToGlobal(rect.center());
}

void EditorTree::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    viewport()->update();
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        emit focusByKeyboard();
}

void EditorTree::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

bool EditorTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool started = QTreeWidget::edit(index, trigger, event);
    if (started) {
        m_editing = index;
        emit beforeLabelEdit(itemFromIndex(index));
    }
    return started;
}

void EditorTree::Label_Committed(const QModelIndex &index, const QString &text)
{
    // The editor is still open here: report once it has closed (a posted
    // call, which Flush_Label_Edit can deliver at once).
    const QPersistentModelIndex edited(index);
    QMetaObject::invokeMethod(
        this,
        [this, edited, text] {
            if (edited.isValid())
                emit afterLabelEdit(itemFromIndex(edited), text);
        },
        Qt::QueuedConnection);
}

void EditorTree::Flush_Label_Edit()
{
    if (QWidget *editor = m_editing.isValid() ? indexWidget(m_editing) : nullptr) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool EditorTree::Accept_Copy(QDropEvent *event) const
{
    if (!dropSource || event->source() != dropSource.data()) {
        event->ignore();
        return false;
    }
    // A copy: the dragged node stays where it is.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

void EditorTree::dragEnterEvent(QDragEnterEvent *event)
{
    Accept_Copy(event);
}

void EditorTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (Accept_Copy(event))
        emit dragOver(Tree_Point(event->position()));
}

void EditorTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
    emit dragLeft();
}

void EditorTree::dropEvent(QDropEvent *event)
{
    if (Accept_Copy(event))
        emit dropped(Tree_Point(event->position()));
}

QStringList EditorTree::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *EditorTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    auto *data = new QMimeData;
    if (!items.isEmpty())
        data->setText(items.first()->text(0));
    return data;
}

void EditorTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row(option);
    // The colours of an inactive window's selection, unless the keys work here
    // (an open label editor holds the focus for the tree).
    if (!hasFocus() && !Editing())
        row.state &= ~QStyle::State_Active;
    if (index == m_dropHighlight)
        row.state |= QStyle::State_Selected | QStyle::State_Active;
    QTreeWidget::drawRow(painter, row, index);
}

}  // namespace lumi::ui

#pragma once
// The node of an installed subject in the subject trees, one per file of a
// catalogue that may hold thousands. It keeps its place in the list of
// names the tree was filled from, shared by all its subjects: its title,
// picture and what a screen reader says of it are made when they are asked
// for (a view asks for the rows it shows), not for every subject while the
// tree is filled. A value set on the node (a failed subject's picture and
// words) takes the place of the made one.

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <memory>

namespace lumi::ui {

class InstalledSubjectNode : public QTreeWidgetItem {
public:
    InstalledSubjectNode(std::shared_ptr<const QStringList> names, int position)
        : QTreeWidgetItem(UserType), m_names(std::move(names)), m_position(position)
    {
    }

    const QString &File_Name() const { return m_names->at(m_position); }
    int Position() const { return m_position; }
    QVariant data(int column, int role) const override;

protected:
    // The tree's own roles (its tag, its picture numbers); nothing else.
    virtual QVariant Made_Data(int role) const = 0;

private:
    std::shared_ptr<const QStringList> m_names;
    int m_position;
};

}  // namespace lumi::ui

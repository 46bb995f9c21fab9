#include "SubjectNode.h"

#include "NodeTag.h"
#include "Widgets.h"

namespace lumi::ui {

QVariant InstalledSubjectNode::data(int column, int role) const
{
    QVariant set = QTreeWidgetItem::data(column, role);
    if (set.isValid() || column != 0)
        return set;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (!m_titled) {
            m_title = Proper_Title(File_Name()).trimmed();
            m_titled = true;
        }
        return m_title;
    case Qt::DecorationRole:
        return Tree_Image(5, 6);
    case Qt::AccessibleDescriptionRole:
        return Subject_Description();
    default:
        return Made_Data(role);
    }
}

}  // namespace lumi::ui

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
        // Made at each look (a view looks at the rows it shows): a title kept
        // in each of thousands of nodes would cost more than making it.
        return Proper_Title(File_Name()).trimmed();
    case Qt::DecorationRole:
        return Tree_Image(5, 6);
    case Qt::AccessibleDescriptionRole:
        return Subject_Description();
    default:
        return Made_Data(role);
    }
}

}  // namespace lumi::ui

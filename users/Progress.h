#pragma once
// The results viewer without its window: the three views, the two-level tree
// each builds from the user store (as plain data), and the lines listed for a
// second-level node. Store failures throw store::StoreError.

#include "UserStore.h"

#include <QList>
#include <QString>

#include <functional>

namespace lumi::users {

// The entries of the view chooser, in this order.
enum class ProgressView { Students = 0, Activities = 1, Subjects = 2 };
inline constexpr int Progress_View_Count = 3;

// The caption of each chooser entry (students, activities, subjects).
inline constexpr int View_Captions[Progress_View_Count] = {50, 46, 10};
int View_Caption(int view);
// The caption of the first list column in a view: the dimension that is
// neither of the tree's two levels.
inline constexpr int First_Column_Captions[Progress_View_Count] = {10, 50, 46};
int First_Column_Caption(int view);
// The text of the node shown when there is nothing to browse.
inline constexpr int Nothing_Caption = 55;

// Names in the order a reader of the students' language expects: letter
// case ignored and accented letters beside their base letter ("apple",
// "Árboles", "Zebra", "zoo"); names equal in that order keep a fixed order.
QStringList Sort_Names(QStringList names);

// Pictures of the tree: faces 1 to 40, then these.
inline constexpr int Activity_Picture = 41;
inline constexpr int Selected_Activity_Picture = 42;
inline constexpr int Subject_Picture = 43;
inline constexpr int Picture_Count = 43;

enum class NodeKind { Student, Activity, Subject, Nothing };

struct ProgressNode {
    NodeKind kind = NodeKind::Nothing;
    QString text;
    int picture = 0;  // 0: none
    int selectedPicture = 0;
    bool bold = false;  // the first-level nodes, except the nothing node
    bool blue = false;  // the first student of the students view
    QList<ProgressNode> children;
};

struct ProgressTree {
    int view = -1;
    QList<ProgressNode> nodes;  // first level, in store order
};

// Reads the names of both levels of a view from the user store: profiles
// from tblUsers in store order, activities from qryActivities and subjects
// from qrySubjects, both sorted with Sort_Names.
// When the first level's query (the activities in the students view) returns
// nothing, the tree gets the nothing node. A view outside 0..2 gives an
// empty tree.
ProgressTree Build_Progress_Tree(int view);

// One line of the result list.
struct ResultLine {
    QString first;   // the view's first column: subject, student or activity
    QString result;  // textScore when not empty, otherwise numberScore
    QString date;
    QString time;
    QString numberScore;  // also when the result shows textScore (for the chart)
};
QString Result_Text(const ResultRow &row);
ResultLine Result_Line(int view, const ResultRow &row);

// The results behind a second-level node (its parent's text and its own),
// each line handed over as it is read. False, with nothing read, for a view
// outside 0..2.
bool List_Results(int view, const QString &parentText, const QString &nodeText,
                  const std::function<void(const ResultLine &)> &add);

}  // namespace lumi::users

/*
 * Turns the user store into the results viewer's tree and its result lines. Build_Progress_Tree
 * reads profiles, activity names or subject names for the chosen view. It makes one first-level
 * node per name through Nodes and a node maker, and gives every first-level node the same list of
 * children. List_Results later maps the view to a result query and converts each row through
 * Result_Line, whose first column is the dimension the tree does not show. A view number outside
 * 0..2 gives an empty tree, caption 0 or a false result.
 */
#include "Progress.h"

#include "Globals.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace lumi::users {
namespace {

ProgressNode Student_Node(const Profile &profile, bool firstLevel)
{
    ProgressNode node;
    node.kind = NodeKind::Student;
    node.text = profile.fullName();
    // A face number outside the pictures shows the first face.
    node.picture = profile.icon >= 1 && profile.icon <= 40 ? profile.icon : 1;
    node.selectedPicture = node.picture;
    node.bold = firstLevel;
    return node;
}

ProgressNode Activity_Node(const QString &name, bool firstLevel)
{
    ProgressNode node;
    node.kind = NodeKind::Activity;
    node.text = name;
    node.picture = Activity_Picture;
    node.selectedPicture = Selected_Activity_Picture;
    node.bold = firstLevel;
    return node;
}

ProgressNode Subject_Node(const QString &name, bool firstLevel)
{
    ProgressNode node;
    node.kind = NodeKind::Subject;
    node.text = name;
    node.picture = Subject_Picture;
    node.selectedPicture = Subject_Picture;
    node.bold = firstLevel;
    return node;
}

ProgressNode Nothing_Node()
{
    ProgressNode node;
    node.kind = NodeKind::Nothing;
    node.text = Caption(Nothing_Caption);
    return node;
}

// Generic over the name list, so the profiles handed to Student_Node and the plain names handed to
// Activity_Node or Subject_Node share one loop. make receives each element and the level flag.
template <typename MakeNode, typename Names>
QList<ProgressNode> Nodes(const Names &names, MakeNode make, bool firstLevel)
{
    QList<ProgressNode> nodes;
    nodes.reserve(names.size());
    for (const auto &name : names)
        nodes.append(make(name, firstLevel));
    return nodes;
}

// Every first-level node gets the same children; the lists are shared, not
// copied, until someone changes one.
void Add_Under_Each(QList<ProgressNode> &firstLevel, const QList<ProgressNode> &children)
{
    for (ProgressNode &node : firstLevel)
        node.children = children;
}

}  // namespace

int View_Caption(int view)
{
    // A view outside the table gives caption 0 rather than reading past View_Captions.
    return view >= 0 && view < Progress_View_Count ? View_Captions[view] : 0;
}

int First_Column_Caption(int view)
{
    return view >= 0 && view < Progress_View_Count ? First_Column_Captions[view] : 0;
}

QStringList Sort_Names(QStringList names)
{
    QCollator collator(G().NativeLanguage == QLatin1String("Spanish") ? QLocale(QLocale::Spanish, QLocale::Spain)
                                                                       : QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode ranks digit runs by value, so "Lesson 2" sorts before "Lesson 10".
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        // Names the collator ranks equal fall back to a plain code-unit comparison, which keeps
        // the result fixed: "Apple" always comes before "apple".
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

ProgressTree Build_Progress_Tree(int view)
{
    ProgressTree tree;
    tree.view = view;
    switch (view) {
    case 0: {
        // Profiles keep store order here. With no profiles, no node is marked blue.
        tree.nodes = Nodes(Read_Profiles(), Student_Node, true);
        if (!tree.nodes.isEmpty())
            tree.nodes.first().blue = true;
        const QStringList activities = Sort_Names(Activity_Names());
        // With no activities, the nothing node is appended after the student nodes, and the
        // students get no children.
        if (activities.isEmpty())
            tree.nodes.append(Nothing_Node());
        else
            Add_Under_Each(tree.nodes, Nodes(activities, Activity_Node, false));
        break;
    }
    case 1: {
        const QStringList activities = Sort_Names(Activity_Names());
        if (activities.isEmpty()) {
            tree.nodes.append(Nothing_Node());
            break;
        }
        tree.nodes = Nodes(activities, Activity_Node, true);
        // Subjects are read only once activities exist. An empty subject list leaves every
        // activity without children.
        Add_Under_Each(tree.nodes, Nodes(Sort_Names(Subject_Names()), Subject_Node, false));
        break;
    }
    case 2: {
        const QStringList subjects = Sort_Names(Subject_Names());
        if (subjects.isEmpty()) {
            tree.nodes.append(Nothing_Node());
            break;
        }
        tree.nodes = Nodes(subjects, Subject_Node, true);
        // Students under each subject stay in store order and are not sorted.
        Add_Under_Each(tree.nodes, Nodes(Read_Profiles(), Student_Node, false));
        break;
    }
    default: break;
    }
    return tree;
}

QString Result_Text(const ResultRow &row)
{
    // An empty textScore falls back to numberScore, which may itself be empty.
    return row.textScore.isEmpty() ? row.numberScore : row.textScore;
}

ResultLine Result_Line(int view, const ResultRow &row)
{
    ResultLine line;
    switch (view) {
    // The first column is the dimension the tree leaves out: subject in the students view, student
    // in the activities view, activity in the subjects view.
    case 0: line.first = row.tSubject; break;
    case 1: line.first = row.tName; break;
    case 2: line.first = row.tActivity; break;
    default: break;
    }
    line.result = Result_Text(row);
    line.date = row.nDate;
    line.time = row.nTime;
    line.numberScore = row.numberScore;
    return line;
}

bool List_Results(int view, const QString &parentText, const QString &nodeText,
                  const std::function<void(const ResultLine &)> &add)
{
    ResultQuery query;
    switch (view) {
    case 0: query = ResultQuery::StudentActivity; break;
    case 1: query = ResultQuery::ActivitySubject; break;
    case 2: query = ResultQuery::SubjectStudent; break;
    default: return false;
    }
    // Each row is converted with this view's first column before add sees it. Nothing is collected
    // here.
    Read_Results(query, parentText, nodeText, [&](const ResultRow &row) { add(Result_Line(view, row)); });
    return true;
}

}  // namespace lumi::users

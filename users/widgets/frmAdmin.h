#pragma once
// The results viewer: the results the activities recorded, browsed by
// student, activity or subject, and the clearing of the student database.

#include "Progress.h"
#include "ResultsExchange.h"

#include <QDialog>
#include <QIcon>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace lumi::users {

class ProgressChart;
class ResultListModel;

class frmAdmin : public QDialog {
    Q_OBJECT
public:
    // Runs the load step: texts, columns and pictures; no view is chosen, so
    // the tree and the list start empty.
    explicit frmAdmin(QWidget *owner = nullptr);
    ~frmAdmin() override;

    QLabel *lblView = nullptr;
    QComboBox *cboView = nullptr;
    QPushButton *btnClearDatabase = nullptr;
    QLabel *Label1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    // The list of a node's results, over the rows read (ListModel).
    QTreeView *ListView1 = nullptr;
    ResultListModel *ListModel = nullptr;

    // The progress chart of the listing and its facts as text (hidden until
    // btnChart is pressed), and the export of results to a CSV file.
    QPushButton *btnChart = nullptr;
    QPushButton *btnExport = nullptr;
    QMenu *mnuExport = nullptr;
    QAction *mnuExportListing = nullptr;
    QAction *mnuExportAll = nullptr;
    QAction *mnuExportPhrases = nullptr;  // every per-phrase result
    ProgressChart *picChart = nullptr;
    QLabel *lblChartFacts = nullptr;
    // Above the list: the phrases to review of the student chosen last.
    QLabel *lblReview = nullptr;

    // The view the tree was built for, kept as the tree's "Tag" property
    // (decimal text); -1 before the first choice.
    int Tree_Tag() const;

    // Item data of the tree's nodes.
    enum Role {
        KindRole = Qt::UserRole + 1,
    };

public slots:
    // Rebuilds the tree for the chosen entry and empties the list; also when
    // the same entry is chosen again.
    void cboView_Click(int index);
    // A first-level node opens or closes; a second-level node lists its results.
    void TreeView1_NodeClick(QTreeWidgetItem *node);
    void btnClearDatabase_Click();
    // Shows or hides the chart; the list makes room for it.
    void btnChart_Click(bool shown);
    // Export of the listed node's results, or of every result, to a CSV file
    // named in the save dialog.
    void mnuExportListing_Click();
    void mnuExportAll_Click();
    void mnuExportPhrases_Click();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Fill_Tree(const ProgressTree &tree);
    // The review counts of the student a node names (itself or its parent).
    void Show_Review_Counts(const QTreeWidgetItem *node);
    QTreeWidgetItem *Make_Item(const ProgressNode &node, const QFont &boldFont) const;
    // Draws the listed rows again; nothing while the chart is hidden.
    void Refresh_Chart();
    // Writes what write gives to the file chosen in the save dialog and says
    // how many rows with done (%1 the rows, %2 the file).
    void Export_To_File(const std::function<qint64(QIODevice &)> &write, const QString &suggestedName,
                        const QString &done);

    // The second-level node whose results are listed.
    struct Listed {
        int view = -1;
        QString parent;
        QString node;
    };
    std::optional<Listed> m_listed;

    std::array<QIcon, Picture_Count + 1> m_pictures;  // picture N at index N
};

// What the main window's Admin button does: shows the results viewer and
// waits until it is closed (clearing the database ends the program instead).
void Show_Progress_Viewer(QWidget *owner);

}  // namespace lumi::users

#include "frmAdmin.h"

#include "Accessible.h"
#include "Artwork.h"
#include "FocusRing.h"
#include "Captions.h"
#include "Globals.h"
#include "Platform.h"
#include "ProgressChart.h"
#include "ProgressFacts.h"
#include "ResultListModel.h"
#include "Review.h"
#include "StudyRun.h"
#include "Tiling.h"
#include "Twips.h"
#include "UserFiles.h"
#include "Widgets.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace lumi::users {
namespace {

constexpr char TagProperty[] = "Tag";

QString Error_Text(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The list alone, or the list above the chart and its facts; both below
// the line of the chosen student's phrases to review.
constexpr int Review_Rect[4] = {3900, 825, 7935, 300};
constexpr int List_Rect[4] = {3900, 1155, 7935, 7335};
constexpr int Short_List_Rect[4] = {3900, 1155, 7935, 3570};
constexpr int Chart_Rect[4] = {3900, 4800, 7935, 2850};
constexpr int Facts_Rect[4] = {3900, 7710, 7935, 780};

void Place(QWidget *widget, const int (&rect)[4])
{
    ui::Place(widget, rect[0], rect[1], rect[2], rect[3]);
}

// A file name made of the names of a listing: characters that file systems
// refuse become "_".
QString File_Name_Of(const QString &text)
{
    QString name = text;
    for (QChar &c : name) {
        if (c < QLatin1Char(' ') || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return name.trimmed();
}

// The results tree and the keyboard: moving onto a node reports it, and so
// does Enter or Space on the current node.
class ViewerTree final : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem *)> keySelected;
    std::function<void(QTreeWidgetItem *)> keyActivated;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentItem()) {
            if (!event->isAutoRepeat() && keyActivated)
                keyActivated(currentItem());
            event->accept();
            return;
        }
        QTreeWidgetItem *before = currentItem();
        QTreeWidget::keyPressEvent(event);
        if (currentItem() && currentItem() != before && keySelected)
            keySelected(currentItem());
    }
};

}  // namespace

frmAdmin::frmAdmin(QWidget *owner) : QDialog(owner)
{
    Ensure_Artwork();
    setObjectName(QStringLiteral("frmAdmin"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(ui::Twips(12000), ui::Twips(8610));

    lblView = new QLabel(this);
    lblView->setObjectName(QStringLiteral("lblView"));
    ui::Place(lblView, 225, 150, 3615, 240);
    lblView->setFont(ui::Named_Font(QStringLiteral("Arial"), 8.25, true));
    QPalette white = lblView->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    lblView->setPalette(white);

    cboView = new QComboBox(this);
    cboView->setObjectName(QStringLiteral("cboView"));
    ui::Place(cboView, 150, 375, 3690, 360);
    cboView->setEditable(false);
    cboView->setFont(ui::Named_Font(QStringLiteral("Arial"), 9.75, true));
    QPalette entry = cboView->palette();
    for (const auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
        entry.setColor(role, Qt::white);
    for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        entry.setColor(role, Qt::black);
    cboView->setPalette(entry);

    btnClearDatabase =
        ui::Make_Picture_Button(this, QStringLiteral("btnClearDatabase"), QString(), 8100, 150, 3765, 320);
    btnClearDatabase->setFont(ui::Named_Font(QStringLiteral("MS Sans Serif"), 8.25, true));

    // The white panel behind the tree.
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ui::Place(Label1, 90, 825, 3765, 7665);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label1->setAutoFillBackground(true);
    QPalette panel = Label1->palette();
    panel.setColor(QPalette::Window, Qt::white);
    panel.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(panel);
    ui::Hide_From_Screen_Readers(Label1);  // only the white behind the tree

    auto *tree = new ViewerTree(this);
    TreeView1 = tree;
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    ui::Place(TreeView1, 225, 915, 3560, 7530);
    TreeView1->setColumnCount(1);
    TreeView1->setHeaderHidden(true);
    TreeView1->setFrameShape(QFrame::NoFrame);
    TreeView1->setIconSize(QSize(32, 32));
    TreeView1->setUniformRowHeights(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click toggles first-level nodes; a double click must not toggle them
    // a second time behind the user's back.
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->setProperty(TagProperty, QString());
    // The host's control font.
    const QFont listFont = ui::Named_Font(QStringLiteral("MS Sans Serif"), 8.25);
    TreeView1->setFont(listFont);

    ListView1 = new QTreeView(this);
    ListModel = new ResultListModel(ListView1);
    ListView1->setModel(ListModel);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    Place(ListView1, List_Rect);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setFont(listFont);

    lblReview = new QLabel(this);
    lblReview->setObjectName(QStringLiteral("lblReview"));
    Place(lblReview, Review_Rect);
    lblReview->setFont(ui::Named_Font(QStringLiteral("Arial"), 8.25, true));
    lblReview->setPalette(white);
    lblReview->setTextFormat(Qt::PlainText);

    // Beside the view chooser: the chart and the export.
    btnChart = ui::Make_Picture_Button(this, QStringLiteral("btnChart"), Caption(250), 3990, 375, 1950, 360);
    btnChart->setCheckable(true);
    btnChart->setStyleSheet(ui::Picture_Button_Style()
                            + QStringLiteral("QPushButton:checked { border-image: url(:/buttons/button_hover.svg)"
                                             " 6 6 6 6 stretch; }"));
    btnExport = ui::Make_Picture_Button(this, QStringLiteral("btnExport"), Caption(251), 6030, 375, 1950, 360);
    mnuExport = new QMenu(btnExport);
    mnuExport->setObjectName(QStringLiteral("mnuExport"));
    mnuExportListing = mnuExport->addAction(Caption(252));
    mnuExportListing->setObjectName(QStringLiteral("mnuExportListing"));
    mnuExportAll = mnuExport->addAction(Caption(253));
    mnuExportAll->setObjectName(QStringLiteral("mnuExportAll"));
    mnuExportPhrases = mnuExport->addAction(Caption(519));
    mnuExportPhrases->setObjectName(QStringLiteral("mnuExportPhrases"));
    mnuExportListing->setEnabled(false);
    btnExport->setMenu(mnuExport);

    picChart = new ProgressChart(this);
    picChart->setObjectName(QStringLiteral("picChart"));
    Place(picChart, Chart_Rect);
    picChart->setFont(listFont);
    picChart->setAccessibleName(Caption(259));
    picChart->hide();

    lblChartFacts = new QLabel(this);
    lblChartFacts->setObjectName(QStringLiteral("lblChartFacts"));
    Place(lblChartFacts, Facts_Rect);
    lblChartFacts->setFont(listFont);
    lblChartFacts->setWordWrap(true);
    lblChartFacts->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblChartFacts->setMargin(4);
    lblChartFacts->setAutoFillBackground(true);
    lblChartFacts->setPalette(panel);
    lblChartFacts->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblChartFacts->setTextFormat(Qt::PlainText);
    // Real text a keyboard reaches with Tab and a screen reader reads.
    lblChartFacts->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    lblChartFacts->setFocusPolicy(Qt::StrongFocus);
    lblChartFacts->setAccessibleName(Caption(259));
    lblChartFacts->hide();

    // The load step. A store made from an older template gains the
    // listing's indexes here, once, under the wait notice (seconds in a
    // store of a million results); a store that cannot be changed now (an
    // activity saving, a read-only folder) is listed as it is and tried again
    // at the next opening.
    MessageSeam &messages = *platform().messages;
    bool noticeShown = false;
    try {
        Ensure_Result_Indexes([&] {
            messages.Show_Notice({Caption(12), Caption(13) + QStringLiteral("..."), 1800, 9.75});
            noticeShown = true;
        });
    } catch (const std::exception &) {
    }
    if (noticeShown)
        messages.Close_Notice();
    const int widths[4] = {2000, 1000, 1000, 1300};
    for (int column = 0; column < 4; ++column)
        ListView1->setColumnWidth(column, ui::Twips(widths[column]));
    ListModel->setHeaders({QString(), Caption(47), Caption(48), Caption(49)});
    setWindowTitle(Caption(54));
    btnClearDatabase->setText(Caption(56));
    lblView->setText(Caption(52));
    lblView->setBuddy(cboView);
    TreeView1->setAccessibleName(Caption(606));
    ListView1->setAccessibleName(Caption(607));
    for (int view = 0; view < Progress_View_Count; ++view)
        cboView->addItem(Caption(View_Caption(view)));
    cboView->setCurrentIndex(-1);
    for (int number = 1; number <= Picture_Count; ++number)
        m_pictures[number] = Tree_Picture(number, 32);

    // activated, not currentIndexChanged: choosing the same entry again
    // rebuilds too, so results recorded meanwhile appear.
    connect(cboView, &QComboBox::activated, this, &frmAdmin::cboView_Click);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { TreeView1_NodeClick(node); });
    // A node chosen with the keys counts as clicked, except that moving onto
    // a first-level node does not open or close it (Right and Left do, and
    // Enter clicks it), so that the keys can walk the tree.
    tree->keySelected = [this](QTreeWidgetItem *node) {
        if (node->parent())
            TreeView1_NodeClick(node);
    };
    tree->keyActivated = [this](QTreeWidgetItem *node) { TreeView1_NodeClick(node); };
    ui::Follow_Accessible_Selection(TreeView1, tree->keySelected);
    connect(btnClearDatabase, &QPushButton::clicked, this, &frmAdmin::btnClearDatabase_Click);
    connect(btnChart, &QPushButton::toggled, this, &frmAdmin::btnChart_Click);
    connect(mnuExportListing, &QAction::triggered, this, &frmAdmin::mnuExportListing_Click);
    connect(mnuExportAll, &QAction::triggered, this, &frmAdmin::mnuExportAll_Click);
    connect(mnuExportPhrases, &QAction::triggered, this, &frmAdmin::mnuExportPhrases_Click);
    // The keys go as the eyes do: choose a view, walk its tree, read the
    // list and the chart's facts, then the commands.
    setTabOrder(cboView, TreeView1);
    setTabOrder(TreeView1, ListView1);
    setTabOrder(ListView1, lblChartFacts);
    setTabOrder(lblChartFacts, btnChart);
    setTabOrder(btnChart, btnExport);
    setTabOrder(btnExport, btnClearDatabase);
    ui::Show_Focus_Ring(this);
}

frmAdmin::~frmAdmin() = default;

int frmAdmin::Tree_Tag() const
{
    bool ok = false;
    const int view = TreeView1->property(TagProperty).toString().toInt(&ok);
    return ok ? view : -1;
}

void frmAdmin::cboView_Click(int index)
{
    TreeView1->setProperty(TagProperty, QString::number(index));
    TreeView1->clear();
    ListModel->clear();
    m_listed.reset();
    mnuExportListing->setEnabled(false);
    lblReview->clear();
    Refresh_Chart();
    if (index < 0 || index >= Progress_View_Count)
        return;
    ListModel->setHeader(0, Caption(First_Column_Caption(index)));
    try {
        Fill_Tree(Build_Progress_Tree(index));
    } catch (const std::exception &error) {
        // Nothing of a half-read store is shown.
        TreeView1->clear();
        Show_Error_Box(QStringLiteral("cboView_Click"), Error_Text(error));
    }
}

void frmAdmin::Fill_Tree(const ProgressTree &tree)
{
    QFont bold = TreeView1->font();
    bold.setBold(true);
    QList<QTreeWidgetItem *> items;
    items.reserve(tree.nodes.size());
    for (const ProgressNode &node : tree.nodes) {
        QTreeWidgetItem *item = Make_Item(node, bold);
        QList<QTreeWidgetItem *> children;
        children.reserve(node.children.size());
        for (const ProgressNode &child : node.children)
            children.append(Make_Item(child, bold));
        item->addChildren(children);
        items.append(item);
    }
    TreeView1->addTopLevelItems(items);
}

QTreeWidgetItem *frmAdmin::Make_Item(const ProgressNode &node, const QFont &boldFont) const
{
    auto *item = new QTreeWidgetItem(QStringList{node.text});
    item->setData(0, KindRole, int(node.kind));
    if (node.picture >= 1 && node.picture <= Picture_Count)
        item->setIcon(0, m_pictures[node.picture]);
    if (node.bold)
        item->setFont(0, boldFont);
    if (node.blue)
        item->setForeground(0, QBrush(Qt::blue));
    // The picture says what the node is; a screen reader says it in words.
    static constexpr int Kind_Captions[] = {608, 609, 597};
    if (node.kind != NodeKind::Nothing)
        item->setData(0, Qt::AccessibleDescriptionRole, Caption(Kind_Captions[int(node.kind)]));
    return item;
}

void frmAdmin::TreeView1_NodeClick(QTreeWidgetItem *node)
{
    if (!node || NodeKind(node->data(0, KindRole).toInt()) == NodeKind::Nothing)
        return;
    Show_Review_Counts(node);
    if (!node->parent()) {
        node->setExpanded(!node->isExpanded());
        return;
    }
    const int view = Tree_Tag();
    if (view < 0 || view >= Progress_View_Count)
        return;
    // Emptied before reading, so a failing store never leaves the rows of
    // another node under this one.
    ListModel->clear();
    m_listed = Listed{view, node->parent()->text(0), node->text(0)};
    mnuExportListing->setEnabled(true);
    // The rows are read first and handed to the list in one step; the list
    // then asks only for the rows it shows.
    QList<ResultLine> rows;
    try {
        List_Results(view, node->parent()->text(0), node->text(0),
                     [&rows](const ResultLine &line) { rows.append(line); });
        ListModel->setRows(std::move(rows));
    } catch (const std::exception &error) {
        // What was read before the failure stays listed.
        ListModel->setRows(std::move(rows));
        Notice message;
        message.title = G().ProductTitle;
        message.text = Error_Text(error);
        platform().messages->Show_Message(message);
    }
    Refresh_Chart();
}

void frmAdmin::Show_Review_Counts(const QTreeWidgetItem *node)
{
    const auto isStudent = [](const QTreeWidgetItem *item) {
        return item && NodeKind(item->data(0, KindRole).toInt()) == NodeKind::Student;
    };
    const QTreeWidgetItem *student = isStudent(node) ? node : isStudent(node->parent()) ? node->parent() : nullptr;
    if (!student)
        return;
    const QString name = student->text(0);
    try {
        const QDate today = platform().clock->Now().date();
        ReviewSources sources;
        const ReviewCounts counts = Review_Counts(Reviewable_Schedules(User_Store_Path(), name, today, sources), today);
        lblReview->setText(Caption(514).arg(name, QString::number(counts.due), QString::number(counts.learning),
                                            QString::number(counts.wellKnown)));
    } catch (const std::exception &error) {
        lblReview->setText(Caption(515) + QLatin1Char(' ') + Error_Text(error));
    }
}

void frmAdmin::btnChart_Click(bool shown)
{
    Place(ListView1, shown ? Short_List_Rect : List_Rect);
    picChart->setVisible(shown);
    lblChartFacts->setVisible(shown);
    Refresh_Chart();
}

void frmAdmin::Refresh_Chart()
{
    if (!btnChart->isChecked())
        return;
    QList<ChartRow> rows;
    rows.reserve(ListModel->rows().size());
    for (const ResultLine &line : ListModel->rows())
        rows.append(ChartRow{line.numberScore, line.date, line.time});
    const ChartSeries series = Chart_Series(rows);
    picChart->setSeries(series);
    const QString facts = Chart_Facts_Text(Chart_Facts(series));
    lblChartFacts->setText(facts);
    picChart->setAccessibleDescription(facts);
}

void frmAdmin::mnuExportListing_Click()
{
    if (!m_listed)
        return;
    ResultSelection selection;
    switch (m_listed->view) {
    case 0: selection.query = ResultQuery::StudentActivity; break;
    case 1: selection.query = ResultQuery::ActivitySubject; break;
    case 2: selection.query = ResultQuery::SubjectStudent; break;
    default: return;
    }
    selection.first = m_listed->parent;
    selection.second = m_listed->node;
    Export_To_File([&selection](QIODevice &out) { return Export_Results(User_Store_Path(), out, selection); },
                   File_Name_Of(m_listed->parent + QStringLiteral(" - ") + m_listed->node) + QStringLiteral(".csv"),
                   Caption(257));
}

void frmAdmin::mnuExportAll_Click()
{
    Export_To_File([](QIODevice &out) { return Export_Results(User_Store_Path(), out, ResultSelection{}); },
                   File_Name_Of(Caption(256)) + QStringLiteral(".csv"), Caption(257));
}

void frmAdmin::mnuExportPhrases_Click()
{
    Export_To_File([](QIODevice &out) { return Export_Phrase_Results(User_Store_Path(), out); },
                   File_Name_Of(Caption(520)) + QStringLiteral(".csv"), Caption(518));
}

void frmAdmin::Export_To_File(const std::function<qint64(QIODevice &)> &write, const QString &suggestedName,
                              const QString &done)
{
    QString path = platform().dialogs->Save_File_Name(Caption(254), suggestedName, Caption(255));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty()) {
        // The dialog asks about replacing the name it returns; this one it
        // has not seen.
        path += QStringLiteral(".csv");
        const QFileInfo info(path);
        if ((info.exists() || info.isSymLink())
            && Message_Box(Caption(340).arg(QDir::toNativeSeparators(path)), G().ProductTitle, Buttons::YesNoDefaultNo,
                           Icon::Question)
                != Answer::Yes)
            return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    QString problem;
    try {
        // Never through a link, over another user's file or the store:
        // written beside and put in place only when complete.
        OutputFile file(path, 0600);
        if (file.Begin({User_Store_Path()})) {
            const qint64 rows = write(file.file());
            if (file.Finish()) {
                Message_Box(done.arg(QString::number(rows), shown), G().ProductTitle, Buttons::Ok,
                            Icon::Information);
                return;
            }
        }
        problem = file.Refusal_Text();
    } catch (const FileError &error) {
        problem = error.message();
    } catch (const store::StoreError &error) {
        problem = error.message();
    } catch (const std::exception &error) {
        problem = Error_Text(error);
    }
    Message_Box(Caption(258).arg(shown) + QStringLiteral("\n\n") + problem, G().ProductTitle, Buttons::Ok,
                Icon::Exclamation);
}

void frmAdmin::btnClearDatabase_Click()
{
    try {
        const QString title = Caption(56);
        const QString first =
            Caption(57) + QLatin1Char(' ') + G().ProductTitle + QStringLiteral("\n\n") + Caption(58);
        // No is the default: Enter pressed by a slip keeps everything.
        if (Message_Box(first, title, Buttons::YesNoDefaultNo, Icon::None) != Answer::Yes)
            return;
        const QString second =
            G().ProductTitle + QLatin1Char(' ') + Caption(59) + QStringLiteral("\n\n") + Caption(60);
        if (Message_Box(second, title, Buttons::YesNoDefaultNo, Icon::None) != Answer::Yes)
            return;
        Delete_Study_Files();
        QString error;
        if (!Delete_User_Store(&error)) {
            Message_Box(error, Default_Title(), Buttons::Ok, Icon::None);
            return;
        }
        Notice notice;
        notice.title = G().ProductTitle;
        notice.text = Caption(61);
        platform().messages->Show_Message(notice);
        End_Program(0);
    } catch (const std::exception &error) {
        Message_Box(Error_Text(error), Default_Title(), Buttons::Ok, Icon::None);
    }
}

void frmAdmin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Dark blue beneath the tiles, should the picture fail to load.
    painter.fillRect(rect(), QColor(0, 0, 128));
    ui::TileBackground(painter, size(), QStringLiteral(":/backgrounds/admin.svg"));
}

void Show_Progress_Viewer(QWidget *owner)
{
    frmAdmin window(owner);
    window.exec();
}

}  // namespace lumi::users

// The results viewer's progress chart and export, through the window itself:
// real user store files, mouse and keys on the widgets, faked platform
// seams (the save dialog among them).

#include "PlatformWidgets.h"
#include "ProgressChart.h"
#include "ProgressFacts.h"
#include "ResultListModel.h"
#include "ResultsCsv.h"
#include "ResultsTestSupport.h"
#include "Twips.h"
#include "UsersTestSupport.h"
#include "frmAdmin.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace lumi;
using namespace lumi::users;
using lumi::test::UsersFixture;

// Before main, so that QSettings never sees the tester's own folder.
static const bool settingsIsolated = (lumi::test::Isolate_Settings(), true);

namespace {

// The full name as the scores record it, and as view 0 shows it in a top-level node with one child
// per activity.
const QString Ann = QStringLiteral("Ann O'Neil");
const QString Flashcards = QStringLiteral("Flashcards");

// Text and number are QVariants so a run can carry a null number, which is how the "Gold" row is
// stored with no number score.
test::ScoreValues Run(const QString &name, const QString &activity, const QString &subject, const QVariant &text,
                      const QVariant &number, const QString &date, const QString &time)
{
    return {name, activity, subject, text, number, date, time};
}

// Ann's Flashcards runs, recorded out of time order, with two rows other
// activities might write (no number, a number off the scale), and one run of
// another activity.
class ChartFixture : public UsersFixture {
public:
    // Ann's Flashcards rows are 60 (day 3), 40 (day 1), Gold (no number, day 2), 90 (day 5), 70
    // (day 4) and 140 (day 2). Only 40, 60, 70 and 90 lie on the 0–100 scale, so six rows are
    // listed and four are drawn. The Pairs run (100) appears only where rows are grouped by
    // subject. All seven rows reach the export of every result.
    ChartFixture()
    {
        test::New_User_Store(storePath());
        Add_Profile(QStringLiteral("Ann"), QStringLiteral("O'Neil"), std::nullopt, 5);
        Add_Profile(QStringLiteral("Bo"), QStringLiteral("Day"), std::nullopt, 7);
        test::Insert_Scores(storePath(), {
            Run(Ann, Flashcards, "Food", "6/10", 60.0, "2026-12-03", "09:00:00"),
            Run(Ann, Flashcards, "Animals", "4/10", 40.0, "2026-12-01", "10:00:00"),
            Run(Ann, Flashcards, "Food", "Gold", QVariant(), "2026-12-02", "11:00:00"),
            Run(Ann, Flashcards, "Food", "9/10", 90.0, "2026-12-05", "08:30:00"),
            Run(Ann, Flashcards, "Colours", "7/10", 70.0, "2026-12-04", "16:45:00"),
            Run(Ann, Flashcards, "Food", "14 moves", 140.0, "2026-12-02", "12:00:00"),
            Run(Ann, QStringLiteral("Pairs"), "Food", "3 moves", 100.0, "2026-12-06", "10:00:00"),
        });
    }
};

// Only the children of the top-level item whose text equals parent are searched: for any other top
// item the inner loop condition fails at once. The first child whose text matches is returned, and
// nullptr means no match.
QTreeWidgetItem *Node(const frmAdmin &window, const QString &parent, const QString &text)
{
    for (int i = 0; i < window.TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = window.TreeView1->topLevelItem(i);
        for (int j = 0; top->text(0) == parent && j < top->childCount(); ++j) {
            if (top->child(j)->text(0) == text)
                return top->child(j);
        }
    }
    return nullptr;
}

// Chooses a view and clicks a second-level node with the mouse.
void Click_Node(frmAdmin &window, int view, const QString &parent, const QString &text)
{
    // Emitting activated stands in for a user choosing from the combo box, because setting the
    // current index in code would not emit it.
    emit window.cboView->activated(view);
    QTreeWidgetItem *node = Node(window, parent, text);
    QVERIFY(node);
    // Expanding the parent and scrolling to the node gives it an on-screen rectangle. A collapsed
    // or scrolled-away item would give an invalid rectangle, and the click would miss.
    node->parent()->setExpanded(true);
    window.TreeView1->scrollToItem(node);
    const QRect rect = window.TreeView1->visualItemRect(node);
    QVERIFY(rect.isValid());
    QTest::mouseClick(window.TreeView1->viewport(), Qt::LeftButton, {}, rect.center());
}

// The helper waits until the window is active so that the key and mouse events sent afterwards
// reach its widgets.
void Show(frmAdmin &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The viewer with the chart shown and Ann's Flashcards runs listed.
void Show_Anns_Chart(frmAdmin &window)
{
    // The chart is switched on before the node is clicked, so the series is built while the
    // listing fills rather than afterwards.
    Show(window);
    QTest::mouseClick(window.btnChart, Qt::LeftButton);
    Click_Node(window, 0, Ann, Flashcards);
}

// One row of the list, read through the list's model as the list shows it.
struct Listed_Row {
    // Rows are read through the view's model, not the store. Column 0 is the subject, 2 the date
    // and 3 the time, matching the CSV columns compared in the export test.
    const QAbstractItemModel *model;
    int row;
    QString text(int column) const { return model->index(row, column).data().toString(); }
    QVariant data(int column, int role) const { return model->index(row, column).data(role); }
};

// The scores of the list's rows that have a number score, in time order,
// as the list shows their dates and times.
QStringList Listed_Scores_In_Time_Order(const frmAdmin &window)
{
    // The expected scores are built here independently of the chart. A row counts only when
    // Number_Score accepts its number-score role text. For Ann's Flashcards this must drop both
    // the Gold row and the 140 row, or the comparison with the drawn scores fails.
    QList<std::pair<QDateTime, QString>> scored;
    for (int i = 0; i < window.ListView1->model()->rowCount(); ++i) {
        const Listed_Row item{window.ListView1->model(), i};
        const std::optional<double> score = Number_Score(item.data(0, ResultListModel::NumberScoreRole).toString());
        if (score)
            scored.append({*Result_Time(item.text(2), item.text(3)), Score_Text(*score)});
    }
    // stable_sort keeps list order among runs with the same time. Result_Time is dereferenced
    // unchecked, so every counted row needs a date and time it can parse.
    std::stable_sort(scored.begin(), scored.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList scores;
    for (const auto &entry : scored)
        scores.append(entry.second);
    return scores;
}

// The chart's points are read in their stored order and formatted with the same Score_Text, so
// both lists compare as strings.
QStringList Drawn_Scores(const frmAdmin &window)
{
    QStringList scores;
    for (const ChartPoint &point : window.picChart->series().points)
        scores.append(Score_Text(point.score));
    return scores;
}

// Picks an entry of the Export button's menu as a user does: a click on
// the button (or Space on it) opens it, the arrow keys move to the entry
// (passing over the disabled ones, as the menu does) and Return chooses.
void Pick_Export_Entry(frmAdmin &window, int entry, bool keysOnly = false)
{
    // The timer is queued before the button is pressed so that it fires once the menu is up, even
    // while the press is still waiting for the menu to close. With no popup open it returns,
    // picked stays false, and QTRY_VERIFY fails when it times out.
    bool picked = false;
    QTimer::singleShot(0, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popup)
            return;
        QAction *wanted = popup->actions().value(entry);
        // At most size+1 Down presses are sent, enough to cycle once through every entry. The menu
        // itself skips disabled entries, so the loop stops on the wanted action or fails the
        // comparison.
        for (qsizetype i = 0; i <= popup->actions().size() && popup->activeAction() != wanted; ++i)
            QTest::keyClick(popup, Qt::Key_Down);
        QCOMPARE(popup->activeAction(), wanted);
        QTest::keyClick(popup, Qt::Key_Return);
        picked = true;
    });
    if (keysOnly)
        QTest::keyClick(window.btnExport, Qt::Key_Space);
    else
        QTest::mouseClick(window.btnExport, Qt::LeftButton);
    QTRY_VERIFY(picked);
}

// Read_Results_Csv calls back once per data row. Numbers are turned back into text with
// Number_Text and text fields are decoded as UTF-8, giving strings comparable with the list. The
// counts compared against rowCount show that no header row reaches the callback.
QList<QStringList> Csv_Rows(const QByteArray &bytes)
{
    QList<QStringList> rows;
    Read_Results_Csv(bytes, [&rows](const ResultValues &row) {
        QStringList values;
        for (const ResultValue &value : row)
            values.append(value.kind == ResultValue::Kind::Number ? QString::fromLatin1(Number_Text(value.number))
                                                                  : QString::fromUtf8(value.text));
        rows.append(values);
    });
    return rows;
}

}  // namespace

class tst_AdminChart : public QObject {
    Q_OBJECT

private slots:
    // The test checks that a hidden chart does no work: a node is listed while the chart is off,
    // and the series and facts label both stay empty.
    void chartIsHiddenAndCostsNothingUntilAsked()
    {
        ChartFixture fixture;
        frmAdmin window;
        Show(window);
        QCOMPARE(window.btnChart->text(), Caption(250));
        QCOMPARE(window.btnExport->text(), Caption(251));
        QVERIFY(window.btnChart->isCheckable() && !window.btnChart->isChecked());
        QVERIFY(!window.picChart->isVisible());
        QVERIFY(!window.lblChartFacts->isVisible());
        // This rectangle is the list's full size while the chart is hidden. The same rectangle is
        // expected again once the chart is hidden later.
        QCOMPARE(window.ListView1->geometry(), ui::Twips_Rect(3900, 1155, 7935, 7335));
        // Beside the view chooser, clear of the other controls.
        for (const QWidget *button : {static_cast<QWidget *>(window.btnChart), static_cast<QWidget *>(window.btnExport)}) {
            for (const QWidget *other : {static_cast<QWidget *>(window.cboView),
                                         static_cast<QWidget *>(window.btnClearDatabase),
                                         static_cast<QWidget *>(window.ListView1)})
                QVERIFY(!button->geometry().intersects(other->geometry()));
        }

        // All six Flashcards rows are listed, including the Gold and 140 rows that the chart would
        // leave out.
        Click_Node(window, 0, Ann, Flashcards);
        QCOMPARE(window.ListView1->model()->rowCount(), 6);
        QVERIFY(window.picChart->series().points.isEmpty());
        QVERIFY(window.lblChartFacts->text().isEmpty());
    }

    void chartDrawsTheListedScoresInTimeOrder()
    {
        ChartFixture fixture;
        frmAdmin window;
        Show(window);
        Click_Node(window, 0, Ann, Flashcards);
        QTest::mouseClick(window.btnChart, Qt::LeftButton);
        QVERIFY(window.btnChart->isChecked());
        QVERIFY(window.picChart->isVisible());
        QVERIFY(window.lblChartFacts->isVisible());
        // The list makes room; nothing overlaps.
        QVERIFY(window.ListView1->geometry().bottom() < window.picChart->geometry().top());
        QVERIFY(window.picChart->geometry().bottom() < window.lblChartFacts->geometry().top());
        QVERIFY(window.lblChartFacts->geometry().bottom() <= ui::Twips(825 + 7665));

        // The four drawn scores in time order are 40 (day 1), 60 (day 3), 70 (day 4) and 90 (day
        // 5). Gold has no number and 140 is off the scale, so notDrawn is 2. The average is
        // (40+60+70+90)/4 = 65.
        QCOMPARE(Drawn_Scores(window), (QStringList{"40", "60", "70", "90"}));
        QCOMPARE(Drawn_Scores(window), Listed_Scores_In_Time_Order(window));
        // Each point keeps the index of the list row it came from, so its score and time can be
        // checked against that very row.
        for (const ChartPoint &point : window.picChart->series().points) {
            const Listed_Row item{window.ListView1->model(), point.row};
            QCOMPARE(Number_Score(item.data(0, ResultListModel::NumberScoreRole).toString()), point.score);
            QCOMPARE(point.when, *Result_Time(item.text(2), item.text(3)));
        }
        const ChartFacts facts = Chart_Facts(window.picChart->series());
        QCOMPARE(facts.notDrawn, 2);
        QCOMPARE(window.lblChartFacts->text(), Chart_Facts_Text(facts));
        QVERIFY(window.lblChartFacts->text().contains(QStringLiteral("65")));  // the average
        QCOMPARE(window.picChart->accessibleName(), Caption(259));
        QCOMPARE(window.picChart->accessibleDescription(), window.lblChartFacts->text());

        // Another node: the chart redraws with the listing.
        Click_Node(window, 2, QStringLiteral("Food"), Ann);
        QCOMPARE(Drawn_Scores(window), (QStringList{"60", "90", "100"}));
        QCOMPARE(Drawn_Scores(window), Listed_Scores_In_Time_Order(window));

        // A new view empties the list, and the chart with it.
        emit window.cboView->activated(1);
        QVERIFY(window.picChart->series().points.isEmpty());
        QCOMPARE(window.lblChartFacts->text(), Caption(262));

        QTest::mouseClick(window.btnChart, Qt::LeftButton);
        QVERIFY(!window.picChart->isVisible());
        QCOMPARE(window.ListView1->geometry(), ui::Twips_Rect(3900, 1155, 7935, 7335));
    }

    // Each point must sit inside the plot area, with one pixel of slack for rounding, and the
    // pixel there must be the point colour, so points are painted over the line.
    void chartPaintsItsPoints()
    {
        ChartFixture fixture;
        frmAdmin window;
        Show_Anns_Chart(window);
        const QImage image = window.picChart->grab().toImage();
        const int count = int(window.picChart->series().points.size());
        QCOMPARE(count, 4);
        const QRectF area = window.picChart->plotArea();
        for (int i = 0; i < count; ++i) {
            const QPointF at = window.picChart->pointPosition(i);
            QVERIFY(area.adjusted(-1, -1, 1, 1).contains(at));
            QCOMPARE(image.pixelColor(at.toPoint()), ProgressChart::pointColour());
            if (i > 0) {
                const QPointF before = window.picChart->pointPosition(i - 1);
                // Times increase along the series, so x must increase. Screen y grows downward, so
                // scores rising from 40 to 90 need a falling y.
                QVERIFY(at.x() > before.x());
                // Rising scores rise on the chart.
                QVERIFY(at.y() < before.y());
            }
        }
        // Score 0 is the bottom and 100 the top of the area.
        ChartSeries ends;
        // Two points with null times and scores 0 and 100 pin the scale: the first maps to the
        // bottom-left corner of the plot area and the second to the top-right.
        ends.points = {ChartPoint{QDateTime(), 0, 0}, ChartPoint{QDateTime(), 100, 1}};
        window.picChart->setSeries(ends);
        QCOMPARE(window.picChart->pointPosition(0), area.bottomLeft());
        QCOMPARE(window.picChart->pointPosition(1), area.topRight());
    }

    // Tab moves from the list to the facts label because keyboard text selection makes the label
    // take focus. Once the chart is hidden, the label is hidden too and Tab passes it.
    void factsAreTextTheKeyboardReaches()
    {
        ChartFixture fixture;
        frmAdmin window;
        Show_Anns_Chart(window);
        window.ListView1->setFocus();
        QTest::keyClick(window.ListView1, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window.lblChartFacts);
        QCOMPARE(window.lblChartFacts->textFormat(), Qt::PlainText);
        QVERIFY(window.lblChartFacts->textInteractionFlags() & Qt::TextSelectableByKeyboard);

        // Space on the chart button hides it again; Tab then passes the facts by.
        window.btnChart->setFocus();
        QTest::keyClick(window.btnChart, Qt::Key_Space);
        QVERIFY(!window.btnChart->isChecked());
        window.ListView1->setFocus();
        QTest::keyClick(window.ListView1, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != window.lblChartFacts);
    }

    void exportWritesTheListingOrEveryResult()
    {
        ChartFixture fixture;
        frmAdmin window;
        Show(window);
        // Exporting the listing stays disabled until a node has filled the list.
        QVERIFY(!window.mnuExportListing->isEnabled());
        QCOMPARE(window.mnuExportListing->text(), Caption(252));
        QCOMPARE(window.mnuExportAll->text(), Caption(253));

        Click_Node(window, 0, Ann, Flashcards);
        QVERIFY(window.mnuExportListing->isEnabled());
        // The fake save dialog returns the name without ".csv". The file read back is listing +
        // ".csv", because the export adds the suffix.
        const QString listing = fixture.folder.file(QStringLiteral("listing"));  // ".csv" is added
        fixture.fake.saveAnswers.enqueue(listing);
        Pick_Export_Entry(window, 0);
        QCOMPARE(fixture.fake.saveDialogs.size(), 1);
        QCOMPARE(fixture.fake.saveDialogs[0].title, Caption(254));
        QCOMPARE(fixture.fake.saveDialogs[0].filter, Caption(255));
        QCOMPARE(fixture.fake.saveDialogs[0].suggestedName, QStringLiteral("Ann O'Neil - Flashcards.csv"));
        const QByteArray bytes = test::Read_File(listing + QStringLiteral(".csv"));
        // The file begins with the UTF-8 byte order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QList<QStringList> rows = Csv_Rows(bytes);
        // Each CSV row is compared, in order, with the list row at the same index.
        QCOMPARE(rows.size(), window.ListView1->model()->rowCount());
        for (int i = 0; i < rows.size(); ++i) {
            const Listed_Row item{window.ListView1->model(), i};
            QCOMPARE(rows[i][Column_Name], Ann);
            QCOMPARE(rows[i][Column_Subject], item.text(0));
            QCOMPARE(rows[i][Column_Date], item.text(2));
            QCOMPARE(rows[i][Column_Time], item.text(3));
        }
        QCOMPARE(fixture.fake.boxes.size(), 1);
        QCOMPARE(fixture.fake.boxes[0].icon, Icon::Information);
        // The report box is informational, and the test expects its text to contain the row count
        // 6.
        QVERIFY(fixture.fake.boxes[0].text.contains(QStringLiteral("6")));

        const QString all = fixture.folder.file(QStringLiteral("all.csv"));
        fixture.fake.saveAnswers.enqueue(all);
        Pick_Export_Entry(window, 1);
        QCOMPARE(fixture.fake.saveDialogs.last().suggestedName, Caption(256) + QStringLiteral(".csv"));
        QCOMPARE(Csv_Rows(test::Read_File(all)).size(), 7);

        // The per-phrase results, in a file of their own.
        QCOMPARE(window.mnuExportPhrases->text(), Caption(519));
        // The phrase result is added after the window is open, so this export must read the store
        // when it runs rather than from anything loaded earlier.
        test::Insert_Phrase_Results(fixture.storePath(),
                                    {{Ann, QStringLiteral("Food.spa"), 3, Flashcards, 0, QStringLiteral("2026-12-05"),
                                      QStringLiteral("08:30:00")}});
        const QString phrases = fixture.folder.file(QStringLiteral("phrases.csv"));
        fixture.fake.saveAnswers.enqueue(phrases);
        Pick_Export_Entry(window, 2);
        QCOMPARE(fixture.fake.saveDialogs.last().suggestedName, Caption(520) + QStringLiteral(".csv"));
        const QByteArray bytes2 = test::Read_File(phrases);
        // Csv_Table returns a reference to the table a file's bytes are recognised as, so
        // comparing addresses checks that it is the same table object as Phrase_Results_Table.
        QCOMPARE(&Csv_Table(bytes2), &Phrase_Results_Table());
        // Lines end in CRLF, and this row's fields, apostrophe included, are written without
        // quotes.
        QVERIFY(bytes2.endsWith("\r\nAnn O'Neil,Food.spa,3,Flashcards,0,2026-12-05,08:30:00\r\n"));
        QCOMPARE(fixture.fake.boxes.last().text, Caption(518).arg(QStringLiteral("1"), QDir::toNativeSeparators(phrases)));
    }

    void chartAndExportWithTheKeys()
    {
        ChartFixture fixture;
        frmAdmin window;
        Show(window);
        // Enter shows the chart; Space opens the Export menu (the Tab round
        // that reaches both is in tst_admin).
        Click_Node(window, 0, Ann, Flashcards);
        window.btnChart->setFocus();
        // Return on the checkable chart button toggles it just as a click does.
        QTest::keyClick(window.btnChart, Qt::Key_Return);
        QVERIFY(window.btnChart->isChecked());
        QVERIFY(window.picChart->isVisible());

        const QString listing = fixture.folder.file(QStringLiteral("keys.csv"));
        fixture.fake.saveAnswers.enqueue(listing);
        window.btnExport->setFocus();
        // keysOnly makes Pick_Export_Entry open the menu with Space on the focused Export button
        // instead of a mouse click.
        Pick_Export_Entry(window, 0, true);
        QCOMPARE(fixture.fake.saveDialogs.size(), 1);
        QCOMPARE(Csv_Rows(test::Read_File(listing)).size(), window.ListView1->model()->rowCount());
    }

    void exportCancelledOrRefused()
    {
        ChartFixture fixture;
        frmAdmin window;
        Show(window);
        // Cancelled: nothing written, nothing said.
        Pick_Export_Entry(window, 1);
        QCOMPARE(fixture.fake.saveDialogs.size(), 1);
        QVERIFY(fixture.fake.boxes.isEmpty());

        // A folder that is not there: the message names the file.
        const QString nowhere = fixture.folder.file(QStringLiteral("no such folder/results.csv"));
        fixture.fake.saveAnswers.enqueue(nowhere);
        // Triggering the action directly skips the menu. The answer queued just above names a file
        // inside a folder that does not exist.
        window.mnuExportAll->trigger();
        QCOMPARE(fixture.fake.boxes.size(), 1);
        QCOMPARE(fixture.fake.boxes[0].icon, Icon::Exclamation);
        QVERIFY(fixture.fake.boxes[0].text.startsWith(Caption(258).arg(QDir::toNativeSeparators(nowhere))));
        QVERIFY(!QFileInfo::exists(nowhere));
    }

    // A name returned without ".csv" is asked about as the file it becomes,
    // with No as the default; a link found there is never written through.
    void exportAsksAboutTheFileItWrites()
    {
        ChartFixture fixture;
        frmAdmin window;
        Show(window);
        const QString named = fixture.folder.file(QStringLiteral("class"));
        const QString csv = named + QStringLiteral(".csv");
        QVERIFY(test::Write_File(csv, "last week"));

        // The fake hands back "class", and the question names class.csv, the file that would be
        // written. Answering No leaves its old bytes in place.
        fixture.fake.saveAnswers.enqueue(named);
        fixture.fake.answers.enqueue(Answer::No);
        Pick_Export_Entry(window, 1);
        QCOMPARE(fixture.fake.boxes.size(), 1);
        QCOMPARE(fixture.fake.boxes[0].text, Caption(340).arg(QDir::toNativeSeparators(csv)));
        QCOMPARE(fixture.fake.boxes[0].buttons, Buttons::YesNoDefaultNo);
        QCOMPARE(test::Read_File(csv), QByteArray("last week"));

        fixture.fake.saveAnswers.enqueue(named);
        fixture.fake.answers.enqueue(Answer::Yes);
        Pick_Export_Entry(window, 1);
        // Boxes 0 and 1 are the two replace questions; box 2 is the report of the export that went
        // ahead.
        QCOMPARE(fixture.fake.boxes.size(), 3);  // the question, then the export's report
        QCOMPARE(fixture.fake.boxes[2].icon, Icon::Information);
        QCOMPARE(Csv_Rows(test::Read_File(csv)).size(), 7);
        // The written file must give no read permission to group or others.
        QCOMPARE(QFileInfo(csv).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        // A link planted at the name: refused, and what it leads to stays.
        const QString victim = fixture.folder.file(QStringLiteral("notes.txt"));
        QVERIFY(test::Write_File(victim, "someone's notes"));
        const QString link = fixture.folder.file(QStringLiteral("linked.csv"));
        QVERIFY(QFile::link(victim, link));
        fixture.fake.saveAnswers.enqueue(link);
        // No answer is queued because none is asked for: a link at the name is refused without a
        // replace question, so only the error box is added.
        Pick_Export_Entry(window, 1);
        QCOMPARE(fixture.fake.boxes.size(), 4);
        QCOMPARE(fixture.fake.boxes[3].text, Caption(258).arg(QDir::toNativeSeparators(link)) + QStringLiteral("\n\n")
                                                 + Caption(334) + QLatin1Char(' ') + QDir::toNativeSeparators(link));
        QCOMPARE(test::Read_File(victim), QByteArray("someone's notes"));
        QCOMPARE(QFileInfo(link).symLinkTarget(), victim);
    }

    // The real save dialog: it opens in the documents folder (the home
    // folder when there is none), and a name typed without ".csv" gets it
    // before the dialog asks whether to replace the file.
    void theSaveDialogStartsInTheDocumentsAndAsksAboutTheRealName()
    {
        ChartFixture fixture;
        const QByteArray home = qgetenv("HOME");
        // The scope guard puts HOME back even when a check returns early. The dialog's starting
        // folder is derived from HOME, so it must point at a scratch folder for the test.
        const auto restore = qScopeGuard([&home] { qputenv("HOME", home); });
        const QString scratchHome = fixture.folder.file(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(scratchHome));
        qputenv("HOME", QFile::encodeName(scratchHome));
        ui::FileDialogs dialogs;

        // Picks in the dialog: its folder is noted, then each name is typed
        // and Save clicked, a replace question (noted) answered No.
        const auto pick = [&dialogs](const QStringList &names, QString *folder, QStringList *questions) {
            // The outer timer fires inside the dialog's modal loop. Each inner timer is queued
            // before a Save click so that it can catch the replace question that click opens.
            QTimer::singleShot(0, [&] {
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                *folder = dialog->directory().absolutePath();
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QVERIFY(edit);
                for (const QString &name : names) {
                    QTimer::singleShot(0, [&] {
                        // Escape on the question is taken as No, so the dialog stays open.
                        // Whatever is still open afterwards is rejected, and Save_File_Name then
                        // returns an empty string.
                        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                            questions->append(box->text());
                            QTest::keyClick(box, Qt::Key_Escape);
                        }
                    });
                    edit->setText(name);
                    auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                    QVERIFY(buttons && buttons->button(QDialogButtonBox::Save));
                    QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
                }
                if (dialog->isVisible())
                    dialog->reject();
            });
            return dialogs.Save_File_Name(Caption(254), QStringLiteral("Results.csv"), Caption(255));
        };
        QString folder;
        QStringList questions;
        // With no Documents folder yet, the dialog starts in the scratch home. Nothing is typed,
        // so the result is empty.
        QCOMPARE(pick({}, &folder, &questions), QString());
        QCOMPARE(folder, scratchHome);

        const QString documents = scratchHome + QStringLiteral("/Documents");
        QVERIFY(QDir().mkpath(documents));
        QVERIFY(test::Write_File(documents + QStringLiteral("/class.csv"), "last week"));
        // Typing "class" produces a question about class.csv, so the suffix is added before the
        // dialog checks for an existing file. Declining leaves that file untouched.
        QCOMPARE(pick({QStringLiteral("class")}, &folder, &questions), QString());
        QCOMPARE(folder, documents);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].startsWith(QStringLiteral("class.csv ")), qPrintable(questions[0]));
        // A name with no existing file returns its full path with ".csv" added and adds no
        // question.
        QCOMPARE(pick({QStringLiteral("new")}, &folder, &questions), documents + QStringLiteral("/new.csv"));
        QCOMPARE(questions.size(), 1);
        QCOMPARE(test::Read_File(documents + QStringLiteral("/class.csv")), QByteArray("last week"));
    }

    void drawingAThousandRunsIsTheSameChart()
    {
        // Many runs: the line alone, still in the plot area.
        ChartFixture fixture;
        ProgressChart chart;
        chart.resize(ui::Twips(7935), ui::Twips(2850));
        QList<ChartRow> rows;
        // Scores are i % 101, so every score from 0 to 100 appears and none is dropped: all 1000
        // rows become points. Dates run one day apart, and the time is left empty.
        for (int i = 0; i < 1000; ++i)
            rows.append({QString::number(i % 101), QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate), QString()});
        chart.setSeries(Chart_Series(rows));
        QCOMPARE(chart.series().points.size(), 1000);
        const QImage image = chart.grab().toImage();
        const QRectF area = chart.plotArea();
        // Every 97th point is checked for lying inside the plot area with the same one-pixel
        // slack.
        for (int i = 0; i < 1000; i += 97)
            QVERIFY(area.adjusted(-1, -1, 1, 1).contains(chart.pointPosition(i)));
        // The line passes through the points it joins.
        const QColor at = image.pixelColor(chart.pointPosition(500).toPoint());
        QVERIFY2(at != QColor(Qt::white), qPrintable(at.name()));
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, with a fresh fixture and
// window built inside each one.
QTEST_MAIN(tst_AdminChart)
#include "tst_adminchart.moc"

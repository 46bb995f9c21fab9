/*
 * Reads an activity's two button pictures from its store, maps the shipped activity programs to
 * caption numbers, and computes the button grid of the scrolled activities area. The three
 * functions do not depend on one another.
 */
#include "Activities.h"

#include "Connections.h"
#include "StartupReads.h"
#include "Store.h"

#include <QDir>

#include <stdexcept>

namespace lumi {

ActivityPictures Load_Activity_Images(const QString &storePath, const QString &column)
{
    store::RowSource db(store::Activity_Store_Connection(storePath));
    store::Rows rows = db.query(Activity_Images_Query());
    // The column is resolved before stepping, so a missing column throws StoreError even when the
    // table is empty.
    const int index = rows.requireColumn(column);
    ActivityPictures pictures;
    if (!rows.next())
        throw std::runtime_error("tblImages holds no picture");
    pictures.normal = rows.blob(index);
    if (!rows.next())
        throw std::runtime_error("tblImages holds only one picture");
    pictures.highlighted = rows.blob(index);
    return pictures;
}

int Activity_Name_Caption(const QString &programFile)
{
    // The activities' own table names them alike for the results they save.
    static const QStringList programs = {QStringLiteral("Flashcards"), QStringLiteral("ListenChoose"),
                                         QStringLiteral("Pairs"), QStringLiteral("Dictation"),
                                         QStringLiteral("WordOrder")};
    // This array runs parallel to programs: the caption at index i names programs[i].
    static constexpr int Name_Captions[] = {590, 591, 592, 593, 594};
    for (qsizetype i = 0; i < programs.size(); ++i) {
        if (programs[i].compare(programFile, Qt::CaseInsensitive) == 0)
            return Name_Captions[i];
    }
    return 0;
}

ActivityLayout Layout_Activities(int count, int buttonHeight)
{
    ActivityLayout layout;
    if (count <= 0)
        return layout;
    const int last = count - 1;
    layout.scrollBar = last >= 17;
    // Only a count of two gives one column. For example, count 3 gives last 2, two columns and
    // buttons at (0,45), (2550,45) and (0,685).
    layout.columns = last == 1 ? 1 : 2;
    layout.buttons.append(QPoint(0, 45));
    for (int i = 1; i <= last; ++i) {
        if (i < layout.columns)
            layout.buttons.append(QPoint(layout.buttons[i - 1].x() + 2550, layout.buttons[i - 1].y()));
        else {
            const QPoint above = layout.buttons[i - layout.columns];
            layout.buttons.append(QPoint(above.x(), above.y() + 640));
        }
    }
    const int lastTop = layout.buttons.last().y();
    // Continuing count 3: lastTop 685 gives an area height of 685+630+500=1815, a scroll maximum
    // of -3185 and a label top of 1485.
    layout.areaHeight = lastTop + buttonHeight + 500;
    layout.scrollMaximum = layout.areaHeight - 5000;
    layout.moreActivitiesTop = lastTop + 800;
    return layout;
}

}  // namespace lumi

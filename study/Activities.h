#pragma once
// The activity programs of the activities folder and the layout of their
// picture buttons.

#include "Startup.h"  // Activity_Config_Path

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>

namespace lumi {


struct ActivityPictures {
    QByteArray normal;       // first row of tblImages
    QByteArray highlighted;  // second row
};
// Reads the two button pictures of one activity from its configuration store
// (main password) in the given column. Throws store::StoreError or
// std::runtime_error (fewer than two rows) on failure.
ActivityPictures Load_Activity_Images(const QString &storePath, const QString &column);

// The caption that names an activity we ship, found by its program's file
// name (letter case ignored); 0 for any other program, which is named by
// its file name.
int Activity_Name_Caption(const QString &programFile);

// Where the buttons go, in twips within the scrolled area.
struct ActivityLayout {
    QList<QPoint> buttons;       // top-left of button i
    int columns = 0;
    int areaHeight = 0;          // height of the scrolled area
    bool scrollBar = false;      // shown from 18 activities
    int scrollMaximum = 0;
    int moreActivitiesTop = 0;   // top of the "more activities" label
};
// buttonHeight is the height the rows are measured with (630 twips).
ActivityLayout Layout_Activities(int count, int buttonHeight = 630);

}  // namespace lumi

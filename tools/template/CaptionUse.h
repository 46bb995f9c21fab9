#pragma once
// Which caption numbers the program's sources use, so that the build can
// refuse a caption table in which one of them has no text.

#include "TextTable.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace lumi::tools {

// The caption numbers a piece of source uses: a literal number given to a
// call whose name holds "Caption" (Caption(62), Show_Caption_Message(36, 10)),
// assigned to a name that holds "Caption" (Nothing_Caption = 55), or listed
// for such a name (View_Captions[] = {50, 46, 10}).
QSet<int> Caption_Numbers_In(const QString &source);

// Every caption number used by the .cpp and .h files under the folders, each
// with the first file that uses it. Folders named "tests" or holding a CMake
// build are skipped.
QMap<int, QString> Caption_Uses(const QStringList &folders);

// The problems of a caption table for these uses: a number without a row,
// or a row whose text is empty in one of the language columns.
QStringList Caption_Use_Problems(const TextTable &captions, const QMap<int, QString> &uses);

}  // namespace lumi::tools

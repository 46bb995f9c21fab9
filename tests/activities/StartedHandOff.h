#pragma once
// The hand-off as an activity the centre started reads it: with TMPDIR set
// as the centre sets it, from the argument the centre gives.

#include "FakePlatform.h"
#include "HandOff.h"

#include <QFile>

#include <optional>

namespace lumi::test {

inline std::optional<activity::HandOff> Read_Started_Hand_Off(const RecordedStart &start, QString *error)
{
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(start.tempFolder));
    std::optional<activity::HandOff> handOff = activity::Read_Hand_Off(start.arguments.value(0), error);
    qputenv("TMPDIR", tmp);
    return handOff;
}

}  // namespace lumi::test

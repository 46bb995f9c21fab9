#pragma once

#include <QString>

namespace lumi::activity
{

// Two texts that differ only in letter case or blanks read as the same answer
// to a student, so the games treat them as one.
inline bool Same_Answer(const QString &a, const QString &b)
{
    return a.simplified().compare(b.simplified(), Qt::CaseInsensitive) == 0;
}

} // namespace lumi::activity

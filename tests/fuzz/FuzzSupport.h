#pragma once
// Shared by the fuzz targets: the edition and store passwords every reader
// expects, a private folder for the files a target writes, and stores built
// from SQL texts.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace lumi::fuzz {

// Selects the built edition, sets the default store passwords and returns
// the run's private temporary folder (with a separator at the end).
QString Set_Up();

// Makes path a new encrypted store (with the password) whose tables and rows
// are those the SQL text in data creates. Statements run in order until one
// fails; ATTACH, DETACH and PRAGMA are refused, values are held to 1 MiB,
// the file to 4 MiB and the work to a bound, so a text can neither reach
// other files nor run without end. Readers are meant to meet what comes out:
// a well-made store, an odd one, or one left damaged by a cut statement.
void Build_Store(const QString &path, const QString &password, const std::uint8_t *data, std::size_t size);

}  // namespace lumi::fuzz

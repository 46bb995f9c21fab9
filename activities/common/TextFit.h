#pragma once
// Choosing a type size at which a text fits a box, wrapped at word
// boundaries: the activities never cut a phrase off, whatever fonts the
// machine substitutes for the ones asked for.

#include <QFont>
#include <QSize>
#include <QString>

namespace lumi::activity
{

// True when text drawn with font, centred and word-wrapped, fits the size.
bool Text_Fits(const QString &text, const QSize &size, const QFont &font);
// base at the largest pixel size from maxPixels down to minPixels at which
// the text fits; minPixels when none does.
QFont Fit_Font(const QString &text, const QSize &size, QFont base, int maxPixels, int minPixels = 9);

} // namespace lumi::activity

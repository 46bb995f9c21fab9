/*
 * Finds the largest pixel size at which a text, centred and word-wrapped, fits a box, stepping
 * down one pixel at a time.
 */
#include "TextFit.h"

#include <QFontMetrics>
#include <QRect>

namespace lumi::activity
{

bool Text_Fits(const QString &text, const QSize &size, const QFont &font)
{
    const QFontMetrics metrics(font);
    // The very tall rectangle leaves the height unbounded, so the measured height shows how many
    // wrapped lines the text needs.
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, size.width(), 1 << 20), Qt::AlignCenter | Qt::TextWordWrap, text);
    return bounds.width() <= size.width() && bounds.height() <= size.height();
}

QFont Fit_Font(const QString &text, const QSize &size, QFont base, int maxPixels, int minPixels)
{
    for (int pixels = maxPixels; pixels > minPixels; --pixels) {
        base.setPixelSize(pixels);
        if (Text_Fits(text, size, base))
            return base;
    }
    base.setPixelSize(minPixels);
    return base;
}

} // namespace lumi::activity

#pragma once
// Layout measures are kept in twips; 15 twips make one logical pixel.

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

namespace lumi::ui {

constexpr int Twips(int twips) { return (twips + (twips >= 0 ? 7 : -7)) / 15; }
inline QRect Twips_Rect(int left, int top, int width, int height)
{
    return QRect(Twips(left), Twips(top), Twips(width), Twips(height));
}
inline void Place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips_Rect(left, top, width, height));
}
// A font of the named family; fontconfig substitutes missing families.
QFont Named_Font(const QString &family, double points, bool bold = false);
// A colour given as the platform's &H00BBGGRR value.
QColor Bgr(unsigned value);

}  // namespace lumi::ui

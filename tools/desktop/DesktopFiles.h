#pragma once
// What an edition needs to reach a Linux desktop: its desktop entry, its
// AppStream metainfo and its icon. Names come from the edition table, texts
// from the captions of the template store in both languages, so that a
// menu in English or Spanish describes the course in its own words.

#include "Edition.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <stdexcept>

namespace lumi::desktop {

class DesktopError : public std::runtime_error {
public:
    explicit DesktopError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The describing texts in one language.
struct Texts {
    QString genericName;  // "Spanish course for English speakers"
    QString summary;      // one line, no full stop
    QString paragraph1;
    QString paragraph2;
    QString keywords;     // ";"-separated, ending in ";"
};

struct EditionTexts {
    Texts english;
    Texts spanish;
    QString site;  // the vendor's web site (caption 94)
};

// Captions 240 to 249 of the template store, in both language columns, for
// the given edition, and the web site. Throws DesktopError when a text is
// missing.
EditionTexts Read_Edition_Texts(const QString &templatePath, const Edition &edition);

struct DesktopInfo {
    Edition edition;
    QString appId;           // reverse-DNS, e.g. "org.example.lumivera.kzrspa"
    QString launcher;        // program on the PATH, e.g. "lumivera-kzrspa"
    QString version;         // "1.0.0"
    QString releaseDate;     // "YYYY-MM-DD"
    QString homepage;        // the vendor's web site
    QString screenshotBase;  // the address of the tree's docs/screenshots/ on the site
    QString developer;
};

// prefix + "." + code.
QString App_Id(const QString &prefix, const QString &programCode);

QString Desktop_Entry_Text(const DesktopInfo &info, const EditionTexts &texts);
QString Metainfo_Text(const DesktopInfo &info, const EditionTexts &texts);

// Screenshots shown for an edition, as paths below the tree's
// docs/screenshots/: the Spanish-speaking editions show the Spanish windows.
QStringList Screenshot_Paths(const Edition &edition);

// The application icon recoloured for the edition's students: the base
// picture for English speakers, a green one for Spanish speakers, so two
// editions side by side in a menu look different. Throws DesktopError when
// the base picture is not the one expected.
QByteArray Edition_Icon_Svg(const QByteArray &baseSvg, const Edition &edition);
// The picture rendered square, transparent around it.
QImage Render_Icon(const QByteArray &svg, int size);

}  // namespace lumi::desktop

// lumivera-desktop: writes an edition's desktop entry, AppStream metainfo
// and icons (scalable and PNG sizes) for installation.
//
//   lumivera-desktop --code kzrspa --template Lumivera.tpl --icon icon.svg
//       --app-id-prefix org.example.lumivera --version 1.0.0 --date 2026-12-13
//       --developer "The Lumivera developers" --out DIR
//
// DIR gets <id>.desktop, <id>.metainfo.xml and icons/hicolor/<size>/apps/<id>.*

#include "Connections.h"
#include "DesktopFiles.h"
#include "Settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

using namespace lumi;
using namespace lumi::desktop;

namespace {

// Parent folders are created first, then the bytes go through QSaveFile, so the target appears
// only when commit succeeds. A failed open, short write or failed commit leaves any earlier file
// in place and raises DesktopError.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw DesktopError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

// An unopenable file raises DesktopError; an empty file returns empty bytes and is left to the
// recolouring or rendering checks to reject.
QByteArray Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DesktopError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

}  // namespace

int main(int argc, char **argv)
{
    // Rendering needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A GUI application object is created because icon rendering uses QPainter and QSvgRenderer.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes an edition's desktop entry, metainfo and icons."));
    parser.addHelpOption();
    const QStringList names{"code", "template", "icon", "app-id-prefix", "version", "date", "developer", "out"};
    for (const QString &name : names)
        parser.addOption({name, name, name});
    parser.process(app);
    for (const QString &name : names) {
        if (parser.value(name).isEmpty()) {
            std::fprintf(stderr, "lumivera-desktop: --%s is missing\n", qPrintable(name));
            // Exit 2 marks a wrong command line, and exit 1 marks any failure after parsing.
            return 2;
        }
    }
    try {
        const std::optional<Edition> edition = Find_Edition(parser.value(QStringLiteral("code")));
        if (!edition)
            throw DesktopError(QStringLiteral("unknown edition code \"%1\"").arg(parser.value(QStringLiteral("code"))));
        // Called before Read_Edition_Texts opens the template store.
        Load_Store_Passwords(edition->ProgramCode);
        const EditionTexts texts = Read_Edition_Texts(parser.value(QStringLiteral("template")), *edition);
        DesktopInfo info;
        info.edition = *edition;
        info.appId = App_Id(parser.value(QStringLiteral("app-id-prefix")), edition->ProgramCode);
        info.launcher = QStringLiteral("lumivera-") + edition->ProgramCode;
        info.version = parser.value(QStringLiteral("version"));
        info.releaseDate = parser.value(QStringLiteral("date"));
        info.homepage = texts.site;
        info.screenshotBase = texts.site + QStringLiteral("/docs/screenshots");
        info.developer = parser.value(QStringLiteral("developer"));

        // Every output name derives from the app id; for example, prefix org.example.lumivera with
        // code kzrspa gives org.example.lumivera.kzrspa.desktop and
        // org.example.lumivera.kzrspa.metainfo.xml.
        const QString out = parser.value(QStringLiteral("out")) + QLatin1Char('/');
        Write(out + info.appId + QStringLiteral(".desktop"), Desktop_Entry_Text(info, texts).toUtf8());
        Write(out + info.appId + QStringLiteral(".metainfo.xml"), Metainfo_Text(info, texts).toUtf8());
        // The icon is read and recoloured only after both text files are written, so a bad icon
        // leaves the desktop entry and metainfo already in the folder.
        const QByteArray icon = Edition_Icon_Svg(Read(parser.value(QStringLiteral("icon"))), *edition);
        const QString icons = out + QStringLiteral("icons/hicolor/");
        Write(icons + QStringLiteral("scalable/apps/") + info.appId + QStringLiteral(".svg"), icon);
        // Each size goes to its own folder; for example, 48 gives
        // icons/hicolor/48x48/apps/<id>.png. QImage::save picks PNG from the suffix but, unlike
        // Write, creates no folders, hence the mkpath.
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString path = icons + QStringLiteral("%1x%1/apps/").arg(size) + info.appId + QStringLiteral(".png");
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (!Render_Icon(icon, size).save(path))
                throw DesktopError(QStringLiteral("cannot write %1").arg(path));
        }
        return 0;
    } catch (const DesktopError &error) {
        std::fprintf(stderr, "lumivera-desktop: %s\n", qPrintable(error.message()));
    }
    // Reached only after a DesktopError has been reported.
    return 1;
}

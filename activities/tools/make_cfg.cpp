// Builds an activity's configuration store "<Name>.cfg": table tblImages
// with the normal and the highlighted button picture, each with the
// activity's name in English (bEnglish) and Spanish (bSpanish), 160 x 42
// points drawn at twice the pixels.
//
//   lumivera-activity-cfg --activity Flashcards --normal button.svg
//       --highlighted button_on.svg --icon icon.svg --out Flashcards.cfg
//
// Needs a font: run it with QT_QPA_PLATFORM=offscreen.

#include "Connections.h"
#include "Store.h"
#include "TextFit.h"
#include "Texts.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <stdexcept>

using namespace lumi;
using namespace lumi::activity;

namespace
{

// The button size in points; the image has `Ratio` times as many pixels each way.
constexpr int Width = 160;
constexpr int Height = 42;
// Drawn with twice the pixels, and marked so (192 dpi): sharp on screens of
// two pixels a point, scaled down cleanly on the others.
constexpr int Ratio = 2;
// Right of the icon disc, inside the rounded border.
const QRect NameBox(41, 4, 113, 34);

// One button state: the frame SVG path, the colour of the name, and the colour of its shadow,
// which is drawn one point lower.
struct Face {
    QString frame;
    QColor ink;
    QColor shadow;
};

// Draws the frame over the whole button, the icon in a 24-point square at (9, 9) and the name in
// `NameBox`, and returns the result as PNG bytes. It throws `std::runtime_error` on an unreadable
// SVG, a name that cannot fit, or a failed encoding.
QByteArray Render(const Face &face, const QString &icon, const QString &name)
{
    QSvgRenderer frame(face.frame);
    QSvgRenderer picture(icon);
    if (!frame.isValid())
        throw std::runtime_error(qPrintable(QStringLiteral("cannot read %1").arg(face.frame)));
    if (!picture.isValid())
        throw std::runtime_error(qPrintable(QStringLiteral("cannot read %1").arg(icon)));

    QImage image(Width * Ratio, Height * Ratio, QImage::Format_ARGB32_Premultiplied);
    // The device pixel ratio lets the painter work in points, so 160 x 42 point rectangles cover
    // the 320 x 84 pixel image.
    image.setDevicePixelRatio(Ratio);
    // 96 dpi times `Ratio` gives 192 dpi, stored as dots per metre.
    image.setDotsPerMeterX(qRound(Ratio * 96 / 0.0254));
    image.setDotsPerMeterY(qRound(Ratio * 96 / 0.0254));
    // The transparent fill keeps the corners outside the rounded frame clear.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        frame.render(&painter, QRectF(0, 0, Width, Height));
        picture.render(&painter, QRectF(9, 9, 24, 24));

        // One line when the name fits at a readable size, two lines else.
        QFont font(QStringLiteral("Arial"));
        font.setBold(true);
        int flags = Qt::AlignCenter;
        int pixels = 16;
        // Tries 16 px down to 12 px on one line and stops at the first size that fits. If none
        // does, the loop leaves `pixels` at 11.
        for (; pixels >= 12; --pixels) {
            font.setPixelSize(pixels);
            if (QFontMetrics(font).horizontalAdvance(name) <= NameBox.width())
                break;
        }
        if (pixels < 12) {
            // Otherwise the name wraps, with a font from `Fit_Font` bounded by 16 and 9, and is
            // checked again with `Text_Fits`.
            font = Fit_Font(name, NameBox.size(), font, 16, 9);
            flags |= Qt::TextWordWrap;
            if (!Text_Fits(name, NameBox.size(), font))
                throw std::runtime_error(qPrintable(QStringLiteral("the name '%1' does not fit the button").arg(name)));
        }
        painter.setFont(font);
        painter.setPen(face.shadow);
        // The shadow goes first, one point down, so the ink is drawn over it.
        painter.drawText(NameBox.translated(0, 1), flags, name);
        painter.setPen(face.ink);
        painter.drawText(NameBox, flags, name);
    }
    // The PNG is encoded in memory so it can be bound as a blob.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode a PNG picture");
    return bytes;
}

void Build(ActivityId id, const QString &normal, const QString &highlighted, const QString &icon, const QString &out)
{
    // The order of these faces sets the row order: row 1 is the normal button and row 2 the
    // highlighted one.
    const Face faces[2] = {
        {normal, QColor(0xFF, 0xFF, 0xFF), QColor(0x0D, 0x14, 0x52)},
        {highlighted, QColor(0x1A, 0x23, 0x7E), QColor(0xFF, 0xF3, 0xD6)},
    };
    // The store is built under a `.part` name and renamed to `out` only after its connection is
    // closed.
    const QString temporary = out + QStringLiteral(".part");
    // A leftover part file is removed so that creating the store starts empty.
    QFile::remove(temporary);
    {
        store::Connection db(store::MainStoreConnection(temporary), store::OpenMode::Create);
        db.execute(QStringLiteral("CREATE TABLE tblImages (bEnglish BLOB, bSpanish BLOB)"));
        // Both rows are written in one transaction.
        store::In_Transaction(db, [&] {
            store::Statement insert =
                db.prepare(QStringLiteral("INSERT INTO tblImages (bEnglish, bSpanish) VALUES (?, ?)"));
            // First row the normal picture, second the highlighted one.
            for (const Face &face : faces) {
                // The statement is reset before it is bound again for the next row.
                insert.reset();
                // Each face is rendered twice, once with each language's display name.
                insert.bind(1, Render(face, icon, Activity_Display_Name(id, Language::English)));
                insert.bind(2, Render(face, icon, Activity_Display_Name(id, Language::Spanish)));
                insert.run();
            }
        });
    }
    // `out` is removed first because `QFile::rename` does not replace an existing file.
    QFile::remove(out);
    if (!QFile::rename(temporary, out))
        throw std::runtime_error(qPrintable(QStringLiteral("cannot write %1").arg(out)));
}

} // namespace

int main(int argc, char **argv)
{
    // A `QGuiApplication` is created before any font metrics or painting are used.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds an activity's configuration store"));
    const QCommandLineOption activity(QStringLiteral("activity"), QStringLiteral("Dictation, Flashcards, ListenChoose, Pairs or WordOrder"),
                                      QStringLiteral("name"));
    const QCommandLineOption normal(QStringLiteral("normal"), QStringLiteral("frame of the normal button"),
                                    QStringLiteral("svg"));
    const QCommandLineOption highlighted(QStringLiteral("highlighted"),
                                         QStringLiteral("frame of the highlighted button"), QStringLiteral("svg"));
    const QCommandLineOption icon(QStringLiteral("icon"), QStringLiteral("the activity's icon"), QStringLiteral("svg"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("the store to write"), QStringLiteral("cfg"));
    parser.addOptions({activity, normal, highlighted, icon, out});
    parser.addHelpOption();
    parser.process(app);

    ActivityId id{};
    // An unknown activity name ends with exit code 1 before any file is read.
    if (!Find_Activity(parser.value(activity), &id)) {
        std::fprintf(stderr, "lumivera-activity-cfg: unknown activity '%s'\n", qPrintable(parser.value(activity)));
        return 1;
    }
    // Each of the four file options must be given; an empty value stops with exit code 1.
    for (const QCommandLineOption &option : {normal, highlighted, icon, out}) {
        if (parser.value(option).isEmpty()) {
            std::fprintf(stderr, "lumivera-activity-cfg: --%s is needed\n", qPrintable(option.names().first()));
            return 1;
        }
    }
    try {
        Build(id, parser.value(normal), parser.value(highlighted), parser.value(icon), parser.value(out));
    } catch (const store::StoreError &e) {
        std::fprintf(stderr, "lumivera-activity-cfg: %s: %s\n", qPrintable(e.file()), qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "lumivera-activity-cfg: %s\n", e.what());
        return 1;
    }
    return 0;
}

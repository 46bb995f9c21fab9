/*
 * Builds the texts and files that put an edition on a Linux desktop. Caption strings are read from
 * the template store in its English and Spanish columns and turned into per-language Texts. Those
 * texts, with a DesktopInfo the caller fills in, are then written out as a desktop entry and an
 * AppStream metainfo document. The SVG icon is recoloured for Spanish-speaking editions and
 * rasterised at any requested size. Read_Edition_Texts must run before either text writer, since
 * both take its EditionTexts. Every failure, from a blank caption to a missing colour or an
 * unreadable SVG, is raised as DesktopError, and no state is kept between calls.
 */
#include "DesktopFiles.h"

#include "Connections.h"
#include "Store.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamWriter>

namespace lumi::desktop {
namespace {

// Caption numbers of the describing texts.
constexpr int GenericNameCaption = 240;
constexpr int SummaryCaption = 246;
constexpr int Paragraph1Caption = 247;
constexpr int Paragraph2Caption = 248;
constexpr int KeywordsCaption = 249;
// The web site is taken from the English column only; Read_Edition_Texts never looks it up in the
// Spanish one.
constexpr int SiteCaption = 94;

// The caption naming a language (as the edition table spells it) inside a
// sentence: "Spanish" in English, "español" in Spanish.
int Language_Name_Caption(const QString &language)
{
    // A language missing from this map gives 0, which Texts_Of rejects before it looks up any
    // caption.
    static const QMap<QString, int> numbers = {
        {QStringLiteral("English"), 241}, {QStringLiteral("Spanish"), 242}, {QStringLiteral("French"), 243},
        {QStringLiteral("German"), 244},  {QStringLiteral("Italian"), 245},
    };
    return numbers.value(language, 0);
}

// Builds one language's Texts from one caption column. Captions 240 and 246 are templates. For
// target Spanish and native English, 240 gets caption 242 as %1 and caption 241 as %2, both from
// the same column, so the languages are named in that column's own language.
Texts Texts_Of(const QStringList &captions, const Edition &edition, const QString &column)
{
    // QStringList::value gives an empty string for an index past the end, so a column that is too
    // short fails here with the same error as a blank caption.
    auto caption = [&](int n) {
        const QString text = captions.value(n).trimmed();
        if (text.isEmpty())
            throw DesktopError(QStringLiteral("caption %1 is empty in column %2").arg(n).arg(column));
        return text;
    };
    const int target = Language_Name_Caption(edition.TargetLanguage);
    const int native = Language_Name_Caption(edition.NativeLanguage);
    // Checked first because caption(0) would otherwise hit the empty placeholder row and report a
    // misleading "caption 0 is empty".
    if (target == 0 || native == 0)
        throw DesktopError(QStringLiteral("no caption names the languages of %1").arg(edition.ProgramCode));
    Texts texts;
    texts.genericName = caption(GenericNameCaption).arg(caption(target), caption(native));
    texts.summary = caption(SummaryCaption).arg(caption(target));
    texts.paragraph1 = caption(Paragraph1Caption);
    texts.paragraph2 = caption(Paragraph2Caption);
    texts.keywords = caption(KeywordsCaption);
    return texts;
}

// Row N of the column is caption N, as the centre reads them.
QStringList Caption_Column(store::Connection &db, const QString &column)
{
    // The empty first entry shifts the rows so that the first row read lands at index 1, making
    // list index equal to caption number.
    QStringList captions{QString()};
    // The column name is quoted as an identifier because it is spliced into the SQL text rather
    // than bound; in this file it is only ever "English" or "Spanish".
    store::Statement query =
        db.prepare(QStringLiteral("SELECT ") + store::Quote_Identifier(column) + QStringLiteral(" FROM tblCaptions"));
    while (query.next())
        captions << query.text(0);
    return captions;
}

// A desktop entry value: one line, backslashes and line ends escaped.
QString Value(const QString &text)
{
    // Backslashes are doubled first. If this came after the other replacements, it would also
    // double the backslashes they add, and a line end would come out as two backslashes and n
    // instead of one.
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    escaped.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    escaped.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return escaped;
}

// xml:lang is added only when a language is given, so English elements carry none and act as the
// untranslated default.
void Element(QXmlStreamWriter &xml, const QString &name, const QString &text, const QString &language = QString())
{
    xml.writeStartElement(name);
    if (!language.isEmpty())
        xml.writeAttribute(QStringLiteral("xml:lang"), language);
    xml.writeCharacters(text);
    xml.writeEndElement();
}

// Only the native language selects the Spanish variants, namely the es/ screenshots and the green
// icon; the target language plays no part.
bool Spanish_Speakers(const Edition &edition)
{
    return edition.NativeLanguage == QLatin1String("Spanish");
}

}  // namespace

// Both columns are read through one read-only connection, which closes when the try block ends,
// before any caption is checked. Store failures are rewrapped as DesktopError so callers catch a
// single error type.
EditionTexts Read_Edition_Texts(const QString &templatePath, const Edition &edition)
{
    QStringList english, spanish;
    try {
        store::Connection db(store::MainStoreConnection(templatePath), store::OpenMode::ReadOnly);
        english = Caption_Column(db, QStringLiteral("English"));
        spanish = Caption_Column(db, QStringLiteral("Spanish"));
    } catch (const store::StoreError &error) {
        throw DesktopError(QStringLiteral("%1: %2").arg(error.file(), error.message()));
    }
    // The braced initialiser runs left to right, so if both columns have faults only the English
    // one is reported; the site check comes last.
    EditionTexts texts{Texts_Of(english, edition, QStringLiteral("English")),
                       Texts_Of(spanish, edition, QStringLiteral("Spanish")), english.value(SiteCaption).trimmed()};
    if (texts.site.isEmpty())
        throw DesktopError(QStringLiteral("caption %1 (the web site) is empty").arg(SiteCaption));
    return texts;
}

QString App_Id(const QString &prefix, const QString &programCode)
{
    return prefix + QLatin1Char('.') + programCode;
}

// Each key=value line follows the desktop entry form, and the [es] keys give Spanish menus their
// own texts. Icon names the icon by the app id, which must match the names under which the icon
// files are installed.
QString Desktop_Entry_Text(const DesktopInfo &info, const EditionTexts &texts)
{
    QStringList lines{
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=") + Value(info.edition.ProductTitle),
        QStringLiteral("GenericName=") + Value(texts.english.genericName),
        QStringLiteral("GenericName[es]=") + Value(texts.spanish.genericName),
        QStringLiteral("Comment=") + Value(texts.english.summary),
        QStringLiteral("Comment[es]=") + Value(texts.spanish.summary),
        QStringLiteral("Keywords=") + Value(texts.english.keywords),
        QStringLiteral("Keywords[es]=") + Value(texts.spanish.keywords),
        QStringLiteral("Exec=") + info.launcher,
        QStringLiteral("TryExec=") + info.launcher,
        QStringLiteral("Icon=") + info.appId,
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Education;Languages;Qt;"),
        QStringLiteral("StartupNotify=true"),
        // The centre names itself after its code (X11 WM_CLASS).
        QStringLiteral("StartupWMClass=") + info.edition.ProgramCode,
    };
    // The trailing newline makes the file end with a complete line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QStringList Screenshot_Paths(const Edition &edition)
{
    // A Spanish-speaking edition gets es/main.png and es/login.png, any other gets main.png and
    // login.png; the first path becomes the default screenshot in the metainfo.
    const QString folder = Spanish_Speakers(edition) ? QStringLiteral("es/") : QString();
    return {folder + QStringLiteral("main.png"), folder + QStringLiteral("login.png")};
}

QString Metainfo_Text(const DesktopInfo &info, const EditionTexts &texts)
{
    // The declaration by hand: a writer into a QString names no encoding.
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The writer appends to out after the hand-written declaration; writeStartDocument is never
    // called, so no second declaration appears.
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("component"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("desktop-application"));
    Element(xml, QStringLiteral("id"), info.appId);
    Element(xml, QStringLiteral("metadata_license"), QStringLiteral("CC0-1.0"));
    Element(xml, QStringLiteral("project_license"), QStringLiteral("LicenseRef-proprietary"));
    Element(xml, QStringLiteral("name"), info.edition.ProductTitle);
    Element(xml, QStringLiteral("summary"), texts.english.summary);
    // Each English element is followed by its Spanish twin tagged es; summaries, paragraphs and
    // keywords all follow this pattern.
    Element(xml, QStringLiteral("summary"), texts.spanish.summary, QStringLiteral("es"));

    xml.writeStartElement(QStringLiteral("description"));
    Element(xml, QStringLiteral("p"), texts.english.paragraph1);
    Element(xml, QStringLiteral("p"), texts.spanish.paragraph1, QStringLiteral("es"));
    Element(xml, QStringLiteral("p"), texts.english.paragraph2);
    Element(xml, QStringLiteral("p"), texts.spanish.paragraph2, QStringLiteral("es"));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("launchable"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("desktop-id"));
    // The launchable names the desktop file written under the same app id, which links this
    // metainfo to that entry.
    xml.writeCharacters(info.appId + QStringLiteral(".desktop"));
    xml.writeEndElement();
    Element(xml, QStringLiteral("developer_name"), info.developer);
    xml.writeStartElement(QStringLiteral("url"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("homepage"));
    xml.writeCharacters(info.homepage);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("provides"));
    Element(xml, QStringLiteral("binary"), info.launcher);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("keywords"));
    // Splitting on ';' with empty parts skipped means the trailing ';' of the desktop-entry form
    // yields no empty keyword; for example "a;b;" gives two keyword elements.
    for (const auto &[keywords, language] : {std::pair{texts.english.keywords, QString()},
                                            std::pair{texts.spanish.keywords, QStringLiteral("es")}}) {
        for (const QString &keyword : keywords.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            Element(xml, QStringLiteral("keyword"), keyword, language);
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("screenshots"));
    // Only the first screenshot is marked type="default".
    bool first = true;
    for (const QString &path : Screenshot_Paths(info.edition)) {
        xml.writeStartElement(QStringLiteral("screenshot"));
        if (first)
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("default"));
        first = false;
        // The address is screenshotBase, a slash and the relative path, for example
        // <base>/es/main.png.
        Element(xml, QStringLiteral("image"), info.screenshotBase + QLatin1Char('/') + path);
        xml.writeEndElement();
    }
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("releases"));
    xml.writeStartElement(QStringLiteral("release"));
    // The version and date are written exactly as passed in, with no checks.
    xml.writeAttribute(QStringLiteral("version"), info.version);
    xml.writeAttribute(QStringLiteral("date"), info.releaseDate);
    xml.writeEndElement();
    xml.writeEndElement();

    // No violence, no chat, no purchases: suitable for every age.
    xml.writeStartElement(QStringLiteral("content_rating"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("oars-1.1"));
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

// Editions whose students are not Spanish speakers get the input bytes back unchanged. Otherwise
// each colour must appear spelled exactly as in the table, because the match is case-sensitive.
// replace then changes every occurrence of it.
QByteArray Edition_Icon_Svg(const QByteArray &baseSvg, const Edition &edition)
{
    if (!Spanish_Speakers(edition))
        return baseSvg;
    // The base picture's blue tile, top, bottom and edge, turned green.
    const std::pair<const char *, const char *> colours[] = {
        {"#2F3FE0", "#1FA37A"}, {"#0000A8", "#00684A"}, {"#0A1270", "#003D2B"}};
    QByteArray svg = baseSvg;
    for (const auto &[from, to] : colours) {
        // A colour missing from the base picture stops the recolouring with an error rather than
        // leaving a partly recoloured icon.
        if (!svg.contains(from))
            throw DesktopError(QStringLiteral("the base icon has no colour %1").arg(QLatin1String(from)));
        svg.replace(from, to);
    }
    return svg;
}

// The SVG is drawn scaled into a size-by-size square; an SVG the renderer cannot read raises
// DesktopError.
QImage Render_Icon(const QByteArray &svg, int size)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        throw DesktopError(QStringLiteral("the icon is not a readable SVG picture"));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A fresh QImage holds uninitialised pixels, so without this fill any area the picture leaves
    // uncovered would show garbage instead of transparency.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(0, 0, size, size));
    // The painter is ended before the image is returned, so it no longer holds the image.
    painter.end();
    return image;
}

}  // namespace lumi::desktop

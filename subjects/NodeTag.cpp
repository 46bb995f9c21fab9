/*
 * Builds node tags, each a kind plus a list of text fields, and makes subject titles from file
 * names. The factory functions lay the fields out in the order each kind expects, and fileName()
 * and number() read back from those positions by kind. Tag_Item reads through field() and shows
 * the error box instead of failing when the index is past the end. Proper_Title writes its result
 * straight into a string sized once.
 */
#include "NodeTag.h"

#include "Captions.h"
#include "Globals.h"
#include "VirtualFile.h"

namespace lumi {

NodeTag NodeTag::Folder(const QString &what)
{
    return NodeTag(NodeKind::Folder, {QStringLiteral("FOLDER"), what});
}

NodeTag NodeTag::Subject(const QString &fileName)
{
    return NodeTag(NodeKind::Subject, {QStringLiteral("SUBJECT"), fileName});
}

// Three fields: number() reads field 2 as the nParent.
NodeTag NodeTag::Virtual_Subject(qint64 nParent)
{
    return NodeTag(NodeKind::VirtualSubject,
                   {QStringLiteral("SUBJECT"), QStringLiteral("VIRTUALSUBJECT"), QString::number(nParent)});
}

// Same kind as a virtual subject but only two fields, so number() reads no field 2 and gives 0.
NodeTag NodeTag::Random_Phrases_Holder()
{
    return NodeTag(NodeKind::VirtualSubject, {QStringLiteral("SUBJECT"), QStringLiteral("VIRTUALSUBJECT")});
}

NodeTag NodeTag::Phrase(const QString &fileName, qint64 number, const QString &phrase, const QString &translation,
                        const QString &translation2)
{
    return NodeTag(NodeKind::Phrase, {fileName, QString::number(number), phrase, translation, translation2});
}

NodeTag NodeTag::Phrase(const QString &fileName, const lumi::Phrase &phrase)
{
    return Phrase(fileName, phrase.number, phrase.phrase, phrase.translation, phrase.translation2);
}

// The copy key goes after the five source fields, as field 5.
NodeTag NodeTag::Phrase(const VirtualPhrase &copy, bool withCopyKey)
{
    NodeTag tag = Phrase(copy.fileName, copy.phraseNumber, copy.phrase, copy.translation, copy.translation2);
    if (withCopyKey)
        tag.m_fields.append(QString::number(copy.key));
    return tag;
}

// A negative index is refused the same way as one past the end.
std::optional<QString> NodeTag::field(int n) const
{
    if (n < 0 || n >= m_fields.size())
        return std::nullopt;
    return m_fields.at(n);
}

QString NodeTag::Tag_Item(int n) const
{
    if (const auto value = field(n))
        return *value;
    // The message is given the whole tag joined by "*" and the index that was asked for.
    Show_Error_Box(QStringLiteral("Tag_Item"), Caption(385).arg(toText()).arg(n));
    return QString();
}

QString NodeTag::fileName() const
{
    switch (m_kind) {
    // at() relies on the factories: a phrase always has five or six fields, and an installed
    // subject has two.
    case NodeKind::Phrase: return m_fields.at(0);
    case NodeKind::Subject: return m_fields.at(1);
    default: return QString();
    }
}

qint64 NodeTag::number() const
{
    switch (m_kind) {
    case NodeKind::Phrase: return m_fields.at(1).toLongLong();
    // value() gives an empty string for the random-phrases holder, which has no field 2, and that
    // reads as 0.
    case NodeKind::VirtualSubject: return m_fields.value(2).toLongLong();
    default: return 0;
    }
}

QString Proper_Title(const QString &fileName)
{
    // A space, then the name with its underscores as spaces and its last four
    // characters (the extension) cut off, each word capitalised. One pass and
    // one allocation: the subject trees call it once per installed subject.
    if (fileName.size() + 1 < 4) {
        Show_Error_Box(QStringLiteral("Proper_Title"),
                       QStringLiteral("Invalid procedure call or argument: \"%1\" is too short").arg(fileName));
        return QString();
    }
    // The name's length less the four-character extension, plus one for the leading blank. For
    // example, "my_first_lesson.spa" (19 characters) gives a title of 16: " My First Lesson".
    QString title(fileName.size() - 3, Qt::Uninitialized);
    if (title.isEmpty())
        return title;  // nothing but the extension's four characters
    QChar *out = title.data();
    *out++ = QLatin1Char(' ');
    bool wordStart = true;
    const QChar *in = fileName.constData();
    // Only the characters before the last four are read.
    for (const QChar *end = in + fileName.size() - 4; in != end; ++in, ++out) {
        const QChar c = *in == QLatin1Char('_') ? QLatin1Char(' ') : *in;
        const char16_t u = c.unicode();
        // ASCII goes by arithmetic: 'a' to 'z' less 32 gives upper case, 'A' to 'Z' plus 32 gives
        // lower case. Blanks and tab to CR start a new word.
        if (u < 0x80) {
            if (u == ' ' || (u >= '\t' && u <= '\r')) {
                wordStart = true;
                *out = c;
                continue;
            }
            *out = QChar(wordStart ? (u >= 'a' && u <= 'z' ? u - 32 : u) : (u >= 'A' && u <= 'Z' ? u + 32 : u));
        } else if (c.isSpace()) {
            wordStart = true;
            *out = c;
            continue;
        } else {
            *out = wordStart ? c.toUpper() : c.toLower();
        }
        // Any other character ends the start of a word, so "mcDonald" becomes "Mcdonald".
        wordStart = false;
    }
    return title;
}

}  // namespace lumi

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

NodeTag NodeTag::Virtual_Subject(qint64 nParent)
{
    return NodeTag(NodeKind::VirtualSubject,
                   {QStringLiteral("SUBJECT"), QStringLiteral("VIRTUALSUBJECT"), QString::number(nParent)});
}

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

NodeTag NodeTag::Phrase(const VirtualPhrase &copy, bool withCopyKey)
{
    NodeTag tag = Phrase(copy.fileName, copy.phraseNumber, copy.phrase, copy.translation, copy.translation2);
    if (withCopyKey)
        tag.m_fields.append(QString::number(copy.key));
    return tag;
}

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
    Show_Error_Box(QStringLiteral("Tag_Item"), Caption(385).arg(toText()).arg(n));
    return QString();
}

QString NodeTag::fileName() const
{
    switch (m_kind) {
    case NodeKind::Phrase: return m_fields.at(0);
    case NodeKind::Subject: return m_fields.at(1);
    default: return QString();
    }
}

qint64 NodeTag::number() const
{
    switch (m_kind) {
    case NodeKind::Phrase: return m_fields.at(1).toLongLong();
    case NodeKind::VirtualSubject: return m_fields.value(2).toLongLong();
    default: return 0;
    }
}

QString Proper_Title(const QString &fileName)
{
    QString joined;
    for (const QString &piece : fileName.split(QLatin1Char('_')))
        joined += QLatin1Char(' ') + piece;
    if (joined.size() < 4) {
        Show_Error_Box(QStringLiteral("Proper_Title"),
                       QStringLiteral("Invalid procedure call or argument: \"%1\" is too short").arg(fileName));
        return QString();
    }
    joined.chop(4);
    bool wordStart = true;
    for (QChar &c : joined) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = false;
    }
    return joined;
}

}  // namespace lumi

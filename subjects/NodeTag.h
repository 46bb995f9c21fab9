#pragma once
// What a node of the subject trees stands for, and the titles of installed
// subjects.
//
// A tag is a small record of text fields numbered from 0, laid out as the
// trees have always joined them with "*" (see toText()). Keeping the fields
// apart means a "*" inside a phrase text can no longer shift the fields that
// follow it.

#include "SubjectFile.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace lumi {

struct VirtualPhrase;

enum class NodeKind {
    Folder,          // "FOLDER*<what>": the fixed folders and virtual folders
    Subject,         // "SUBJECT*<file name>": an installed subject
    VirtualSubject,  // "SUBJECT*VIRTUALSUBJECT*<nParent>", or the random-phrases holder
    Phrase,          // file name, number, phrase, translation, translation2[, copy key]
    Ignore,          // "IGNORE": a placeholder
};

class NodeTag {
public:
    NodeTag() : NodeTag(NodeKind::Ignore, {QStringLiteral("IGNORE")}) {}

    // "FOLDER*INSTALLED_SUBJECTS", "FOLDER*RANDOM_SUBJECT", "FOLDER*RANDOM_PHRASES"
    // or "FOLDER*" and a virtual file's name.
    static NodeTag Folder(const QString &what);
    static NodeTag Subject(const QString &fileName);
    static NodeTag Virtual_Subject(qint64 nParent);
    // The holder of the random phrases: "SUBJECT*VIRTUALSUBJECT".
    static NodeTag Random_Phrases_Holder();
    // Fields 0 to 4: the installed source's file name and phrase number, and
    // the three texts.
    static NodeTag Phrase(const QString &fileName, qint64 number, const QString &phrase, const QString &translation,
                          const QString &translation2);
    static NodeTag Phrase(const QString &fileName, const lumi::Phrase &phrase);
    // A phrase copy of a virtual subject: fields 0 to 4 name its source; with
    // withCopyKey (the editor's tags) field 5 is the copy's own key.
    static NodeTag Phrase(const VirtualPhrase &copy, bool withCopyKey = false);
    static NodeTag Ignore() { return NodeTag(); }

    NodeKind kind() const { return m_kind; }
    int fieldCount() const { return int(m_fields.size()); }
    // Field n, or nothing past the last field.
    std::optional<QString> field(int n) const;
    // Field n; past the last field the error box names "Tag_Item" and the
    // result is empty.
    QString Tag_Item(int n) const;
    // The fields joined by "*", as the hand-off and older callers expect.
    QString toText() const { return m_fields.join(QLatin1Char('*')); }

    // Field 0 of a phrase, field 1 of an installed subject, else "".
    QString fileName() const;
    // Field 1 of a phrase, field 2 of a virtual subject, else 0.
    qint64 number() const;

    bool operator==(const NodeTag &other) const = default;

private:
    NodeTag(NodeKind kind, QStringList fields) : m_kind(kind), m_fields(std::move(fields)) {}

    NodeKind m_kind;
    QStringList m_fields;
};

// The title of an installed subject from its file name: the pieces between
// "_" each preceded by one blank, the last four characters (".spa") dropped,
// every word in proper case. The leading blank stays; callers trim it where
// they show the title. A failure shows the error box ("Proper_Title") and
// gives "".
QString Proper_Title(const QString &fileName);

}  // namespace lumi

Q_DECLARE_METATYPE(lumi::NodeTag)

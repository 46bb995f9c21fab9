#pragma once
// What the tests of an edition's texts share: the staged program folder of
// the edition, the texts allowed on screen (the students' column of a
// table, and data) and what is left of a text once they are taken out, and
// a hook on the next modal window, and a sample run handed to the activities.

#include "Captions.h"
#include "Connections.h"
#include "CustomSubjects.h"
#include "Edition.h"
#include "HandOff.h"
#include "Globals.h"
#include "NodeTag.h"
#include "Startup.h"
#include "Store.h"
#include "SubjectFile.h"
#include "VirtualFile.h"
#include "../activities/StudyFiles.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

namespace lumi::test {

inline QString Stage()
{
    return QStringLiteral(LUMIVERA_STAGE_ROOT "/") + Built_Program_Code() + QLatin1Char('/');
}

// What may be shown, and what is left of a text once it is taken out.
class Allowed {
public:
    // A text of a table; "%1" and the like stand for any value.
    void Text(const QString &text)
    {
        const QString trimmed = text.trimmed();
        if (trimmed.size() < 2)
            return;
        QString pattern = QRegularExpression::escape(trimmed);
        // A value inside a text is short; one at its end runs to the end of the line.
        pattern.replace(QRegularExpression(QStringLiteral(R"(\\%\d(?=.))")), QStringLiteral("[^\\n]*?"));
        pattern.replace(QRegularExpression(QStringLiteral(R"(\\%\d$)")), QStringLiteral("[^\\n]*"));
        m_patterns.append({int(trimmed.size()), QRegularExpression(pattern)});
        m_sorted = false;
    }
    // A value shown as it stands: a name, a subject, a phrase, a tip.
    void Data(const QString &text)
    {
        const QString trimmed = text.trimmed();
        if (trimmed.size() >= 2)
            m_patterns.append({int(trimmed.size()), QRegularExpression(QRegularExpression::escape(trimmed))});
        m_sorted = false;
    }

    QString Leftover(const QString &shown)
    {
        if (!m_sorted) {
            std::stable_sort(m_patterns.begin(), m_patterns.end(),
                             [](const auto &a, const auto &b) { return a.first > b.first; });
            m_sorted = true;
        }
        QString text = shown;
        // Mnemonic marks of buttons and menus.
        text.replace(QRegularExpression(QStringLiteral("&(?=[^&\\s])")), QString());
        for (const auto &pattern : std::as_const(m_patterns))
            text.replace(pattern.second, QStringLiteral(" "));
        // The error box names the procedure (a name of the program, not a text).
        text.replace(QRegularExpression(QStringLiteral(R"(\b[A-Z][A-Za-z0-9]*(?:_[A-Za-z0-9]+)+\b)")), QStringLiteral(" "));
        // Paths, addresses and file names.
        text.replace(QRegularExpression(QStringLiteral(R"(\S*[/\\.]\S*)")), QStringLiteral(" "));
        // The error box's title, the same word in both languages.
        text.replace(QRegularExpression(QStringLiteral(R"(\bERROR\b)")), QStringLiteral(" "));
        QStringList words;
        for (auto match = QRegularExpression(QStringLiteral(R"(\p{L}{2,})")).globalMatch(text); match.hasNext();)
            words << match.next().captured(0);
        return words.join(QLatin1Char(' '));
    }

private:
    QList<std::pair<int, QRegularExpression>> m_patterns;
    bool m_sorted = false;
};

// Texts of the data the windows show: subjects, phrases, names, tips.
inline void Allow_Edition_Data(Allowed &allowed)
{
    const Globals &g = G();
    allowed.Data(g.ProductTitle);
    allowed.Data(Splash_Slogan());
    allowed.Data(Version_Text());
    allowed.Data(Legal_Notice());
    for (const QString &name : QDir(g.InstalledSubjectsDir).entryList(QDir::Files)) {
        allowed.Data(Proper_Title(name));
        try {
            for (const Phrase &phrase : Read_Phrases(g.InstalledSubjectsDir + name)) {
                allowed.Data(phrase.phrase);
                allowed.Data(phrase.translation);
                allowed.Data(phrase.translation2);
            }
        } catch (const std::exception &) {
        }
    }
    for (const QString &file : QDir(g.VirtualSubjectsDir).entryList(QDir::Files)) {
        allowed.Data(Virtual_Folder_Name(file));
        for (const VirtualSubject &subject : Read_Virtual_Subjects(g.VirtualSubjectsDir + file))
            allowed.Data(subject.name);
    }
    store::Connection db(store::MainStoreConnection(Template_Store_Path()));
    for (const QString &sql : {QStringLiteral("SELECT %1 FROM tblTips").arg(g.ProgramCode),
                               QStringLiteral("SELECT %1 FROM tblMenu").arg(g.NativeLanguage),
                               QStringLiteral("SELECT %1 FROM tblSystemMessages").arg(g.NativeLanguage)}) {
        store::Statement rows = db.prepare(sql);
        while (rows.next())
            allowed.Data(rows.text(0));
    }
}

// A run of four sample phrases for a student, handed off in folder as the
// centre writes it, with its name, subject, phrases and their words allowed
// as data (Word Order shows a phrase's words one by one). The hand-off as
// an activity reads it, or nothing with *error.
inline std::optional<activity::HandOff> Sample_Activity_Run(Allowed &allowed, const QString &nativeLanguage,
                                                           const QString &folder, QString *error)
{
    StudyRun run;
    run.nativeLanguage = nativeLanguage;
    run.userName = QStringLiteral("Ana Ruiz");
    run.userStore = QDir(folder).filePath(QStringLiteral("Users.dat"));
    run.phrases = Sample_Phrases(4);
    for (const QString &data : {run.userName, run.subject})
        allowed.Data(data);
    for (const PhraseLines &phrase : run.phrases) {
        for (const QString &data : {phrase.phrase, phrase.translation, phrase.translation2})
            allowed.Data(data);
        for (const QString &word : phrase.phrase.split(QLatin1Char(' ')))
            allowed.Data(word);
    }
    store::Copy_Template(Template_Store_Path(), run.userStore);
    const QString file = QDir(folder).filePath(QStringLiteral("~kzr77.txt"));
    if (!Write_Lines(file, Hand_Off_Lines(run, folder))) {
        *error = QStringLiteral("cannot write ") + file;
        return std::nullopt;
    }
    return activity::Read_Hand_Off(file, error);
}

// Runs act on the next modal window (a dialog the code waits for) once it
// shows; act closes it.
inline void On_Next_Modal(const std::function<void(QWidget *)> &act)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(10);
}

}  // namespace lumi::test

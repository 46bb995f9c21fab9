#pragma once
// The caption table of the template store and the uniform error box.

#include <QList>
#include <QString>

namespace lumi {

// Every caption number the program shows; each must have a text in every
// language column of the template store.
const QList<int> &Used_Caption_Numbers();

// "Lumivera.tpl" in the program folder.
QString Template_Store_Path();

enum class CaptionsResult { Loaded, Failed, TemplateUnusable };

// Fills G().Captions from the template store's column of the user's language.
// A failure while reading shows the error box and keeps what was read.
// When the template store cannot be opened at all there is no caption to
// speak with: the result is TemplateUnusable and nothing is shown.
CaptionsResult Get_Captions(QString *openError = nullptr);

// Get_Captions for the start-up: an unusable template store is reported and
// ends the program.
void Load_Captions_Or_End();

// The message for an unusable template store, in the students' language but
// not from the caption table, which could not be read.
QString Template_Unusable_Text(const QString &path, const QString &error);

// Caption 149, a blank line, the procedure's name, ": " and the error.
QString Error_Box_Text(const QString &procedure, const QString &error);
// Shows the error box (title "ERROR", critical icon) through the message seam.
void Show_Error_Box(const QString &procedure, const QString &error, const QString &title = QStringLiteral("ERROR"));

}  // namespace lumi

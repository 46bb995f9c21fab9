/*
 * Turns a UTF-8 tab-separated file into a TextTable. The first non-blank line becomes the header
 * as written, and each later non-blank line becomes a row of unescaped fields. A file that cannot
 * be opened, a row whose field count differs from the header, and a file with no header all throw
 * SourceError.
 */
#include "TextTable.h"

#include <QFile>

namespace lumi::tools {

// Only these two escapes are decoded; any other backslash pair, such as \t, and a lone backslash
// at the end are kept as written. A backslash pair followed by n gives a backslash and then n: the
// pair is consumed before the n is looked at.
QString Unescape(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c == QLatin1Char('\\') && i + 1 < field.size()) {
            const QChar n = field.at(i + 1);
            if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

TextTable Read_Text_Table(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SourceError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    TextTable table;
    int lineNumber = 0;
    for (QString line : lines) {
        ++lineNumber;
        // Strips the carriage return of Windows line ends so that the last field does not keep it.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        if (table.header.isEmpty()) {
            table.header = fields;
            continue;
        }
        if (fields.size() != table.header.size())
            throw SourceError(QStringLiteral("%1:%2: %3 fields, expected %4")
                                  .arg(path)
                                  .arg(lineNumber)
                                  .arg(fields.size())
                                  .arg(table.header.size()));
        for (QString &field : fields)
            field = Unescape(field);
        table.rows.append(fields);
    }
    if (table.header.isEmpty())
        throw SourceError(QStringLiteral("%1: empty file").arg(path));
    return table;
}

}  // namespace lumi::tools

#pragma once
// Reads the tab-separated text sources of the content folder.

#include <QString>
#include <QStringList>
#include <QList>

#include <stdexcept>

namespace lumi::tools {

struct TextTable {
    QStringList header;
    QList<QStringList> rows;  // each as long as the header
};

class SourceError : public std::runtime_error {
public:
    explicit SourceError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// "\n" becomes a line break and "\\" a backslash.
QString Unescape(const QString &field);
// Reads a UTF-8 TSV file whose first line is the header; every line must have
// as many fields as the header.
TextTable Read_Text_Table(const QString &path);

}  // namespace lumi::tools

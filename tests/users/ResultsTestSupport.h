#pragma once
// Result rows on real stores for the tests of the export, the merge and the
// chart: rows written with every kind of value, and read back with each
// value's kind, so that "the same" means byte for byte.

#include "Captions.h"
#include "Connections.h"
#include "Store.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <cstring>

namespace lumi::test {

// tName, tActivity, tSubject, textScore, numberScore, nDate, nTime; an
// invalid QVariant is no value.
using ScoreValues = QVariantList;

inline QString New_User_Store(const QString &path)
{
    store::Copy_Template(Template_Store_Path(), path);
    return path;
}

// Rows of seven values through an insert of seven parameters, in one
// transaction.
inline void Insert_Rows(const QString &storePath, const QString &insert, const QList<QVariantList> &rows)
{
    store::Connection connection(store::MainStoreConnection(storePath));
    store::In_Transaction(connection, [&] {
        store::Statement statement = connection.prepare(insert);
        for (const QVariantList &row : rows) {
            for (int column = 0; column < 7; ++column)
                statement.bind(column + 1, row.value(column));
            statement.run();
            statement.reset();
        }
    });
}

inline void Insert_Scores(const QString &storePath, const QList<ScoreValues> &rows)
{
    Insert_Rows(storePath,
                QStringLiteral("Insert into tblscores (tName, tActivity, tSubject, textScore, numberScore, nDate, nTime)"
                               " values (?, ?, ?, ?, ?, ?, ?)"),
                rows);
}

// tName, tFile, nPhraseNo, tActivity, nFirstTry, nDate, nTime.
inline void Insert_Phrase_Results(const QString &storePath, const QList<QVariantList> &rows)
{
    Insert_Rows(storePath,
                QStringLiteral("Insert into tblPhraseResults (tName, tFile, nPhraseNo, tActivity, nFirstTry, nDate, nTime)"
                               " values (?, ?, ?, ?, ?, ?, ?)"),
                rows);
}

// A value with its kind: "null", "text:<text>", "real:<the bits in hex>",
// "integer:<n>", "blob:<hex>".
inline QString Describe(const store::Statement &query, int column)
{
    const QVariant value = query.value(column);
    if (!value.isValid() || value.isNull())
        return QStringLiteral("null");
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        QByteArray bits(sizeof number, '\0');
        std::memcpy(bits.data(), &number, sizeof number);
        return QStringLiteral("real:") + QString::fromLatin1(bits.toHex());
    }
    case QMetaType::LongLong: return QStringLiteral("integer:") + value.toString();
    case QMetaType::QByteArray: return QStringLiteral("blob:") + QString::fromLatin1(value.toByteArray().toHex());
    default: return QStringLiteral("text:") + value.toString();
    }
}

// Every row a query returns, each as its seven described values.
inline QList<QStringList> Described_Rows(store::Statement &query)
{
    QList<QStringList> rows;
    while (query.next()) {
        QStringList row;
        for (int column = 0; column < 7; ++column)
            row.append(Describe(query, column));
        rows.append(row);
    }
    return rows;
}

// Every row of tblscores in store order, each as its described values.
inline QList<QStringList> Stored_Scores(const QString &storePath)
{
    store::Connection connection(store::MainStoreConnection(storePath), store::OpenMode::ReadOnly);
    store::Statement query = connection.prepare(QStringLiteral(
        "Select tName, tActivity, tSubject, textScore, numberScore, nDate, nTime from tblscores order by rowid"));
    return Described_Rows(query);
}

// Every row of tblPhraseResults in store order, each as its described
// values; none when the store has no such table.
inline QList<QStringList> Stored_Phrase_Results(const QString &storePath)
{
    store::Connection connection(store::MainStoreConnection(storePath), store::OpenMode::ReadOnly);
    {
        store::Statement table = connection.prepare(
            QStringLiteral("Select count(*) from sqlite_master where name = 'tblPhraseResults'"));
        if (!table.next() || table.integer(0) == 0)
            return {};
    }
    store::Statement query = connection.prepare(QStringLiteral(
        "Select tName, tFile, nPhraseNo, tActivity, nFirstTry, nDate, nTime from tblPhraseResults order by rowid"));
    return Described_Rows(query);
}

// Rows whose values test the CSV form: quotes, apostrophes, commas,
// accents, line breaks of every kind, texts a spreadsheet would take for a
// formula, empty texts beside no value, numbers that need every digit and
// a text where a number would be.
inline QList<ScoreValues> Awkward_Scores()
{
    return {
        {QStringLiteral("Zoë O'Neil"), QStringLiteral("Flashcards"), QStringLiteral("Food, \"drinks\" & más"),
         QStringLiteral("8/10"), 80.0, QStringLiteral("2026-12-01"), QStringLiteral("10:00:00")},
        {QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("+Pairs"), QStringLiteral("-minus"),
         QStringLiteral("@at"), 200.0 / 3.0, QStringLiteral("2026-12-02"), QStringLiteral("09:30:00")},
        {QStringLiteral("Line\nBreak"), QStringLiteral("CR\r\nLF"), QStringLiteral("lone\rCR"), QString(""),
         QVariant(), QVariant(), QString("")},
        {QStringLiteral("'Quoted"), QStringLiteral("tab\tinside"), QStringLiteral(" spaced "), QVariant(),
         QStringLiteral("not a number"), QStringLiteral("45678.25"), QStringLiteral("\t12:00")},
        {QStringLiteral("Ñandú Pérez"), QStringLiteral("Écoute"), QStringLiteral("日本語 \"\""),
         QStringLiteral("14 moves"), 0.1, QStringLiteral("2026-12-03"), QStringLiteral("23:59:59")},
        {QStringLiteral("Ñandú Pérez"), QStringLiteral("Écoute"), QStringLiteral("日本語 \"\""),
         QStringLiteral("14 moves"), 0.1, QStringLiteral("2026-12-03"), QStringLiteral("23:59:59")},
    };
}

}  // namespace lumi::test

#pragma once
// Small changes to the test program folder's template store, for the side
// menu and the ticker.

#include "Captions.h"
#include "Connections.h"
#include "FakePlatform.h"
#include "Store.h"

#include <QStringList>
#include <QVariant>

namespace lumi::test {

// Runs one statement on the template store, with bound values.
inline void Template_Run(const QString &sql, const QVariantList &values = {})
{
    store::Connection db(store::MainStoreConnection(Template_Store_Path()));
    store::Statement statement = db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    statement.run();
}

// Replaces the edition's tips; a null QString becomes a NULL field.
inline void Set_Tips(const QStringList &tips)
{
    Template_Run(QStringLiteral("DELETE FROM tblTips"));
    for (const QString &tip : tips)
        Template_Run(QStringLiteral("INSERT INTO tblTips (kzrspa) VALUES (?)"),
                     {tip.isNull() ? QVariant() : QVariant(tip)});
}

// Replaces the rows of tblMenu or tblSystemMessages: text, link, selected.
struct LinkRow {
    QString text;
    QString link;
    bool selected = true;
};
inline void Set_Link_Rows(const QString &table, const QList<LinkRow> &rows)
{
    Template_Run(QStringLiteral("DELETE FROM ") + table);
    for (const LinkRow &row : rows)
        Template_Run(QStringLiteral("INSERT INTO ") + table
                         + QStringLiteral(" (English, Spanish, link, bShow) VALUES (?, ?, ?, ?)"),
                     {row.text, row.text, row.link, int(row.selected)});
}

// The next fractions the random numbers give, in this order.
inline void Draws(FakePlatform &fake, std::initializer_list<double> values)
{
    fake.randomValues.clear();
    for (double value : values)
        fake.randomValues.enqueue(value);
}

}  // namespace lumi::test

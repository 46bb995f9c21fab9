/*
 * Reads result rows as values, brings them to one canonical form and appends them to a target
 * table only as often as the target lacks them. Read_Rows turns each statement row into values
 * through the column positions Result_Columns_Of finds once; Canonical and Digest_Of turn a row
 * into a 128-bit key; Merger keeps, per key, how often the target holds the row and how often the
 * current source has brought it. A caller runs Begin_Source, Add for each row and End_Source per
 * source, and Forget after rolling a source back.
 */
#include "RowMerge.h"

#include <sodium.h>

#include <cmath>

namespace lumi::users {

using store::Connection;
using store::Statement;

namespace {

// The names come out in table.columns order, the same order as the seven placeholders of the
// insert, so bind position column + 1 matches table.columns[column].
QString Column_List(const ResultTable &table)
{
    QStringList columns;
    for (const QLatin1StringView column : table.columns)
        columns << column;
    return columns.join(QLatin1String(", "));
}

}  // namespace

std::array<int, Result_Column_Count> Result_Columns_Of(const Statement &statement, const ResultTable &table)
{
    // Each column is looked up by name once here, so Read_Rows indexes by position on every row.
    std::array<int, Result_Column_Count> columns{};
    for (int column = 0; column < Result_Column_Count; ++column)
        columns[size_t(column)] = statement.requireColumn(table.columns[size_t(column)]);
    return columns;
}

void Read_Rows(Statement &statement, const ResultSink &sink, const ResultTable &table)
{
    const std::array<int, Result_Column_Count> columns = Result_Columns_Of(statement, table);
    ResultValues values;
    while (statement.next()) {
        for (int column = 0; column < Result_Column_Count; ++column) {
            const int index = columns[size_t(column)];
            ResultValue &value = values[size_t(column)];
            // An integer or real becomes a number only in a number column; in any other column it
            // falls through to its text, as do text and the remaining types.
            switch (statement.type(index)) {
            case Statement::Type::Null: value = ResultValue{}; break;
            case Statement::Type::Integer:
            case Statement::Type::Real:
                if (table.numeric[size_t(column)]) {
                    value = ResultValue{ResultValue::Kind::Number, QByteArrayView(), statement.real(index)};
                    break;
                }
                [[fallthrough]];
            default: value = ResultValue{ResultValue::Kind::Text, statement.utf8(index), 0}; break;
            }
        }
        // The same values array is refilled for every row before it is handed to the sink.
        sink(values);
    }
}

ResultValues Canonical(ResultValues row, const ResultTable &table)
{
    for (int column = 0; column < Result_Column_Count; ++column) {
        ResultValue &value = row[size_t(column)];
        // Text in a number column that reads as a number is turned into that number, so it
        // compares equal to the same value stored as a number.
        if (table.numeric[size_t(column)] && value.kind == ResultValue::Kind::Text) {
            if (const std::optional<double> number = Number_From_Text(value.text))
                value = ResultValue{ResultValue::Kind::Number, QByteArrayView(), *number};
        }
    }
    for (ResultValue &value : row) {
        if (value.kind != ResultValue::Kind::Number)
            continue;
        // NaN becomes no value; -0.0 == 0 is true, so the assignment rewrites -0.0 as +0.0 and
        // both give the same bytes in Digest_Of.
        if (std::isnan(value.number))
            value = ResultValue{};
        else if (value.number == 0)
            value.number = 0;
    }
    return row;
}

// The insert is prepared once and rebound for every added row.
Merger::Merger(Connection &target, const ResultTable &table)
    : m_target(target),
      m_table(table),
      m_insert(target.prepare(QStringLiteral("Insert into %1 (%2) values (?, ?, ?, ?, ?, ?, ?)")
                                  .arg(table.name, Column_List(table))))
{
}

void Merger::Begin_Source()
{
    // A new source number lets Add reset fromSource lazily, without walking the map.
    ++m_source;
    added = 0;
    present = 0;
    // When the previous source was counted, m_seen already covers the whole target, including the
    // rows it added, and is kept.
    if (m_counted)
        return;
    // An empty target needs no counting: every row of this source is inserted.
    m_counting = !Target_Empty();
    if (m_counting)
        Count_Target();
}

void Merger::End_Source()
{
    // Rows of an uncounted source went in without counts, so m_seen no longer matches the target
    // and the next Begin_Source recounts it.
    if (!m_counting)
        m_seen.clear();  // counted by the next source, from the target
    m_counted = m_counting;
}

void Merger::Forget()
{
    // After a rollback inTarget still counts rows that are gone; clearing forces Begin_Source to
    // recount.
    m_seen.clear();
    m_counted = false;
}

void Merger::Add(const ResultValues &incoming)
{
    const ResultValues row = Canonical(incoming, m_table);
    if (m_counting) {
        Counts &counts = m_seen[Digest_Of(row)];
        // The first time a key is met in this source its fromSource restarts at zero.
        if (counts.source != m_source) {
            counts.source = m_source;
            counts.fromSource = 0;
        }
        // The n-th equal row of a source is new when the target holds
        // fewer than n of them.
        if (++counts.fromSource <= counts.inTarget) {
            ++present;
            return;
        }
        // Raising inTarget keeps the map equal to the target after the insert: with two equal rows
        // in the target, a source bringing three counts two present and adds the third, leaving
        // inTarget at 3.
        ++counts.inTarget;
    }
    Insert(row);
    ++added;
}

bool Merger::Target_Empty()
{
    Statement any = m_target.prepare(QStringLiteral("Select exists (Select 1 from %1)").arg(m_table.name));
    // The exists query yields 0 or 1; no row at all is also taken as empty.
    return !any.next() || any.integer(0) == 0;
}

void Merger::Count_Target()
{
    m_seen.clear();
    // In recorded order, from the table itself (not a covering index).
    Statement rows = m_target.prepare(QStringLiteral("Select * from %1 order by rowid").arg(m_table.name));
    // Stored rows pass through Canonical too, so stored and incoming rows are keyed in the same
    // form.
    Read_Rows(rows, [this](const ResultValues &row) { ++m_seen[Digest_Of(Canonical(row, m_table))].inTarget; },
              m_table);
}

Merger::Digest Merger::Digest_Of(const ResultValues &row)
{
    // Each value adds its kind byte, then for text a four-byte length and the bytes, for a number
    // the eight bytes of the double; the length keeps ("ab", "c") and ("a", "bc") apart. No value
    // adds only its kind byte.
    m_key.resize(0);
    for (const ResultValue &value : row) {
        m_key += char(value.kind);
        if (value.kind == ResultValue::Kind::Text) {
            const quint32 size = quint32(value.text.size());
            m_key.append(reinterpret_cast<const char *>(&size), sizeof size);
            m_key += value.text;
        } else if (value.kind == ResultValue::Kind::Number) {
            m_key.append(reinterpret_cast<const char *>(&value.number), sizeof value.number);
        }
    }
    Digest digest;
    // An unkeyed generic hash of 16 bytes fills both words of the digest; rows are told apart only
    // by this digest, and Digest_Hash buckets by its first word.
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), sizeof digest,
                       reinterpret_cast<const unsigned char *>(m_key.constData()), size_t(m_key.size()), nullptr, 0);
    return digest;
}

void Merger::Insert(const ResultValues &row)
{
    for (int column = 0; column < Result_Column_Count; ++column) {
        const ResultValue &value = row[size_t(column)];
        switch (value.kind) {
        // Bind positions start at 1, hence column + 1.
        case ResultValue::Kind::None: m_insert.bindNull(column + 1); break;
        case ResultValue::Kind::Text: m_insert.bindUtf8(column + 1, value.text); break;
        case ResultValue::Kind::Number: m_insert.bind(column + 1, value.number); break;
        }
    }
    m_insert.run();
    // Reset lets the same prepared statement run again for the next row.
    m_insert.reset();
}

}  // namespace lumi::users

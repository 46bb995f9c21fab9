// The reader of results CSV files brought from another centre, of the table
// the file's header names (results or per-phrase results). Beyond not
// crashing: every row it hands over, written out again, reads back as the
// same row (a text in a number column that reads as a number may come back
// as that number, as the store would keep it).

#include "ResultsCsv.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace lumi::users;

struct OwnedValue {
    ResultValue::Kind kind = ResultValue::Kind::None;
    QByteArray text;
    double number = 0;
};
using OwnedRow = std::array<OwnedValue, Result_Column_Count>;

QList<OwnedRow> Read(QByteArrayView bytes, bool *ok, const ResultTable &table)
{
    QList<OwnedRow> rows;
    *ok = Read_Results_Csv(bytes, [&rows](const ResultValues &values) {
        OwnedRow row;
        for (int c = 0; c < Result_Column_Count; ++c) {
            row[size_t(c)].kind = values[size_t(c)].kind;
            row[size_t(c)].text = values[size_t(c)].text.toByteArray();
            row[size_t(c)].number = values[size_t(c)].number;
        }
        rows.append(row);
    }, nullptr, table);
    return rows;
}

QByteArray Write(const QList<OwnedRow> &rows, const ResultTable &table)
{
    QByteArray out;
    Append_Csv_Header(out, table);
    for (const OwnedRow &row : rows) {
        ResultValues values;
        for (int c = 0; c < Result_Column_Count; ++c)
            values[size_t(c)] = ResultValue{row[size_t(c)].kind, row[size_t(c)].text, row[size_t(c)].number};
        Append_Csv_Row(out, values);
    }
    return out;
}

bool Same_Number(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

bool Same(const OwnedValue &before, const OwnedValue &after, bool numeric)
{
    if (before.kind == after.kind) {
        switch (before.kind) {
        case ResultValue::Kind::None: return true;
        case ResultValue::Kind::Text: return before.text == after.text;
        case ResultValue::Kind::Number: return Same_Number(before.number, after.number);
        }
    }
    if (numeric && before.kind == ResultValue::Kind::Text
        && after.kind == ResultValue::Kind::Number) {
        const std::optional<double> number = Number_From_Text(before.text);
        return number && Same_Number(*number, after.number);
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    bool ok = false;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const ResultTable &table = Csv_Table(bytes);
    const QList<OwnedRow> rows = Read(bytes, &ok, table);
    if (!ok)
        return 0;
    bool again = false;
    const QByteArray written = Write(rows, table);
    if (&Csv_Table(written) != &table)
        std::abort();
    const QList<OwnedRow> back = Read(written, &again, table);
    if (!again || back.size() != rows.size())
        std::abort();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < Result_Column_Count; ++c) {
            if (!Same(rows[r][size_t(c)], back[r][size_t(c)], table.numeric[size_t(c)]))
                std::abort();
        }
    }
    return 0;
}

// The reader of results CSV files brought from another centre. Beyond not
// crashing: every row it hands over, written out again, reads back as the
// same row (a text in the numberScore column that reads as a number may come
// back as that number, as the store would keep it).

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

QList<OwnedRow> Read(QByteArrayView bytes, bool *ok)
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
    });
    return rows;
}

QByteArray Write(const QList<OwnedRow> &rows)
{
    QByteArray out;
    Append_Csv_Header(out);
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

bool Same(const OwnedValue &before, const OwnedValue &after, int column)
{
    if (before.kind == after.kind) {
        switch (before.kind) {
        case ResultValue::Kind::None: return true;
        case ResultValue::Kind::Text: return before.text == after.text;
        case ResultValue::Kind::Number: return Same_Number(before.number, after.number);
        }
    }
    if (column == Column_Number_Score && before.kind == ResultValue::Kind::Text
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
    const QList<OwnedRow> rows = Read(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), &ok);
    if (!ok)
        return 0;
    bool again = false;
    const QList<OwnedRow> back = Read(Write(rows), &again);
    if (!again || back.size() != rows.size())
        std::abort();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < Result_Column_Count; ++c) {
            if (!Same(rows[r][size_t(c)], back[r][size_t(c)], c))
                std::abort();
        }
    }
    return 0;
}

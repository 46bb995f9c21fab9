#pragma once
// Shuffling with a generator the caller seeds, so that a run can be
// repeated exactly (tests) or drawn afresh (the programs).

#include <QList>
#include <QRandomGenerator>

namespace lumi::activity
{

// Fisher-Yates; QRandomGenerator::bounded is the same on every platform.
template <typename T> void Shuffle(QList<T> &items, QRandomGenerator &random)
{
    for (qsizetype i = items.size() - 1; i > 0; --i) {
        const qsizetype j = random.bounded(int(i + 1));
        if (j != i)
            items.swapItemsAt(i, j);
    }
}

} // namespace lumi::activity

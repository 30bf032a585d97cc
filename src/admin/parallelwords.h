#pragma once
// The table of parallel words (the antithesis table ctc), built from the
// library itself: in every regulated poem (五律 and 七律: lines 3–4 and
// 5–6; 五排 and 七排: every couplet but the first and the last) the two
// lines of each antithetic couplet are aligned position by position, and
// every pair of characters and every pair of two-character words (the
// metre's word places: 1–2, 3–4 and, in lines of seven, 5–6) counts one
// occurrence.  A pair is stored once, in GBK order of its two words.
#include <QHash>
#include <QList>
#include <QString>

namespace qinvera::store {
class Store;
}

namespace qinvera::admin {

struct ParallelWordsSummary {
    qint64 poems = 0;  // regulated poems that gave couplets
    qint64 pairs = 0;  // distinct pairs stored
};

using Couplet = QPair<QList<char32_t>, QList<char32_t>>;

// The antithetic couplets of a poem of that genre (empty for other genres
// or a text whose shape does not fit it).
QList<Couplet> antitheticCouplets(const QString &content, const QString &genre);
// Adds the pairs of one couplet to the counts (key: word, U+001F, word).
void countPairs(const Couplet &c, QHash<QString, qint64> &counts);
// Empties ctc and fills it from the poems of the library (marked ones
// left out), in one transaction.
bool buildParallelWords(store::Store &store, ParallelWordsSummary *summary = nullptr, QString *error = nullptr);

}  // namespace qinvera::admin

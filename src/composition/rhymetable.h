#pragma once
// The rhyme table poemyl held in memory: one record per character, the
// first record of a character (in the order of 字名, ties in record order)
// counting.  It is read from the store once and kept; it is read again when
// the store reports a change of poemyl (Store::rhymeGeneration) or when the
// visibility of marked records changes.
#include <QHash>
#include <QString>
#include <vector>

namespace qinvera::store {
class Store;
}

namespace qinvera::composition {

enum class Tone : unsigned char { Level, Oblique, Either };

struct RhymeRecord {
    char32_t ch = 0;
    QString shiTone;          // 诗韵平仄 as stored ("平", "仄", "重" …)
    QString shiGroup;         // 诗韵描述
    QString ciTone;           // 词韵平仄
    QString ciGroup;          // 词韵描述
    Tone shi = Tone::Either;  // 诗韵平仄 read as a tone
    Tone ci = Tone::Either;   // 词韵平仄 read as a tone
};

class RhymeTable {
public:
    RhymeTable() = default;
    // Builds a table from records in the order of 字名 (first one wins).
    explicit RhymeTable(const std::vector<RhymeRecord> &records);

    // Reads the rhyme table of a store.
    static RhymeTable load(store::Store &store);
    // The kept table of a store, read again when poemyl changed.
    static const RhymeTable &of(store::Store &store);
    // The records of the characters of `text` only, the same records the
    // whole table holds for them, read through the index of 字名: for one
    // check, where reading the whole table costs more than the check.
    static RhymeTable loadFor(store::Store &store, QStringView text);
    // Whether the store's rhyme table holds no record (without reading it).
    static bool isEmptyIn(store::Store &store);

    // The record of a character, nullptr when the table does not hold it.
    const RhymeRecord *find(char32_t c) const
    {
        const auto it = m_index.constFind(c);
        return it == m_index.cend() ? nullptr : &m_records[size_t(it.value())];
    }
    int size() const { return int(m_records.size()); }
    // Every record, one per character, in the order they were added.
    const std::vector<RhymeRecord> &records() const { return m_records; }
    bool isEmpty() const { return m_records.empty(); }

    // "平" → Level, "仄" → Oblique, anything else → Either.
    static Tone toneOf(const QString &value);

private:
    void add(RhymeRecord r);
    std::vector<RhymeRecord> m_records;
    QHash<char32_t, int> m_index;
};

// The mark of a tone: ○ level, ● oblique, ⊙ either.
QString toneMark(Tone t);

}  // namespace qinvera::composition

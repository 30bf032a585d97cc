#pragma once
// The tones and rhyme groups of characters as the detailed analysis reads
// them, under one of two rhyme schemes:
//  - 平水韵: the 诗韵 tone and groups of poemyl for shi, its 词韵 tone and
//    词林正韵 部 for ci (a character 词林正韵 lacks takes its 诗韵 tone);
//  - 中华新韵: the Mandarin readings of the py table (every reading counts;
//    a character read both level and oblique is of either tone).
// Groups are small integers so a character's groups are bit sets.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <bitset>
#include <utility>

#include "composition/rhymetable.h"

namespace qinvera::store {
class Store;
}

namespace qinvera::composition {

enum class RhymeScheme {
    Pingshui,  // 平水韵 (with 词林正韵 for ci)
    NewRhyme   // 中华新韵
};

// "平水韵" / "中华新韵".
QString rhymeSchemeName(RhymeScheme s);

using GroupSet = std::bitset<128>;

struct CharProsody {
    Tone shi = Tone::Either;  // tone for shi
    Tone ci = Tone::Either;   // tone for ci
    bool ciOwn = false;       // the ci tone is the ci book's own (not borrowed from the shi book)
    GroupSet shiGroups;       // shi rhyme groups (ids into ProsodyTable::shiGroupName)
    quint32 ciGroups = 0;     // ci rhyme groups as bits (bit n: group n)
    // Characters of both shi tones (the table poemld, 平水韵 only):
    bool modernBoth = false;    // its modern readings have both tones, so a word's reading decides
    QString modernDefault;      // its most common modern reading: a word giving it decides nothing
    Tone usual = Tone::Either;  // the tone it takes where no word decides; Either: the place decides
    GroupSet rareGroups;        // groups of a rare reading, kept out of shiGroups (they license no place)
};

// One row of poemld: "今音" the most common modern reading ("zhèng"), "今音平仄"
// 平/仄/重 over all modern readings, "常读" 平/仄/empty, "僻读韵部" group names joined by "、".
struct ReadingNote {
    char32_t ch = 0;
    QString modernReading, modernTone, usualTone, rareGroups;
};

class ProsodyTable {
public:
    ProsodyTable() = default;
    // 平水韵 and 词林正韵 from the rhyme table poemyl.
    static ProsodyTable fromRhymeTable(const RhymeTable &table);
    // Adds the group memberships of a rhyme-book article ("［上平声一东］东同铜…",
    // the article 平水韵部): poemyl keeps only the first 30 bytes of 诗韵描述, so
    // the groups a long description lost are taken from the book.
    void addShiBook(const QString &article);
    // addShiBook() with the library's article 平水韵部 (table poemcs), and
    // the neighbouring groups worked out; nothing when it is not stored.
    void addShiBookOf(store::Store &store);
    // Applies the notes on characters of both tones (after addShiBook): the
    // rare groups leave shiGroups, and the shi tone is that of the groups left.
    void addReadingNotes(const QList<ReadingNote> &notes);
    // 中华新韵 from each character's pinyin readings ("zhōng", "zhòng").
    static ProsodyTable fromReadings(const QList<std::pair<char32_t, QStringList>> &readings);
    // The kept table of a store for a scheme, built again when poemyl
    // changed (平水韵) or on the first use (中华新韵, from py).
    static const ProsodyTable &of(store::Store &store, RhymeScheme scheme);

    RhymeScheme scheme() const { return m_scheme; }
    // The table as rhyme records (tone 平/仄/重, group names joined by "、").
    RhymeTable asRhymeTable() const;
    bool isEmpty() const { return m_chars.isEmpty(); }
    const CharProsody *find(char32_t c) const
    {
        const auto it = m_chars.constFind(c);
        return it == m_chars.cend() ? nullptr : &it.value();
    }

    // Shi groups: name, level or oblique, and the neighbouring level groups
    // (邻韵: 东冬, 江阳, 支微齐, 鱼虞, 佳灰, 真文元, 元寒删先, 萧肴豪, 庚青蒸, 覃盐咸).
    int shiGroupCount() const { return int(m_shiNames.size()); }
    const QString &shiGroupName(int id) const { return m_shiNames[id]; }
    bool shiGroupLevel(int id) const { return m_shiLevel[id]; }
    bool neighbours(int a, int b) const { return a != b && m_neighbours[a].test(size_t(b)); }
    // Ci groups: "第一部" … (平水韵), "一麻" … (中华新韵).
    QString ciGroupName(int bit) const { return m_ciNames.value(bit); }

    // Works out the neighbouring groups from the group names (after addShiBook).
    void computeNeighbours();

private:
    int shiGroupId(const QString &name, bool level);
    RhymeScheme m_scheme = RhymeScheme::Pingshui;
    QHash<char32_t, CharProsody> m_chars;
    QStringList m_shiNames;
    QList<bool> m_shiLevel;
    QList<GroupSet> m_neighbours;
    QHash<QString, int> m_shiIds;
    QHash<int, QString> m_ciNames;
};

// The rhyme table of a scheme as the tone-mark page and the tone strips read
// it: poemyl for 平水韵; for 中华新韵 one record per character of py with
// its tone (平, 仄, 重) and rhymes (诗韵描述 and 词韵描述 alike).
const RhymeTable &toneTableOf(store::Store &store, RhymeScheme scheme);
// The tone-mark page (metre.h) under a scheme: for 中华新韵 its tones and
// rhymes, and its first line names the scheme.
QString toneMarkPageIn(store::Store &store, RhymeScheme scheme, const QString &user, const QString &content,
                       const QString &genre);

}  // namespace qinvera::composition

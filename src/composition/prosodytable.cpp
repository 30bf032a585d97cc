/*
 * Builds tables of each character's tones and rhyme groups and keeps them by store and scheme. A
 * 平水韵 table is made in layers: the rhyme records, then group memberships from a stored article,
 * then reading notes that set rare groups aside and settle the tone again, each layer working on
 * what the earlier ones left. A 中华新韵 table comes from pinyin readings in one pass.
 * ProsodyTable::of() finds or builds the kept table, and toneTableOf() turns the 中华新韵 one back
 * into rhyme records for the tone-mark page. Group ids index the parallel lists of names, levels
 * and neighbours.
 */
#include "composition/prosodytable.h"

#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "composition/metre.h"
#include "composition/newrhyme.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::composition {

QString rhymeSchemeName(RhymeScheme s)
{
    return s == RhymeScheme::NewRhyme ? QStringLiteral("中华新韵") : QStringLiteral("平水韵");
}

namespace {

// The rhyme word of a 平水韵 group name: "上平声一东" → "东", "入声十一陌" → "陌".
QString rhymeWord(const QString &name)
{
    QString s = name;
    for (const char16_t *prefix : {u"上平声", u"下平声", u"上声", u"去声", u"入声"}) {
        const QString p = QString::fromUtf16(prefix);
        if (s.startsWith(p)) {
            s = s.mid(p.size());
            break;
        }
    }
    static const QString numerals = QStringLiteral("一二三四五六七八九十");
    // A group number can have two characters, so numerals are dropped until something else leads:
    // "十一陌" leaves "陌".
    while (!s.isEmpty() && numerals.contains(s.at(0)))
        s.remove(0, 1);
    return s;
}

// The number of a 词林正韵 部: "第十一部" → 11, 0 when it is not one.
int ciSectionNumber(const QString &name)
{
    QString s = store::text::trimBlanks(name);
    if (!s.startsWith(QChar(u'第')) || !s.endsWith(QChar(u'部')))
        return 0;
    s = s.mid(1, s.size() - 2);
    static const QString digits = QStringLiteral("一二三四五六七八九");
    int n = 0;
    // "十一" is read as 10 and then 1; "二十" takes the other branch as 2 × 10 and leaves nothing,
    // giving 20.
    if (s.startsWith(QChar(u'十'))) {
        n = 10;
        s.remove(0, 1);
    } else if (s.size() >= 2 && s.at(1) == QChar(u'十')) {
        n = 10 * (int(digits.indexOf(s.at(0))) + 1);
        s.remove(0, 2);
    }
    if (s.size() == 1 && digits.contains(s.at(0)))
        n += int(digits.indexOf(s.at(0))) + 1;
    else if (!s.isEmpty())
        return 0;
    // The result becomes a shift count in the 32-bit ciGroups mask, so 32 and above count as no
    // section.
    return n < 32 ? n : 0;
}

const QString kLevelMark = QStringLiteral("平");

}  // namespace

// Returns the id of a group name, registering it on first sight. The id is the name's position in
// m_shiNames, so m_shiLevel and m_neighbours must grow in the same step to stay aligned. For a
// name already known, the level argument is ignored.
int ProsodyTable::shiGroupId(const QString &name, bool level)
{
    const auto it = m_shiIds.constFind(name);
    if (it != m_shiIds.cend())
        return it.value();
    const int id = int(m_shiNames.size());
    // An id is also a bit position in a GroupSet, which has 128 of them. Once they are used up a
    // new name gets -1, which must be tested before it is used as a bit.
    if (id >= 128)
        return -1;
    m_shiIds.insert(name, id);
    m_shiNames << name;
    m_shiLevel << level;
    m_neighbours << GroupSet();
    return id;
}

ProsodyTable ProsodyTable::fromRhymeTable(const RhymeTable &table)
{
    ProsodyTable t;
    t.m_scheme = RhymeScheme::Pingshui;
    t.m_chars.reserve(table.size());
    for (const RhymeRecord &r : table.records()) {
        CharProsody p;
        p.shi = r.shi;
        // Remembers whether the ci tone is borrowed, because addReadingNotes() may change the shi
        // tone later and a borrowed ci tone has to follow it.
        p.ciOwn = !r.ciTone.isEmpty();
        p.ci = p.ciOwn ? r.ci : r.shi;
        for (const QString &g : r.shiGroup.split(QChar(u'、'), Qt::SkipEmptyParts)) {
            const QString name = store::text::trimBlanks(g);
            const bool level = name.startsWith(QStringLiteral("上平声")) || name.startsWith(QStringLiteral("下平声"));
            const int id = t.shiGroupId(name, level);
            if (id >= 0)
                p.shiGroups.set(size_t(id));
        }
        for (const QString &g : r.ciGroup.split(QChar(u'、'), Qt::SkipEmptyParts)) {
            const int n = ciSectionNumber(g);
            if (n > 0) {
                p.ciGroups |= 1u << n;
                t.m_ciNames.insert(n, store::text::trimBlanks(g));
            }
        }
        t.m_chars.insert(r.ch, p);
    }
    t.computeNeighbours();
    return t;
}

// Sets bits and clears none, so it can be run again after groups were added: ids and names never
// change once given, and earlier results stay right.
void ProsodyTable::computeNeighbours()
{
    ProsodyTable &t = *this;
    // 邻韵 among the level groups.
    static const QStringList families{QStringLiteral("东冬"),     QStringLiteral("江阳"),   QStringLiteral("支微齐"),
                                      QStringLiteral("鱼虞"),     QStringLiteral("佳灰"),   QStringLiteral("真文元"),
                                      QStringLiteral("元寒删先"), QStringLiteral("萧肴豪"), QStringLiteral("庚青蒸"),
                                      QStringLiteral("覃盐咸")};
    // The families each level group's rhyme word is in (bit k: families[k]).
    QList<quint32> inFamilies(t.shiGroupCount(), 0);
    for (int a = 0; a < t.shiGroupCount(); ++a) {
        const QString w = t.m_shiLevel[a] ? rhymeWord(t.m_shiNames[a]) : QString();
        // An oblique group has an empty word here, and contains() is true for an empty string.
        // Without the size test each oblique group would land in every family.
        for (int k = 0; w.size() == 1 && k < families.size(); ++k)
            if (families[k].contains(w))
                inFamilies[a] |= 1u << k;
    }
    // Two groups are neighbours when they share a family, which is not transitive. 元 is in
    // families 5 and 6 (mask 0x60), so it neighbours 真 and 文 as well as 寒, 删 and 先, yet 真 and 寒
    // share no bit and stay apart.
    for (int a = 0; a < t.shiGroupCount(); ++a)
        for (int b = 0; inFamilies[a] && b < t.shiGroupCount(); ++b)
            if (a != b && (inFamilies[a] & inFamilies[b]))
                t.m_neighbours[a].set(size_t(b));
}

void ProsodyTable::addShiBookOf(store::Store &st)
{
    store::Statement s = st.db().prepare(
        QStringLiteral("SELECT \"内容\" FROM poemcs WHERE \"文章题目\" = ? AND _del = 0 ORDER BY rowid LIMIT 1"),
        nullptr, false);
    if (!s.isValid())
        return;
    s.bind(1, QStringLiteral("平水韵部"));
    bool found = false;
    if (s.readRow(found).ok() && found) {
        addShiBook(s.text(0));
        // The article may have registered groups that the rhyme records lacked; their neighbour
        // sets are still empty until this runs.
        computeNeighbours();
    }
}

// Walks the article once, with the latest ［heading］ as the current group. Characters already in
// the table gain that group; others are passed over and none are added. Tones are left as they
// were.
void ProsodyTable::addShiBook(const QString &article)
{
    int group = -1;
    const QList<char32_t> cs = store::text::chars(article);
    // The low 16 bits of the characters held: most characters of the book
    // are not in a table of one poem, and are passed over without a look-up.
    std::vector<bool> held(0x10000, false);
    // This is a filter that may say yes wrongly, since U+24E00 and U+4E00 share a slot; the find()
    // below settles it. It cannot miss a character that is held.
    for (auto it = m_chars.cbegin(); it != m_chars.cend(); ++it)
        held[it.key() & 0xFFFF] = true;
    for (int i = 0; i < cs.size(); ++i) {
        if (cs[i] == U'［') {
            const int close = int(cs.indexOf(U'］', i));
            // An unclosed heading ends the scan, since the text after it can't be told from the
            // heading itself. The groups set so far stay.
            if (close < 0)
                break;
            const QString name = store::text::trimBlanks(store::text::fromChars(cs.mid(i + 1, close - i - 1)));
            const bool level = name.startsWith(QStringLiteral("上平声")) || name.startsWith(QStringLiteral("下平声"));
            // With no usable group, from a blank heading or a full id range, the characters up to
            // the next heading are skipped rather than credited to the previous group.
            group = name.isEmpty() ? -1 : shiGroupId(name, level);
            i = close;
            continue;
        }
        if (group < 0 || !held[cs[i] & 0xFFFF] || !store::text::isHan(cs[i]))
            continue;
        const auto it = m_chars.find(cs[i]);
        if (it != m_chars.end())
            it->shiGroups.set(size_t(group));
    }
}

void ProsodyTable::addReadingNotes(const QList<ReadingNote> &notes)
{
    const auto toneOf = [](const QString &t) {
        const QString x = store::text::trimBlanks(t);
        return x == QStringLiteral("平") ? Tone::Level : x == QStringLiteral("仄") ? Tone::Oblique : Tone::Either;
    };
    for (const ReadingNote &n : notes) {
        const auto it = m_chars.find(n.ch);
        if (it == m_chars.end())
            continue;
        CharProsody &p = *it;
        p.modernBoth = store::text::trimBlanks(n.modernTone) == QStringLiteral("重");
        p.modernDefault = store::text::trimBlanks(n.modernReading);
        p.usual = toneOf(n.usualTone);
        for (const QString &g : n.rareGroups.split(QChar(u'、'), Qt::SkipEmptyParts)) {
            const auto id = m_shiIds.constFind(store::text::trimBlanks(g));
            // A group is moved only if the character has it. Unknown names and groups it was never
            // in are ignored, so rareGroups stays disjoint from shiGroups.
            if (id == m_shiIds.cend() || !p.shiGroups.test(size_t(id.value())))
                continue;
            p.shiGroups.reset(size_t(id.value()));
            p.rareGroups.set(size_t(id.value()));
        }
        // With nothing set aside, or nothing left in shiGroups, there is no ground for a new tone
        // and the one from the rhyme record stands.
        if (p.rareGroups.none() || p.shiGroups.none())
            continue;
        bool level = false, oblique = false;
        for (int g = 0; g < shiGroupCount(); ++g)
            if (p.shiGroups.test(size_t(g)))
                (m_shiLevel[g] ? level : oblique) = true;
        // At least one flag is true here, because shiGroups is not empty. A character in 上平声一东 and
        // 去声一送 whose 去声一送 is rare goes from either tone to level.
        p.shi = level && oblique ? Tone::Either : (level ? Tone::Level : Tone::Oblique);
        if (!p.ciOwn)
            p.ci = p.shi;
    }
}

// Neighbours are not worked out here, so each group's set is left empty. If a character is listed
// twice, the later entry replaces the earlier.
ProsodyTable ProsodyTable::fromReadings(const QList<std::pair<char32_t, QStringList>> &readings)
{
    ProsodyTable t;
    t.m_scheme = RhymeScheme::NewRhyme;
    const QStringList &names = newRhymeNames();
    // Level groups take ids 0 … 13, oblique ones 14 … 27.
    for (int k = 1; k <= 14; ++k)
        t.shiGroupId(names[k] + QStringLiteral("（平）"), true);
    // The order of these two loops fixes the ids that the arithmetic below relies on, so nothing
    // may be registered before or between them.
    for (int k = 1; k <= 14; ++k)
        t.shiGroupId(names[k] + QStringLiteral("（仄）"), false);
    for (int k = 1; k <= 14; ++k)
        t.m_ciNames.insert(k, names[k]);
    t.m_chars.reserve(readings.size());
    for (const auto &[ch, syllables] : readings) {
        CharProsody p;
        bool level = false, oblique = false;
        for (const QString &s : syllables) {
            const NewRhymeReading r = newRhymeOf(s);
            if (r.tone == Tone::Either)
                continue;  // the neutral tone decides nothing
            (r.tone == Tone::Level ? level : oblique) = true;
            if (r.rhyme > 0) {
                // Rhyme 3 gives id 2 when level and 3 - 1 + 14 = 16 when oblique. The ci bit is
                // the rhyme number itself, so both tones share bit 3.
                p.shiGroups.set(size_t(r.rhyme - 1 + (r.tone == Tone::Level ? 0 : 14)));
                p.ciGroups |= 1u << r.rhyme;
            }
        }
        // A character with no toned reading is left out altogether, so find() gives null for it
        // rather than an entry of either tone.
        if (!level && !oblique)
            continue;
        p.shi = level && oblique ? Tone::Either : (level ? Tone::Level : Tone::Oblique);
        p.ci = p.shi;
        p.ciOwn = true;
        p.modernBoth = level && oblique;  // the word's reading decides
        t.m_chars.insert(ch, p);
    }
    return t;
}

namespace {

// One kept table with what it was built from. Store, connection, file and scheme identify the
// entry; a store's address alone would not show that it now has another database open. Generation
// and rhymes tell whether a 平水韵 table is still current. The pointers are compared, not followed.
struct KeptProsody {
    const store::Store *store = nullptr;
    const void *connection = nullptr;
    std::string file;
    quint64 generation = 0;
    const RhymeTable *rhymes = nullptr;
    RhymeScheme scheme = RhymeScheme::Pingshui;
    ProsodyTable table;
};

// Entries are held by pointer so that reordering the vector moves the pointers and not the tables,
// which keeps references returned by ProsodyTable::of() valid.
std::vector<std::unique_ptr<KeptProsody>> &keptProsody()
{
    static std::vector<std::unique_ptr<KeptProsody>> kept;
    return kept;
}

std::string fileOf(store::Store &st)
{
    const char *f = st.db().handle() ? sqlite3_db_filename(st.db().handle(), "main") : nullptr;
    return f ? f : "";
}

ProsodyTable loadNewRhyme(store::Store &st)
{
    QList<std::pair<char32_t, QStringList>> readings;
    if (!st.isOpen())
        return ProsodyTable::fromReadings(readings);
    store::Statement s = st.db().prepare(QStringLiteral("SELECT hz, py, dyz FROM py WHERE _del = 0"), nullptr, false);
    // The table returned without readings still has its 28 groups registered, but no characters.
    if (!s.isValid())
        return ProsodyTable::fromReadings(readings);
    const auto read = s.forEachRow([&] {
        const QList<char32_t> cs = store::text::chars(store::text::trimBlanks(s.text(0)));
        if (cs.isEmpty())
            return;
        QStringList syllables;
        for (const QString &field : {s.text(1), s.text(2)})
            for (const QString &x : field.split(QRegularExpression(QStringLiteral("[,，、 ]")), Qt::SkipEmptyParts))
                syllables << x;
        readings.append({cs.first(), syllables});
    });
    // A read that fails part way gives no readings rather than some.
    if (read.failed())
        readings.clear();
    return ProsodyTable::fromReadings(readings);
}

// The order matters: notes can set aside only groups already present, and reading the book after
// them would put the rare groups back into shiGroups.
ProsodyTable pingshuiOf(store::Store &st, const RhymeTable &rhymes)
{
    ProsodyTable t = ProsodyTable::fromRhymeTable(rhymes);
    if (!st.isOpen())
        return t;
    t.addShiBookOf(st);
    QList<ReadingNote> notes;
    store::Statement n = st.db().prepare(
        QStringLiteral("SELECT \"字名\", \"今音\", \"今音平仄\", \"常读\", \"僻读韵部\" FROM poemld WHERE _del = 0 "
                       "ORDER BY rowid"),
        nullptr, false);
    // A read that fails part way gives no notes rather than some.
    if (n.forEachRow([&] {
             const QList<char32_t> cs = store::text::chars(store::text::trimBlanks(n.text(0)));
             if (!cs.isEmpty())
                 notes.append({cs.first(), n.text(1), n.text(2), n.text(3), n.text(4)});
         }).failed())
        notes.clear();
    t.addReadingNotes(notes);
    return t;
}

}  // namespace

const ProsodyTable &ProsodyTable::of(store::Store &st, RhymeScheme scheme)
{
    auto &kept = keptProsody();
    const RhymeTable &rhymes = RhymeTable::of(st);
    const std::string file = fileOf(st);
    for (size_t i = 0; i < kept.size(); ++i) {
        KeptProsody &k = *kept[i];
        if (k.store != &st || k.connection != st.db().handle() || k.file != file || k.scheme != scheme)
            continue;
        // A stale 平水韵 table is replaced in place: its address stays, but pointers got from find()
        // before must not be used after. A 中华新韵 entry is not checked here, so it keeps the
        // readings it was built from.
        if (scheme == RhymeScheme::Pingshui && (k.generation != st.rhymeGeneration() || k.rhymes != &rhymes)) {
            k.table = pingshuiOf(st, rhymes);
            k.generation = st.rhymeGeneration();
            k.rhymes = &rhymes;
        }
        // Moves the entry to the front and shifts those before it back by one: A, B, C with i = 2
        // becomes C, A, B. The list is thus in order of last use.
        if (i != 0)
            std::rotate(kept.begin(), kept.begin() + long(i), kept.begin() + long(i) + 1);
        return kept.front()->table;
    }
    auto k = std::make_unique<KeptProsody>();
    k->store = &st;
    k->connection = st.db().handle();
    k->file = file;
    k->generation = st.rhymeGeneration();
    k->rhymes = &rhymes;
    k->scheme = scheme;
    k->table = scheme == RhymeScheme::Pingshui ? pingshuiOf(st, rhymes) : loadNewRhyme(st);
    kept.insert(kept.begin(), std::move(k));
    // Drops the entry used longest ago, which ends the life of references to its table.
    if (kept.size() > 8)
        kept.resize(8);
    return kept.front()->table;
}

RhymeTable ProsodyTable::asRhymeTable() const
{
    std::vector<RhymeRecord> records;
    records.reserve(size_t(m_chars.size()));
    const auto toneText = [](Tone t) {
        return t == Tone::Level     ? QStringLiteral("平")
               : t == Tone::Oblique ? QStringLiteral("仄")
                                    : QStringLiteral("重");
    };
    for (auto it = m_chars.cbegin(); it != m_chars.cend(); ++it) {
        RhymeRecord r;
        r.ch = it.key();
        r.shiTone = toneText(it->shi);
        // An empty ci tone marks a borrowed one, the same convention fromRhymeTable() reads.
        r.ciTone = it->ciOwn ? toneText(it->ci) : QString();
        QStringList shi, ci;
        for (int id = 0; id < shiGroupCount(); ++id)
            if (it->shiGroups.test(size_t(id)))
                shi << m_shiNames[id];
        for (int b = 0; b < 32; ++b)
            if (it->ciGroups & (1u << b))
                ci << m_ciNames.value(b);
        r.shiGroup = shi.join(QChar(u'、'));
        r.ciGroup = ci.join(QChar(u'、'));
        records.push_back(r);
    }
    // QHash gives its entries in no fixed order; sorting by code point makes the records come out
    // alike each time.
    std::sort(records.begin(), records.end(), [](const RhymeRecord &a, const RhymeRecord &b) { return a.ch < b.ch; });
    return RhymeTable(records);
}

// 平水韵 gets the plain rhyme table, without the additions from the book or the notes. For 中华新韵 there
// is a single converted table, so the returned reference shows other contents after a call for
// another store.
const RhymeTable &toneTableOf(store::Store &st, RhymeScheme scheme)
{
    if (scheme == RhymeScheme::Pingshui)
        return RhymeTable::of(st);
    // Built again for another store or another table of the same store.
    static const ProsodyTable *from = nullptr;
    static const store::Store *forStore = nullptr;
    static std::string forFile;
    static RhymeTable table;
    const ProsodyTable &p = ProsodyTable::of(st, scheme);
    const std::string file = fileOf(st);
    // The address of p alone is not enough, since a dropped table's address can be used again;
    // store and file are compared too. An empty table is converted anew on each call.
    if (from != &p || forStore != &st || forFile != file || table.isEmpty()) {
        table = p.asRhymeTable();
        from = &p;
        forStore = &st;
        forFile = file;
    }
    return table;
}

QString toneMarkPageIn(store::Store &st, RhymeScheme scheme, const QString &user, const QString &content,
                       const QString &genre)
{
    QString page = toneMarkPage(toneTableOf(st, scheme), user, content, genre);
    // This matches the exact wording in the page from toneMarkPage(). If that sentence changes
    // there, the replacement silently does nothing and the page goes on naming 平水韵.
    if (scheme == RhymeScheme::NewRhyme)
        page.replace(QStringLiteral("本软件依平水韵区分平仄和韵部"), QStringLiteral("本页依中华新韵区分平仄和韵部"));
    return page;
}

}  // namespace qinvera::composition

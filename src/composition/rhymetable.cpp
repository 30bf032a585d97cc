#include "composition/rhymetable.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>

#include "store/store.h"
#include "store/text.h"

namespace qinvera::composition {

namespace {

struct Kept {
    const store::Store *store = nullptr;
    const void *connection = nullptr;
    std::string file;  // the database file: stores opened one after another may share addresses
    quint64 generation = 0;
    bool showDeleted = false;
    RhymeTable table;
};

// The tables kept for the most recently used stores (a run has one store;
// tests open many in turn, so only a few are kept).
std::vector<std::unique_ptr<Kept>> &keptTables()
{
    static std::vector<std::unique_ptr<Kept>> kept;
    return kept;
}

constexpr size_t kKeptStores = 4;

// The code point of the well-formed UTF-8 sequence that begins `s`, 0 when
// the text is empty or does not begin with one.
char32_t firstCodePoint(const unsigned char *s, int n)
{
    if (n <= 0)
        return 0;
    const unsigned char b = s[0];
    if (b < 0x80)
        return b;
    const int len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (len == 0 || len > n)
        return 0;
    char32_t c = b & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80)
            return 0;
        c = c << 6 | (s[k] & 0x3F);
    }
    const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
    return overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0 : c;
}

// The character a name of poemyl files under, as load() reads it: the first
// of the name without its leading and trailing blanks; 0 for a blank name.
char32_t nameChar(const QString &name)
{
    const QString n = store::text::trimBlanks(name);
    if (n.isEmpty())
        return 0;
    return n.at(0).isHighSurrogate() && n.size() > 1 ? QChar::surrogateToUcs4(n.at(0), n.at(1))
                                                     : char32_t(n.at(0).unicode());
}

// nameChar() of column `col`, read from its bytes when it neither begins
// nor ends with a blank and begins well-formed (nearly every name).
char32_t nameCharAt(const store::Statement &s, int col)
{
    int bytes = 0;
    const auto *raw = reinterpret_cast<const unsigned char *>(s.rawText(col, &bytes));
    if (bytes > 0 && raw[0] != ' ' && raw[bytes - 1] != ' ')
        if (const char32_t c = firstCodePoint(raw, bytes))
            return c;
    return nameChar(s.text(col));
}

const char *databaseFile(store::Store &st)
{
    const char *f = st.db().handle() ? sqlite3_db_filename(st.db().handle(), "main") : nullptr;
    return f ? f : "";
}

}  // namespace

namespace {

// `s` without its leading and trailing blanks, as store::text::trimBlanks
// has it, without a copy when it has none.
QString trimmed(QString s)
{
    if (!s.isEmpty() && (s.front() == QLatin1Char(' ') || s.back() == QLatin1Char(' ')))
        return store::text::trimBlanks(s);
    return s;
}

}  // namespace

Tone RhymeTable::toneOf(const QString &value)
{
    qsizetype b = 0, e = value.size();
    while (b < e && value[b] == QLatin1Char(' '))
        ++b;
    while (e > b && value[e - 1] == QLatin1Char(' '))
        --e;
    if (e - b == 1 && value[b] == u'平')
        return Tone::Level;
    if (e - b == 1 && value[b] == u'仄')
        return Tone::Oblique;
    return Tone::Either;
}

QString toneMark(Tone t)
{
    switch (t) {
    case Tone::Level:
        return QStringLiteral("○");
    case Tone::Oblique:
        return QStringLiteral("●");
    case Tone::Either:
        break;
    }
    return QStringLiteral("⊙");
}

RhymeTable::RhymeTable(const std::vector<RhymeRecord> &records)
{
    m_records.reserve(records.size());
    for (const RhymeRecord &r : records)
        add(r);
}

void RhymeTable::add(RhymeRecord r)
{
    if (r.ch == 0 || m_index.contains(r.ch))
        return;
    RhymeRecord rec = std::move(r);
    rec.shi = toneOf(rec.shiTone);
    rec.ci = toneOf(rec.ciTone);
    m_index.insert(rec.ch, int(m_records.size()));
    m_records.push_back(std::move(rec));
}

RhymeTable RhymeTable::load(store::Store &st)
{
    RhymeTable t;
    if (!st.isOpen())
        return t;
    // Record order breaks the ties of the 字名 order, so the first record of
    // a character in record order is its first record under the tag.
    QString sql = QStringLiteral("SELECT \"字名\", \"诗韵平仄\", \"诗韵描述\", \"词韵平仄\", \"词韵描述\" FROM poemyl");
    if (!st.settings().showDeleted())
        sql += QStringLiteral(" WHERE _del = 0");
    sql += QStringLiteral(" ORDER BY rowid");
    store::Statement s = st.db().prepare(sql, nullptr, false);
    if (!s.isValid())
        return t;
    t.m_records.reserve(8192);
    t.m_index.reserve(8192);
    const auto read = s.forEachRow([&] {
        RhymeRecord r;
        r.ch = nameCharAt(s, 0);
        if (r.ch == 0 || t.m_index.contains(r.ch))
            return;
        r.shiTone = trimmed(s.text(1));
        r.shiGroup = s.text(2);
        r.ciTone = trimmed(s.text(3));
        r.ciGroup = s.text(4);
        t.add(std::move(r));
    });
    // A read that fails part way gives no table rather than part of one.
    if (read.failed())
        return RhymeTable();
    return t;
}

RhymeTable RhymeTable::loadFor(store::Store &st, QStringView text)
{
    RhymeTable t;
    if (!st.isOpen())
        return t;
    // The distinct characters of the text, sorted for the look-ups below.
    std::vector<char32_t> wanted;
    wanted.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (c != U' ' && c != 0)
            wanted.push_back(c);
    }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    if (wanted.empty())
        return t;
    const bool showDeleted = st.settings().showDeleted();

    // Names are ordered by the collation of 字名, in which every name
    // beginning with a character follows that character alone and comes
    // before any name beginning with another: the index is read from the
    // character on, for as long as the names begin with it.  Names with
    // leading blanks (which load() trims) are read the same way, from " ".
    // Of the records of a character the first in record order counts, as
    // in load().
    struct Found {
        qint64 rowid;
        RhymeRecord record;
    };
    std::vector<Found> found;
    store::Statement s = st.db().prepare(
        QStringLiteral("SELECT rowid, \"字名\", \"诗韵平仄\", \"诗韵描述\", \"词韵平仄\", \"词韵描述\", _del "
                       "FROM poemyl WHERE \"字名\" >= ? ORDER BY \"字名\""),
        nullptr, false);
    if (!s.isValid())
        return t;
    const auto take = [&](char32_t c) {
        const auto it = std::find_if(found.begin(), found.end(), [&](const Found &f) { return f.record.ch == c; });
        const qint64 rowid = s.int64(0);
        if (it != found.end() && it->rowid < rowid)
            return;
        RhymeRecord r;
        r.ch = c;
        r.shiTone = store::text::trimBlanks(s.text(2));
        r.shiGroup = s.text(3);
        r.ciTone = store::text::trimBlanks(s.text(4));
        r.ciGroup = s.text(5);
        if (it != found.end())
            *it = {rowid, std::move(r)};
        else
            found.push_back({rowid, std::move(r)});
    };
    const auto visible = [&] { return showDeleted || s.int64(6) == 0; };
    for (const char32_t c : wanted) {
        s.reset();
        s.bind(1, QString::fromUcs4(&c, 1));
        const auto read = s.forEachRow([&] {
            if (nameCharAt(s, 1) != c)
                return false;
            if (visible())
                take(c);
            return true;
        });
        if (read.failed())
            return RhymeTable();
    }
    s.reset();
    s.bind(1, QStringLiteral(" "));
    const auto blanks = s.forEachRow([&] {
        int bytes = 0;
        const char *name = s.rawText(1, &bytes);
        if (bytes == 0 || name[0] != ' ')
            return false;
        if (!visible())
            return true;
        const char32_t c = nameCharAt(s, 1);
        if (c != 0 && std::binary_search(wanted.begin(), wanted.end(), c))
            take(c);
        return true;
    });
    if (blanks.failed())
        return RhymeTable();
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.rowid < b.rowid; });
    t.m_records.reserve(found.size());
    for (const Found &f : found)
        t.add(f.record);
    return t;
}

bool RhymeTable::isEmptyIn(store::Store &st)
{
    if (!st.isOpen())
        return true;
    QString sql = QStringLiteral("SELECT \"字名\" FROM poemyl");
    if (!st.settings().showDeleted())
        sql += QStringLiteral(" WHERE _del = 0");
    store::Statement s = st.db().prepare(sql, nullptr, false);
    if (!s.isValid())
        return true;
    bool empty = true;
    const auto read = s.forEachRow([&] {
        if (nameCharAt(s, 0) != 0)
            empty = false;
        return empty;
    });
    // A table that cannot be read is as good as none.
    return read.failed() || empty;
}

const RhymeTable &RhymeTable::of(store::Store &st)
{
    auto &kept = keptTables();
    const bool showDeleted = st.settings().showDeleted();
    for (size_t i = 0; i < kept.size(); ++i) {
        Kept &k = *kept[i];
        if (k.store != &st || k.connection != st.db().handle() || k.file != databaseFile(st))
            continue;
        if (k.generation != st.rhymeGeneration() || k.showDeleted != showDeleted) {
            k.table = load(st);
            k.generation = st.rhymeGeneration();
            k.showDeleted = showDeleted;
        }
        if (i != 0)
            std::rotate(kept.begin(), kept.begin() + long(i), kept.begin() + long(i) + 1);
        return kept.front()->table;
    }
    auto k = std::make_unique<Kept>();
    k->store = &st;
    k->connection = st.db().handle();
    k->file = databaseFile(st);
    k->generation = st.rhymeGeneration();
    k->showDeleted = showDeleted;
    k->table = load(st);
    kept.insert(kept.begin(), std::move(k));
    if (kept.size() > kKeptStores)
        kept.resize(kKeptStores);
    return kept.front()->table;
}

}  // namespace qinvera::composition

#include "composition/rhymetable.h"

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

const char *databaseFile(store::Store &st)
{
    const char *f = st.db().handle() ? sqlite3_db_filename(st.db().handle(), "main") : nullptr;
    return f ? f : "";
}

}  // namespace

Tone RhymeTable::toneOf(const QString &value)
{
    const QString v = store::text::trimBlanks(value);
    if (v == QStringLiteral("平"))
        return Tone::Level;
    if (v == QStringLiteral("仄"))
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

void RhymeTable::add(const RhymeRecord &r)
{
    if (r.ch == 0 || m_index.contains(r.ch))
        return;
    RhymeRecord rec = r;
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
    while (s.step()) {
        const QString name = store::text::trimBlanks(s.text(0));
        if (name.isEmpty())
            continue;
        RhymeRecord r;
        r.ch = name.at(0).isHighSurrogate() && name.size() > 1 ? QChar::surrogateToUcs4(name.at(0), name.at(1))
                                                               : char32_t(name.at(0).unicode());
        r.shiTone = store::text::trimBlanks(s.text(1));
        r.shiGroup = s.text(2);
        r.ciTone = store::text::trimBlanks(s.text(3));
        r.ciGroup = s.text(4);
        t.add(r);
    }
    return t;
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

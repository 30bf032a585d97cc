#include "statistics/frequency.h"
#include "store/fields.h"

#include <algorithm>

#include "store/condition.h"
#include "store/database.h"
#include "store/gbk.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::statistics {

namespace {

// The marks that are not counted, and the full-width blank.
constexpr char32_t kExcluded[] = {U'？', U'！', U'，', U'。', U'《', U'》', U'“', U'”', U'（', U'）', U'\u3000'};

const QString kText = store::fields::content;

}  // namespace

bool isCountedCharacter(char32_t c)
{
    if (c < 0x80)
        return false;
    return std::find(std::begin(kExcluded), std::end(kExcluded), c) == std::end(kExcluded);
}

double frequencyRatio(qint64 count, qint64 total)
{
    if (total <= 0)
        return 0;
    // count / total × 100 in units of 0.0001, rounded half up, in integers so
    // that 1/3 gives 33.3333 and 1/8 gives 12.5 exactly.
    const qint64 units = (count * 2000000 + total) / (2 * total);
    return double(units) / 10000.0;
}

FrequencyCounter::FrequencyCounter() : m_basic(std::make_unique<std::array<qint64, 0x10000>>()) { m_basic->fill(0); }

void FrequencyCounter::addText(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x80)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), text[i + 1].unicode());
            ++i;
        }
        add(c);
    }
}

void FrequencyCounter::addUtf8(const char *bytes, int size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const unsigned char *end = p + size;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        char32_t c;
        int len;
        if (b >= 0xF0) {
            c = b & 0x07;
            len = 4;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else {
            c = b & 0x1F;
            len = 2;
        }
        if (end - p < len)
            break;
        for (int k = 1; k < len; ++k)
            c = (c << 6) | (p[k] & 0x3F);
        p += len;
        add(c);
    }
}

FrequencyResult FrequencyCounter::result() const
{
    FrequencyResult r;
    r.poems = m_poems;
    struct Entry {
        char32_t c;
        qint64 n;
        uint32_t key;
    };
    std::vector<Entry> entries;
    const auto take = [&](char32_t c, qint64 n) {
        if (n > 0 && isCountedCharacter(c)) {
            entries.push_back({c, n, store::gbk::sortKey(c)});
            r.total += n;
        }
    };
    for (char32_t c = 0x80; c < 0x10000; ++c)
        take(c, (*m_basic)[c]);
    for (const auto &[c, n] : m_other)
        take(c, n);
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.n != b.n)
            return a.n > b.n;
        if (a.key != b.key)
            return a.key < b.key;
        return a.c < b.c;
    });
    r.rows.reserve(qsizetype(entries.size()));
    for (const Entry &e : entries) {
        const char32_t c = e.c;
        r.rows.append({QString::fromUcs4(&c, 1), e.n, frequencyRatio(e.n, r.total)});
    }
    return r;
}

int progressBlocks(qint64 done, qint64 expected)
{
    if (expected <= 0 || done <= 0)
        return 0;
    return int(std::min<qint64>(50, done * 50 / expected));
}

FrequencyResult countRecordSet(store::WorkArea &poem, qint64 expected,
                               const std::function<void(qint64 done, int blocks)> &progress)
{
    FrequencyCounter counter;
    const store::CompiledCondition &where = poem.where();
    const QString sql = QStringLiteral("SELECT t.%1 FROM %2 WHERE %3 ORDER BY %4")
                            .arg(store::quoteIdent(kText), poem.from(), where.sql, poem.orderBy());
    store::Statement st = poem.db().prepare(sql, nullptr, false);
    st.bindAll(where.params);
    qint64 done = 0;
    const auto read = st.forEachRow([&] {
        int bytes = 0;
        const char *p = st.rawText(0, &bytes);
        if (p)
            counter.addUtf8(p, bytes);
        counter.addPoem();
        ++done;
        if (progress)
            progress(done, progressBlocks(done, expected));
    });
    if (read.failed()) {
        FrequencyResult failed;
        failed.error = read.userMessage();
        return failed;
    }
    return counter.result();
}

bool fillWorkTable(store::Store &store, const FrequencyResult &result, QString *error)
{
    const store::TableDef *def = store::schema::find(QStringLiteral("tj"));
    store::Database &db = store.db();
    store::Transaction tx(db);
    if (!db.exec(QStringLiteral("DELETE FROM %1").arg(def->sqlName()), error))
        return false;
    store::Statement ins =
        db.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                       .arg(def->sqlName(), store::quoteIdent(store::fields::usedCharacter),
                            store::quoteIdent(store::fields::occurrences), store::quoteIdent(store::fields::ratio)),
                   error, false);
    if (!ins.isValid())
        return false;
    // The tag cs orders equal counts by descending record number: rows go
    // in from the last, so that the tag gives the result order.
    for (auto it = result.rows.crbegin(); it != result.rows.crend(); ++it) {
        const FrequencyRow &row = *it;
        ins.bindAll({row.character, row.count, row.ratio});
        if (!store::readOk(ins.execute(), error))
            return false;
        ins.reset();
    }
    return tx.commit();
}

QString resultTable(const FrequencyResult &result)
{
    QString out;
    out.reserve(int(result.rows.size()) * 24 + 100);
    out += QStringLiteral("顺序 字   次数   比率|顺序 字   次数   比率\n");
    out += QString(46, QLatin1Char('-'));
    out += QLatin1Char('\n');
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        const FrequencyRow &row = result.rows[i];
        const qint64 number = i + 1;
        // An order number beyond 9999 shows in full (the entry grows by its
        // extra digits); a count beyond 99999 shows as asterisks.
        out += QString::number(number).rightJustified(4, QLatin1Char(' '));
        out += QLatin1Char(' ');
        out += row.character;
        out += QLatin1Char(' ');
        const QString count = QString::number(row.count);
        out += count.size() > 5 ? QStringLiteral("*****") : count.rightJustified(5, QLatin1Char(' '));
        out += QLatin1Char(' ');
        out += QString::number(row.ratio, 'f', 2).rightJustified(7, QLatin1Char(' '));
        out += (number % 2) ? QLatin1Char('|') : QLatin1Char('\n');
    }
    return out;
}

bool saveResult(store::Store &store, const FrequencyResult &result, QString *error)
{
    store::WorkArea &saved = store.area(QStringLiteral("tjjg"));
    const QVariantMap values{{store::fields::description, result.description},
                             {store::fields::recordCount, result.poems},
                             {store::fields::characterTotal, result.total},
                             {store::fields::distinctCharacters, result.distinct()},
                             {store::fields::detailedResult, resultTable(result)}};
    store::Transaction tx(store.db());
    if (saved.seekExact({result.description}, store::fields::description)) {
        if (!saved.replace(values, error))
            return false;
    } else if (saved.append(values, error) == 0) {
        return false;
    }
    return tx.commit();
}

QString runDescription(const QString &chosen, const QString &condition)
{
    const QString all = QStringLiteral("全部记录");
    const QString name = store::text::trimBlanks(chosen);
    if (!name.isEmpty() && name != all)
        return chosen;
    const QString test = store::text::trimBlanks(condition);
    return test.isEmpty() ? all : QStringLiteral("条件：") + test;
}

QString characterCondition(const QString &remembered, const QString &character)
{
    const QString test = store::conditionLiteral(character) + QStringLiteral("$Poem.内容");
    if (store::text::trimBlanks(remembered).isEmpty())
        return test;
    return QLatin1Char('(') + remembered + QStringLiteral(").and.") + test;
}

QString frequencyTsv(const FrequencyResult &result, int top)
{
    QString out = QStringLiteral("用字\t次数\t比率\n");
    const qsizetype n = top > 0 ? std::min<qsizetype>(top, result.rows.size()) : result.rows.size();
    for (qsizetype i = 0; i < n; ++i) {
        const FrequencyRow &r = result.rows[i];
        out += r.character + QLatin1Char('\t') + QString::number(r.count) + QLatin1Char('\t') +
               QString::number(r.ratio, 'f', 4) + QLatin1Char('\n');
    }
    return out;
}

}  // namespace qinvera::statistics

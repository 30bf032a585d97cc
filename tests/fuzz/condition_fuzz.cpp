// libFuzzer target: no condition text may crash the parser, and every text
// the parser accepts must compile to SQL that SQLite accepts and runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "store/charindex.h"
#include "store/condition.h"
#include "store/database.h"
#include "store/schema.h"

using namespace qinvera;
using namespace qinvera::store;

static Database *db()
{
    static Database *d = [] {
        auto *x = new Database;
        if (!x->open(QStringLiteral(":memory:")) ||
            !x->exec(schema::createTableSql(*schema::find(QStringLiteral("poem")), QString())) ||
            !x->run(QStringLiteral(
                "INSERT INTO poem (编号, 作者, 题目, 内容) VALUES (1, '李白', '静夜思', '床前明月光')")) ||
            !charindex::ensure(*x))
            std::abort();
        return x;
    }();
    return d;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString err;
    auto c = Condition::parse(text, *schema::find(QStringLiteral("poem")), &err);
    if (!c) {
        if (err.isEmpty())
            std::abort();  // a refusal always says why
        return 0;
    }
    for (int way = 0; way < 3; ++way) {
        // Both equality modes by a scan, and the character index.
        const TextEquality mode = way == 1 ? TextEquality::Prefix : TextEquality::Exact;
        const CompiledCondition cc = c->compile(mode, way == 2);
        if (cc.sql.isEmpty())
            continue;
        if (cc.sql.count(QLatin1Char('?')) != cc.params.size())
            std::abort();
        QString perr;
        Statement st = db()->prepare(QStringLiteral("SELECT count(*) FROM poem WHERE ") + cc.sql, &perr, false);
        if (!st.isValid()) {
            std::fprintf(stderr, "bad SQL for %s: %s\n", text.toUtf8().constData(), perr.toUtf8().constData());
            std::abort();
        }
        st.bindAll(cc.params);
        bool found = false;
        if (const auto read = st.readRow(found);
            read.failed()) {  // a refusal at run time would read as an empty result
            std::fprintf(stderr, "SQL refused for %s: %s\n", text.toUtf8().constData(),
                         read.message().toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}

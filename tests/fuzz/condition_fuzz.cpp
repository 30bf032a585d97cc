// libFuzzer target: no condition text may crash the parser, and every text
// the parser accepts must compile to SQL that SQLite accepts and runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
            !x->run(
                QStringLiteral("INSERT INTO poem (编号, 作者, 题目, 内容) VALUES (1, '李白', '静夜思', '床前明月光')")))
            abort();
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
    for (TextEquality mode : {TextEquality::Exact, TextEquality::Prefix}) {
        const CompiledCondition cc = c->compile(mode);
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
        st.step();
    }
    return 0;
}

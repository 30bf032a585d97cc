// qinvera-admin search: the poems a condition finds, through the same work
// area, condition compiler and character index as the browser; with
// --quick the condition is built exactly as the browser's quick search
// builds it.
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

#include "admin/commands.h"
#include "admin/options.h"
#include "search/quicksearch.h"
#include "store/fields.h"
#include "store/store.h"

namespace qinvera::admin {

namespace {

constexpr qsizetype kBlockBytes = 1 << 20;

}  // namespace

int cmdSearch(const QStringList &args)
{
    QString condition, quick, field = QStringLiteral("全部");
    bool count = false, isQuick = false, hasCondition = false, json = false;
    qint64 limit = -1;
    QString e;
    for (int i = 0; i < args.size() && e.isEmpty(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--count")) {
            count = true;
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else if (a == QLatin1String("--quick")) {
            if (!hasValue)
                e = QStringLiteral("--quick 后缺少要搜索的文字");
            else
                quick = args[++i], isQuick = true;
        } else if (a == QLatin1String("--field")) {
            if (!hasValue)
                e = QStringLiteral("--field 后缺少栏目");
            else
                field = args[++i];
        } else if (a == QLatin1String("--limit")) {
            bool ok = false;
            limit = hasValue ? args[++i].toLongLong(&ok) : -1;
            if (!ok || limit < 0)
                e = QStringLiteral("--limit 后应为不小于 0 的整数");
        } else if (a.startsWith(QLatin1String("--"))) {
            e = QStringLiteral("未知的选项“%1”").arg(a);
        } else if (!hasCondition) {
            condition = a;
            hasCondition = true;
        } else {
            e = QStringLiteral("只能给出一个条件");
        }
    }
    if (e.isEmpty() && isQuick == hasCondition)
        e = QStringLiteral("请给出一个条件，或用 --quick 给出快速搜索的文字（二者选一）");
    if (e.isEmpty() && isQuick && !search::quickSearchEntries().contains(field))
        e = QStringLiteral("未知的搜索栏目“%1”（可用：%2）")
                .arg(field, search::quickSearchEntries().join(QStringLiteral("、")));
    if (!e.isEmpty()) {
        err(e + QStringLiteral("\n用法：qinvera-admin search 条件 [--count] [--limit 条数] [--json]\n"
                               "      qinvera-admin search --quick 文字 [--field 栏目] [--count] [--limit 条数] "
                               "[--json]\n"));
        return 2;
    }
    store::Store st;
    if (!st.openReadOnly(store::defaultHomeDir(), &e)) {
        err(QStringLiteral("无法打开数据库：%1\n").arg(e));
        return 1;
    }
    if (isQuick) {
        // Pinyin ("libai", "lb") finds authors and titles, as in the browser.
        condition = search::pinyinSearchCondition(st.db(), quick, field);
        if (condition.isEmpty())
            condition = search::quickSearchCondition(quick, field);
    }
    store::WorkArea &poem = st.poem();
    if (!poem.setFilter(condition, &e)) {
        err(e + QLatin1Char('\n'));
        return kExitUsage;
    }
    if (count) {
        const qint64 n = poem.count();
        if (poem.failed()) {
            err(poem.errorMessage() + QLatin1Char('\n'));
            return 1;
        }
        out(QStringLiteral("%1\n").arg(limit >= 0 ? std::min(n, limit) : n));
        return 0;
    }
    // The listing reads each page once: the default page cache of a few
    // MiB does, where the library's own (64 MiB) would be allocated page by
    // page for nothing (a third of the listing's time on the full library).
    (void)st.db().exec(QStringLiteral("PRAGMA main.cache_size=-2000"));
    namespace f = store::fields;
    const QStringList columns{f::number, f::title, f::author, f::era};
    // One ordered statement, its texts copied out as they lie (tabs and
    // line breaks made blanks) and written a block at a time; --json: one
    // array, a poem a line.
    QByteArray block;
    block.reserve(kBlockBytes + 4096);
    auto cell = [&block](const store::Statement &st, int i) {
        int n = 0;
        const char *t = st.rawText(i, &n);
        const qsizetype at = block.size();
        block.append(t, n);
        for (char *c = block.data() + at, *e = block.data() + block.size(); c != e; ++c)
            if (*c == '\t' || *c == '\n')
                *c = ' ';
    };
    if (json)
        block += '[';
    bool first = true;
    const bool ok = poem.forEachRow(columns, limit, [&](const store::Statement &st) {
        if (json) {
            QJsonObject o;
            o.insert(columns[0], st.int64(2));
            for (int i = 1; i < columns.size(); ++i) {
                int n = 0;
                const char *t = st.rawText(2 + i, &n);
                o.insert(columns[i], QString::fromUtf8(t, n));
            }
            if (!first)
                block += ",\n";
            block += QJsonDocument(o).toJson(QJsonDocument::Compact);
        } else {
            block += QByteArray::number(st.int64(2));
            block += '\t';
            cell(st, 3);
            block += '\t';
            cell(st, 4);
            block += '\t';
            cell(st, 5);
            block += '\n';
        }
        first = false;
        if (block.size() >= kBlockBytes) {
            std::fwrite(block.constData(), 1, size_t(block.size()), stdout);
            block.clear();
        }
        return true;
    });
    if (json && ok)
        block += "]\n";
    std::fwrite(block.constData(), 1, size_t(block.size()), stdout);
    std::fflush(stdout);
    if (!ok) {
        err(poem.errorMessage() + QLatin1Char('\n'));
        return 1;
    }
    return 0;
}

}  // namespace qinvera::admin

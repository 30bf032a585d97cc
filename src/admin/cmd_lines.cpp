// qinvera-admin lines: every verse line of the library holding a character
// or a phrase (飞花令), optionally at a given place of the line and in lines
// of a given length, from the line index (the same answer as the 飞花令
// screen's list).
#include "admin/commands.h"
#include "store/store.h"
#include "store/verseindex.h"

namespace qinvera::admin {

int cmdLines(const QStringList &args)
{
    store::verseindex::Query q;
    bool count = false, hasText = false;
    qint64 limit = -1;
    QString e;
    auto number = [&](int &i, const QString &name, int low, int high) {
        bool ok = false;
        const int v = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
        if (!ok || v < low || v > high)
            e = QStringLiteral("%1 后应为 %2 到 %3 之间的整数").arg(name).arg(low).arg(high);
        return v;
    };
    for (int i = 0; i < args.size() && e.isEmpty(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--position")) {
            q.position = number(i, a, 1, 200);
        } else if (a == QLatin1String("--length")) {
            q.length = number(i, a, 1, 200);
        } else if (a == QLatin1String("--count")) {
            count = true;
        } else if (a == QLatin1String("--limit")) {
            limit = number(i, a, 0, 100000000);
        } else if (a.startsWith(QLatin1String("--"))) {
            e = QStringLiteral("未知的选项“%1”").arg(a);
        } else if (!hasText) {
            q.text = a;
            hasText = true;
        } else {
            e = QStringLiteral("只能给出一个字或词");
        }
    }
    if (e.isEmpty() && !hasText)
        e = QStringLiteral("请给出要找的字或词");
    if (e.isEmpty() && store::verseindex::searchedText(q.text).isEmpty())
        e = QStringLiteral("“%1”中没有汉字：飞花令要找的是字或词").arg(q.text);
    if (e.isEmpty() && q.position > 0 && q.length > 0 &&
        q.position + store::verseindex::searchedText(q.text).toUcs4().size() - 1 > q.length)
        e = QStringLiteral("第 %1 字起放不下“%2”：句子只有 %3 个字").arg(q.position).arg(q.text).arg(q.length);
    if (!e.isEmpty()) {
        err(e + QStringLiteral("\n用法：qinvera-admin lines 字或词 [--position 第几字] [--length 5|7] [--count] "
                               "[--limit 条数]\n"));
        return 2;
    }
    store::Store st;
    if (!st.openReadOnly(store::defaultHomeDir(), &e, store::Store::Scratch::None)) {
        err(QStringLiteral("无法打开数据库：%1\n").arg(e));
        return 1;
    }
    if (!store::verseindex::present(st.db()))
        err(QStringLiteral("诗句索引尚未建立，逐首查找（较慢）；执行 qinvera-admin reindex 可建立索引\n"));
    if (count) {
        qint64 n = 0;
        if (!store::verseindex::count(st.db(), q, n, &e)) {
            err(QStringLiteral("查找诗句失败：%1\n").arg(e));
            return 1;
        }
        out(QStringLiteral("%1\n").arg(limit >= 0 ? std::min<qint64>(n, limit) : n));
        return 0;
    }
    QList<store::verseindex::Hit> hits;
    if (!store::verseindex::find(st.db(), q, hits, &e)) {
        err(QStringLiteral("查找诗句失败：%1\n").arg(e));
        return 1;
    }
    QString block;
    qint64 shown = 0;
    for (const store::verseindex::Hit &h : std::as_const(hits)) {
        if (limit >= 0 && shown >= limit)
            break;
        block += h.text + QLatin1Char('\t') + h.title + QLatin1Char('\t') + h.author + QLatin1Char('\t') + h.era +
                 QLatin1Char('\n');
        ++shown;
        if (block.size() > 65536) {
            out(block);
            block.clear();
        }
    }
    out(block);
    return 0;
}

}  // namespace qinvera::admin

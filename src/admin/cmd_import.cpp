#include <QFileInfo>

#include "admin/commands.h"
#include "admin/importer.h"
#include "admin/options.h"
#include "admin/progress.h"
#include "store/store.h"
#include "store/writelock.h"

namespace qinvera::admin {

namespace {

// Without --corpus the package is looked for in the home folder, as
// "chinese-poetry" (a folder or a link to one; scripts/run makes the link).
QString defaultCorpus(const QString &home)
{
    const QString dir = home + QStringLiteral("/chinese-poetry");
    return QFileInfo::exists(dir) ? dir : QString();
}

}  // namespace

int cmdImportCorpus(const QStringList &args)
{
    QHash<QString, QString> opt;
    if (!parseCommandOptions(args, {QStringLiteral("--corpus"), QStringLiteral("--threads")}, opt))
        return kExitUsage;
    ImportOptions o;
    const QString home = store::defaultHomeDir();
    o.corpusDir = opt.value(QStringLiteral("--corpus"), defaultCorpus(home));
    o.threads = opt.value(QStringLiteral("--threads")).toInt();
    if (o.corpusDir.isEmpty()) {
        err(QStringLiteral("请用 --corpus 指定 chinese-poetry 诗词包的目录，或在主目录中放一个名为 chinese-poetry "
                           "的链接（scripts/run 会建立它）\n"
                           "use --corpus DIR to name the chinese-poetry package folder\n"));
        return kExitUsage;
    }
    store::WriteLock lock;
    store::Store st;
    if (const auto refused = openHomeForWriting(lock, st, home))
        return *refused;
    // Progress on standard error, one line updated in place on a terminal.
    Progress progress;
    o.progress = [&](int done, int total, qint64 added) {
        progress.update(QStringLiteral("[%1] %2/%3 个文件，已导入 %4 首")
                            .arg(progressBar(done, total))
                            .arg(done)
                            .arg(total)
                            .arg(added));
    };
    out(QStringLiteral("正在导入 %1 ……\n").arg(o.corpusDir));
    ImportSummary s;
    QString e;
    const bool ok = importCorpus(st, o, &s, &e);
    progress.clear();
    out(QStringLiteral("导入 %1 首，重复而略过 %2 首，拒收 %3 首；新增作者 %4 位；读取文件 %5 个（%6 个无法读取）\n")
            .arg(s.added)
            .arg(s.duplicates)
            .arg(s.rejected)
            .arg(s.authors)
            .arg(s.files)
            .arg(s.badFiles));
    if (s.authorsCompleted > 0)
        out(QStringLiteral("  早先导入时被截断的作者名补全 %1 首\n").arg(s.authorsCompleted));
    for (auto it = s.rejectedBy.cbegin(); it != s.rejectedBy.cend(); ++it)
        out(QStringLiteral("  拒收原因“%1”：%2 首\n").arg(it.key()).arg(it.value()));
    for (const QString &x : s.rejectedExamples)
        out(QStringLiteral("    例：%1\n").arg(x));
    for (const QString &x : s.fileErrors)
        out(QStringLiteral("  无法读取 %1\n").arg(x));
    if (!s.cuts.isEmpty())
        out(QStringLiteral("  %1（题目的全文保留在考证中）\n").arg(s.cuts));
    if (s.printed > 0)
        out(QStringLiteral("  出处为繁体的 %1 首另存原文（繁體显示用）\n").arg(s.printed));
    out(QStringLiteral("用时 %1 秒（其中重建索引 %2 秒），每秒导入 %3 首\n")
            .arg(s.seconds, 0, 'f', 1)
            .arg(s.indexSeconds, 0, 'f', 1)
            .arg(qint64(s.poemsPerSecond())));
    if (!ok) {
        err(QStringLiteral("导入中断：%1\n").arg(e));
        return 1;
    }
    if (s.added > 0)
        out(QStringLiteral("可执行 qinvera-admin build-ctc，由诗库中的全部律诗重新生成对仗词表。\n"));
    return 0;
}

}  // namespace qinvera::admin

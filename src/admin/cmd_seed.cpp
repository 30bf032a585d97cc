#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include "admin/commands.h"
#include "admin/options.h"
#include "admin/progress.h"
#include "admin/seed.h"
#include "store/datafolders.h"
#include "store/store.h"
#include "store/writelock.h"

namespace qinvera::admin {

int cmdSeed(const QStringList &args)
{
    QHash<QString, QString> opt;
    if (!parseCommandOptions(args, {QStringLiteral("--reference"), QStringLiteral("--corpus")}, opt))
        return kExitUsage;
    QString e;
    // Without --reference the pack that ships with the program is used.
    QString reference = opt.value(QStringLiteral("--reference"));
    if (!opt.contains(QStringLiteral("--reference")))
        reference = store::defaultReferenceDir();
    if (!reference.isEmpty() && !checkReference(reference, &e)) {
        err(QStringLiteral("%1，未做任何改动。\n").arg(e));
        return 1;
    }
    const QString home = store::defaultHomeDir();
    // The mark of a seed that has not finished: made before the first
    // write and removed after the last, so that a seed killed part way (or
    // stopped by a full disk) is known as unfinished by the next start
    // (scripts/run seeds again while it is there; seed fills what is missing).
    const QString unfinished = seedUnfinishedPath(home);
    QDir().mkpath(QFileInfo(unfinished).absolutePath());
    {
        QFile mark(unfinished);
        if (!mark.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            mark.write("seed started; removed when it completes\n") < 0 || !mark.flush()) {
            const QByteArray folder = QFile::encodeName(QFileInfo(unfinished).absolutePath());
            err((::access(folder.constData(), W_OK) != 0
                     ? store::WriteLock::cannotWriteMessage(home)
                     : QStringLiteral("无法在主目录中写入文件“%1”：%2").arg(unfinished, mark.errorString())) +
                QLatin1Char('\n'));
            return 1;
        }
    }
    store::WriteLock lock;
    store::Store st;
    if (const auto refused = openHomeForWriting(lock, st, home, QStringLiteral("无法建立主目录与数据库“%1”：%2\n")))
        return *refused;
    out(QStringLiteral("主目录：%1\n").arg(QDir::toNativeSeparators(home)));
    SeedOptions o;
    o.referenceDir = reference;
    // Without --corpus the starter library's files that ship with the program.
    o.corpusDir =
        opt.contains(QStringLiteral("--corpus")) ? opt.value(QStringLiteral("--corpus")) : store::defaultStarterDir();
    Progress progress;
    o.progress = [&progress](const QString &line) { progress.update(line); };
    QStringList report;
    const bool ok = seed(st, o, &report, &e);
    progress.clear();
    for (const QString &line : report)
        out(QStringLiteral("  %1\n").arg(line));
    if (!ok) {
        err(QStringLiteral("起步诗库未能建成：%1\n下次运行 seed 会从头补全。\n")
                .arg(e.isEmpty() ? QStringLiteral("数据库出错（原因不明）") : e));
        return 1;
    }
    if (!QFile::remove(unfinished) && QFile::exists(unfinished)) {
        err(QStringLiteral("起步诗库已建成，但无法删除标记文件“%1”\n").arg(unfinished));
        return 1;
    }
    out(QStringLiteral("完成。\n"));
    return 0;
}

}  // namespace qinvera::admin

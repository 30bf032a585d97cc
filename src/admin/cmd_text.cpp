// import-text and export-text: the text-file import and export of the
// exchange subsystem on the command line, with the screens' messages.
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "admin/commands.h"
#include "admin/options.h"
#include "admin/progress.h"
#include "exchange/textexport.h"
#include "exchange/textimport.h"
#include "store/store.h"
#include "store/writelock.h"

namespace qinvera::admin {

namespace {

// Takes the flags (options without a value) out of the arguments.
QStringList takeFlags(QStringList &args, const QStringList &flags)
{
    QStringList found;
    for (qsizetype i = args.size() - 1; i >= 0; --i)
        if (flags.contains(args[i]))
            found << args.takeAt(i);
    return found;
}

// The one stray argument: the file.
bool takeFile(QStringList &args, QString *file)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1String("--"))) {
            ++i;  // its value
            continue;
        }
        *file = args.takeAt(i);
        return true;
    }
    return false;
}

bool openHome(store::Store &st)
{
    QString e;
    const QString home = store::defaultHomeDir();
    if (!st.open(home, &e)) {
        err(QStringLiteral("无法打开主目录的数据库“%1”：%2\n").arg(home, e));
        return false;
    }
    printOpenNotices(st);
    return true;
}

int report(const exchange::Notice &n, bool ok, bool toStderr = false)
{
    (ok && !toStderr ? out : err)(n.text + QLatin1Char('\n'));
    return ok ? 0 : 1;
}

// "-" names standard input or output.  The text import and export work on
// a named file, so the stream passes through a file of a scratch folder
// whose name ends in .txt; messages name it 标准输入 / 标准输出.
constexpr auto kStandardStream = "-";
const QString kScratchName = QStringLiteral("stdin.txt");

bool copyStdinTo(const QString &path)
{
    QFile in, f(path);
    if (!in.open(stdin, QIODevice::ReadOnly) || !f.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() || f.write(block) != block.size())
            return block.isEmpty() && in.atEnd();
    }
    return true;
}

bool copyToStdout(const QString &path)
{
    QFile f(path), o;
    if (!f.open(QIODevice::ReadOnly) || !o.open(stdout, QIODevice::WriteOnly))
        return false;
    while (!f.atEnd()) {
        const QByteArray block = f.read(1 << 16);
        if (o.write(block) != block.size())
            return false;
    }
    o.flush();
    return true;
}

void nameTheStream(exchange::Notice &n, const QString &scratch, const QString &name) { n.text.replace(scratch, name); }

}  // namespace

int cmdImportText(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QStringList flags = takeFlags(args, {QStringLiteral("--members"), QStringLiteral("--title-after")});
    QString file, e;
    QHash<QString, QString> opt;
    if (!takeFile(args, &file) ||
        !parseOptions(args,
                      {QStringLiteral("--duplicates"), QStringLiteral("--author"), QStringLiteral("--title"),
                       QStringLiteral("--author-marker"), QStringLiteral("--annotation-marker")},
                      opt, &e)) {
        err((e.isEmpty() ? QStringLiteral("请给出要引入的文本文件\nname the text file to import") : e) +
            QLatin1Char('\n'));
        return 2;
    }
    const bool members = flags.contains(QStringLiteral("--members"));
    exchange::TextImportOptions o;
    o.fileName = file;
    QTemporaryDir scratch;
    const bool fromStdin = file == QLatin1String(kStandardStream);
    if (fromStdin) {
        o.fileName = scratch.filePath(kScratchName);
        if (!scratch.isValid() || !copyStdinTo(o.fileName)) {
            err(QStringLiteral("无法读取标准输入\ncannot read the standard input\n"));
            return 1;
        }
    }
    o.chosenName = opt.value(QStringLiteral("--author"));
    o.titleAfterContent = flags.contains(QStringLiteral("--title-after"));
    if (members)
        o.markers.author = o.markers.annotation = QString();
    o.markers.title = opt.value(QStringLiteral("--title"), o.markers.title);
    o.markers.author = opt.value(QStringLiteral("--author-marker"), o.markers.author);
    o.markers.annotation = opt.value(QStringLiteral("--annotation-marker"), o.markers.annotation);
    const QString dup = opt.value(QStringLiteral("--duplicates"), QStringLiteral("skip"));
    for (const QString &d : dup.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (d == QLatin1String("replace"))
            o.duplicates.all = true;
        else if (d == QLatin1String("add"))
            o.duplicates.addAnyway = true;
        else if (d == QLatin1String("content"))
            o.duplicates.content = true;
        else if (d == QLatin1String("annotation"))
            o.duplicates.annotation = true;
        else if (d == QLatin1String("impressions"))
            o.duplicates.impressions = true;
        else if (d != QLatin1String("skip")) {
            err(QStringLiteral("--duplicates 只能是 skip、replace、add 或 content,annotation,impressions 的组合\n"
                               "--duplicates takes skip, replace, add, or a list of content,annotation,impressions\n"));
            return 2;
        }
    }
    if (members && dup != QLatin1String("skip"))
        err(QStringLiteral("网友诗词的重复作品总是被覆盖，--duplicates 不起作用\n"));
    store::WriteLock lock;
    if (!lockForWriting(lock, store::defaultHomeDir()))
        return lockRefusalCode(lock);
    store::Store st;
    if (!openHome(st))
        return 1;
    // Progress on standard error, one line updated in place on a terminal.
    Progress progress;
    o.progress = [&](const exchange::ImportProgress &p) {
        progress.update(QStringLiteral("%1 %2").arg(p.caption, QString(p.marks, exchange::kProgressMark.at(0))));
    };
    const exchange::TextImportResult r =
        members ? exchange::importMemberPoems(st, o) : exchange::importClassicalPoems(st, o);
    progress.clear();
    exchange::Notice notice = r.notice;
    if (fromStdin)
        nameTheStream(notice, o.fileName, QStringLiteral("标准输入"));
    if (r.stored)
        out(r.readIn + QStringLiteral("\n新增 %1 首，替换 %2 首，新增作者 %3 位\n")
                           .arg(r.added)
                           .arg(r.replaced)
                           .arg(r.authorsAdded));
    return report(notice, r.stored);
}

int cmdExportText(const QStringList &argsIn)
{
    QStringList args = argsIn;
    const QStringList flags =
        takeFlags(args, {QStringLiteral("--overwrite"), QStringLiteral("--utf8"), QStringLiteral("--members")});
    QString file, e;
    QHash<QString, QString> opt;
    if (!takeFile(args, &file) ||
        !parseOptions(args, {QStringLiteral("--layout"), QStringLiteral("--condition")}, opt, &e)) {
        err((e.isEmpty() ? QStringLiteral("请给出要生成的文本文件\nname the text file to write") : e) +
            QLatin1Char('\n'));
        return 2;
    }
    exchange::TextExportOptions o;
    o.fileName = file;
    o.append = !flags.contains(QStringLiteral("--overwrite"));
    // "-": the text goes to standard output, the messages to standard error.
    QTemporaryDir scratch;
    const bool toStdout = file == QLatin1String(kStandardStream);
    if (toStdout) {
        if (!scratch.isValid()) {
            err(QStringLiteral("无法建立临时文件夹\ncannot make a scratch folder\n"));
            return 1;
        }
        o.fileName = scratch.filePath(QStringLiteral("stdout.txt"));
        o.append = false;
    }
    o.utf8 = flags.contains(QStringLiteral("--utf8"));
    o.wholeSelection = true;
    const QString layout = opt.value(QStringLiteral("--layout"), QStringLiteral("importable"));
    if (layout == QLatin1String("importable"))
        o.layout = exchange::TextLayout::Importable;
    else if (layout == QLatin1String("full"))
        o.layout = exchange::TextLayout::Readable;
    else if (layout == QLatin1String("catalogue"))
        o.layout = exchange::TextLayout::Catalogue;
    else {
        err(QStringLiteral(
            "--layout 只能是 importable、full 或 catalogue\n--layout takes importable, full or catalogue\n"));
        return 2;
    }
    store::Store st;
    if (!openHome(st))
        return 1;
    store::WorkArea &source =
        st.area(flags.contains(QStringLiteral("--members")) ? QStringLiteral("userpoem") : QStringLiteral("poem"));
    if (!source.setFilter(opt.value(QStringLiteral("--condition")), &e)) {
        err(e + QLatin1Char('\n'));
        return 2;
    }
    const exchange::TextExportResult r = exchange::exportText(source, o);
    exchange::Notice notice = r.notice;
    if (toStdout) {
        nameTheStream(notice, o.fileName, QStringLiteral("标准输出"));
        if (r.written && !copyToStdout(o.fileName)) {
            err(QStringLiteral("无法写到标准输出\ncannot write to the standard output\n"));
            return 1;
        }
    }
    if (r.written)
        (toStdout ? err : out)(QStringLiteral("写出 %1 首\n").arg(r.poems));
    return report(notice, r.written, toStdout);
}

}  // namespace qinvera::admin

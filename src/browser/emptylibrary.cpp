/*
 * Fills an empty poem library by running the companion program as a child process, and builds the
 * hint line whose two buttons start it. A click goes to fillLibrary, which finds the program and
 * the corpus folder, starts the process on the same home as the store, and turns its output lines
 * into progress until it ends or the user cancels. Only a normal exit with code 0 counts as
 * success; the hint then hides if poems are present and calls back its owner. The small helpers
 * hold the choices of arguments, program, folder and percentage.
 */
#include "browser/emptylibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include "framework/waitwindow.h"
#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::browser {

QStringList fillArguments(LibraryFill kind, const QString &corpusDir)
{
    return {kind == LibraryFill::Starter ? QStringLiteral("seed") : QStringLiteral("import-corpus"),
            QStringLiteral("--corpus"), corpusDir};
}

QString companionProgram()
{
    // The copy beside this program wins over one on PATH, so an installation uses its own
    // companion when it has one.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qinvera-admin"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("qinvera-admin"));
}

QString homeCorpus(const QString &homeDir)
{
    // A link to a directory passes the isDir test too, since QFileInfo follows links.
    const QString dir = QDir(homeDir).filePath(QStringLiteral("chinese-poetry"));
    return QFileInfo(dir).isDir() ? dir : QString();
}

int reportedPercent(const QString &line)
{
    // The number must follow a closing bracket, so "[###...] 45%" gives 45, while "45% done" gives
    // -1. Three digits can exceed the scale, so "] 150%" is cut to 100.
    static const QRegularExpression percent(QStringLiteral("\\]\\s*(\\d{1,3})%"));
    const QRegularExpressionMatch m = percent.match(line);
    return m.hasMatch() ? std::min(100, m.captured(1).toInt()) : -1;
}

bool fillLibrary(shell::Context &ctx, LibraryFill kind, QWidget *parent)
{
    store::Prompt &prompt = ctx.prompt();
    const QString program = companionProgram();
    if (program.isEmpty()) {
        prompt.warning(QStringLiteral("找不到 qinvera-admin 程序，无法装入诗词。"));
        return false;
    }
    QString corpus = homeCorpus(ctx.store().homeDir());
    if (corpus.isEmpty())
        corpus = prompt.chooseDirectory(
            {QStringLiteral("请选择 chinese-poetry 诗词包所在的目录"), QDir::homePath(), QString(), QString()});
    // Still empty here means that no folder was chosen; the fill ends without a message.
    if (corpus.isEmpty())
        return false;

    QProcess process;
    process.setProgram(program);
    process.setArguments(fillArguments(kind, corpus));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Replaces any inherited value, so the child works on the home that this store has open.
    env.insert(QStringLiteral("QINVERA_HOME"), ctx.store().homeDir());
    process.setProcessEnvironment(env);
    // Error output joins standard output, so the failure message below can quote both.
    process.setProcessChannelMode(QProcess::MergedChannels);

    framework::WaitWindow wait(parent);
    wait.setWindowTitle(kind == LibraryFill::Starter ? QStringLiteral("正在装入起步诗库，请稍候......")
                                                     : QStringLiteral("正在导入全部诗词，请稍候......"));
    wait.allowCancel();
    wait.show();
    QStringList output;
    int lines = 0;
    const auto readLines = [&] {
        // Takes complete lines only; a last piece without a line end stays in the process buffer
        // for the readAll after the loop.
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.isEmpty())
                continue;
            output << line;
            // A line with a percentage sets the bar on a scale of 100. Any other line moves it one
            // step on a scale of 50 and stops there: the 7th such line shows 7 of 50, the 60th
            // still 50 of 50.
            const int pct = reportedPercent(line);
            // seed reports a line a step: a mark a line.
            wait.progress(pct >= 0 ? pct : std::min(++lines, 50), pct >= 0 ? 100 : 50);
        }
    };
    process.start();
    if (!process.waitForStarted(5000)) {
        wait.hide();
        prompt.warning(QStringLiteral("无法启动 qinvera-admin：%1").arg(process.errorString()));
        return false;
    }
    while (process.state() != QProcess::NotRunning) {
        // Waits at most a tenth of a second, so the window is served and a cancel noticed even
        // while the child prints nothing.
        process.waitForReadyRead(100);
        readLines();
        wait.keepResponsive();
        if (wait.cancelled()) {
            process.kill();
            // The process object is local, so the killed child is given time to end before the
            // function returns.
            process.waitForFinished(5000);
            wait.hide();
            prompt.info(QStringLiteral("已取消。已写入的诗词保留在诗词库中，可以以后再导入其余的。"));
            return false;
        }
    }
    // Output that arrived between the last read and the end of the process is still buffered and
    // is collected here.
    readLines();
    if (const QString rest = QString::fromUtf8(process.readAll()).trimmed(); !rest.isEmpty())
        output << rest;
    wait.hide();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Quotes the last five entries of the output: with 12 entries, mid starts at 7. With fewer
        // than five, the start is held at 0 and all are shown.
        prompt.warning(QStringLiteral("未能装入诗词：\n%1")
                           .arg(output.mid(std::max<qsizetype>(0, output.size() - 5)).join(QLatin1Char('\n'))));
        return false;
    }
    prompt.info(QStringLiteral("诗词已装入，共有记录%1条。").arg(ctx.store().poem().countAll()));
    return true;
}

QWidget *makeEmptyLibraryHint(shell::Context &ctx, QWidget *parent, std::function<void()> filled)
{
    auto *hint = new QWidget(parent);
    hint->setObjectName(QStringLiteral("emptyLibraryHint"));
    // The selector names the object set above, so the border and background stay off the label and
    // buttons inside.
    hint->setStyleSheet(QStringLiteral("QWidget#emptyLibraryHint { background: #fffbe6; border: 1px solid #d9c27a; }"));
    auto *lay = new QHBoxLayout(hint);
    auto *text = new QLabel(QStringLiteral("诗词库里还没有诗词。可以先装入起步诗库（几百首名篇），"
                                           "或导入全部约34万首诗词（约需一分钟）："),
                            hint);
    text->setWordWrap(true);
    auto *starter = new QPushButton(QStringLiteral("装入起步诗库"), hint);
    starter->setObjectName(QStringLiteral("fillStarter"));
    auto *whole = new QPushButton(QStringLiteral("导入全部诗词"), hint);
    whole->setObjectName(QStringLiteral("fillWholeCorpus"));
    lay->addWidget(text, 1);
    lay->addWidget(starter);
    lay->addWidget(whole);
    // Holds ctx by reference, so the context must outlive the hint; filled is copied and may be
    // empty.
    const auto run = [&ctx, hint, filled](LibraryFill kind) {
        if (!fillLibrary(ctx, kind, hint->window()))
            return;
        // A run can succeed and still leave no poem, in which case the hint stays to offer another
        // try.
        if (ctx.store().poem().countAll() > 0)
            hint->hide();
        if (filled)
            filled();
    };
    QObject::connect(starter, &QPushButton::clicked, hint, [run] { run(LibraryFill::Starter); });
    QObject::connect(whole, &QPushButton::clicked, hint, [run] { run(LibraryFill::WholeCorpus); });
    return hint;
}

}  // namespace qinvera::browser

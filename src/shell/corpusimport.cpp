#include "shell/corpusimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>

#include "shell/context.h"
#include "store/prompt.h"
#include "store/store.h"

namespace qinvera::shell {

const QString kHowToGetTheCorpus =
    QStringLiteral("全部诗词（约 34 万首）来自 chinese-poetry 诗词包，不随程序安装。取得的方法：\n"
                   "  npm install chinese-poetry\n"
                   "或\n"
                   "  git clone https://github.com/chinese-poetry/chinese-poetry\n"
                   "然后在“录入与引入 → 导入全部诗词（chinese-poetry）”中选择得到的 chinese-poetry 文件夹，"
                   "或执行 qinvera-admin import-corpus --corpus 文件夹。");

bool isCorpusFolder(const QString &dir)
{
    const QDir d(dir);
    return !dir.isEmpty() && (QFileInfo(d.filePath(QStringLiteral("dist/quantangshi"))).isDir() ||
                              QFileInfo(d.filePath(QStringLiteral("quantangshi"))).isDir());
}

QString companionProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qinvera-admin"));
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("qinvera-admin"));
}

namespace {

// Runs the companion with `args` on `home`, a busy window showing `caption`
// while it works.  Answers its exit code (-1 when it did not run) and what
// it wrote.
int runCompanion(const QString &home, const QStringList &args, const QString &caption, QString *said, QString *failure)
{
    const QString admin = companionProgram();
    if (admin.isEmpty()) {
        *failure = QStringLiteral("找不到 qinvera-admin，请确认它与本程序安装在同一处。");
        return -1;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QINVERA_HOME"), home);
    process.setProcessEnvironment(env);
    QProgressDialog busy(caption, QString(), 0, 0);
    busy.setWindowTitle(QStringLiteral("Qinvera"));
    busy.setWindowModality(Qt::ApplicationModal);
    busy.setMinimumDuration(0);
    busy.setCancelButton(nullptr);
    busy.show();
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(admin, args);
    if (process.waitForStarted(-1))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    busy.close();
    *said = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    *failure = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::FailedToStart) {
        if (failure->isEmpty())
            *failure = process.errorString();
        return -1;
    }
    return process.exitCode();
}

}  // namespace

bool seedNewHome(const QString &home, QString *error)
{
    if (QFileInfo::exists(QDir(home).filePath(QStringLiteral("data/诗词.db"))))
        return true;
    QString said, failure;
    const int code = runCompanion(
        home, {QStringLiteral("seed")},
        QStringLiteral("第一次使用：正在建立诗词库（参考数据与唐诗三百首、宋词三百首），请稍候……"), &said, &failure);
    if (code == 0)
        return true;
    if (error)
        *error = failure.isEmpty() ? said : failure;
    return false;
}

void importFullCorpus(Context &ctx)
{
    store::Prompt &prompt = ctx.prompt();
    const QString dir = prompt.chooseDirectory(
        {QStringLiteral("选择 chinese-poetry 诗词包所在的文件夹"), QDir::homePath(), QString(), QString()});
    if (dir.isEmpty())
        return;
    if (!isCorpusFolder(dir)) {
        prompt.warning(QStringLiteral("文件夹“%1”中没有 chinese-poetry 诗词包（应有 dist/quantangshi 或 quantangshi "
                                      "文件夹）。\n\n%2")
                           .arg(QDir::toNativeSeparators(dir), kHowToGetTheCorpus));
        return;
    }
    QString said, failure;
    const int code =
        runCompanion(ctx.store().homeDir(), {QStringLiteral("import-corpus"), QStringLiteral("--corpus"), dir},
                     QStringLiteral("正在导入全部诗词，约需一两分钟，请稍候……"), &said, &failure);
    if (code != 0) {
        prompt.warning(QStringLiteral("导入没有完成：%1\n%2").arg(failure, said).trimmed());
        return;
    }
    prompt.info(QStringLiteral("导入完成。\n%1\n\n新导入的诗词在重新打开的浏览窗口中可见。").arg(said));
}

}  // namespace qinvera::shell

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
    const QString admin = companionProgram();
    if (admin.isEmpty()) {
        prompt.warning(QStringLiteral("找不到 qinvera-admin，无法导入。请确认它与本程序安装在同一处。"));
        return;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QINVERA_HOME"), ctx.store().homeDir());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QProgressDialog busy(QStringLiteral("正在导入全部诗词，约需一两分钟，请稍候……"), QString(), 0, 0);
    busy.setWindowTitle(QStringLiteral("导入全部诗词"));
    busy.setWindowModality(Qt::ApplicationModal);
    busy.setMinimumDuration(0);
    busy.setCancelButton(nullptr);
    busy.show();
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start(admin, {QStringLiteral("import-corpus"), QStringLiteral("--corpus"), dir});
    if (process.state() != QProcess::NotRunning || process.waitForStarted(0))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    busy.close();
    const QString said = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    const QString failure = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        prompt.warning(QStringLiteral("导入没有完成：%1\n%2")
                           .arg(failure.isEmpty() ? process.errorString() : failure, said)
                           .trimmed());
        return;
    }
    prompt.info(QStringLiteral("导入完成。\n%1\n\n新导入的诗词在重新打开的浏览窗口中可见。").arg(said));
}

}  // namespace qinvera::shell

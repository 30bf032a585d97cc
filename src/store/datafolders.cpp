#include "store/datafolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace qinvera::store {

namespace {

bool holdsReference(const QString &dir)
{
    return !dir.isEmpty() && QFileInfo(QDir(dir).filePath(QStringLiteral("reference/poemyl.tsv"))).isFile();
}

}  // namespace

QString installedDataDir()
{
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("QINVERA_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return holdsReference(fromEnvironment) ? QDir(fromEnvironment).absolutePath() : QString();
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/qinvera"));
#if defined(QINVERA_SOURCE_DATA_DIR) && defined(QINVERA_BUILD_DIR)
    if (QCoreApplication::instance()) {
        const QString build = QDir(QStringLiteral(QINVERA_BUILD_DIR)).canonicalPath();
        const QString program = QDir(QCoreApplication::applicationDirPath()).canonicalPath();
        if (!build.isEmpty() && (program == build || program.startsWith(build + QLatin1Char('/'))))
            candidates << QStringLiteral(QINVERA_SOURCE_DATA_DIR);
    }
#endif
    for (const QString &c : candidates)
        if (holdsReference(c))
            return QDir(c).canonicalPath();
    return {};
}

QString defaultReferenceDir()
{
    const QString data = installedDataDir();
    return data.isEmpty() ? QString() : QDir(data).filePath(QStringLiteral("reference"));
}

QString defaultStarterDir()
{
    const QString data = installedDataDir();
    if (data.isEmpty())
        return {};
    const QString dir = QDir(data).filePath(QStringLiteral("starter"));
    return QFileInfo(QDir(dir).filePath(QStringLiteral("quantangshi/唐诗三百首.json"))).isFile() ? dir : QString();
}

}  // namespace qinvera::store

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
#ifdef QINVERA_SOURCE_DATA_DIR
    candidates << QStringLiteral(QINVERA_SOURCE_DATA_DIR);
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

}  // namespace qinvera::store

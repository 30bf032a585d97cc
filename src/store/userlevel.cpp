#include "store/userlevel.h"

#include <QDir>
#include <QSettings>

namespace qinvera::store {

namespace {
const QString kKey = QStringLiteral("System/userLevel");
QString iniPath(const QString &homeDir) { return QDir(homeDir).filePath(QStringLiteral("poem.ini")); }
}  // namespace

QString storedUserLevel(const QString &homeDir)
{
    return QSettings(iniPath(homeDir), QSettings::IniFormat).value(kKey).toString().trimmed();
}

bool setAdministratorLevel(const QString &homeDir, bool on)
{
    QSettings ini(iniPath(homeDir), QSettings::IniFormat);
    if (on)
        ini.setValue(kKey, kAdministratorLevel);
    else
        ini.remove(kKey);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

}  // namespace qinvera::store

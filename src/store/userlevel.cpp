/*
 * Keeps the user level as one ini value in the system settings; withdrawing it stores an empty
 * string, which reads back as no level.
 */
#include "store/userlevel.h"

#include "store/store.h"
#include "store/systemsettings.h"

namespace qinvera::store {

namespace {
const QString kKey = QStringLiteral("System/userLevel");
}  // namespace

QString storedUserLevel(Store &store) { return store.systemSettings().iniValue(kKey).toString().trimmed(); }

bool setAdministratorLevel(Store &store, bool on, QString *error)
{
    return store.systemSettings().setIniValue(kKey, on ? kAdministratorLevel : QString(), error);
}

}  // namespace qinvera::store

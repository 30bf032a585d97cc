#pragma once
// The user level of the run (gclevel).  The level "系统管理员" lets the menu
// offer 数据恢复; no screen grants it: only `qinvera-admin admin-level on`
// writes it into poem.ini in the home folder (section System, key
// userLevel), and the program reads it at start.
#include <QString>

namespace qinvera::store {

inline const QString kAdministratorLevel = QStringLiteral("系统管理员");

// The level stored for the home folder; empty when none.
QString storedUserLevel(const QString &homeDir);
// Grants or withdraws the administrator level; false when poem.ini cannot be written.
bool setAdministratorLevel(const QString &homeDir, bool on);

}  // namespace qinvera::store

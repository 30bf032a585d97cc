#pragma once
// The user level of the run (the shared state's userLevel).  The level
// "系统管理员" lets the menu offer 数据恢复; no screen grants it: only
// `qinvera-admin admin-level on` writes it into poem.ini (section System,
// key userLevel), and the program reads it at start.
#include <QString>

namespace qinvera::store {

class Store;

inline const QString kAdministratorLevel = QStringLiteral("系统管理员");

// The level stored for the store's home folder; empty when none.
QString storedUserLevel(Store &store);
// Grants or withdraws the administrator level.
bool setAdministratorLevel(Store &store, bool on, QString *error = nullptr);

}  // namespace qinvera::store

#pragma once
// Settings of the build shown by the About window.
#include <QString>

namespace qinvera::shell::build {

inline const QString kVersionLine = QStringLiteral("版本说明：(build030226)");
inline const QString kEmail = QStringLiteral("qinvera@example.org");
inline const QString kWebsite = QStringLiteral("https://qinvera.example.org/");
inline const QString kMessenger = QStringLiteral("QQ：100200300");
inline const QString kMailSubject = QStringLiteral("关于Qinvera");

}  // namespace qinvera::shell::build

#pragma once
// Qt's own texts in Chinese: the translations of Qt (Debian package
// qt6-translations-l10n) for the file, print, colour and font dialogs and
// the standard buttons, loaded at start-up by both programs.
#include <QString>
#include <QStringList>

namespace qinvera::shell {

// The translation catalogues of Qt for Simplified Chinese found on this
// machine (qt_zh_CN and qtbase_zh_CN …), in the folder Qt reports or, when
// given, in `folder`.
QStringList qtTranslationFiles(const QString &folder = QString());
// Sets Qt's default locale to Simplified Chinese (China) and installs the
// catalogues on the running application; answers how many loaded.  None
// found (the package not installed) leaves Qt's English texts.
int installQtTranslations(const QString &folder = QString());

}  // namespace qinvera::shell

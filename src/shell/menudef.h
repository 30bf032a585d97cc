#pragma once
// The main menu definition: five pads, each with its drop-down list of bars.
// A prompt marks its access key with "\<" before the letter; "\-" is a
// separator.  Bar numbers count the separators, since the disabled rule is
// attached to a bar.
#include "store/userlevel.h"
#include <QList>
#include <QString>

namespace qinvera::shell {

struct SharedState;

struct MenuBar {
    QString prompt;   // "\-" for a separator
    QString command;  // menuactions.h command word; empty for a separator
    bool isSeparator() const { return prompt == QLatin1String("\\-"); }
};

struct MenuPad {
    QString prompt;  // with its "\<" access key mark
    QString name;    // the drop-down list's name
    QList<MenuBar> bars;
};

// The menu the program builds (the Chinese one).
const QList<MenuPad> &mainMenu();
// The pad's access key letter ('L' for "录入与引入(\<L)"), or a null char.
QChar accessKey(const QString &prompt);
// A prompt as a Qt caption: "\<L" becomes "&L".
QString qtCaption(const QString &prompt);
// The disabled rule: 数据恢复 only for the level "系统管理员".
bool barEnabled(const MenuBar &bar, const SharedState &state);
// The tooltip of a menu item: for a greyed item, how to get it (empty when
// there is nothing to say).
QString barToolTip(const MenuBar &bar, const SharedState &state);

using store::kAdministratorLevel;

}  // namespace qinvera::shell

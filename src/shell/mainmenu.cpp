#include "shell/mainmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "shell/context.h"
#include "shell/menuactions.h"
#include "shell/menudef.h"

namespace qinvera::shell {

void buildMainMenu(QMenuBar *menuBar, Context &ctx)
{
    menuBar->clear();
    for (const MenuPad &pad : mainMenu()) {
        QMenu *menu = menuBar->addMenu(qtCaption(pad.prompt));
        menu->setObjectName(pad.name);
        menu->setToolTipsVisible(true);
        QList<std::pair<QAction *, MenuBar>> rules;
        for (const MenuBar &b : pad.bars) {
            if (b.isSeparator()) {
                menu->addSeparator();
                continue;
            }
            QAction *a = menu->addAction(qtCaption(b.prompt));
            a->setObjectName(b.command);
            a->setData(b.command);
            const QString command = b.command;
            Context *c = &ctx;
            QObject::connect(a, &QAction::triggered, menu, [c, command] { runCommand(*c, command); });
            if (!barEnabled(b, ctx.state()) || b.command == commands::restore)
                rules.append({a, b});
            a->setEnabled(barEnabled(b, ctx.state()));
            a->setToolTip(barToolTip(b, ctx.state()));
        }
        if (!rules.isEmpty()) {
            Context *c = &ctx;
            QObject::connect(menu, &QMenu::aboutToShow, menu, [c, rules] {
                for (const auto &[action, b] : rules) {
                    action->setEnabled(barEnabled(b, c->state()));
                    action->setToolTip(barToolTip(b, c->state()));
                }
            });
        }
    }
}

}  // namespace qinvera::shell

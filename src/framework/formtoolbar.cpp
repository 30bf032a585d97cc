#include "framework/formtoolbar.h"

#include <algorithm>

#include <QMainWindow>

#include "framework/toolbarpos.h"

namespace qinvera::framework {

namespace {
Qt::ToolBarArea areaOf(int dock)
{
    switch (dock) {
    case 1:
        return Qt::LeftToolBarArea;
    case 2:
        return Qt::RightToolBarArea;
    case 3:
        return Qt::BottomToolBarArea;
    default:
        return Qt::TopToolBarArea;
    }
}
int dockOf(Qt::ToolBarArea a)
{
    switch (a) {
    case Qt::LeftToolBarArea:
        return 1;
    case Qt::RightToolBarArea:
        return 2;
    case Qt::BottomToolBarArea:
        return 3;
    default:
        return 0;
    }
}
}  // namespace

FormToolbar::FormToolbar(const QString &caption, QWidget *parent) : QToolBar(caption, parent)
{
    setMovable(true);
    setFloatable(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

bool FormToolbar::restorePosition(QMainWindow *host, const QString &iniFile)
{
    const std::optional<ToolbarPos> pos = readToolbarPos(iniFile, windowTitle());
    if (!pos) {
        host->addToolBar(Qt::TopToolBarArea, this);
        return false;
    }
    if (pos->floating) {
        host->addToolBar(Qt::TopToolBarArea, this);
        floatAt(pos->top, pos->left);
    } else {
        host->addToolBar(areaOf(pos->dock), this);
    }
    return true;
}

void FormToolbar::floatAt(int top, int left)
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    adjustSize();
    move(left, top);
}

QString FormToolbar::savePosition(QMainWindow *host, const QString &iniFile)
{
    ToolbarPos p;
    if (isFloating()) {
        p.floating = true;
        p.top = pos().y();
        p.left = pos().x();
    } else {
        p.dock = dockOf(host ? host->toolBarArea(this) : Qt::TopToolBarArea);
    }
    const QString failure = writeToolbarPos(iniFile, windowTitle(), p);
    hide();
    return failure;
}

void FormToolbar::hideButtons(std::initializer_list<const QWidget *> buttons)
{
    for (QAction *a : actions())
        if (std::find(buttons.begin(), buttons.end(), widgetForAction(a)) != buttons.end())
            a->setVisible(false);
}

}  // namespace qinvera::framework

#include "framework/picturetoolbutton.h"

#include <QIcon>

// The icons live in the library's resources, which a static library must
// register itself.
static void initFrameworkResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(framework);
        return true;
    }();
    (void)done;
}

namespace qinvera::framework {

PicKindInfo picKindInfo(PicKind kind)
{
    const QString exitTip = QStringLiteral("关闭当前窗口,以执行菜单其他功能");
    switch (kind) {
    case PicKind::Exit:
        return {"exitool", QStringLiteral(":/framework/close.svg"), QStringLiteral("退出"), exitTip};
    case PicKind::First:
        return {"firstool", QStringLiteral(":/framework/first.svg"), QStringLiteral("首条"),
                QStringLiteral("第一条记录")};
    case PicKind::Prior:
        return {"prevtool", QStringLiteral(":/framework/prior.svg"), QStringLiteral("上条"),
                QStringLiteral("上一条记录")};
    case PicKind::Next:
        return {"nextool", QStringLiteral(":/framework/next.svg"), QStringLiteral("下条"),
                QStringLiteral("下一条记录")};
    case PicKind::Last:
        return {"lastool", QStringLiteral(":/framework/last.svg"), QStringLiteral("末条"),
                QStringLiteral("最后一条记录")};
    case PicKind::New:
        return {"newtool", QStringLiteral(":/framework/new.svg"), QStringLiteral("新增"),
                QStringLiteral("开始新增一条记录")};
    case PicKind::Save:
        return {"savetool", QStringLiteral(":/framework/save.svg"), QStringLiteral("保存"),
                QStringLiteral("保存所作的修改")};
    case PicKind::Cancel:
        return {"canctool", QStringLiteral(":/framework/undo.svg"), QStringLiteral("取消"),
                QStringLiteral("取消所作的更改，不作保存")};
    case PicKind::Print:
        return {"printool", QStringLiteral(":/framework/print.svg"), QStringLiteral("打印"),
                QStringLiteral("执行打印或打印预览")};
    case PicKind::Search:
        return {"seartool", QStringLiteral(":/framework/find.svg"), QStringLiteral("查找"),
                QStringLiteral("为筛选或定位记录设定条件")};
    }
    return {"pictool", QStringLiteral(":/framework/close.svg"), QStringLiteral("退出"), exitTip};
}

PictureToolButton::PictureToolButton(PicKind kind, QWidget *parent) : QToolButton(parent), m_kind(kind)
{
    initFrameworkResources();
    const PicKindInfo info = picKindInfo(kind);
    setIcon(QIcon(info.icon));
    setIconSize(QSize(24, 24));
    setText(info.caption);
    setToolTip(info.tooltip);
    setStatusTip(info.tooltip);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setCursor(Qt::PointingHandCursor);
    setAutoRaise(false);
    setFocusPolicy(Qt::NoFocus);
    setMinimumWidth(44);
    setProperty("pickind", QString::fromLatin1(info.className));
    // The three looks of the button face: raised (enabled), sunk (pressed), flat grey (disabled).
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #b8a47a; border-radius: 3px; padding: 2px 4px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdf8ec, stop:1 #e6d6b0); color: #3a2a10; }"
        "QToolButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #d8c491, stop:1 #f4ead2);"
        " border-color: #7d6a40; padding: 3px 3px 1px 5px; }"
        "QToolButton:disabled { background: #e9e6df; border-color: #cfcac0; color: #a09a90; }"));
}

}  // namespace qinvera::framework

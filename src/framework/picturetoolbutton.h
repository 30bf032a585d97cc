#pragma once
// PictureToolButton: a tool button made of a picture above a one-line caption, with
// the pressed, enabled and disabled looks and the hand pointer.  Its ten
// kinds differ in icon, caption and tooltip.
#include <QString>
#include <QToolButton>

namespace qinvera::framework {

enum class PicKind { Exit, First, Prior, Next, Last, New, Save, Cancel, Print, Search };

struct PicKindInfo {
    const char *className;  // exitool, firstool, …
    QString icon;           // resource path
    QString caption;
    QString tooltip;
};
PicKindInfo picKindInfo(PicKind kind);

class PictureToolButton : public QToolButton {
    Q_OBJECT
public:
    explicit PictureToolButton(PicKind kind = PicKind::Exit, QWidget *parent = nullptr);
    PicKind kind() const { return m_kind; }

private:
    PicKind m_kind;
};

}  // namespace qinvera::framework

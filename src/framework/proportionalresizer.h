#pragma once
// ProportionalResizer: keeps a window's controls in proportion when the window is
// resized.  Layouts place most controls; what they do not do is done here:
//  - a control placed by absolute geometry (not in any layout) is moved and
//    stretched in proportion to the window's size at the first resize;
//  - when fonts may scale (poemxt 字体可伸缩), fonts follow the width step by
//    step: new size = whole part of (size × new width ÷ previous width + 0.5).
//    The window's own font is scaled (controls without a font of their own
//    inherit it) and so is every walked control that has a font of its own.
// The walk: the window's direct child widgets in order; the pages of a tab
// or stacked widget and the buttons of a group box are walked as well;
// nothing inside any other container.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace qinvera::framework {

class ProportionalResizer : public QObject {
    Q_OBJECT
public:
    ProportionalResizer(QWidget *window, bool scaleFonts);

    int initialHeight = 0;
    int initialWidth = 0;
    QString repositionClasses;
    QString resizeClasses;
    bool scaleFonts = false;
    bool firstResize = true;

    struct ControlPlacement {
        QPointer<QWidget> control;
        double top = 0, left = 0, height = 0, width = 0;
        int fontsize = 0;
        bool absolute = false;  // placed by geometry, not by a layout
    };
    QList<ControlPlacement> placements;

    // The system's class name of a widget (Textbox, Label, Commandbutton, …).
    static QString controlClass(const QWidget *w);
    // Whether a class takes part: contained anywhere in the list text, case ignored.
    static bool listed(const QString &list, const QString &cls);
    // whole part of (size × newWidth ÷ oldWidth + 0.5)
    static int scaledFont(int size, double newWidth, double oldWidth);

    // The resize step: records on the first call, then adjusts.
    void resizeStep();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QList<QWidget *> walk() const;
    void scaleFont(QWidget *w, double newWidth, double oldWidth);
    QWidget *m_window;
    int m_lastWidth = 0;
};

}  // namespace qinvera::framework

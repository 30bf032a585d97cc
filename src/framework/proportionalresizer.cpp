#include "framework/proportionalresizer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <cmath>

namespace qinvera::framework {

namespace {
const QString kRepositionList = QStringLiteral(
    "Control Line Combobox Checkbox Listbox Form Grid Textbox Label Shape Editbox Olecontrol Pageframe Image "
    "Spinner Optiongroup Optionbutton Commandbutton CommandGroup text Gridbrow Embossedmemo Embossedfield");
const QString kResizeList = QStringLiteral(
    "Control Line Combobox Checkbox Listbox Form Grid Textbox Label Shape Editbox Olecontrol Pageframe Image "
    "Spinner Optiongroup Optionbutton Commandbutton CommandGroup Gridbrow Embossedmemo Embossedfield");

bool layoutHolds(QLayout *layout, QWidget *w)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (item->layout() && layoutHolds(item->layout(), w))
            return true;
    }
    return false;
}

bool placedByLayout(QWidget *w)
{
    QWidget *p = w->parentWidget();
    return p && layoutHolds(p->layout(), w);
}

QList<QWidget *> directChildren(QWidget *parent)
{
    QList<QWidget *> out;
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (w && !w->isWindow())
            out.append(w);
    }
    return out;
}
}  // namespace

ProportionalResizer::ProportionalResizer(QWidget *window, bool fontresizeOn)
    : QObject(window), repositionClasses(kRepositionList), resizeClasses(kResizeList), scaleFonts(fontresizeOn),
      m_window(window)
{
    setObjectName(QStringLiteral("Resizable1"));
    initialHeight = window->height();
    initialWidth = window->width();
    window->installEventFilter(this);
}

QString ProportionalResizer::controlClass(const QWidget *w)
{
    if (qobject_cast<const QLabel *>(w))
        return QStringLiteral("Label");
    if (qobject_cast<const QLineEdit *>(w))
        return QStringLiteral("Textbox");
    if (qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w))
        return QStringLiteral("Editbox");
    if (qobject_cast<const QCheckBox *>(w))
        return QStringLiteral("Checkbox");
    if (qobject_cast<const QRadioButton *>(w))
        return QStringLiteral("Optionbutton");
    if (qobject_cast<const QAbstractButton *>(w))
        return QStringLiteral("Commandbutton");
    if (qobject_cast<const QComboBox *>(w))
        return QStringLiteral("Combobox");
    if (qobject_cast<const QAbstractSpinBox *>(w))
        return QStringLiteral("Spinner");
    if (qobject_cast<const QTableView *>(w))
        return QStringLiteral("Grid");
    if (qobject_cast<const QListView *>(w) || qobject_cast<const QAbstractItemView *>(w))
        return QStringLiteral("Listbox");
    if (qobject_cast<const QTabWidget *>(w) || qobject_cast<const QStackedWidget *>(w))
        return QStringLiteral("Pageframe");
    if (qobject_cast<const QGroupBox *>(w))
        return QStringLiteral("Optiongroup");
    if (qobject_cast<const QFrame *>(w))
        return QStringLiteral("Shape");
    return QStringLiteral("Control");
}

bool ProportionalResizer::listed(const QString &list, const QString &cls)
{
    return !cls.isEmpty() && list.contains(cls, Qt::CaseInsensitive);
}

int ProportionalResizer::scaledFont(int size, double newWidth, double oldWidth)
{
    if (oldWidth <= 0)
        return size;
    return int(std::floor(size * newWidth / oldWidth + 0.5));
}

QList<QWidget *> ProportionalResizer::walk() const
{
    QList<QWidget *> out;
    for (QWidget *w : directChildren(m_window)) {
        out.append(w);
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                out.append(directChildren(tabs->widget(i)));
        } else if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
            for (int i = 0; i < stack->count(); ++i)
                out.append(directChildren(stack->widget(i)));
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            for (QWidget *b : directChildren(group))
                if (qobject_cast<QAbstractButton *>(b))
                    out.append(b);
        }
    }
    return out;
}

void ProportionalResizer::scaleFont(QWidget *w, double newWidth, double oldWidth)
{
    QFont f = w->font();
    if (f.pointSize() > 0) {
        const int size = scaledFont(f.pointSize(), newWidth, oldWidth);
        if (size > 0 && size != f.pointSize()) {
            f.setPointSize(size);
            w->setFont(f);
        }
    } else if (f.pixelSize() > 0) {
        const int size = scaledFont(f.pixelSize(), newWidth, oldWidth);
        if (size > 0 && size != f.pixelSize()) {
            f.setPixelSize(size);
            w->setFont(f);
        }
    }
}

void ProportionalResizer::resizeStep()
{
    const int W = m_window->width();
    const int H = m_window->height();
    if (firstResize) {
        // The proportions are taken against the window's first real size
        // (a window laid out by layouts has no meaningful size before).
        initialWidth = W;
        initialHeight = H;
        placements.clear();
        for (QWidget *w : walk()) {
            ControlPlacement s;
            s.control = w;
            s.top = double(w->y()) / H;
            s.left = double(w->x()) / W;
            s.height = double(w->height()) / H;
            s.width = double(w->width()) / W;
            s.fontsize = w->font().pointSize() > 0 ? w->font().pointSize() : 0;
            s.absolute = !placedByLayout(w);
            placements.append(s);
        }
        firstResize = false;
        m_lastWidth = W;
        return;
    }
    if (W <= 0 || H <= 0)
        return;
    const int previous = m_lastWidth;
    m_lastWidth = W;
    m_window->setUpdatesEnabled(false);
    if (scaleFonts && previous > 0 && previous != W)
        scaleFont(m_window, W, previous);
    for (ControlPlacement &s : placements) {
        QWidget *w = s.control;
        if (!w)
            continue;
        const QString cls = controlClass(w);
        if (s.absolute) {
            if (listed(resizeClasses, cls)) {
                const int oldWidth = w->width();
                const int newWidth = int(std::lround(W * s.width));
                if (scaleFonts && w->testAttribute(Qt::WA_SetFont))
                    scaleFont(w, newWidth, oldWidth);
                w->resize(newWidth, int(std::lround(H * s.height)));
            }
            if (listed(repositionClasses, cls))
                w->move(int(std::lround(W * s.left)), int(std::lround(H * s.top)));
        } else if (scaleFonts && previous > 0 && previous != W && listed(resizeClasses, cls) &&
                   w->testAttribute(Qt::WA_SetFont)) {
            scaleFont(w, W, previous);
        }
    }
    m_window->setUpdatesEnabled(true);
}

bool ProportionalResizer::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_window && e->type() == QEvent::Resize)
        resizeStep();
    return QObject::eventFilter(watched, e);
}

}  // namespace qinvera::framework

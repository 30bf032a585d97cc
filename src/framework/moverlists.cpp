#include "framework/moverlists.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace qinvera::framework {

namespace {
const QString kMime = QStringLiteral("application/x-qinvera-moverlists");
}

moverlist::moverlist(moverlists *owner, QWidget *parent) : QListWidget(parent), m_owner(owner)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    setDragEnabled(false);  // the drag is started by hand below
    setDropIndicatorShown(true);
}

void moverlist::mousePressEvent(QMouseEvent *e)
{
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && itemAt(e->position().toPoint())) {
        m_pressed = true;
        m_pressPos = e->position().toPoint();
    }
}

void moverlist::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed || !(e->buttons() & Qt::LeftButton)) {
        QListWidget::mouseMoveEvent(e);
        return;
    }
    const QPoint d = e->position().toPoint() - m_pressPos;
    if (std::max(std::abs(d.x()), std::abs(d.y())) < kDragThreshold) return;
    m_pressed = false;
    auto *mime = new QMimeData;
    mime->setData(kMime, QByteArray::number(quintptr(this)));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setDragCursor(QPixmap(), Qt::MoveAction);
    drag->exec(Qt::MoveAction);
}

void moverlist::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasFormat(kMime)) e->acceptProposedAction();
    else e->ignore();
}

void moverlist::dragMoveEvent(QDragMoveEvent *e)
{
    auto *from = qobject_cast<moverlist *>(e->source());
    // May drop: from the other list, or within the selection to reorder it.
    const bool may = e->mimeData()->hasFormat(kMime) && from &&
                     (from != this || this == m_owner->lstSelected);
    if (may) e->acceptProposedAction();
    else e->ignore();
}

void moverlist::dropEvent(QDropEvent *e)
{
    auto *from = qobject_cast<moverlist *>(e->source());
    if (!from || !e->mimeData()->hasFormat(kMime)) {
        e->ignore();
        return;
    }
    QListWidgetItem *at = itemAt(e->position().toPoint());
    m_owner->dropped(from, this, at ? row(at) : -1);
    e->acceptProposedAction();
}

void moverlist::keyPressEvent(QKeyEvent *e)
{
    if (e->text() == QLatin1String("?")) {
        selectAll();
        return;
    }
    QListWidget::keyPressEvent(e);
}

moverlists::moverlists(QWidget *parent) : QWidget(parent)
{
    lstSource = new moverlist(this, this);
    lstSource->setObjectName(QStringLiteral("lstSource"));
    lstSelected = new moverlist(this, this);
    lstSelected->setObjectName(QStringLiteral("lstSelected"));
    auto button = [this](const QString &text, const QString &tip, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(40);
        return b;
    };
    cmdAdd = button(QStringLiteral(">"), QStringLiteral("Add Selected Items"), "cmdAdd");
    cmdAddAll = button(QStringLiteral(">>"), QStringLiteral("Add All Items"), "cmdAddAll");
    cmdRemove = button(QStringLiteral("<"), QStringLiteral("Remove Selected Items"), "cmdRemove");
    cmdRemoveAll = button(QStringLiteral("<<"), QStringLiteral("Remove All Items"), "cmdRemoveAll");

    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {cmdAdd, cmdAddAll, cmdRemove, cmdRemoveAll}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lstSource, 1);
    l->addLayout(buttons);
    l->addWidget(lstSelected, 1);

    connect(cmdAdd, &QPushButton::clicked, this, &moverlists::add);
    connect(cmdAddAll, &QPushButton::clicked, this, &moverlists::addAll);
    connect(cmdRemove, &QPushButton::clicked, this, &moverlists::remove);
    connect(cmdRemoveAll, &QPushButton::clicked, this, &moverlists::removeAll);
    connect(lstSource, &QListWidget::itemDoubleClicked, this, &moverlists::moveOne);
    connect(lstSelected, &QListWidget::itemDoubleClicked, this, &moverlists::moveOne);
}

void moverlists::setChoices(const QStringList &items)
{
    lstSource->clear();
    lstSource->addItems(items);
}

void moverlists::setSelection(const QStringList &items)
{
    lstSelected->clear();
    lstSelected->addItems(items);
}

static QStringList textsOf(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

QStringList moverlists::selected() const { return textsOf(lstSelected); }
QStringList moverlists::choices() const { return textsOf(lstSource); }

void moverlists::moveItems(QListWidget *from, QListWidget *to, bool onlySelected)
{
    bool moved = false;
    for (int i = 0; i < from->count();) {
        QListWidgetItem *item = from->item(i);
        if (onlySelected && !item->isSelected()) {
            ++i;
            continue;
        }
        item = from->takeItem(i);
        item->setSelected(false);
        to->addItem(item);
        moved = true;
    }
    if (moved) Q_EMIT selectionChanged();
}

void moverlists::moveOne(QListWidgetItem *item)
{
    QListWidget *from = item->listWidget();
    QListWidget *to = from == lstSource ? static_cast<QListWidget *>(lstSelected) : lstSource;
    to->addItem(from->takeItem(from->row(item)));
    Q_EMIT selectionChanged();
}

void moverlists::add() { moveItems(lstSource, lstSelected, true); }
void moverlists::addAll() { moveItems(lstSource, lstSelected, false); }
void moverlists::remove() { moveItems(lstSelected, lstSource, true); }
void moverlists::removeAll() { moveItems(lstSelected, lstSource, false); }

void moverlists::dropped(moverlist *from, moverlist *onto, int row)
{
    if (from != onto) {
        if (onto == lstSelected) add();
        else remove();
        return;
    }
    if (onto != lstSelected) return;
    // Reordering the selection: the selected items go before `row`, in order.
    QList<QListWidgetItem *> moving;
    int target = row < 0 ? onto->count() : row;
    for (int i = 0; i < onto->count();) {
        if (onto->item(i)->isSelected()) {
            if (i < target) --target;
            moving << onto->takeItem(i);
        } else {
            ++i;
        }
    }
    for (QListWidgetItem *item : moving) onto->insertItem(target++, item);
    for (QListWidgetItem *item : moving) item->setSelected(true);
    if (!moving.isEmpty()) Q_EMIT selectionChanged();
}

}  // namespace qinvera::framework

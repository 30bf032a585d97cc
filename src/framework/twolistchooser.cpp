#include "framework/twolistchooser.h"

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

ChooserList::ChooserList(TwoListChooser *owner, QWidget *parent) : QListWidget(parent), m_owner(owner)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    setDragEnabled(false);  // the drag is started by hand below
    setDropIndicatorShown(true);
}

void ChooserList::mousePressEvent(QMouseEvent *e)
{
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton && itemAt(e->position().toPoint())) {
        m_pressed = true;
        m_pressPos = e->position().toPoint();
    }
}

void ChooserList::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed || !(e->buttons() & Qt::LeftButton)) {
        QListWidget::mouseMoveEvent(e);
        return;
    }
    const QPoint d = e->position().toPoint() - m_pressPos;
    if (std::max(std::abs(d.x()), std::abs(d.y())) < kDragThreshold)
        return;
    m_pressed = false;
    auto *mime = new QMimeData;
    mime->setData(kMime, QByteArray::number(quintptr(this)));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setDragCursor(QPixmap(), Qt::MoveAction);
    drag->exec(Qt::MoveAction);
}

void ChooserList::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasFormat(kMime))
        e->acceptProposedAction();
    else
        e->ignore();
}

void ChooserList::dragMoveEvent(QDragMoveEvent *e)
{
    auto *from = qobject_cast<ChooserList *>(e->source());
    // May drop: from the other list, or within the selection to reorder it.
    const bool may = e->mimeData()->hasFormat(kMime) && from && (from != this || this == m_owner->selectedList);
    if (may)
        e->acceptProposedAction();
    else
        e->ignore();
}

void ChooserList::dropEvent(QDropEvent *e)
{
    auto *from = qobject_cast<ChooserList *>(e->source());
    if (!from || !e->mimeData()->hasFormat(kMime)) {
        e->ignore();
        return;
    }
    QListWidgetItem *at = itemAt(e->position().toPoint());
    m_owner->dropped(from, this, at ? row(at) : -1);
    e->acceptProposedAction();
}

void ChooserList::keyPressEvent(QKeyEvent *e)
{
    if (e->text() == QLatin1String("?")) {
        selectAll();
        return;
    }
    QListWidget::keyPressEvent(e);
}

TwoListChooser::TwoListChooser(QWidget *parent) : QWidget(parent)
{
    sourceList = new ChooserList(this, this);
    sourceList->setObjectName(QStringLiteral("lstSource"));
    selectedList = new ChooserList(this, this);
    selectedList->setObjectName(QStringLiteral("lstSelected"));
    auto button = [this](const QString &text, const QString &tip, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedWidth(40);
        return b;
    };
    addButton = button(QStringLiteral(">"), QStringLiteral("Add Selected Items"), "cmdAdd");
    addAllButton = button(QStringLiteral(">>"), QStringLiteral("Add All Items"), "cmdAddAll");
    removeButton = button(QStringLiteral("<"), QStringLiteral("Remove Selected Items"), "cmdRemove");
    removeAllButton = button(QStringLiteral("<<"), QStringLiteral("Remove All Items"), "cmdRemoveAll");

    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {addButton, addAllButton, removeButton, removeAllButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(sourceList, 1);
    l->addLayout(buttons);
    l->addWidget(selectedList, 1);

    connect(addButton, &QPushButton::clicked, this, &TwoListChooser::add);
    connect(addAllButton, &QPushButton::clicked, this, &TwoListChooser::addAll);
    connect(removeButton, &QPushButton::clicked, this, &TwoListChooser::remove);
    connect(removeAllButton, &QPushButton::clicked, this, &TwoListChooser::removeAll);
    connect(sourceList, &QListWidget::itemDoubleClicked, this, &TwoListChooser::moveOne);
    connect(selectedList, &QListWidget::itemDoubleClicked, this, &TwoListChooser::moveOne);
}

void TwoListChooser::setChoices(const QStringList &items)
{
    sourceList->clear();
    sourceList->addItems(items);
}

void TwoListChooser::setSelection(const QStringList &items)
{
    selectedList->clear();
    selectedList->addItems(items);
}

static QStringList textsOf(const QListWidget *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

QStringList TwoListChooser::selected() const { return textsOf(selectedList); }
QStringList TwoListChooser::choices() const { return textsOf(sourceList); }

void TwoListChooser::moveItems(QListWidget *from, QListWidget *to, bool onlySelected)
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
    if (moved)
        Q_EMIT selectionChanged();
}

void TwoListChooser::moveOne(QListWidgetItem *item)
{
    QListWidget *from = item->listWidget();
    QListWidget *to = from == sourceList ? static_cast<QListWidget *>(selectedList) : sourceList;
    to->addItem(from->takeItem(from->row(item)));
    Q_EMIT selectionChanged();
}

void TwoListChooser::add() { moveItems(sourceList, selectedList, true); }
void TwoListChooser::addAll() { moveItems(sourceList, selectedList, false); }
void TwoListChooser::remove() { moveItems(selectedList, sourceList, true); }
void TwoListChooser::removeAll() { moveItems(selectedList, sourceList, false); }

void TwoListChooser::dropped(ChooserList *from, ChooserList *onto, int row)
{
    if (from != onto) {
        if (onto == selectedList)
            add();
        else
            remove();
        return;
    }
    if (onto != selectedList)
        return;
    // Reordering the selection: the selected items go before `row`, in order.
    QList<QListWidgetItem *> moving;
    int target = row < 0 ? onto->count() : row;
    for (int i = 0; i < onto->count();) {
        if (onto->item(i)->isSelected()) {
            if (i < target)
                --target;
            moving << onto->takeItem(i);
        } else {
            ++i;
        }
    }
    for (QListWidgetItem *item : moving)
        onto->insertItem(target++, item);
    for (QListWidgetItem *item : moving)
        item->setSelected(true);
    if (!moving.isEmpty())
        Q_EMIT selectionChanged();
}

}  // namespace qinvera::framework

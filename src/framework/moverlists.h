#pragma once
// moverlists: the two-list chooser.  lstSource holds the choices,
// lstSelected the ordered selection; ">" / ">>" / "<" / "<<" move the
// selected or all items, a double-click moves one item to the end of the
// other list, dragging an item (8 pixels) onto the other list moves the
// selected items, dragging inside lstSelected reorders it, and "?" selects
// all items of a list.  The caller reads selected() in order.
#include <QListWidget>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace qinvera::framework {

class moverlists;

// One of the two lists, with the chooser's drag and drop.
class moverlist : public QListWidget {
    Q_OBJECT
public:
    moverlist(moverlists *owner, QWidget *parent);
    static constexpr int kDragThreshold = 8;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    moverlists *m_owner;
    QPoint m_pressPos;
    bool m_pressed = false;
};

class moverlists : public QWidget {
    Q_OBJECT
public:
    explicit moverlists(QWidget *parent = nullptr);

    moverlist *lstSource;
    moverlist *lstSelected;
    QPushButton *cmdAdd, *cmdAddAll, *cmdRemove, *cmdRemoveAll;

    void setChoices(const QStringList &items);
    void setSelection(const QStringList &items);
    QStringList selected() const;
    QStringList choices() const;

    void add();        // cmdAdd
    void addAll();     // cmdAddAll
    void remove();     // cmdRemove
    void removeAll();  // cmdRemoveAll
    // A drop of a drag from `from` onto `onto` before row `row` (-1: end).
    void dropped(moverlist *from, moverlist *onto, int row);

Q_SIGNALS:
    void selectionChanged();

private:
    void moveItems(QListWidget *from, QListWidget *to, bool onlySelected);
    void moveOne(QListWidgetItem *item);
};

}  // namespace qinvera::framework

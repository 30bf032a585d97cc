#pragma once
// TwoListChooser: the two-list chooser.  sourceList holds the choices,
// selectedList the ordered selection; ">" / ">>" / "<" / "<<" move the
// selected or all items, a double-click moves one item to the end of the
// other list, dragging an item (8 pixels) onto the other list moves the
// selected items, dragging inside selectedList reorders it, and "?" selects
// all items of a list.  The caller reads selected() in order.
#include <QListWidget>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace qinvera::framework {

class TwoListChooser;

// One of the two lists, with the chooser's drag and drop.
class ChooserList : public QListWidget {
    Q_OBJECT
public:
    ChooserList(TwoListChooser *owner, QWidget *parent);
    static constexpr int kDragThreshold = 8;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    TwoListChooser *m_owner;
    QPoint m_pressPos;
    bool m_pressed = false;
};

class TwoListChooser : public QWidget {
    Q_OBJECT
public:
    explicit TwoListChooser(QWidget *parent = nullptr);

    ChooserList *sourceList;
    ChooserList *selectedList;
    QPushButton *addButton, *addAllButton, *removeButton, *removeAllButton;

    void setChoices(const QStringList &items);
    void setSelection(const QStringList &items);
    QStringList selected() const;
    QStringList choices() const;

    void add();        // addButton
    void addAll();     // addAllButton
    void remove();     // removeButton
    void removeAll();  // removeAllButton
    // A drop of a drag from `from` onto `onto` before row `row` (-1: end).
    void dropped(ChooserList *from, ChooserList *onto, int row);

Q_SIGNALS:
    void selectionChanged();

private:
    void moveItems(QListWidget *from, QListWidget *to, bool onlySelected);
    void moveOne(QListWidgetItem *item);
};

}  // namespace qinvera::framework

#pragma once
// 拼音注释录入: the pinyin annotations of single characters (table py), a grid
// of characters beside the boxes 汉字, 拼音, 多音 and the notes, with new,
// save and cancel on the record toolbar.
#include <QDialog>
#include <memory>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolBar;

namespace qinvera::shell {
class Context;
}

namespace qinvera::reading {

class AreaGrid;
class PinyinEntry;

class pyzslr : public QDialog {
public:
    explicit pyzslr(shell::Context &ctx, QWidget *parent = nullptr);
    ~pyzslr() override;

    QTableView *grid() const { return m_grid; }
    AreaGrid *model() const { return m_model; }
    QLineEdit *hzBox() const { return m_hz; }
    QLineEdit *pyBox() const { return m_py; }
    QLineEdit *dyzBox() const { return m_dyz; }
    QPlainTextEdit *zsBox() const { return m_zs; }
    QAction *action(const QString &caption) const;
    PinyinEntry &entry() { return *m_entry; }

    // What leaving each box does (also called by the boxes' focus-out).
    void leaveHz();
    void leaveOther();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void done(int r) override;

private:
    void fill();
    void syncButtons();
    void gridRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void move(int how);
    void startNew();
    void save();
    void cancel();
    void print();
    void find();
    void selectCurrent();

    shell::Context &m_ctx;
    std::unique_ptr<PinyinEntry> m_entry;
    AreaGrid *m_model;
    QTableView *m_grid;
    QToolBar *m_toolbar;
    QLineEdit *m_hz, *m_py, *m_dyz;
    QPlainTextEdit *m_zs;
    bool m_moving = false;
};

} // namespace qinvera::reading

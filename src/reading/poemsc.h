#pragma once
// 个人收藏: the signed-in member's favourite poems, a grid of titles and
// authors beside five read-only pages, over the view poemscsc.
#include <QDialog>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolBar;

namespace qinvera::shell {
class Context;
}

namespace qinvera::reading {

class AreaGrid;

class poemsc : public QDialog {
public:
    explicit poemsc(shell::Context &ctx, QWidget *parent = nullptr);
    ~poemsc() override;

    QTableView *grid() const { return m_grid; }
    AreaGrid *model() const { return m_model; }
    QTabWidget *pages() const { return m_pages; }
    QToolBar *toolbar() const { return m_toolbar; }
    QMenu *contextMenu() const { return m_menu; }
    QPushButton *impressionsButton() const { return m_impressions; }
    QPushButton *notesButton() const { return m_notes; }
    QPushButton *batchButton() const { return m_batch; }
    QPushButton *metreButton() const { return m_metre; }
    // Texts shown on the pages (for readers of the screen and its tests).
    QString pageText(const QString &field) const;
    QAction *action(const QString &caption) const;

    void refreshPages();

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;
    void done(int r) override;

private:
    void buildToolbar();
    void selectCurrent();
    void rowChosen();
    void move(int how);
    void find();
    void print();
    void writeImpressions();
    void writeNotes();
    void checkMetre();

    shell::Context &m_ctx;
    AreaGrid *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QTabWidget *m_pages = nullptr;
    QToolBar *m_toolbar = nullptr;
    QMenu *m_menu = nullptr;
    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, QPlainTextEdit *> m_memos;
    QPushButton *m_impressions, *m_notes, *m_batch, *m_metre;
    bool m_closed = false;
};

} // namespace qinvera::reading

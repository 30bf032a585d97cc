#pragma once
// 个人收藏: the signed-in member's favourite poems, a grid of titles and
// authors beside five read-only pages, over the view poemscsc, on the base
// form with the record toolbar (without new, save and cancel).
#include "framework/recordform.h"
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace qinvera::framework {
class AreaGrid;
class GridSync;
}  // namespace qinvera::framework

namespace qinvera::collection {

class FavouritesWindow : public framework::RecordForm {
public:
    explicit FavouritesWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~FavouritesWindow() override;

    QTableView *grid() const { return m_grid; }
    framework::AreaGrid *model() const { return m_model; }
    QTabWidget *pages() const { return m_pages; }
    QPushButton *impressionsButton() const { return m_impressions; }
    QPushButton *notesButton() const { return m_notes; }
    QPushButton *batchButton() const { return m_batch; }
    QPushButton *metreButton() const { return m_metre; }
    // Texts shown on the pages (for readers of the screen and its tests).
    QString pageText(const QString &field) const;

    void loadFields() override;
    void fitGridColumns();
    void refreshView() override;
    void buildContextMenu(framework::RightMenu &menu) override;
    // 查找 on the favourites: a field and a text, located in the member's list.
    void find();

protected:
    void done(int r) override;

private:
    void selectCurrent();
    void rowChosen();
    void writeImpressions();
    void writeNotes();
    void checkMetre();

    framework::AreaGrid *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QTabWidget *m_pages = nullptr;
    QHash<QString, QLineEdit *> m_lines;
    QHash<QString, QPlainTextEdit *> m_memos;
    QPushButton *m_impressions, *m_notes, *m_batch, *m_metre;
    bool m_closed = false;
    std::unique_ptr<framework::GridSync> m_sync;
};

// Registers the print layout poemcs (the member's favourites) once.
void registerPoemcsLayout();

}  // namespace qinvera::collection

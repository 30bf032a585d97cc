#pragma once
// tjjgll: the saved frequency results (table tjjg).  The record toolbar
// without new, save and cancel; a grid of the saved results; the detail
// text table of the current one with an in-text search.
#include "framework/recordform.h"
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace qinvera::framework {
class AreaGrid;
class GridSync;
}  // namespace qinvera::framework

namespace qinvera::statistics {

class SavedResultsWindow : public framework::RecordForm {
    Q_OBJECT
public:
    explicit SavedResultsWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~SavedResultsWindow() override;

    QTableView *grid() const { return m_grid; }
    QPlainTextEdit *detailBox() const { return m_detail; }
    QLineEdit *searchBox() const { return m_search; }

    void loadFields() override;
    void refreshView() override;
    // "文内搜索" in the detail text.
    void searchDetail();
    // The record toolbar's 查找: a saved result by its description.
    void find();

private:
    void rowChosen();
    framework::AreaGrid *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QPlainTextEdit *m_detail = nullptr;
    QLineEdit *m_search = nullptr;
    std::unique_ptr<framework::GridSync> m_sync;
};

// The print layout poemtj: the current saved result.
void registerSavedResultLayout();

void openSavedResults(shell::Context &ctx);

}  // namespace qinvera::statistics

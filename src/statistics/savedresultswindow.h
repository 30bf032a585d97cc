#pragma once
// tjjgll: the saved frequency results (table tjjg).  The record toolbar
// without new, save and cancel; a grid of the saved results; the detail
// text table of the current one with an in-text search.
#include "framework/recordform.h"

class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace qinvera::framework {
class AreaGrid;
}

namespace qinvera::statistics {

class SavedResultsWindow : public framework::RecordForm {
    Q_OBJECT
public:
    explicit SavedResultsWindow(shell::Context &ctx, QWidget *parent = nullptr);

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
    bool m_selecting = false;
};

// The print layout poemtj: the current saved result.
void registerSavedResultLayout();

void openSavedResults(shell::Context &ctx);

}  // namespace qinvera::statistics

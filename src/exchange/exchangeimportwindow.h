#pragma once
// ExchangeImportWindow ("从交接数据库引入数据", poemyr): the records of one
// exchange table (poemexch or userexch) in a list with a deletion-mark cell
// and the pages of the poem entry screen, to correct, add or mark them;
// "引入数据" copies the table into poem or userpoem, "清空数据" empties it.
#include "framework/recordform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace qinvera::exchange {

class ExchangeGrid;

class ExchangeImportWindow : public framework::RecordForm {
    Q_OBJECT
public:
    // `exchangeTable`: "poemexch" or "userexch".
    ExchangeImportWindow(shell::Context &ctx, const QString &exchangeTable, QWidget *parent = nullptr);
    ~ExchangeImportWindow() override;

    QString exchangeTable() const { return m_table; }

    QTableView *list;
    QTabWidget *pages;
    QLineEdit *number, *title, *author;
    QComboBox *era, *category, *genre;
    QPlainTextEdit *content, *authorProfile, *authorReview, *annotation, *impressions, *source;
    QCheckBox *showDeleted;
    QPushButton *checkButton, *importButton, *emptyButton;

    void loadFields() override;
    bool storeFields() override;
    void startNewRecord() override;
    void focusFirstField() override;
    void refreshView() override;
    // The screen has no right-click menu.
    void buildContextMenu(framework::RightMenu &) override {}

    void checkMetre();
    void importRecords();
    void emptyTable();
    void setShowDeleted(bool on);

private:
    void rowChanged();
    void selectCurrent();
    QString m_table;
    ExchangeGrid *m_model;
};

}  // namespace qinvera::exchange

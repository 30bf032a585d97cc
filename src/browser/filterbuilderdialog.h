#pragma once
// poemfilt: the conditional query.  Rows of field, comparison and value,
// joined by AND or OR, with a preview of the condition text they write; OK
// applies it to poem and opens the browser on the matching poems.
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace qinvera::shell {
class Context;
}

namespace qinvera::browser {

class FilterBuilderDialog : public QDialog {
    Q_OBJECT
public:
    explicit FilterBuilderDialog(shell::Context &ctx, QWidget *parent = nullptr);

    struct RowWidgets {
        QComboBox *join = nullptr;  // "并且" / "或者"; hidden on the first row
        QComboBox *field = nullptr;
        QComboBox *comparison = nullptr;
        QLineEdit *value = nullptr;
    };
    int rowCount() const { return int(m_rows.size()); }
    RowWidgets row(int i) const { return m_rows.value(i); }
    void addRow();
    void removeLastRow();
    QString conditionText(QString *error = nullptr) const;
    QLineEdit *preview() const { return m_preview; }
    // "确定"
    void confirm();

    // Opens the browser on the condition with the count (openBrowser by
    // default; tests record the call instead).
    std::function<void(qint64)> openBrowserFn;

private:
    void updatePreview();

    shell::Context &m_ctx;
    QList<RowWidgets> m_rows;
    QVBoxLayout *m_rowsLayout = nullptr;
    QLineEdit *m_preview = nullptr;
};

}  // namespace qinvera::browser

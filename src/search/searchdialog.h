#pragma once
// findRecord: the search dialog over the current table — a field, a
// comparison, a value and the scope; "定位(L)" locates the first record.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace qinvera::shell {
class Context;
}
namespace qinvera::store {
class WorkArea;
}

namespace qinvera::search {

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(shell::Context &ctx, store::WorkArea &area, QWidget *parent = nullptr);

    QComboBox *fieldBox() const { return m_field; }
    QComboBox *comparisonBox() const { return m_op; }
    QLineEdit *valueBox() const { return m_value; }
    QRadioButton *allRecordsOption() const { return m_all; }
    QRadioButton *recordSetOption() const { return m_set; }
    // The condition text the controls describe (empty on an invalid value).
    QString conditionText(QString *error = nullptr) const;
    // "定位(L)"
    void locate();
    // True when the last 定位 made a record current.
    bool located() const { return m_located; }

private:
    shell::Context &m_ctx;
    store::WorkArea &m_area;
    QComboBox *m_field = nullptr;
    QComboBox *m_op = nullptr;
    QLineEdit *m_value = nullptr;
    QRadioButton *m_all = nullptr;
    QRadioButton *m_set = nullptr;
    bool m_located = false;
};

}  // namespace qinvera::search

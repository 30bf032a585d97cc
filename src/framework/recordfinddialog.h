#pragma once
// 查找 of the favourites and pinyin screens: a field and a text; 确定 makes
// the first record of the screen's record set whose field contains the text
// current (the locate the record toolbar's find continues).
#include <QDialog>
#include <QList>
#include <utility>

class QComboBox;
class QLineEdit;

namespace qinvera::store {
class WorkArea;
}

namespace qinvera::framework {

class RecordFindDialog : public QDialog {
public:
    // fields: (caption, field name) pairs.
    RecordFindDialog(store::WorkArea &area, QList<std::pair<QString, QString>> fields, QWidget *parent = nullptr);
    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *textBox() const { return m_text; }
    // Runs the locate; answers whether a record was found.
    bool search();
    bool found() const { return m_found; }

private:
    store::WorkArea &m_area;
    QList<std::pair<QString, QString>> m_fields;
    QComboBox *m_field;
    QLineEdit *m_text;
    bool m_found = false;
};

}  // namespace qinvera::framework

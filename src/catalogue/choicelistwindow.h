#pragma once
// ChoiceListWindow: the small dialog that adds values to one choice list,
// the categories (poemlblr) or the genres (poemtclr): the stored values in
// record order, one entry box, and "关闭".  CategoryListWindow and
// GenreListWindow are its two kinds, each opening on its own list.
#include "catalogue/choicelists.h"
#include "framework/recordform.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace qinvera::catalogue {

class ChoiceListWindow : public framework::RecordForm {
    Q_OBJECT
public:
    ChoiceListWindow(shell::Context &ctx, const ChoiceList &list, QWidget *parent = nullptr);

    QListWidget *values() const { return m_values; }
    QLineEdit *entryBox() const { return m_entry; }
    QPushButton *closeButton() const { return m_close; }

    // Leaving the entry box: a value not stored yet is appended.
    void leaveEntry();

private:
    void readValues();
    const ChoiceList &m_list;
    QListWidget *m_values;
    QLineEdit *m_entry;
    QPushButton *m_close;
};

// "类别管理": adds categories to poemlb.
class CategoryListWindow : public ChoiceListWindow {
public:
    explicit CategoryListWindow(shell::Context &ctx, QWidget *parent = nullptr);
};

// "体裁管理": adds genres to poemtc.
class GenreListWindow : public ChoiceListWindow {
public:
    explicit GenreListWindow(shell::Context &ctx, QWidget *parent = nullptr);
};

// Menu bars "类别录入" and "体裁录入".
void openCategoryList(shell::Context &ctx);
void openGenreList(shell::Context &ctx);

}  // namespace qinvera::catalogue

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

// The kind of choice list window that opens on the list `list()` answers.
template <const ChoiceList &(*list)()>
class ChoiceListWindowOf : public ChoiceListWindow {
public:
    explicit ChoiceListWindowOf(shell::Context &ctx, QWidget *parent = nullptr) : ChoiceListWindow(ctx, list(), parent)
    {}
};
// "类别管理": adds categories to poemlb.
using CategoryListWindow = ChoiceListWindowOf<categoryList>;
// "体裁管理": adds genres to poemtc.
using GenreListWindow = ChoiceListWindowOf<genreList>;

// Menu bars "类别录入" and "体裁录入".
void openCategoryList(shell::Context &ctx);
void openGenreList(shell::Context &ctx);

}  // namespace qinvera::catalogue

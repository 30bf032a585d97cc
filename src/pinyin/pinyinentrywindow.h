#pragma once
// 拼音注释录入: the pinyin annotations of single characters (table py), a grid
// of characters beside the boxes 汉字, 拼音, 多音 and the notes, on the base
// form with the record toolbar (new, save, cancel, movement, print, find).
#include <memory>

#include "framework/recordform.h"

class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace qinvera::framework {
class AreaGrid;
class GridSync;
}  // namespace qinvera::framework

namespace qinvera::pinyin {
class PinyinEntry;

class PinyinEntryWindow : public framework::RecordForm {
public:
    explicit PinyinEntryWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~PinyinEntryWindow() override;

    QTableView *grid() const { return m_grid; }
    framework::AreaGrid *model() const { return m_model; }
    QLineEdit *characterBox() const { return m_characterBox; }
    QLineEdit *pinyinBox() const { return m_pinyinBox; }
    QLineEdit *otherReadingsBox() const { return m_otherReadingsBox; }
    QPlainTextEdit *notesBox() const { return m_notesBox; }

    // Leaving the 汉字 box (its editingFinished): a character that has a
    // record brings that record in, and saving then updates it.
    void leaveCharacterBox();

    void startNewRecord() override;
    void loadFields() override;
    bool storeFields() override;
    void refreshView() override;
    void find();
    // The save button: the 汉字 box counts as left first.
    void save();

protected:
    void done(int r) override;

private:
    void gridRowChanged();
    void selectCurrent();
    void takeBoxes();

    std::unique_ptr<PinyinEntry> m_entry;
    framework::AreaGrid *m_model;
    QTableView *m_grid;
    QLineEdit *m_characterBox, *m_pinyinBox, *m_otherReadingsBox;
    QPlainTextEdit *m_notesBox;
    std::unique_ptr<framework::GridSync> m_sync;
    bool m_blank = false;
};

// Registers the print layout pyzs (the characters of py) once.
void registerPyzsLayout();

}  // namespace qinvera::pinyin

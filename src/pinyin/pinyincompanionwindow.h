#pragma once
// The browser's small pinyin annotation window (拼音注释录入, always on top):
// the record of one character in four boxes; 确认 writes it, 退出 hides the
// window.
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qinvera::shell {
class Context;
}

namespace qinvera::pinyin {

class PinyinCompanionWindow : public QDialog {
public:
    explicit PinyinCompanionWindow(shell::Context &ctx, QWidget *parent = nullptr);
    // Shows the window for a character: its record fills the boxes, or only
    // 汉字 is set when it has none.
    void showFor(const QString &character);
    void loadCharacter();  // the record of the character in the 汉字 box
    void confirm();

    QLineEdit *characterBox() const { return m_characterBox; }
    QLineEdit *pinyinBox() const { return m_pinyinBox; }
    QLineEdit *otherReadingsBox() const { return m_otherReadingsBox; }
    QPlainTextEdit *notesBox() const { return m_notesBox; }
    QPushButton *confirmButton() const { return m_ok; }
    QPushButton *exitButton() const { return m_exit; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    shell::Context &m_ctx;
    QLineEdit *m_characterBox, *m_pinyinBox, *m_otherReadingsBox;
    QPlainTextEdit *m_notesBox;
    QPushButton *m_ok, *m_exit;
};

}  // namespace qinvera::pinyin

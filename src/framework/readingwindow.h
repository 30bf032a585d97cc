#pragma once
// ReadingWindow: the full-screen reading window.  It shows a text in textBox (by
// default the article text poemcs.内容 of the current record) over the
// background picture of poemxt 图象, in the font and colour of 字体 and 颜色;
// searchBox and searchButton "文内搜索" search in the text; the picture buttons and
// Ctrl+PgDn, Ctrl+PgUp, Ctrl+Home, Ctrl+End move through the records.
//
// A screen built on it overrides displayedText (the text to show) and updateCaption
// (the title and labels from the current record), and may extend the moves.
#include "framework/recordform.h"

class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace qinvera::framework {

class ReadingWindow : public RecordForm {
    Q_OBJECT
public:
    explicit ReadingWindow(shell::Context &ctx, const QString &table = QStringLiteral("poemcs"),
                           QWidget *parent = nullptr);

    QTextEdit *textBox;
    QLineEdit *searchBox;
    QPushButton *searchButton;
    QToolButton *firstButton, *priorButton, *nextButton, *lastButton;

    // The text textBox shows.
    virtual QString displayedText();
    // Sets the title (and labels) from the current record.
    virtual void updateCaption();
    // Refreshes textBox (keeping the selection while the text is unchanged)
    // and runs updateCaption.
    void refreshView() override;
    // searchButton: the in-text search.
    void search();

    // Reads a font setting "name,size,style" (style not applied).
    static QFont fontOf(const QString &setting, const QFont &fallback);
    // A colour number (red + green·256 + blue·65536).
    static QColor colourOf(qint64 number);

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void applySettings();
    bool m_maximized = false;
};

}  // namespace qinvera::framework

#pragma once
// The poem text of the single-page view in vertical reading mode (竖排):
// characters top to bottom, columns from right to left, punctuation in its
// vertical form, a rule drawn as a line.  The font keeps its size; a poem
// with more columns than the width holds continues over further pages,
// turned with the wheel, the keys and the view's buttons.
#include <QWidget>

namespace qinvera::singlepage {

class VerticalText : public QWidget {
    Q_OBJECT
public:
    explicit VerticalText(QWidget *parent = nullptr);
    void setText(const QString &text);  // back to the first page
    QString text() const { return m_text; }
    void setTextColor(const QColor &c);
    // The number of columns of the whole text at the present size and the
    // point size used (the font's).
    int columnCount() const;
    qreal usedPointSize() const;
    // Pages at the present size; the page shown counts from 0.
    int pageCount() const;
    int page() const { return m_page; }
    // The columns of the page shown, rightmost first.
    QList<QStringList> pageColumns() const;
    void setPage(int page);  // kept within the pages
    bool nextPage();         // false on the last page
    bool previousPage();     // false on the first page

signals:
    void pageChanged(int page, int pageCount);

protected:
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct Layout {
        QList<QList<QStringList>> pages;
        QFont font;
        qreal cell = 0, columnWidth = 0;
        int columns = 0;
    };
    Layout layoutFor(const QSize &size) const;
    QString m_text;
    QColor m_color = Qt::black;
    int m_page = 0;
};

}  // namespace qinvera::singlepage

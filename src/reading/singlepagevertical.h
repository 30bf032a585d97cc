#pragma once
// The poem text of the single-page view in vertical reading mode (竖排):
// characters top to bottom, columns from right to left, punctuation in its
// vertical form.  The font shrinks (down to 8 points) until every column
// fits the width.
#include <QWidget>

namespace qinvera::reading {

class VerticalText : public QWidget {
public:
    explicit VerticalText(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextColor(const QColor &c);
    // The number of columns drawn at the present size and the point size used.
    int columnCount() const;
    qreal usedPointSize() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    struct Layout {
        QList<QStringList> columns;
        QFont font;
        qreal cell = 0;
    };
    Layout layoutFor(const QSize &size) const;
    QString m_text;
    QColor m_color = Qt::black;
};

}  // namespace qinvera::reading

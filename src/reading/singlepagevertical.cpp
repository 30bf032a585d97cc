#include "reading/singlepagevertical.h"

#include <QFontMetricsF>
#include <QPainter>

#include "reading/singlepage.h"

namespace qinvera::reading {

VerticalText::VerticalText(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(10);
}

void VerticalText::setText(const QString &text)
{
    m_text = text;
    update();
}

void VerticalText::setTextColor(const QColor &c)
{
    m_color = c;
    update();
}

VerticalText::Layout VerticalText::layoutFor(const QSize &size) const
{
    Layout l;
    l.font = font();
    qreal pt = l.font.pointSizeF() > 0 ? l.font.pointSizeF() : 12;
    const int margin = 8;
    for (;;) {
        l.font.setPointSizeF(pt);
        const QFontMetricsF fm(l.font);
        l.cell = fm.height() * 1.15;
        const int rows = qMax(1, int((size.height() - 2 * margin) / l.cell));
        l.columns = verticalColumns(m_text, rows);
        if (l.columns.size() * l.cell * 1.1 <= size.width() - 2 * margin || pt <= 8)
            break;
        pt -= 1;
    }
    return l;
}

int VerticalText::columnCount() const { return int(layoutFor(size()).columns.size()); }

qreal VerticalText::usedPointSize() const { return layoutFor(size()).font.pointSizeF(); }

void VerticalText::paintEvent(QPaintEvent *)
{
    const Layout l = layoutFor(size());
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(l.font);
    p.setPen(m_color);
    const qreal colWidth = l.cell * 1.1;
    qreal x = width() - 8 - colWidth;
    for (const QStringList &column : l.columns) {
        qreal y = 8;
        for (const QString &ch : column) {
            p.drawText(QRectF(x, y, colWidth, l.cell), Qt::AlignCenter, ch);
            y += l.cell;
        }
        x -= colWidth;
    }
}

}  // namespace qinvera::reading

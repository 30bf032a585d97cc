/*
 * Draws a text as columns from right to left and turns its pages. No layout is kept: layoutFor
 * works out the cell size, columns and pages afresh from text, font and size whenever a count, a
 * page or a paint needs them, so the lasting state is just the text, the colour and the page
 * number. setText, setPage and resizeEvent keep that number in range and report it through
 * pageChanged, which the window uses to refresh its page buttons.
 */
#include "singlepage/singlepagevertical.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWheelEvent>

#include "singlepage/singlepage.h"

namespace qinvera::singlepage {

namespace {
constexpr int kMargin = 8;
constexpr int kFooter = 22;  // room for the page number under the columns
}  // namespace

VerticalText::VerticalText(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(10);
}

void VerticalText::setText(const QString &text)
{
    m_text = text;
    m_page = 0;
    update();
    emit pageChanged(m_page, pageCount());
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
    // A font sized in pixels reports a point size of -1; 12 points stands in for it.
    if (l.font.pointSizeF() <= 0)
        l.font.setPointSizeF(12);
    const QFontMetricsF fm(l.font);
    // With a font height of 20 in a widget 400 wide and 600 high, a cell is 23 high and a column
    // 25.3 wide: 562 / 23 gives 24 rows and 384 / 25.3 gives 15 columns a page.
    l.cell = fm.height() * 1.15;
    l.columnWidth = l.cell * 1.1;
    const int rows = qMax(1, int((size.height() - 2 * kMargin - kFooter) / l.cell));
    const QList<QStringList> columns = verticalColumns(m_text, rows);
    l.columns = int(columns.size());
    const int perPage = qMax(1, int((size.width() - 2 * kMargin) / l.columnWidth));
    l.pages = verticalPages(columns, perPage);
    return l;
}

int VerticalText::columnCount() const { return layoutFor(size()).columns; }

qreal VerticalText::usedPointSize() const { return layoutFor(size()).font.pointSizeF(); }

int VerticalText::pageCount() const { return int(layoutFor(size()).pages.size()); }

QList<QStringList> VerticalText::pageColumns() const { return layoutFor(size()).pages.value(m_page); }

void VerticalText::setPage(int page)
{
    const int n = pageCount();
    // Without pages the upper bound is 0, so page 0 stays current.
    const int p = qBound(0, page, qMax(0, n - 1));
    if (p == m_page)
        return;
    m_page = p;
    update();
    emit pageChanged(m_page, n);
}

bool VerticalText::nextPage()
{
    const int before = m_page;
    setPage(m_page + 1);
    return m_page != before;
}

bool VerticalText::previousPage()
{
    const int before = m_page;
    setPage(m_page - 1);
    return m_page != before;
}

void VerticalText::wheelEvent(QWheelEvent *e)
{
    const int dy = e->angleDelta().y();
    if (dy < 0)
        nextPage();
    else if (dy > 0)
        previousPage();
    e->accept();
}

void VerticalText::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Another size, other pages: stay on a page that exists.
    const int n = pageCount();
    if (m_page >= n)
        m_page = qMax(0, n - 1);
    // Sent even when the page number stays, because the page count may have changed.
    emit pageChanged(m_page, n);
}

void VerticalText::paintEvent(QPaintEvent *)
{
    const Layout l = layoutFor(size());
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(l.font);
    p.setPen(m_color);
    qreal x = width() - kMargin - l.columnWidth;
    // value() gives an empty list for a page that does not exist, so an empty text draws no
    // column.
    for (const QStringList &column : l.pages.value(m_page)) {
        if (isRuleColumn(column)) {
            const qreal mid = x + l.columnWidth / 2;
            p.drawLine(QPointF(mid, kMargin + l.cell * 0.2), QPointF(mid, kMargin + l.cell * (column.size() - 0.2)));
        } else {
            qreal y = kMargin;
            for (const QString &ch : column) {
                p.drawText(QRectF(x, y, l.columnWidth, l.cell), Qt::AlignCenter, ch);
                y += l.cell;
            }
        }
        x -= l.columnWidth;
    }
    if (l.pages.size() > 1) {
        QFont small = l.font;
        small.setPointSizeF(qMax(8.0, l.font.pointSizeF() * 0.6));
        p.setFont(small);
        p.drawText(QRectF(0, height() - kFooter, width(), kFooter), Qt::AlignCenter,
                   QStringLiteral("第 %1／%2 页").arg(m_page + 1).arg(l.pages.size()));
    }
}

}  // namespace qinvera::singlepage

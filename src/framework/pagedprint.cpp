#include "framework/pagedprint.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

#include "framework/printlayout.h"

namespace qinvera::framework {

namespace {
QHash<QString, BlockLayoutFunction> &registry()
{
    static QHash<QString, BlockLayoutFunction> r;
    return r;
}
}  // namespace

void registerBlockLayout(const QString &name, BlockLayoutFunction f)
{
    registry().insert(layoutName(name), std::move(f));
}

bool hasBlockLayout(const QString &printLayout) { return registry().contains(layoutName(printLayout)); }

std::optional<LayoutBlocks> layoutBlocks(shell::Context &ctx, const QString &printLayout)
{
    auto it = registry().constFind(layoutName(printLayout));
    if (it == registry().constEnd())
        return std::nullopt;
    return (*it)(ctx);
}

LayoutBlocks rowBlocks(store::WorkArea &area, RowBlockLayout layout)
{
    struct State {
        qint64 offset = 0;
        qint64 written = 0;
        bool finished = false;
    };
    auto state = std::make_shared<State>();
    const qint64 total = area.count();
    auto shared = std::make_shared<RowBlockLayout>(std::move(layout));
    store::WorkArea *a = &area;
    LayoutBlocks b;
    b.total = total;
    b.done = [state] { return state->written; };
    b.next = [state, shared, a, total](QString *html) {
        if (state->finished)
            return false;
        const int size = std::max(1, shared->blockSize);
        const auto rows = a->rows(state->offset, size, shared->fields);
        state->offset += size;
        const bool last = rows.size() < size || state->offset >= total;
        if (rows.isEmpty() && state->written > 0) {
            state->finished = true;
            return false;
        }
        QString h = shared->head;
        for (const store::WorkArea::Row &r : rows)
            h += shared->row(r, ++state->written);
        h += shared->tail ? shared->tail(last, state->written) : QStringLiteral("</body></html>");
        state->finished = last;
        *html = std::move(h);
        return true;
    };
    return b;
}

PagedPrintOutcome printBlocks(LayoutBlocks &blocks, QPrinter &printer,
                              const std::function<bool(qint64, qint64, int)> &step, int pageLimit)
{
    PagedPrintOutcome out;
    QPainter painter;
    if (!painter.begin(&printer))
        return out;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QFont font(QStringLiteral("Noto Serif CJK SC"), 12);
    font.setStyleHint(QFont::Serif);
    QString html;
    while (blocks.next && blocks.next(&html)) {
        // One block in memory at a time, laid out at the printer's resolution.
        QTextDocument doc;
        doc.documentLayout()->setPaintDevice(&printer);
        doc.setDefaultFont(font);
        doc.setHtml(html);
        html.clear();
        doc.setPageSize(page.size());
        const int pages = doc.pageCount();
        for (int i = 0; i < pages; ++i) {
            if (out.pages > 0)
                printer.newPage();
            painter.save();
            const QRectF clip(0, i * page.height(), page.width(), page.height());
            painter.translate(0, -clip.top());
            painter.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext paint;
            paint.clip = clip;
            doc.documentLayout()->draw(&painter, paint);
            painter.restore();
            ++out.pages;
            if (step && !step(blocks.done ? blocks.done() : 0, blocks.total, out.pages)) {
                out.cancelled = true;
                printer.abort();
                painter.end();
                return out;
            }
            if (pageLimit > 0 && out.pages >= pageLimit) {
                out.limited = true;
                painter.end();
                return out;
            }
        }
    }
    painter.end();
    return out;
}

}  // namespace qinvera::framework

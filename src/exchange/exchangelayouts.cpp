#include "exchange/exchangelayouts.h"

#include "framework/printlayout.h"
#include "shell/context.h"
#include "store/store.h"

namespace qinvera::exchange {

QString exchangeTableHtml(shell::Context &ctx, const QString &exchangeTable)
{
    store::Store &s = ctx.store();
    const store::TableDef *t = store::schema::find(exchangeTable);
    const shell::SharedState &o = ctx.state();
    const QString align = framework::alignmentOf(o.printAlignment);
    QString html = QStringLiteral("<html><body><h2 align=\"center\">%1</h2>")
                       .arg(exchangeTable == QLatin1String("userexch") ? QStringLiteral("交接数据库中的网友诗词")
                                                                       : QStringLiteral("交接数据库中的古代诗词"));
    const QString visible = s.settings().showDeleted() ? QStringLiteral("1") : QStringLiteral("_del = 0");
    store::Statement st =
        s.db().prepare(QStringLiteral("SELECT 编号, 题目, 作者, 年代, 体裁, 内容, 考证, 感想, 出处 FROM %1 "
                                      "WHERE %2 ORDER BY rowid")
                           .arg(t->sqlName(), visible),
                       nullptr, false);
    int n = 0;
    const auto read = st.forEachRow([&] {
        ++n;
        html +=
            QStringLiteral("<div align=\"%1\"><p><b>%2</b>　%3%4%5</p><p>%6</p>")
                .arg(align, framework::htmlText(st.text(1)),
                     framework::htmlText(st.text(3).isEmpty() ? st.text(2)
                                                              : st.text(3) + QStringLiteral("·") + st.text(2)),
                     st.text(4).isEmpty() ? QString() : QStringLiteral("　（%1）").arg(framework::htmlText(st.text(4))),
                     QStringLiteral("　编号 %1").arg(st.int64(0)), framework::htmlText(st.text(5)));
        const struct {
            bool on;
            int column;
            const char *label;
        } blocks[] = {{o.printNotes, 6, "注释"}, {o.printImpressions, 7, "感想"}, {o.printSource, 8, "出处"}};
        for (const auto &b : blocks)
            if (b.on && !st.text(b.column).isEmpty())
                html += QStringLiteral("<p>【%1】%2</p>")
                            .arg(QString::fromUtf8(b.label), framework::htmlText(st.text(b.column)));
        html += QStringLiteral("</div><hr/>");
    });
    if (read.failed())
        return QStringLiteral("<html><body><p>读不出交接数据库：%1</p></body></html>")
            .arg(framework::htmlText(read.userMessage()));
    html += QStringLiteral("<p align=\"right\">共%1首</p></body></html>").arg(n);
    return html;
}

}  // namespace qinvera::exchange

#include "exchange/textexport.h"
#include "store/fields.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "store/text.h"
#include "store/textfile.h"
#include "store/workarea.h"

namespace qinvera::exchange {

namespace {

const QStringList kFields{store::fields::genre,       store::fields::title,   store::fields::era,
                          store::fields::author,      store::fields::content, store::fields::notes,
                          store::fields::impressions, store::fields::source};

Notice cannotWrite(const QString &file, const QString &why)
{
    return Notice{Notice::Kind::Exclamation, QStringLiteral("无法写入文件“%1”：%2").arg(file, why)};
}

}  // namespace

void forEachSelectedPoem(store::WorkArea &source, const std::function<void(const PoemFields &)> &poem)
{
    QStringList cols;
    for (const QString &f : kFields)
        cols << QStringLiteral("t.") + store::quoteIdent(f);
    const store::CompiledCondition w = source.where();
    store::Statement st =
        source.db().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                .arg(cols.join(QStringLiteral(", ")), source.from(), w.sql, source.orderBy()),
                            nullptr, false);
    st.bindAll(w.params);
    auto text = [&st](int i) {
        int n = 0;
        const char *t = st.rawText(i, &n);
        return QString::fromUtf8(t, n);
    };
    while (st.step())
        poem(PoemFields{text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7)});
}

QStringList selectionLines(store::WorkArea &source, TextLayout layout, qint64 *count)
{
    QStringList out;
    qint64 n = 0;
    forEachSelectedPoem(source, [&](const PoemFields &p) {
        out += poemLines(p, layout);
        ++n;
    });
    if (layout == TextLayout::Catalogue)
        out += catalogueTrailer(source.filter(), n);
    if (count)
        *count = n;
    return out;
}

TextExportResult exportText(store::WorkArea &source, const TextExportOptions &o)
{
    TextExportResult r;
    const QString name = store::text::trimBlanks(o.fileName);
    if (name.isEmpty()) {
        r.notice = Notice{Notice::Kind::Exclamation, QStringLiteral("请先选择或输入要生成的文件名称。")};
        return r;
    }
    if (!o.wholeSelection && source.eof()) {
        r.notice = Notice{Notice::Kind::Exclamation, QStringLiteral("没有当前诗词，文件没有生成。")};
        return r;
    }
    bool utf8 = o.utf8;
    if (o.append && QFileInfo(name).isFile()) {
        // Appending keeps the file in one encoding.
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray old = f.readAll();
            f.close();
            if (!utf8 && store::text::hasDoubleByte(QString::fromUtf8(old)) && store::isUtf8(old))
                utf8 = true;
        }
    }
    if (QFileInfo(name).isDir()) {
        r.notice = cannotWrite(name, QStringLiteral("这是一个文件夹，文件没有生成。"));
        return r;
    }
    // A file that is replaced is written beside it under another name and
    // takes its place only when it is whole: a full disk or a failure half
    // way leaves the old file as it was.
    QFile appended(name);
    QSaveFile replaced(name);
    QFileDevice &f = o.append ? static_cast<QFileDevice &>(appended) : static_cast<QFileDevice &>(replaced);
    if (!f.open(o.append ? (QIODevice::WriteOnly | QIODevice::Append) : QIODevice::WriteOnly)) {
        r.notice = cannotWrite(name, QStringLiteral("文件不能建立或打开（%1），文件没有生成。").arg(f.errorString()));
        return r;
    }
    const QString halfWay = o.append ? QStringLiteral("写入中途出错（%1），文件可能不完整。")
                                     : QStringLiteral("写入中途出错（%1），原有文件保持不变。");
    bool ok = true;
    auto write = [&](const QStringList &lines) {
        if (!ok || lines.isEmpty())
            return;
        const QByteArray bytes = store::encodeText(joinForFile(lines), utf8);
        ok = f.write(bytes) == bytes.size();
    };
    if (o.wholeSelection) {
        // The poems go out block by block as they are read: the memory used
        // does not grow with the selection.
        QStringList block;
        qsizetype blockChars = 0;
        constexpr qsizetype kBlockChars = 1 << 20;
        forEachSelectedPoem(source, [&](const PoemFields &p) {
            for (QString &l : poemLines(p, o.layout)) {
                blockChars += l.size();
                block << std::move(l);
            }
            ++r.poems;
            if (blockChars >= kBlockChars) {
                write(block);
                block.clear();
                blockChars = 0;
            }
        });
        if (o.layout == TextLayout::Catalogue)
            block += catalogueTrailer(source.filter(), r.poems);
        write(block);
    } else {
        QStringList v;
        for (const QString &field : kFields)
            v << source.text(field);
        write(poemLines(PoemFields{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]}, o.layout));
        r.poems = 1;
    }
    ok = ok && (o.append ? appended.flush() : replaced.commit());
    if (!ok || f.error() != QFileDevice::NoError) {
        const QString why = f.errorString();
        if (!o.append)
            replaced.cancelWriting();
        r.notice = cannotWrite(name, halfWay.arg(why));
        return r;
    }
    if (o.append)
        appended.close();
    r.written = true;
    r.notice = Notice{Notice::Kind::Exclamation, QStringLiteral("生成完毕！")};
    return r;
}

}  // namespace qinvera::exchange

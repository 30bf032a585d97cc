#include "exchange/textexport.h"
#include "store/fields.h"

#include <QFile>
#include <QFileInfo>

#include "store/text.h"
#include "store/textfile.h"
#include "store/workarea.h"

namespace qinvera::exchange {

namespace {

const QStringList kFields{store::fields::genre,       store::fields::title,   store::fields::era,
                          store::fields::author,      store::fields::content, store::fields::notes,
                          store::fields::impressions, store::fields::source};

PoemFields fieldsOf(const QVariantList &v)
{
    return PoemFields{v.value(0).toString(), v.value(1).toString(), v.value(2).toString(), v.value(3).toString(),
                      v.value(4).toString(), v.value(5).toString(), v.value(6).toString(), v.value(7).toString()};
}

Notice cannotWrite(const QString &file, const QString &why)
{
    return Notice{Notice::Kind::Exclamation, QStringLiteral("无法写入文件“%1”：%2").arg(file, why)};
}

}  // namespace

QStringList selectionLines(store::WorkArea &source, TextLayout layout, qint64 *count, QString *error)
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
    QStringList out;
    qint64 n = 0;
    const auto read = st.forEachRow([&] {
        QVariantList v;
        for (int i = 0; i < kFields.size(); ++i)
            v << st.text(i);
        out += poemLines(fieldsOf(v), layout);
        ++n;
    });
    if (!store::readOk(read, error)) {
        if (count)
            *count = 0;
        return {};
    }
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
    QStringList lines;
    if (o.wholeSelection) {
        QString error;
        lines = selectionLines(source, o.layout, &r.poems, &error);
        if (!error.isEmpty()) {
            r.poems = 0;
            r.notice = Notice{Notice::Kind::Stop, QStringLiteral("读取诗词时出错，文件没有生成：%1").arg(error)};
            return r;
        }
    } else {
        if (source.eof()) {
            r.notice = Notice{Notice::Kind::Exclamation, QStringLiteral("没有当前诗词，文件没有生成。")};
            return r;
        }
        QVariantList v;
        for (const QString &f : kFields)
            v << source.text(f);
        lines = poemLines(fieldsOf(v), o.layout);
        r.poems = 1;
    }
    bool utf8 = o.utf8;
    QFile f(name);
    if (o.append && f.exists()) {
        // Appending keeps the file in one encoding.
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
    if (!f.open(o.append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate))) {
        r.notice = cannotWrite(name, QStringLiteral("文件不能建立或打开（%1），文件没有生成。").arg(f.errorString()));
        return r;
    }
    // Appending keeps the file's encoding; a new file is GB18030 only when
    // it holds every character.
    bool switched = false;
    const QByteArray bytes = o.append && f.size() > 0
                                 ? store::encodeText(joinForFile(lines), utf8)
                                 : store::encodeTextLosslessly(joinForFile(lines), utf8, &switched);
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        r.notice = cannotWrite(name, QStringLiteral("写入中途出错（%1），文件可能不完整。").arg(f.errorString()));
        return r;
    }
    f.close();
    if (f.error() != QFileDevice::NoError) {
        r.notice = cannotWrite(name, QStringLiteral("写入中途出错（%1），文件可能不完整。").arg(f.errorString()));
        return r;
    }
    r.written = true;
    r.notice = Notice{Notice::Kind::Exclamation,
                      switched ? QStringLiteral("生成完毕！其中有 GB18030 编码存不下的字，文件已改用 UTF-8 编码。")
                               : QStringLiteral("生成完毕！")};
    return r;
}

}  // namespace qinvera::exchange

#include "exchange/textexport.h"
#include "store/fields.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include "store/text.h"
#include "store/textfile.h"
#include "store/workarea.h"

namespace qinvera::exchange {

namespace {

const QStringList kFields{store::fields::genre,       store::fields::title,   store::fields::era,
                          store::fields::author,      store::fields::content, store::fields::notes,
                          store::fields::impressions, store::fields::source,  store::fields::authorNumber};

// The author number goes with the first poem of each author in a file: an
// import that makes the author gives it the same number.  Only poems of
// the library have authors with numbers (a member's number is no author's).
void keepFirstAuthorNumber(const store::WorkArea &source, PoemFields &p, QSet<QString> &authors)
{
    if (source.def().name != QLatin1String("poem") || p.author.isEmpty() || authors.contains(p.author))
        p.authorNumber = 0;
    else
        authors.insert(p.author);
}

Notice cannotWrite(const QString &file, const QString &why)
{
    return Notice{Notice::Kind::Exclamation, QStringLiteral("无法写入文件“%1”：%2").arg(file, why)};
}

}  // namespace

store::ReadResult forEachSelectedPoem(store::WorkArea &source, const std::function<void(const PoemFields &)> &poem)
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
    return st.forEachRow([&] {
        poem(PoemFields{text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), st.int64(8)});
    });
}

QStringList selectionLines(store::WorkArea &source, TextLayout layout, qint64 *count, QString *error)
{
    QStringList out;
    if (layout == TextLayout::Importable)
        out << kErasAsWritten;
    qint64 n = 0;
    QSet<QString> authors;
    const store::ReadResult read = forEachSelectedPoem(source, [&](const PoemFields &poem) {
        PoemFields p = poem;
        keepFirstAuthorNumber(source, p, authors);
        out += poemLines(p, layout);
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
    if (!o.wholeSelection && source.eof()) {
        r.notice = Notice{Notice::Kind::Exclamation, QStringLiteral("没有当前诗词，文件没有生成。")};
        return r;
    }
    bool utf8 = o.utf8;
    qint64 oldSize = 0;
    const bool appendsToFile = o.append && QFileInfo(name).isFile();
    if (appendsToFile) {
        // Appending keeps the file in one encoding.
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray old = f.readAll();
            oldSize = old.size();
            f.close();
            if (!utf8 && store::text::hasDoubleByte(QString::fromUtf8(old)) && store::isUtf8(old))
                utf8 = true;
        }
    }
    if (QFileInfo(name).isDir()) {
        r.notice = cannotWrite(name, QStringLiteral("这是一个文件夹，文件没有生成。"));
        return r;
    }
    // Appending to a file with text keeps its encoding; a new file is
    // GB18030 only when it holds every character, else it is written again
    // in UTF-8.
    const bool lossless = !utf8 && oldSize == 0;
    bool switched = false;
    QString readError;
    enum class Pass { Written, NeedsUtf8, Failed };
    const auto writeOnce = [&]() -> Pass {
        r.poems = 0;
        // A file that is replaced is written beside it under another name
        // and takes its place only when it is whole: a full disk or a
        // failure half way leaves the old file as it was.  An appended file
        // is cut back to its old length.
        QFile appended(name);
        QSaveFile replaced(name);
        QFileDevice &f = o.append ? static_cast<QFileDevice &>(appended) : static_cast<QFileDevice &>(replaced);
        if (!f.open(o.append ? (QIODevice::WriteOnly | QIODevice::Append) : QIODevice::WriteOnly)) {
            r.notice =
                cannotWrite(name, QStringLiteral("文件不能建立或打开（%1），文件没有生成。").arg(f.errorString()));
            return Pass::Failed;
        }
        const auto giveUp = [&] {
            if (appendsToFile) {
                appended.close();
                appended.resize(oldSize);
            } else if (o.append) {
                appended.close();
                appended.remove();
            } else {
                replaced.cancelWriting();
            }
        };
        const QString halfWay = o.append && !appendsToFile ? QStringLiteral("写入中途出错（%1），文件没有生成。")
                                                           : QStringLiteral("写入中途出错（%1），原有文件保持不变。");
        bool ok = true;
        bool needsUtf8 = false;
        auto write = [&](const QStringList &lines) {
            if (!ok || needsUtf8 || lines.isEmpty())
                return;
            const QString text = joinForFile(lines);
            const QByteArray bytes = store::encodeText(text, utf8);
            if (lossless && !utf8 && store::decodeText(bytes) != text) {
                needsUtf8 = true;
                return;
            }
            ok = f.write(bytes) == bytes.size();
        };
        // The poems of an importable file keep their own eras.
        if (o.layout == TextLayout::Importable)
            write({kErasAsWritten});
        if (o.wholeSelection) {
            // The poems go out block by block as they are read: the memory
            // used does not grow with the selection.
            QStringList block;
            qsizetype blockChars = 0;
            constexpr qsizetype kBlockChars = 1 << 20;
            QSet<QString> authors;
            const store::ReadResult read = forEachSelectedPoem(source, [&](const PoemFields &poem) {
                PoemFields p = poem;
                keepFirstAuthorNumber(source, p, authors);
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
            if (!store::readOk(read, &readError)) {
                giveUp();
                r.poems = 0;
                r.notice = Notice{Notice::Kind::Stop,
                                  appendsToFile ? QStringLiteral("读取诗词时出错，文件保持原样：%1").arg(readError)
                                                : QStringLiteral("读取诗词时出错，文件没有生成：%1").arg(readError)};
                return Pass::Failed;
            }
            if (o.layout == TextLayout::Catalogue)
                block += catalogueTrailer(source.filter(), r.poems);
            write(block);
        } else {
            QStringList v;
            for (qsizetype i = 0; i + 1 < kFields.size(); ++i)
                v << source.text(kFields[i]);
            write(poemLines(PoemFields{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                       source.def().name == QLatin1String("poem") && !v[3].isEmpty()
                                           ? source.number(store::fields::authorNumber)
                                           : 0},
                            o.layout));
            r.poems = 1;
        }
        if (needsUtf8) {
            giveUp();
            return Pass::NeedsUtf8;
        }
        ok = ok && (o.append ? appended.flush() : replaced.commit());
        if (!ok || f.error() != QFileDevice::NoError) {
            const QString why = f.errorString();
            giveUp();
            r.notice = cannotWrite(name, halfWay.arg(why));
            return Pass::Failed;
        }
        if (o.append)
            appended.close();
        return Pass::Written;
    };
    Pass pass = writeOnce();
    if (pass == Pass::NeedsUtf8) {
        utf8 = true;
        switched = true;
        pass = writeOnce();
    }
    if (pass != Pass::Written)
        return r;
    r.written = true;
    r.notice = Notice{Notice::Kind::Exclamation,
                      switched ? QStringLiteral("生成完毕！其中有 GB18030 编码存不下的字，文件已改用 UTF-8 编码。")
                               : QStringLiteral("生成完毕！")};
    return r;
}

}  // namespace qinvera::exchange

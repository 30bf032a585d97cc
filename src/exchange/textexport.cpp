#include "exchange/textexport.h"
#include "store/fields.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <optional>

#include <algorithm>
#include <deque>
#include <future>
#include <thread>
#include <vector>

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

// A block of the file: its bytes, or held false when GB18030 would not
// give its text back the same (checked only when `check`).
struct Block {
    QByteArray bytes;
    bool held = true;
};

Block encodeBlock(const QStringList &lines, bool utf8, bool check, std::optional<store::TextEncoding> utf16)
{
    Block b;
    if (lines.isEmpty())
        return b;
    const QString text = joinForFile(lines);
    if (check && !store::holdsInGb18030(text)) {
        b.held = false;
        return b;
    }
    b.bytes = utf16 ? store::encodeTextAs(text, *utf16) : store::encodeText(text, utf8);
    return b;
}

Notice cannotWrite(const QString &file, const QString &why)
{
    return Notice{Notice::Kind::Exclamation, QStringLiteral("无法写入文件“%1”：%2").arg(file, why)};
}

}  // namespace

store::ReadResult forEachSelectedPoem(store::WorkArea &source, const std::function<void(const PoemFields &)> &poem)
{
    return forEachSelectedPoemWhile(source, [&poem](const PoemFields &p) {
        poem(p);
        return true;
    });
}

store::ReadResult forEachSelectedPoemWhile(store::WorkArea &source, const std::function<bool(const PoemFields &)> &poem)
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
        return poem(PoemFields{text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7), st.int64(8)});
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
    // A UTF-16 file appended to stays UTF-16, in its byte order.
    std::optional<store::TextEncoding> utf16;
    const bool appendsToFile = o.append && QFileInfo(name).isFile();
    if (appendsToFile) {
        // Appending keeps the file in one encoding.
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray old = f.readAll();
            oldSize = old.size();
            f.close();
            const store::TextEncoding was = store::detectEncoding(old);
            if (was == store::TextEncoding::Utf16LE || was == store::TextEncoding::Utf16BE) {
                utf16 = was;
            } else if (was == store::TextEncoding::Big5) {
                // Big5 holds no simplified character: the poems would go in
                // in another encoding than the text before them.
                r.notice = cannotWrite(name, QStringLiteral("它是 Big5 编码的文本，追加的诗词无法用同一编码写入，"
                                                            "文件保持原样。请另选文件，或覆盖它。"));
                return r;
            } else if (!utf8 && store::text::hasDoubleByte(QString::fromUtf8(old)) && store::isUtf8(old)) {
                utf8 = true;
            }
        }
    }
    if (QFileInfo(name).isDir()) {
        r.notice = cannotWrite(name, QStringLiteral("这是一个文件夹，文件没有生成。"));
        return r;
    }
    // Appending to a file with text keeps its encoding; a new file is
    // GB18030 only when it holds every character, else it is written again
    // in UTF-8.
    const bool lossless = !utf8 && !utf16 && oldSize == 0;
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
            if (lossless && !utf8 && !store::holdsInGb18030(text)) {
                needsUtf8 = true;
                return;
            }
            const QByteArray bytes = utf16 ? store::encodeTextAs(text, *utf16) : store::encodeText(text, utf8);
            ok = f.write(bytes) == bytes.size();
        };
        // The poems of an importable file keep their own eras.
        if (o.layout == TextLayout::Importable)
            write({kErasAsWritten});
        if (o.wholeSelection) {
            // The poems go out block by block as they are read: the memory
            // used does not grow with the selection.  Each block is laid
            // out, checked and encoded on a thread of its own, a few blocks
            // at a time, and written in order; the walk stops once the file
            // cannot be finished (a failed write, a character GB18030 lacks).
            const int helpers = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
            std::deque<std::future<Block>> pending;
            std::vector<PoemFields> batch;
            qsizetype batchChars = 0;
            constexpr qsizetype kBlockChars = 1 << 16;
            const bool check = lossless && !utf8;
            const TextLayout layout = o.layout;
            const auto writeBlock = [&](Block b) {
                if (!ok || needsUtf8)
                    return;
                if (!b.held) {
                    needsUtf8 = true;
                    return;
                }
                ok = f.write(b.bytes) == b.bytes.size();
            };
            const auto submit = [&] {
                if (batch.empty())
                    return;
                pending.push_back(
                    std::async(std::launch::async, [poems = std::move(batch), layout, check, utf8, utf16] {
                        QStringList lines;
                        for (const PoemFields &p : poems)
                            lines += poemLines(p, layout);
                        return encodeBlock(lines, utf8, check, utf16);
                    }));
                batch = {};
                batchChars = 0;
                while (int(pending.size()) >= helpers) {
                    writeBlock(pending.front().get());
                    pending.pop_front();
                }
            };
            // Each page is read once: the default page cache of a few MiB
            // does, where the library's 64 MiB would be allocated page by
            // page for nothing.  The connection's setting comes back after.
            const QVariant cacheSize = source.db().scalar(QStringLiteral("PRAGMA main.cache_size"));
            (void)source.db().exec(QStringLiteral("PRAGMA main.cache_size=-2000"));
            QSet<QString> authors;
            const store::ReadResult read = forEachSelectedPoemWhile(source, [&](const PoemFields &poem) {
                PoemFields p = poem;
                keepFirstAuthorNumber(source, p, authors);
                batchChars += p.content.size() + p.annotation.size() + p.impressions.size() + p.source.size() + 32;
                batch.push_back(std::move(p));
                ++r.poems;
                if (batchChars >= kBlockChars)
                    submit();
                return ok && !needsUtf8;
            });
            if (cacheSize.isValid())
                (void)source.db().exec(QStringLiteral("PRAGMA main.cache_size=%1").arg(cacheSize.toLongLong()));
            submit();
            for (; !pending.empty(); pending.pop_front())
                writeBlock(pending.front().get());
            QStringList block;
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
    r.notice = Notice{Notice::Kind::Information,
                      switched ? QStringLiteral("生成完毕！其中有 GB18030 编码存不下的字，文件已改用 UTF-8 编码。")
                               : QStringLiteral("生成完毕！")};
    return r;
}

}  // namespace qinvera::exchange

/*
 * Collects the lines of poem text that contain a search term, adds author, era and title to each,
 * and saves the result as a text file. extractVersesToFile drives the command: it checks the
 * filter in force, derives the term from it, has extractVerses build the whole text in memory, and
 * only then asks for a file name. writeTextFile converts the text to bytes just before writing.
 */
#include "browser/extractverses.h"
#include "store/fields.h"

#include <QFile>
#include <QFileInfo>
#include <iconv.h>

#include "search/quicksearch.h"
#include "store/prompt.h"
#include "store/store.h"
#include "store/text.h"

namespace qinvera::browser {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QByteArray toGb18030(const QString &text)
{
    QByteArray in = text.toUtf8();
    iconv_t cd = iconv_open("GB18030", "UTF-8");
    if (cd == iconv_t(-1))
        return in;
    // Twice the input is enough: a character of two UTF-8 bytes can take four in GB18030, and
    // longer ones never more than four. The unused tail is cut off after the conversion.
    QByteArray out(in.size() * 2 + 16, '\0');
    char *src = in.data();
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        return in;
    out.truncate(out.size() - int(dstLeft));
    return out;
}
}  // namespace

bool extractApplies(const QString &condition)
{
    return !condition.trimmed().isEmpty() && condition.contains(store::fields::content);
}

ExtractedVerses extractVerses(store::Store &store, const QString &condition, const QString &term, const QDate &today)
{
    ExtractedVerses out;
    QString &t = out.text;
    t = QStringLiteral("符合条件【%1】的诗句如下：").arg(condition) + kCrLf + kCrLf;
    store::WorkArea &poem = store.poem();
    const QStringList fields{store::fields::content, store::fields::author, store::fields::era, store::fields::title};
    const int block = 2000;
    // Reads the record set in blocks to bound the rows held at a time. A short block ends the
    // loop, so a set of exactly 4000 rows takes a third, empty read at offset 4000.
    for (qint64 offset = 0;; offset += block) {
        const auto rows = poem.rows(offset, block, fields);
        for (const auto &r : rows) {
            // The indexes follow the order of fields above: 0 content, 1 author, 2 era, 3 title.
            // Changing that list means changing them here.
            const QString tail = QStringLiteral("---%1(%2)  《%3》")
                                     .arg(store::text::trimBlanks(r.values[1].toString()),
                                          store::text::trimBlanks(r.values[2].toString()),
                                          store::text::trimBlanks(r.values[3].toString()));
            for (const QString &line : store::text::memoLines(r.values[0].toString())) {
                // An empty term would be contained in every line, so it is ruled out first and
                // yields no verses.
                if (!term.isEmpty() && line.contains(term)) {
                    t += line + tail + kCrLf;
                    ++out.lines;
                }
            }
        }
        if (rows.size() < block)
            break;
    }
    t += kCrLf;
    t += QStringLiteral("以上诗词共%1句，由【Qinvera】软件整理 ").arg(out.lines) + kProductSite + kCrLf;
    t += QString(40, QLatin1Char(' ')) + today.toString(QStringLiteral("yyyy.MM.dd"));
    return out;
}

bool writeTextFile(const QString &path, const QString &text)
{
    QFile f(path);
    // Opened without the Text flag, so the CR LF ends already in the text are not translated
    // again.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = toGb18030(text);
    return f.write(bytes) == bytes.size();
}

void extractVersesToFile(store::Store &store, store::Prompt &prompt, const QDate &today)
{
    store::WorkArea &poem = store.poem();
    const QString condition = poem.filter();
    if (!poem.hasFilter() || !extractApplies(condition))
        return;
    const ExtractedVerses v = extractVerses(store, condition, search::highlightTerm(condition), today);
    store::FileRequest req;
    req.title = QStringLiteral("输入文本文件名");
    req.filter = QStringLiteral("文件名称: (*.txt)");
    req.suggestedName = QStringLiteral("诗句.txt");
    QString file = prompt.saveFile(req);
    if (file.isEmpty())
        return;
    // Only a name without a suffix is extended: "诗句" becomes "诗句.txt", while "a.dat" stays as
    // typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".txt");
    if (writeTextFile(file, v.text))
        prompt.waitNotice(QStringLiteral("文件【%1】生成完毕！").arg(file));
    else
        prompt.transient(QStringLiteral("不能打开或创建文件：%1").arg(file));
}

}  // namespace qinvera::browser

// qinvera-admin check / tonemarks: the tonal checks and the tone-mark page
// of a poem in a text file (or standard input), printed as the program
// shows them: for a check the title on the first line, then the text.
#include <QFile>

#include "admin/commands.h"
#include "composition/metre.h"
#include "composition/prosodyanalysis.h"
#include "composition/rhymetable.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/text.h"
#include "store/textfile.h"

namespace qinvera::admin {

namespace {

struct Options {
    QString genre, tune, user, file, scheme;
    bool hasGenre = false, hasTune = false, hasUser = false, hasScheme = false;
    bool detailed = false, json = false;
};

// Parses the options; answers an error text, empty when fine.
QString parse(const QStringList &args, Options &o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto value = [&](QString &into, bool &flag) {
            if (i + 1 >= args.size())
                return false;
            into = args[++i];
            flag = true;
            return true;
        };
        if (a == QLatin1String("--genre")) {
            if (!value(o.genre, o.hasGenre))
                return QStringLiteral("--genre 后缺少体裁");
        } else if (a == QLatin1String("--tune")) {
            if (!value(o.tune, o.hasTune))
                return QStringLiteral("--tune 后缺少词牌");
        } else if (a == QLatin1String("--user")) {
            if (!value(o.user, o.hasUser))
                return QStringLiteral("--user 后缺少姓名");
        } else if (a == QLatin1String("--scheme")) {
            if (!value(o.scheme, o.hasScheme))
                return QStringLiteral("--scheme 后缺少韵书（平水韵或中华新韵）");
            if (o.scheme != QStringLiteral("平水韵") && o.scheme != QStringLiteral("中华新韵"))
                return QStringLiteral("--scheme 只能是“平水韵”或“中华新韵”");
        } else if (a == QLatin1String("--detailed")) {
            o.detailed = true;
        } else if (a == QLatin1String("--json")) {
            o.json = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return QStringLiteral("未知的选项“%1”").arg(a);
        } else if (o.file.isEmpty()) {
            o.file = a;
        } else {
            return QStringLiteral("只能给出一个文件");
        }
    }
    if (o.file.isEmpty())
        return QStringLiteral("缺少文件（用 - 表示标准输入）");
    return {};
}

bool readContent(const QString &path, QString &content)
{
    QFile f;
    bool ok = path == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                         : (f.setFileName(path), f.open(QIODevice::ReadOnly));
    if (!ok) {
        err(QStringLiteral("无法读取文件“%1”：%2\n").arg(path, f.errorString()));
        return false;
    }
    content = store::text::normalizeLineBreaks(store::decodeText(f.readAll()));
    return true;
}

bool openStore(store::Store &st)
{
    QString e;
    if (!st.open(store::defaultHomeDir(), &e)) {
        err(QStringLiteral("无法打开数据库：%1\n").arg(e));
        return false;
    }
    if (composition::RhymeTable::of(st).isEmpty())
        err(QStringLiteral("注意：韵表 poemyl 是空的，请先运行 qinvera-admin seed。\n"));
    return true;
}

}  // namespace

int cmdCheck(const QStringList &args)
{
    Options o;
    QString e = parse(args, o);
    if (e.isEmpty() && o.hasGenre == o.hasTune)
        e = QStringLiteral("请给出 --genre 体裁 或 --tune 词牌（二者选一）");
    if (e.isEmpty() && (o.json || o.hasScheme) && !o.detailed)
        e = QStringLiteral("--json 与 --scheme 只用于 --detailed");
    if (!e.isEmpty()) {
        err(e + QStringLiteral("\n用法：qinvera-admin check (--genre 体裁 | --tune 词牌) [--detailed [--json] "
                               "[--scheme 平水韵|中华新韵]] "
                               "[--user 姓名] 文件|-\n"));
        return 2;
    }
    QString content;
    if (!readContent(o.file, content))
        return 1;
    store::Store st;
    if (!openStore(st))
        return 1;
    const QString text = store::text::trimBlanks(content);
    if (o.detailed) {
        const composition::RhymeScheme scheme = o.scheme == QStringLiteral("中华新韵")
                                                    ? composition::RhymeScheme::NewRhyme
                                                    : composition::RhymeScheme::Pingshui;
        const composition::Analysis a =
            o.hasGenre ? composition::detailedAnalysis(st, text, store::text::trimBlanks(o.genre), QString(), scheme)
                       : composition::detailedAnalysis(st, text, QStringLiteral("词"), o.tune, scheme);
        QString shown = o.json ? composition::analysisJson(a) : composition::analysisText(a, scheme);
        if (!shown.endsWith(QLatin1Char('\n')))
            shown += QLatin1Char('\n');
        out(shown);
        return a.verdict == composition::Verdict::Refused ? 1 : 0;
    }
    const store::Message m = o.hasGenre ? composition::checkRegulatedVerse(st, text, store::text::trimBlanks(o.genre))
                                        : composition::checkCi(st, text, o.tune);
    QString shown = m.title + QLatin1Char('\n') + m.text;
    if (!shown.endsWith(QLatin1Char('\n')))
        shown += QLatin1Char('\n');
    out(shown);
    // A report is a success; a refusal (genre or tune not checkable, wrong
    // number of characters) is told by exit code 1 so that scripts see it.
    const bool report = m.title == QStringLiteral("分析结果") || m.text.startsWith(QStringLiteral("韵脚分别是："));
    return report ? 0 : 1;
}

int cmdToneMarks(const QStringList &args)
{
    Options o;
    const QString e = parse(args, o);
    if (!e.isEmpty() || o.hasTune) {
        err((e.isEmpty() ? QStringLiteral("tonemarks 不用 --tune") : e) +
            QStringLiteral("\n用法：qinvera-admin tonemarks [--genre 体裁] [--user 姓名] 文件|-\n"));
        return 2;
    }
    QString content;
    if (!readContent(o.file, content))
        return 1;
    store::Store st;
    if (!openStore(st))
        return 1;
    const QString user = o.hasUser ? o.user : st.systemSettings().values().member;
    out(composition::toneMarkPage(st, user, content, o.genre));
    return 0;
}

}  // namespace qinvera::admin

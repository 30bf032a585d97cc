#include <QCoreApplication>
#include <cstdio>

#include "admin/commands.h"
#include "shell/translations.h"
#include "store/datafolders.h"

using namespace qinvera::admin;

namespace {

const CommandInfo kCommands[] = {
    {"seed",
     "seed [--reference 目录] [--corpus 目录]  "
     "建立主目录与数据库（可重复执行）；不给选项时用随程序安装的参考数据与起步诗库",
     "seed [--reference DIR] [--corpus DIR]  create the home folder and its database (idempotent); without options "
     "from the reference data and starter library installed with the program",
     cmdSeed},
    {"import-corpus", "import-corpus [--corpus 目录] [--threads 个数]  导入 chinese-poetry 全部诗词（重复的略过）",
     "import-corpus [--corpus DIR] [--threads N]  import the whole chinese-poetry corpus (duplicates skipped)",
     cmdImportCorpus},
    {"build-ctc", "build-ctc  由诗库中的律诗对仗句生成对仗词表 ctc",
     "build-ctc  build the antithesis table ctc from the library's regulated poems", cmdBuildParallelWords},
    {"check",
     "check (--genre 体裁 | --tune 词牌) [--detailed [--json] [--scheme 平水韵|中华新韵]] [--user 姓名] 文件|-  "
     "格律校验；--detailed 为详细分析",
     "check (--genre GENRE | --tune TUNE) [--detailed [--json] [--scheme 平水韵|中华新韵]] [--user NAME] FILE|-  "
     "tonal check; --detailed gives the detailed analysis",
     cmdCheck},
    {"tonemarks", "tonemarks [--genre 体裁] [--user 姓名] 文件|-  标注平仄",
     "tonemarks [--genre GENRE] [--user NAME] FILE|-  print the tone marks", cmdToneMarks},
    {"import-text",
     "import-text 文件|- [--members] [--duplicates skip|replace|add] [--author 作者] [--title-after]  "
     "从文本文件（- 为标准输入）引入诗词",
     "import-text FILE|- [--members] [--duplicates skip|replace|add] [--author NAME] [--title-after]  import poems "
     "from "
     "a text file",
     cmdImportText},
    {"export-text",
     "export-text 文件|- [--layout importable|full|catalogue] [--condition 条件] [--overwrite] [--utf8] [--members]  "
     "生成文本文件（- 为标准输出）",
     "export-text FILE|- [--layout importable|full|catalogue] [--condition TEXT] [--overwrite] [--utf8] [--members]  "
     "write poems to a text file",
     cmdExportText},
    {"search",
     "search 条件 [--count] [--limit 条数] [--json] | search --quick 文字 [--field 全部|题目|作者|年代|内容]  "
     "按条件查找诗词（制表符分隔，或 JSON）",
     "search CONDITION [--count] [--limit N] [--json] | search --quick TEXT [--field FIELD]  find poems (编号, 题目, "
     "作者, 年代; tab-separated or JSON)",
     cmdSearch},
    {"lines",
     "lines 字或词 [--position 第几字] [--length 5|7] [--count] [--limit 条数]  找出含这个字或词的诗句（飞花令）",
     "lines TEXT [--position N] [--length 5|7] [--count] [--limit N]  the verse lines holding a character or phrase "
     "(诗句, 题目, 作者, 年代)",
     cmdLines},
    {"reindex", "reindex  重建索引", "reindex  rebuild the index tags", cmdReindex},
    {"first-lines", "first-lines  重新生成第一句", "first-lines  regenerate the first lines", cmdFirstLines},
    {"sql",
     "sql [--csv|--tsv|--json|--list] [--header|--noheader] [查询]  在诗词库上执行 SQL（已注册 GBK "
     "排序与字符索引；不给查询时从标准输入读入）。"
     "注意：它可以写入与删除（INSERT、UPDATE、DELETE、DROP 立即生效，没有撤销），不取写入锁（可能与正在进行的"
     "导入同时写），还可以用 ATTACH 打开主目录以外的任何文件；修改前请先 backup",
     "sql [--csv|--tsv|--json|--list] [--header|--noheader] [QUERY]  run SQL on the catalogue with the collation and "
     "tokenizer registered (stdin without QUERY). "
     "It writes (INSERT, UPDATE, DELETE, DROP take effect at once, no undo), takes no write lock (it may write "
     "while an import runs) and can ATTACH any other file; back up first",
     cmdSql},
    {"verify", "verify  检查主目录中每个数据库文件（完整性、字符索引、poemcdx 索引、设置记录）",
     "verify  check every database file of the home folder (integrity, character index, poemcdx, settings)", cmdVerify},
    {"backup", "backup [--tables 表,表…]  备份数据（默认为备份项目中的全部表）",
     "backup [--tables T,T...]  back up tables (default: every table sysback lists)", cmdBackup},
    {"restore", "restore [--tables 表,表…]  恢复备份，被替换的数据留在 databack/auto",
     "restore [--tables T,T...]  restore backups; the replaced data stays in databack/auto", cmdRestore},
    {"admin-level", "admin-level on|off  授予或取消“系统管理员”级别（数据恢复）",
     "admin-level on|off  grant or withdraw the administrator level (restore)", cmdAdminLevel},
    {"frequency", "frequency [--condition 条件] [--top 个数]  用字频率统计（制表符分隔）",
     "frequency [--condition TEXT] [--top N]  character frequency of the poems selected (tab-separated)", cmdFrequency},
    {"count", "count --by 作者|年代|体裁|类别[,…] [--condition 条件]  诗词条数统计（制表符分隔）",
     "count --by 作者|年代|体裁|类别[,...] [--condition TEXT]  poems counted by field (tab-separated)", cmdCount},
};

void usage()
{
    out(QStringLiteral("用法 / usage: qinvera-admin 命令 [参数]\n"));
    out(QStringLiteral("主目录：$QINVERA_HOME，未设置时为 ~/.local/share/qinvera\n"
                       "home folder: $QINVERA_HOME, else ~/.local/share/qinvera\n\n"));
    for (const CommandInfo &c : kCommands) {
        out(QStringLiteral("  %1\n").arg(QString::fromUtf8(c.usageZh)));
        out(QStringLiteral("  %1\n").arg(QString::fromUtf8(c.usageEn)));
    }
    out(QStringLiteral("\n  --version  显示版本与数据目录 / show the version and the data folder\n"
                       "\n文件名为 - 时读标准输入或写标准输出；进度显示在标准错误上（不是终端时不显示）。\n"
                       "a FILE of - is the standard input or output; progress goes to stderr, only on a terminal.\n"
                       "\n退出码 / exit codes: 0 完成 done；1 失败或被拒（原因在标准错误上） failed or refused；"
                       "2 参数有误 bad arguments；3 另一程序正在写入 another writer holds the home folder\n"
                       "\n全部诗词 / the full corpus: npm install chinese-poetry（或 git clone "
                       "https://github.com/chinese-poetry/chinese-poetry），\n"
                       "  再执行 then: qinvera-admin import-corpus --corpus 目录/DIR\n"));
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qinvera::shell::installQtTranslations();
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && (args[0] == QLatin1String("--version") || args[0] == QLatin1String("-v"))) {
        const QString data = qinvera::store::installedDataDir();
        out(QStringLiteral("qinvera-admin %1\n数据目录 / data folder: %2\n")
                .arg(QStringLiteral(QINVERA_VERSION), data.isEmpty() ? QStringLiteral("（无 / none）") : data));
        return 0;
    }
    if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h") ||
        args[0] == QLatin1String("help")) {
        usage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const CommandInfo &c : kCommands) {
        if (name != QLatin1String(c.name))
            continue;
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            out(QStringLiteral("用法 / usage: qinvera-admin %1\n              qinvera-admin %2\n")
                    .arg(QString::fromUtf8(c.usageZh), QString::fromUtf8(c.usageEn)));
            return 0;
        }
        return c.run(args);
    }
    err(QStringLiteral("未知的命令“%1”。用 qinvera-admin --help 查看用法。\nunknown command '%1'\n").arg(name));
    return 2;
}

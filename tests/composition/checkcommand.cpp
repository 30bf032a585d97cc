// qinvera-admin check and tonemarks, run as a user runs them: on a home
// folder whose rhyme table is the real one of the reference pack.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "encodedtext.h"
#include "metrefixture.h"
#include "store/textfile.h"

using namespace qinvera;
namespace fx = qinvera::testing;

namespace {

struct CheckCommand : ::testing::Test {
    fx::TempStore st;
    QString admin;
    void SetUp() override
    {
        admin = QCoreApplication::applicationDirPath() + QStringLiteral("/../qinvera-admin");
        if (!QFile::exists(admin))
            GTEST_SKIP() << "qinvera-admin not built";
        if (!fx::loadRealRhymes(*st))
            GTEST_SKIP() << "reference pack not found";
        fx::addTune(*st, QStringLiteral("浣溪沙"), QStringLiteral("又名浣沙溪"),
                    QStringLiteral("⊙●⊙○⊙●△，⊙○⊙●●○△。⊙○⊙●●○△。\n⊙●⊙○○●●，⊙○⊙●●○△。⊙○⊙●●○△。"));
        st->close();
    }
    // Runs the command with `input` as a file (GB18030 when asked) or on
    // standard input; answers stdout, sets the exit code.
    QString run(QStringList args, const QString &input, bool gb, int *code, bool viaStdin = false)
    {
        const QString file = st.dir.filePath(QStringLiteral("poem.txt"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(store::encodeText(input, !gb));
        f.close();
        args << (viaStdin ? QStringLiteral("-") : file);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QINVERA_HOME"), st.dir.path());
        p.setProcessEnvironment(env);
        if (viaStdin)
            p.setStandardInputFile(file);
        p.start(admin, args);
        p.waitForFinished(20000);
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// The opening of the report on 静夜思 (its 2nd character 前 is level).
QString kHeadOfJys()
{
    return QStringLiteral(
        "本分析结果依据的是平水韵，仅供参考：\n\n这是一首平起五绝。\n韵脚分别是\"霜乡\"，押的是平声韵。\n");
}

}  // namespace

TEST_F(CheckCommand, ChecksRealPoems)
{
    int code = -1;
    // 静夜思 as the library has it (its genre is written 五绝): its 2nd
    // character 前 is level and its rhymes 霜 乡 are in 下平声七阳.
    const QString jys = QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。");
    const QString report =
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝")}, jys, true, &code);
    EXPECT_EQ(code, 0);
    // 乡 has readings of both tones: listed, not counted.  Lines 2 and 3
    // of this old-style quatrain break the pattern at 上 and 头.
    EXPECT_EQ(report, QStringLiteral("分析结果\n本分析结果依据的是平水韵，仅供参考：\n\n这是一首平起五绝。\n"
                                     "韵脚分别是\"霜乡\"，押的是平声韵。\n霜 韵部是：下平声七阳\n"
                                     "乡 韵部是：下平声七阳、去声二十三漾\n韵部\"第二部\"可通押。\n\n"
                                     "第9字应为平声，上为仄声，不合律。\n第12字应为仄声，头为平声，不合律。\n"));
    // Standard input and UTF-8 give the same.
    EXPECT_EQ(
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝")}, jys, false, &code, true),
        report);

    // 登高: a 七律 rhyming in 上平声十灰.
    const QString dg = QStringLiteral("风急天高猿啸哀，渚清沙白鸟飞回。\n无边落木萧萧下，不尽长江滚滚来。\n"
                                      "万里悲秋常作客，百年多病独登台。\n艰难苦恨繁霜鬓，潦倒新停浊酒杯。\n");
    const QString dgReport =
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("七律")}, dg, false, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(dgReport.contains(QStringLiteral("这是一首仄起七律。\n韵脚分别是\"回来台杯\"，押的是平声韵。\n")));
    EXPECT_TRUE(dgReport.endsWith(QStringLiteral("韵部\"第三部\"可通押。\n\n平仄未发现有不合律的地方。\n")));

    // The ci check with a tune and the refusal of a genre.
    const QString wxs = QStringLiteral(
        "一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回？\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。");
    const QString ciReport =
        run({QStringLiteral("check"), QStringLiteral("--tune"), QStringLiteral("浣溪沙 春恨")}, wxs, true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ciReport.startsWith(QStringLiteral("系统提示\n韵脚分别是：【杯、台、回、来、徊】\n")))
        << ciReport.toStdString();
    EXPECT_EQ(run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("词")}, wxs, false, &code),
              QStringLiteral("系统提示\n很遗憾，本软件目前仅对五绝、七绝、五律、七律作格律校验，对于词还无能为力。\n"));
    EXPECT_EQ(code, 1);
}

TEST_F(CheckCommand, PrintsToneMarksAndRefusesBadArguments)
{
    int code = -1;
    const QString page = run({QStringLiteral("tonemarks"), QStringLiteral("--user"), QStringLiteral("王五")},
                             QStringLiteral("床前明月光，疑是地上霜。"), true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(page.contains(QStringLiteral("还请王五自已多加斟酌！")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("床前明月光，疑是地上霜。\n○○○●△  ○●●●△  \n"))) << page.toStdString();
    run({QStringLiteral("check")}, QStringLiteral("甲"), false, &code);
    EXPECT_EQ(code, 2);
    run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("--tune"),
         QStringLiteral("浣溪沙")},
        QStringLiteral("甲"), false, &code);
    EXPECT_EQ(code, 2);
}

// A poem file in any encoding gets the report its UTF-8 copy gets, and the
// encoding it was read in is named on standard error.
TEST_F(CheckCommand, APoemFileInAnyEncodingGetsTheSameReport)
{
    const QString simplified = QStringLiteral("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n");
    const QString traditional = QStringLiteral("床前明月光，疑是地上霜。\n舉頭望明月，低頭思故鄉。\n");
    const QString file = st.dir.filePath(QStringLiteral("poem.txt"));
    const auto check = [&](const QByteArray &bytes, QString *error) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QINVERA_HOME"), st.dir.path());
        p.setProcessEnvironment(env);
        p.start(admin, {QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), file});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        *error = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    QString error;
    const QString report = check(simplified.toUtf8(), &error);
    EXPECT_TRUE(report.contains(kHeadOfJys())) << qPrintable(report);
    EXPECT_EQ(error, QStringLiteral("按 UTF-8 编码读入\n"));
    const QString traditionalReport = check(traditional.toUtf8(), &error);
    const struct {
        const char *name;
        QByteArray bytes;
        const QString &report;
        const char *readIn;
    } cases[] = {
        {"GB18030", fx::encodedWith(simplified, "GB18030"), report, "按 GB18030 编码读入\n"},
        {"UTF-16LE with its mark", "\xFF\xFE" + fx::encodedWith(simplified, "UTF-16LE"), report,
         "按 UTF-16LE 编码读入\n"},
        {"UTF-16BE without a mark", fx::encodedWith(simplified, "UTF-16BE"), report, "按 UTF-16BE 编码读入\n"},
        {"Big5", fx::encodedWith(traditional, "BIG5"), traditionalReport, "按 Big5 编码读入\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(check(c.bytes, &error), c.report);
        EXPECT_EQ(error, QString::fromUtf8(c.readIn));
    }
}

// Inputs that are no poem: each is refused with exit code 1 and a reason on
// standard error, by check and by tonemarks alike; nothing is printed as a
// report.
TEST_F(CheckCommand, InputsThatAreNoPoemAreRefusedWithTheirReason)
{
    const QString big = st.dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024 * 1024 + 1, 'a'));
    }
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = st.dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    struct Case {
        const char *name;
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {"empty file", write(QStringLiteral("empty.txt"), {}), QStringLiteral("中没有诗词：它是空的，或只有空白")},
        {"blanks only", write(QStringLiteral("blank.txt"), " \n\t\n\xe3\x80\x80\n"),
         QStringLiteral("中没有诗词：它是空的，或只有空白")},
        {"no Chinese character", write(QStringLiteral("latin.txt"), "lorem ipsum\n"),
         QStringLiteral("中没有诗词：其中没有一个汉字")},
        {"more than 1 MiB", big, QStringLiteral("太大：一首诗词最多 1048576 字节（1 MiB）")},
        {"endless device", QStringLiteral("/dev/zero"), QStringLiteral("太大：一首诗词最多 1048576 字节（1 MiB）")},
        {"missing file", st.dir.filePath(QStringLiteral("nothing.txt")), QStringLiteral("无法读取文件")},
    };
    for (const QStringList &command :
         {QStringList{QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝")},
          QStringList{QStringLiteral("tonemarks")}}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(command[0].toStdString() + ": " + c.name);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QINVERA_HOME"), st.dir.path());
            p.setProcessEnvironment(env);
            p.start(admin, command + QStringList{c.path});
            ASSERT_TRUE(p.waitForFinished(10000));
            EXPECT_EQ(p.exitCode(), 1);
            EXPECT_EQ(p.readAllStandardOutput(), QByteArray());
            const QString error = QString::fromUtf8(p.readAllStandardError());
            EXPECT_TRUE(error.contains(c.reason)) << qPrintable(error);
        }
    }
}

// The tone-mark page is printed whole, also past a NUL in the poem.
TEST_F(CheckCommand, OutputIsWrittenWholeNulsAndAll)
{
    int code = -1;
    const QString page = run({QStringLiteral("tonemarks")},
                             QStringLiteral("床前明月光，") + QChar(0) + QStringLiteral("疑是地上霜。"), false, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(page.contains(QStringLiteral("疑是地上霜"))) << qPrintable(page);
}

// check --batch: one JSON result a line, in the order of the poems; a bad
// line gets an error result and the lines after it are still checked.
TEST_F(CheckCommand, BatchChecksEveryLineAndGoesOnPastABadOne)
{
    const QString file = st.dir.filePath(QStringLiteral("poems.jsonl"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"title":"静夜思","genre":"五绝","text":"床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"}
{"title":"空","genre":"五绝","text":" \n "}
{"title":"无名","tune":"没有这个词牌","text":"明月几时有"}
{"title":"坏行","genre":
{"title":"两样","genre":"五绝","tune":"浣溪沙","text":"床前明月光"}

{"title":"浣溪沙","tune":"浣溪沙","text":"一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回。\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。"}
)");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QINVERA_HOME"), st.dir.path());
    p.setProcessEnvironment(env);
    p.start(admin, {QStringLiteral("check"), QStringLiteral("--batch"), file});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);  // not every line gave a report
    QList<QJsonObject> results;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            results << QJsonDocument::fromJson(line).object();
    ASSERT_EQ(results.size(), 6);
    struct Want {
        int line;
        const char *title, *status, *reportTitle;
    };
    const Want want[] = {
        {1, "静夜思", "report", "分析结果"},
        {2, "空", "error", ""},
        {3, "无名", "refused", "系统提示"},
        {4, "", "error", ""},
        {5, "两样", "error", ""},
        {7, "浣溪沙", "report", "系统提示"},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject &r = results[i];
        EXPECT_EQ(r.value(QLatin1String("line")).toInt(), want[i].line);
        EXPECT_EQ(r.value(QLatin1String("title")).toString(), QString::fromUtf8(want[i].title));
        EXPECT_EQ(r.value(QLatin1String("status")).toString(), QString::fromUtf8(want[i].status));
        EXPECT_EQ(r.value(QLatin1String("reportTitle")).toString(), QString::fromUtf8(want[i].reportTitle));
        EXPECT_EQ(r.contains(QLatin1String("error")), QString::fromUtf8(want[i].status) == QLatin1String("error"));
    }
    EXPECT_EQ(results[2].value(QLatin1String("report")).toString(),
              QStringLiteral("很遗憾！本软件中尚未输入该词牌的格律信息！"));
    EXPECT_EQ(results[1].value(QLatin1String("error")).toString(), QStringLiteral("没有诗词：text 是空的，或只有空白"));
    EXPECT_TRUE(results[0].value(QLatin1String("report")).toString().contains(QStringLiteral("霜 韵部是：下平声七阳")));
}

// Lines longer than a poem may be (1 MiB) get their error and the next
// lines are read from their own start; a tune checked again gives the same
// report, an unknown one its refusal.
TEST_F(CheckCommand, BatchReadsPastLinesTooLongAndChecksEachTuneAlike)
{
    const QString file = st.dir.filePath(QStringLiteral("long.jsonl"));
    const QByteArray ci =
        R"("text":"一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回。\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。"})";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A poem followed by blanks past the limit: too long, though the part
        // past the limit is blank.
        f.write(R"({"title":"长","genre":"五绝","text":"床前明月光"})" + QByteArray(1536 * 1024, ' ') + '\n');
        f.write(QByteArray(2 * 1024 * 1024, ' ') + '\n');  // a blank line, however long, is passed over
        f.write(R"({"title":"静夜思","genre":"五绝","text":"床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"})"
                "\n");
        f.write(R"({"title":"一","tune":"浣溪沙",)" + ci + '\n');
        f.write(R"({"title":"二","tune":"没有这个词牌",)" + ci + '\n');
        f.write(R"({"title":"三","tune":"浣溪沙",)" + ci + '\n');
        f.write(R"({"title":"四","tune":"浣沙溪",)" + ci);  // another name, no line break at the end
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QINVERA_HOME"), st.dir.path());
    p.setProcessEnvironment(env);
    p.start(admin, {QStringLiteral("check"), QStringLiteral("--batch"), file});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);
    QList<QJsonObject> r;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            r << QJsonDocument::fromJson(line).object();
    ASSERT_EQ(r.size(), 6);
    const int lines[] = {1, 3, 4, 5, 6, 7};
    const char *statuses[] = {"error", "report", "report", "refused", "report", "report"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r[i].value(QLatin1String("line")).toInt(), lines[i]) << i;
        EXPECT_EQ(r[i].value(QLatin1String("status")).toString(), QLatin1String(statuses[i])) << i;
    }
    EXPECT_EQ(r[0].value(QLatin1String("error")).toString(),
              QStringLiteral("这一行太长：一首诗词最多 1048576 字节（1 MiB）"));
    EXPECT_TRUE(r[1].value(QLatin1String("report")).toString().startsWith(kHeadOfJys()));
    const QString report = r[2].value(QLatin1String("report")).toString();
    EXPECT_TRUE(
        report.startsWith(QStringLiteral("韵脚分别是：【杯、台、回、来、徊】\n韵脚【杯】的韵部是：上平声十灰\n")))
        << report.toStdString();
    EXPECT_EQ(r[3].value(QLatin1String("report")).toString(),
              QStringLiteral("很遗憾！本软件中尚未输入该词牌的格律信息！"));
    EXPECT_EQ(r[4].value(QLatin1String("report")).toString(), report);
    EXPECT_EQ(r[5].value(QLatin1String("report")).toString(), report);
}

// check --batch --detailed: the detailed analysis of each line, with its findings.
TEST_F(CheckCommand, BatchDetailedGivesTheFindingsOfEachLine)
{
    const QString file = st.dir.filePath(QStringLiteral("poems.jsonl"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 晏殊's 浣溪沙 mixes 第三部 (杯回徊) and 第五部 (台来): 通押, a licence.
        // 杜甫's 春望 (仄起五律, 深 and 簪 in 下平声十二侵): regular.
        f.write(
            R"({"title":"浣溪沙","tune":"浣溪沙","text":"一曲新词酒一杯，去年天气旧亭台。夕阳西下几时回。\n无可奈何花落去，似曾相识燕归来。小园香径独徘徊。"}
{"title":"春望","genre":"五律","text":"国破山河在，城春草木深。感时花溅泪，恨别鸟惊心。烽火连三月，家书抵万金。白头搔更短，浑欲不胜簪。"}
{"title":"无名","tune":"没有这个词牌","text":"明月几时有"}
)");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QINVERA_HOME"), st.dir.path());
    p.setProcessEnvironment(env);
    p.start(admin, {QStringLiteral("check"), QStringLiteral("--batch"), file, QStringLiteral("--detailed")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 1);  // the unknown tune is refused
    QList<QJsonObject> results;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            results << QJsonDocument::fromJson(line).object();
    ASSERT_EQ(results.size(), 3);

    const QJsonObject &ci = results[0];
    EXPECT_EQ(ci.value(QStringLiteral("status")).toString(), QStringLiteral("report"));
    EXPECT_EQ(ci.value(QStringLiteral("verdict")).toString(), QStringLiteral("拗而能救"));
    QStringList mixed;
    for (const QJsonValue &v : ci.value(QStringLiteral("findings")).toArray())
        if (v.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("通押"))
            mixed << v.toObject().value(QStringLiteral("char")).toString();
    EXPECT_EQ(mixed, (QStringList{QStringLiteral("台"), QStringLiteral("来")}));
    EXPECT_TRUE(ci.value(QStringLiteral("report")).toString().contains(QStringLiteral("结论：拗而能救")));

    EXPECT_EQ(results[1].value(QStringLiteral("verdict")).toString(), QStringLiteral("合律"));
    EXPECT_EQ(results[1].value(QStringLiteral("form")).toString(), QStringLiteral("仄起首句不入韵五律"));

    EXPECT_EQ(results[2].value(QStringLiteral("status")).toString(), QStringLiteral("refused"));
    EXPECT_EQ(results[2].value(QStringLiteral("verdict")).toString(), QStringLiteral("无法分析"));
    EXPECT_FALSE(results[2].value(QStringLiteral("message")).toString().isEmpty());
}

TEST_F(CheckCommand, DetailedAnalysisAsTextAndJson)
{
    int code = -1;
    const QString xg = QStringLiteral("寥落古行宫，宫花寂寞红。\n白头宫女在，闲坐说玄宗。");
    const QString json = run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"),
                              QStringLiteral("--detailed"), QStringLiteral("--json")},
                             xg, false, &code);
    EXPECT_EQ(code, 0);
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(o.value(QStringLiteral("verdict")).toString(), QStringLiteral("不合律")) << json.toStdString();
    bool outOfRhyme = false;
    for (const QJsonValue &f : o.value(QStringLiteral("findings")).toArray())
        outOfRhyme = outOfRhyme || (f.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("出韵") &&
                                    f.toObject().value(QStringLiteral("char")).toString() == QStringLiteral("宗"));
    EXPECT_TRUE(outOfRhyme);

    const QString text =
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("--detailed")},
            xg, true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("详细分析（依平水韵）：仄起首句入韵五绝\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("结论：不合律\n")));

    // The same poem in traditional characters is converted as the import
    // converts it, and the report says so: 宗 is still out of the rhyme.
    const QString traditional =
        run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("--detailed")},
            QStringLiteral("寥落古行宮，宮花寂寞紅。\n白頭宮女在，閒坐說玄宗。"), true, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(traditional.contains(QStringLiteral("已按导入诗词时的规则（OpenCC 繁体转简体）转为简体字后分析")))
        << traditional.toStdString();
    EXPECT_TRUE(traditional.contains(QStringLiteral("结论：不合律\n")));
    EXPECT_TRUE(traditional.contains(QStringLiteral("【出韵】第4句第5字")));

    // Not a genre the analysis knows: refused with exit code 1; --json alone is an argument error.
    run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("散曲"), QStringLiteral("--detailed")}, xg,
        false, &code);
    EXPECT_EQ(code, 1);
    run({QStringLiteral("check"), QStringLiteral("--genre"), QStringLiteral("五绝"), QStringLiteral("--json")}, xg,
        false, &code);
    EXPECT_EQ(code, 2);
}

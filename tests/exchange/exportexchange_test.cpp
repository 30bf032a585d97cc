// Export to text files (and back in), the exchange tables and mail.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "encodedtext.h"
#include "exchange/exchangetables.h"
#include "exchange/textexport.h"
#include "exchange/textimport.h"
#include "exchangefixture.h"

using namespace qinvera;
using namespace qinvera::exchange;
using qinvera::testing::addPoem;
using qinvera::testing::countOf;
using qinvera::testing::readBytes;
using qinvera::testing::records;
using qinvera::testing::TempStore;
using qinvera::testing::writeText;

namespace {

// The annotation 注 matters to the append test: it gives the exported text its last ZS line. 感想 is
// left out on purpose to be added by the import test, which checks that the field is emptied when
// this poem overwrites a local one.
const QVariantMap kPoem{{"题目", "静夜思"},
                        {"作者", "李白"},
                        {"年代", "唐"},
                        {"体裁", "五绝"},
                        {"内容", "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"},
                        {"第一句", "床前明月光，疑是地上霜。"},
                        {"考证", "注"}};

}  // namespace

TEST(TextExport, AppendOverwriteAndCurrentPoem)
{
    TempStore s;
    QTemporaryDir dir;
    addPoem(*s, kPoem);
    store::WorkArea &poem = s->poem();
    // Without wholeSelection the export writes the record the work area stands on, so the area has
    // to be placed on the poem first.
    poem.goFirst();
    TextExportOptions o;
    o.fileName = dir.filePath(QStringLiteral("out.txt"));
    TextExportResult r = exportText(poem, o);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.notice.text, QStringLiteral("生成完毕！"));
    const QByteArray once = readBytes(o.fileName);
    // The importable file says first that its poems keep their eras.
    EXPECT_TRUE(once.startsWith(store::encodeText(QStringLiteral("\r\n\\@年代照录\r\n>"), false)));
    EXPECT_TRUE(once.endsWith("\r\nZS\xD7\xA2\r\n"));  // ZS注, then the empty last line
    ASSERT_TRUE(exportText(poem, o).written);          // appended
    // Comparing with the doubled bytes shows that an append repeats the whole block, leading empty
    // line and era mark included, and leaves what was there untouched.
    EXPECT_EQ(readBytes(o.fileName), once + once);
    // The file with two copies stores the poem once.
    TempStore other;
    TextImportOptions io;
    io.fileName = o.fileName;
    const TextImportResult ir = importClassicalPoems(*other, io);
    // The notice counts poems read, not poems stored: two copies give 2 here, while the table
    // count below stays at 1.
    EXPECT_EQ(ir.notice.text, QStringLiteral("成功引入作品2首"));
    EXPECT_EQ(countOf(*other, "poem"), 1);

    o.append = false;
    o.layout = TextLayout::Catalogue;
    ASSERT_TRUE(exportText(poem, o).written);  // one line, no trailer
    // A single line break also proves the overwriting, since the two importable copies written
    // before held many more.
    EXPECT_EQ(readBytes(o.fileName).count("\r\n"), 1);

    // Appending to a UTF-8 file stays UTF-8.
    writeText(dir, QStringLiteral("u.txt"), QStringLiteral("已有的文字"), true);
    o.fileName = dir.filePath(QStringLiteral("u.txt"));
    o.append = true;
    // The utf8 option is not set here, so the encoding has to come from the existing file. GB18030
    // bytes added after the UTF-8 text would make the whole file fail the isUtf8 check.
    ASSERT_TRUE(exportText(poem, o).written);
    EXPECT_TRUE(store::isUtf8(readBytes(o.fileName)));
}

// Appending keeps a UTF-16 file UTF-16 in its byte order (it reads back
// whole); a Big5 file, which cannot hold the simplified poems, is refused
// and left as it was.
TEST(TextExport, AppendingToAUtf16OrBig5File)
{
    using qinvera::testing::encodedWith;
    using qinvera::testing::writeBytes;
    TempStore s;
    QTemporaryDir dir;
    addPoem(*s, kPoem);
    store::WorkArea &poem = s->poem();
    poem.goFirst();
    const QString before = QStringLiteral("已有的文字\n");
    // What the poem adds to a file: as a new file has it.
    TextExportOptions fresh;
    fresh.fileName = dir.filePath(QStringLiteral("new.txt"));
    ASSERT_TRUE(exportText(poem, fresh).written);
    // Decoding with a named encoding keeps detection out of the reference text: a new file with
    // these characters is GB18030 by default.
    const QString added = store::decodeTextAs(readBytes(fresh.fileName), store::TextEncoding::Gb18030);
    ASSERT_TRUE(added.contains(QStringLiteral("床前明月光，疑是地上霜。")));
    for (const char *order : {"UTF-16LE", "UTF-16BE"}) {
        SCOPED_TRACE(order);
        TextExportOptions o;
        o.fileName = writeBytes(dir, QStringLiteral("u16.txt"), encodedWith(before, order));
        ASSERT_TRUE(exportText(poem, o).written);
        // Starting from an encoding that is wrong for both files means the name check below passes
        // only if decodeText reports what it detected.
        store::TextEncoding read = store::TextEncoding::Gb18030;
        const QString text = store::decodeText(readBytes(o.fileName), &read);
        EXPECT_EQ(store::encodingName(read), QLatin1String(order));
        // Equality over the whole text also catches a byte order mark or a line break slipped in
        // at the seam between the old text and the poem.
        EXPECT_EQ(text, before + added);
    }
    TextExportOptions o;
    const QByteArray big5 = encodedWith(QStringLiteral("床前明月光，疑是地上霜。舉頭望明月，低頭思故鄉。\n"), "BIG5");
    o.fileName = writeBytes(dir, QStringLiteral("big5.txt"), big5);
    const TextExportResult r = exportText(poem, o);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.notice.text, QStringLiteral("无法写入文件“%1”：它是 Big5 编码的文本，追加的诗词无法用同一编码写入，"
                                            "文件保持原样。请另选文件，或覆盖它。")
                                 .arg(o.fileName));
    // Bytes are compared, not decoded text, so a partial append would show even if it could not be
    // decoded.
    EXPECT_EQ(readBytes(o.fileName), big5);
}

TEST(TextExport, WholeSelectionInOrderWithTrailer)
{
    TempStore s;
    QTemporaryDir dir;
    addPoem(*s, {{"题目", "乙"}, {"作者", "李白"}});
    addPoem(*s, {{"题目", "甲"}, {"作者", "杜甫"}});
    addPoem(*s, {{"题目", "丙"}, {"作者", "李白"}});
    store::WorkArea &poem = s->poem();
    // The filter leaves 乙 and 丙, records 1 and 3. 甲 by 杜甫 lies between them, so an export that
    // ignored the filter would put it on the second poem line.
    ASSERT_TRUE(poem.setFilter(QStringLiteral("作者 = \"李白\"")));
    poem.goFirst();
    const qint64 current = poem.recno();
    TextExportOptions o;
    o.fileName = dir.filePath(QStringLiteral("cat.txt"));
    o.wholeSelection = true;
    o.layout = TextLayout::Catalogue;
    const TextExportResult r = exportText(poem, o);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.poems, 2);
    // Exporting a selection must leave the work area on the record it stood on before, because
    // callers go on using that record.
    EXPECT_EQ(poem.recno(), current);
    const QStringList lines = store::decodeText(readBytes(o.fileName)).split(QStringLiteral("\r\n"));
    // Five pieces mean four line breaks. The trailer is the last piece, which is why it is read at
    // index 4 and not directly after the poems.
    ASSERT_EQ(lines.size(), 5);  // the empty first line, two poems, the trailer
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("乙")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("丙")));
    EXPECT_EQ(lines[4],
              QStringLiteral("此目录由【Qinvera】生成，符合条件：\u3000作者 = \"李白\"\u3000的作品共有2首。"));
}

TEST(TextExport, UnwritableFileIsReported)
{
    TempStore s;
    QTemporaryDir dir;
    addPoem(*s, kPoem);
    s->poem().goFirst();
    TextExportOptions o;
    o.fileName = dir.filePath(QStringLiteral("no/such/folder/out.txt"));
    TextExportResult r = exportText(s->poem(), o);
    EXPECT_FALSE(r.written);
    // Only the start of the message is compared, so the reason that follows the colon is left
    // open. The folder case below has a fixed text and is compared whole.
    EXPECT_TRUE(r.notice.text.startsWith(QStringLiteral("无法写入文件“%1”：").arg(o.fileName)));
    o.fileName = dir.path();
    r = exportText(s->poem(), o);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.notice.text, QStringLiteral("无法写入文件“%1”：这是一个文件夹，文件没有生成。").arg(dir.path()));
}

TEST(TextExport, ABigSelectionComesOutWholeAndInOrder)
{
    // More text than one block of the writer: the poems cross its seams.
    TempStore s;
    QTemporaryDir dir;
    {
        store::Transaction tx(s->db());
        for (int i = 0; i < 700; ++i)
            ASSERT_TRUE(s->db().run("INSERT INTO poem (作者, 题目, 内容) VALUES (?, ?, ?)",
                                    {i % 2 ? "李白" : "杜甫", QString("题%1").arg((i * 37) % 700, 4, 10, QChar('0')),
                                     QString("第%1首。").arg(i) + QString(1600, QChar(0x6708))}));
        ASSERT_TRUE(tx.commit());
    }
    store::WorkArea &poem = s->poem();
    ASSERT_TRUE(poem.setFilter(QStringLiteral("作者 = \"李白\"")));
    // The order differs from the record order, so the export must follow the work area: the first
    // poem out is 题0001, which was inserted at i = 473.
    ASSERT_TRUE(poem.setOrder("题目"));
    TextExportOptions o;
    o.fileName = dir.filePath(QStringLiteral("big.txt"));
    o.wholeSelection = true;
    o.append = false;
    o.utf8 = true;
    const TextExportResult r = exportText(poem, o);
    ASSERT_TRUE(r.written) << r.notice.text.toStdString();
    EXPECT_EQ(r.poems, 350);
    // Read back through the import: the same poems in the order of the
    // titles (the import breaks a long line of content in its own places).
    TempStore other;
    TextImportOptions io;
    io.fileName = o.fileName;
    importClassicalPoems(*other, io);
    auto rows = [](store::Store &st, const QString &sql) {
        QStringList out;
        store::Statement q = st.db().prepare(sql, nullptr, false);
        EXPECT_TRUE(q.forEachRow([&] {
                         // Line breaks are dropped on both sides because the import puts its own
                         // into long content. What remains must match character for character, so
                         // text lost or doubled at a block seam still shows.
                         out << q.text(0) + QLatin1Char('|') + QString(q.text(1)).remove(QLatin1Char('\n'));
                     }).ok());
        return out;
    };
    // Record order in the receiving store is the order of the file, which makes this query a check
    // of the exported sequence.
    const QStringList back = rows(*other, "SELECT 题目, 内容 FROM poem ORDER BY rowid");
    const QStringList scan = rows(*s, "SELECT 题目, 内容 FROM poem WHERE 作者 = '李白' ORDER BY 题目");
    ASSERT_EQ(back.size(), 350);
    for (int i = 0; i < 350; ++i)
        ASSERT_EQ(back[i].toStdString(), scan[i].toStdString()) << i;
}

// The export runs in a forked child because the file size limit holds for a whole process and
// would otherwise hit the tests that follow.
TEST(TextExport, ReplacingAFileThatCannotBeWrittenWholeKeepsTheOldOne)
{
    TempStore s;
    QTemporaryDir dir;
    {
        store::Transaction tx(s->db());
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(s->db().run("INSERT INTO poem (作者, 题目, 内容) VALUES ('李白', ?, ?)",
                                    {QString("题%1").arg(i), QString(400, QChar(0x6708))}));
        ASSERT_TRUE(tx.commit());
    }
    const QString name = dir.filePath(QStringLiteral("old.txt"));
    writeText(dir, QStringLiteral("old.txt"), QStringLiteral("原有的文字"), false);
    const QByteArray old = readBytes(name);
    // The disk is full after 64 KiB: the export needs some 160 KiB.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        store::WorkArea &poem = s->poem();
        rlimit limit{64 * 1024, 64 * 1024};
        // A write past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error that exportText can report.
        signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &limit);
        TextExportOptions o;
        o.fileName = name;
        o.wholeSelection = true;
        o.append = false;
        const TextExportResult r = exportText(poem, o);
        // The exit code carries the result to the parent: 0 written, 1 failed with the promise
        // that the old file is kept, 2 failed with another message. _exit skips destructors and
        // exit handlers, so the child does not remove the temporary folder the parent still has to
        // look at.
        _exit(r.written ? 0 : r.notice.text.contains(QStringLiteral("原有文件保持不变")) ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // This fails if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readBytes(name), old);
    // Besides the old content, the folder must show no other file, such as a half-written copy
    // left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.txt"});
}

TEST(ExchangeTables, ExportAddsOrReplaces)
{
    TempStore s;
    addPoem(*s, kPoem);
    QVariantMap other = kPoem;
    other.insert("内容", "另一首。");
    other.insert("第一句", "另一首。");
    addPoem(*s, other);  // same author and title, another first line
    store::WorkArea &poem = s->poem();
    poem.goFirst();
    qint64 n = 0;
    EXPECT_EQ(exportToExchange(*s, poem, {}, &n).text, QStringLiteral("生成完毕！"));
    exportToExchange(*s, poem, {}, &n);
    EXPECT_EQ(countOf(*s, "poemexch"), 1);  // the same poem twice: one record
    // The second option takes the whole selection. Both poems count in n, although the first only
    // replaces the copy already there, so the table grows by one.
    EXPECT_EQ(exportToExchange(*s, poem, {false, true}, &n).kind, Notice::Kind::Information);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(countOf(*s, "poemexch"), 2);  // different first lines: two records
    // Changed locally and exported again: the earlier copy is overwritten.
    poem.goFirst();
    ASSERT_TRUE(poem.replace("考证", "新注"));
    exportToExchange(*s, poem, {});
    QList<QVariantMap> ex = records(*s, QStringLiteral("poemexch"));
    ASSERT_EQ(ex.size(), 2);
    // The changed annotation sits in the first record: an overwrite keeps the record's place. The
    // match is by author, title and first line, none of which changed.
    EXPECT_EQ(ex[0].value("考证").toString(), QStringLiteral("新注"));
    EXPECT_EQ(ex[0].value("编号"), records(*s, "poem")[0].value("编号"));
    // The first option empties the table before the export, so only the current poem is left of
    // the two records.
    exportToExchange(*s, poem, {true, false});
    EXPECT_EQ(countOf(*s, "poemexch"), 1);
    // Members' poems go to userexch.
    addPoem(*s, {{"题目", "我的诗"}, {"作者", "张三"}, {"内容", "一。"}}, "userpoem");
    s->area("userpoem").goFirst();
    // No target is named in the call; it follows from the table of the work area passed in.
    exportToExchange(*s, s->area("userpoem"), {});
    EXPECT_EQ(countOf(*s, "userexch"), 1);
}

TEST(ExchangeTables, ImportOverwritesTheSamePoem)
{
    TempStore sender, receiver;
    addPoem(*sender, kPoem);
    QVariantMap second = kPoem;
    second.insert("题目", "新诗");
    addPoem(*sender, second);
    // 77 is a value the receiver would not give by itself, so finding it there later shows that
    // the author number came with the record.
    ASSERT_TRUE(sender->db().run(QStringLiteral("UPDATE poem SET 作者编号 = 77")));
    sender->poem().goFirst();
    exportToExchange(*sender, sender->poem(), {true, true});
    // The mark is set in the exchange table only, after the export. The attached database has the
    // same name as its table, hence the doubled name.
    ASSERT_TRUE(sender->db().run(QStringLiteral("UPDATE poemexch.poemexch SET _del = 1 WHERE 题目 = '新诗'")));

    QVariantMap local = kPoem;
    local.insert("感想", "本地感想");
    // This poem takes number 1, so the one to be overwritten has number 2 here but is the first
    // record at the sender. The check on 编号 below depends on that difference.
    addPoem(*receiver, {{"题目", "先有"}});
    addPoem(*receiver, local);
    // The receiver gets the sender's file.
    receiver->db().clearCache();
    // QFile::copy does not replace an existing file, so the receiver's own exchange file has to go
    // first. The open connection does not follow the swap, which is why reopenExchange comes next.
    QFile::remove(receiver->exchangePath("poemexch"));
    ASSERT_TRUE(QFile::copy(sender->exchangePath("poemexch"), receiver->exchangePath("poemexch")));
    bool missing = true;
    ASSERT_TRUE(reopenExchange(*receiver, "poemexch", &missing));
    EXPECT_FALSE(missing);
    // The marked record is counted too: it arrives with the file and is left out only by the
    // import.
    EXPECT_EQ(countOf(*receiver, "poemexch"), 2);

    qint64 copied = 0;
    EXPECT_EQ(importExchange(*receiver, "poemexch", &copied).text, QStringLiteral("交接数据库数据已成功引入！"));
    EXPECT_EQ(copied, 1);  // the marked one is skipped
    QList<QVariantMap> ps = records(*receiver, QStringLiteral("poem"));
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[1].value("感想").toString(), QString());  // overwritten as a whole
    EXPECT_EQ(ps[1].value("考证").toString(), QStringLiteral("注"));
    EXPECT_EQ(ps[1].value("作者编号").toLongLong(), 77);
    EXPECT_EQ(ps[1].value("编号").toLongLong(), 2);  // its own number stays
    // Twice: the same table.
    importExchange(*receiver, "poemexch");
    // Whole records are compared, so a second import may neither add a poem nor change a field or
    // a number.
    EXPECT_EQ(records(*receiver, QStringLiteral("poem")), ps);
    // Marked records visible: the marked one comes too.
    receiver->settings().setShowDeleted(true);
    importExchange(*receiver, "poemexch", &copied);
    EXPECT_EQ(copied, 2);
    // The three are 先有, 静夜思 and now 新诗, which was skipped while marked records were hidden.
    EXPECT_EQ(countOf(*receiver, "poem"), 3);
    EXPECT_EQ(countOf(*receiver, "poemexch"), 2);  // the exchange table keeps its records

    ASSERT_TRUE(emptyExchange(*receiver, "poemexch"));
    EXPECT_EQ(countOf(*receiver, "poemexch"), 0);
}

TEST(ExchangeTables, MissingFileIsCreatedEmpty)
{
    TempStore s;
    s->db().clearCache();
    ASSERT_TRUE(s->db().exec(QStringLiteral("DETACH DATABASE userexch")));
    // The file is removed after the detach, so reopenExchange finds neither an attached database
    // nor a file.
    QFile::remove(s->exchangePath("userexch"));
    bool missing = false;
    ASSERT_TRUE(reopenExchange(*s, "userexch", &missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(missingExchangeMessage("userexch"), QStringLiteral("安装目录下不存在交换文件userexch.db"));
    EXPECT_TRUE(QFile::exists(s->exchangePath("userexch")));
    // An empty exchange table is no error: the import reports success and adds nothing.
    EXPECT_EQ(importExchange(*s, "userexch").text, QStringLiteral("交接数据库数据已成功引入！"));
    EXPECT_EQ(countOf(*s, "userpoem"), 0);

    // A file that is not an exchange table is refused.
    s->db().clearCache();
    ASSERT_TRUE(s->db().exec(QStringLiteral("DETACH DATABASE userexch")));
    QFile::remove(s->exchangePath("userexch"));
    {
        store::Database other;
        ASSERT_TRUE(other.open(s->exchangePath("userexch")));
        // The table has the expected name but a single foreign column, so the refusal must rest on
        // its structure. The block closes this second connection before the file is reopened.
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE TABLE userexch (x TEXT)")));
    }
    QString err;
    EXPECT_FALSE(reopenExchange(*s, "userexch", &missing, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("不是本程序的交换数据库"))) << err.toStdString();
}

TEST(ExchangeTables, SavedRecordValuesAndNames)
{
    TempStore s;
    ASSERT_GT(s->area("poet").append({{"作者", "李白"}}), 0);
    const qint64 no = records(*s, "poet")[0].value("作者编号").toLongLong();
    const QVariantMap boxes{{"题目", "题"}, {"作者", " 李白 "}, {"内容", "第一行，\n第二行。"}};
    QVariantMap v = exchangeRecordValues(*s, "poemexch", boxes);
    // The box holds the name with blanks around it, so the lookup of the author has to ignore
    // them.
    EXPECT_EQ(v.value("作者编号").toLongLong(), no);
    // The first line ends in a comma, yet it is taken as the first sentence: the line break ends
    // it.
    EXPECT_EQ(v.value("第一句").toString(), QStringLiteral("第一行，"));
    // The same boxes give author number 0 for userexch, even though 李白 is among the poets.
    EXPECT_EQ(exchangeRecordValues(*s, "userexch", boxes).value("作者编号").toLongLong(), 0);

    EXPECT_EQ(exchangeTableName(" PoemExch "), QStringLiteral("poemexch"));
    // The name is trimmed and put in lower case, but a table that is not an exchange table comes
    // back empty.
    EXPECT_EQ(exchangeTableName("poem"), QString());
}

// A new file is GB18030 unless a character of the selection comes back from
// it otherwise: one such character in the last poem, past the writer's
// first block, makes the whole file UTF-8.
TEST(TextExport, ACharacterGb18030LacksMakesTheWholeFileUtf8)
{
    // The run without the character is the control: it shows that size alone does not change the
    // encoding.
    for (const bool lacking : {false, true}) {
        TempStore s;
        QTemporaryDir dir;
        {
            store::Transaction tx(s->db());
            for (int i = 0; i < 700; ++i)
                ASSERT_TRUE(s->db().run(
                    "INSERT INTO poem (作者, 题目, 内容) VALUES ('李白', ?, ?)",
                    {QString("题%1").arg(i),
                     QString(1600, QChar(0x6708)) + (lacking && i == 699 ? QString(QChar(0xE817)) : QString("。"))}));
            ASSERT_TRUE(tx.commit());
        }
        TextExportOptions o;
        o.fileName = dir.filePath(QStringLiteral("out.txt"));
        o.wholeSelection = true;
        o.append = false;
        const TextExportResult r = exportText(s->poem(), o);
        ASSERT_TRUE(r.written) << r.notice.text.toStdString();
        EXPECT_EQ(r.poems, 700);
        const QByteArray bytes = readBytes(o.fileName);
        EXPECT_EQ(store::isUtf8(bytes), lacking);
        const QString text = store::decodeText(bytes);
        // 题 occurs once in each title and not in the content, so 700 means that no poem was lost
        // or written twice when the encoding changed.
        EXPECT_EQ(text.count(QStringLiteral("题")), 700);
        EXPECT_EQ(text.contains(QChar(0xE817)), lacking);
        // The caller did not ask for UTF-8, so the notice has to mention it when it is used, and
        // only then.
        EXPECT_EQ(r.notice.text.contains(QStringLiteral("UTF-8")), lacking);
    }
}

// The text export and import of the exchange subsystem over the starter
// library that seed builds.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include "admin/seed.h"
#include "exchange/textexport.h"
#include "exchange/textimport.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::exchange;
using qinvera::testing::TempStore;

namespace {

QList<QVariantMap> poems(store::Store &s)
{
    QList<QVariantMap> out;
    store::Statement st = s.db().prepare(QStringLiteral("SELECT * FROM main.poem ORDER BY rowid"), nullptr, false);
    EXPECT_TRUE(st.forEachRow([&] {
                      QVariantMap m;
                      for (int i = 0; i < st.columnCount(); ++i)
                          m.insert(st.columnName(i), st.value(i));
                      out << m;
                  }).ok());
    return out;
}

}  // namespace

// The starter library, written in the importable layout and read into an
// empty library, comes back with equal title, genre, author, era, content,
// annotation, impressions, source and first sentence.
TEST(TextExport, StarterLibraryRoundTrip)
{
    const QString corpus = QStringLiteral(QINVERA_SOURCE_DIR "/.cache/npm/node_modules/chinese-poetry");
    if (!QFileInfo::exists(corpus))
        GTEST_SKIP() << "no chinese-poetry package";
    TempStore from;
    QStringList report;
    QString err;
    ASSERT_TRUE(admin::seedStarter(*from, corpus, &report, &err)) << err.toStdString();
    const QList<QVariantMap> sent = poems(*from);
    ASSERT_GT(sent.size(), 500);
    QTemporaryDir dir;
    TextExportOptions o;
    o.fileName = dir.filePath(QStringLiteral("all.txt"));
    o.wholeSelection = true;
    from->poem().clearFilter();
    ASSERT_TRUE(from->poem().setOrder(QString()));
    ASSERT_TRUE(exportText(from->poem(), o).written);

    TempStore to;
    TextImportOptions io;
    io.fileName = o.fileName;
    const TextImportResult r = importClassicalPoems(*to, io);
    ASSERT_TRUE(r.stored) << r.notice.text.toStdString();
    EXPECT_EQ(r.poems, sent.size());
    const QList<QVariantMap> back = poems(*to);
    ASSERT_EQ(back.size(), sent.size());
    // One name, one author record: where the sender has poems of one name
    // under two eras (无名氏 of 唐 and of 宋), the receiver's author record of
    // that name, made by the first, gives its era to the others.
    QHash<QString, QSet<QString>> eras;
    for (const QVariantMap &p : sent)
        eras[p.value("作者").toString()].insert(p.value("年代").toString());
    int compared = 0;
    for (int i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(sent[i].value("题目").toString().toStdString());
        for (const char *f : {"题目", "体裁", "作者"})
            EXPECT_EQ(back[i].value(f).toString(), sent[i].value(f).toString()) << f;
        if (eras.value(sent[i].value("作者").toString()).size() == 1) {
            EXPECT_EQ(back[i].value("年代").toString(), sent[i].value("年代").toString());
        }
        // Every content comes back as stored, whatever its layout.
        for (const char *f : {"内容", "考证", "感想", "出处", "第一句"})
            EXPECT_EQ(back[i].value(f).toString(), sent[i].value(f).toString()) << f;
        ++compared;
    }
    EXPECT_EQ(compared, sent.size());
}

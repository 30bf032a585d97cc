// Options of the qinvera-admin commands.
#include <gtest/gtest.h>

#include "admin/commands.h"
#include "admin/options.h"

using namespace qinvera;
using namespace qinvera::admin;

// Runs parseOptions over a table of argument lists, checking its return value and a fragment of
// its error text, then checks separately that an accepted value is stored.
TEST(AdminOptions, AcceptsKnownPairsAndRefusesTheRest)
{
    const QStringList known = {QStringLiteral("--reference"), QStringLiteral("--corpus")};
    const struct {
        QStringList args;
        bool ok;
        // Matched as a substring, so the rest of the message may change freely. In the last row
        // --corpus is followed by --reference, which counts as a missing value, not as the value
        // of --corpus.
        const char16_t *errorPart;
    } cases[] = {
        {{}, true, u""},
        {{QStringLiteral("--corpus"), QStringLiteral("/x")}, true, u""},
        {{QStringLiteral("--reference"), QStringLiteral("a"), QStringLiteral("--corpus"), QStringLiteral("b")},
         true,
         u""},
        {{QStringLiteral("--bogus"), QStringLiteral("a")}, false, u"不认识的选项"},
        {{QStringLiteral("stray")}, false, u"多余的参数"},
        {{QStringLiteral("--corpus")}, false, u"缺少值"},
        {{QStringLiteral("--corpus"), QStringLiteral("--reference"), QStringLiteral("a")}, false, u"缺少值"},
    };
    for (const auto &c : cases) {
        // Fresh for each row, so an earlier row's error cannot satisfy a later check.
        QHash<QString, QString> values;
        QString err;
        EXPECT_EQ(parseOptions(c.args, known, values, &err), c.ok) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf16(c.errorPart))) << err.toStdString();
    }
    // The table never looks at the parsed values; this does, with the dashes kept in the key.
    QHash<QString, QString> values;
    QString err;
    ASSERT_TRUE(parseOptions({QStringLiteral("--corpus"), QStringLiteral("/x")}, known, values, &err));
    EXPECT_EQ(values.value(QStringLiteral("--corpus")), QStringLiteral("/x"));
}

// One kind of bad argument per command: unknown option, missing value, stray word.
TEST(AdminOptions, CommandsRefuseBadArgumentsWithUsageExitCode)
{
    EXPECT_EQ(cmdSeed({QStringLiteral("--bogus"), QStringLiteral("x")}), 2);
    EXPECT_EQ(cmdImportCorpus({QStringLiteral("--corpus")}), 2);
    EXPECT_EQ(cmdBuildParallelWords({QStringLiteral("extra")}), 2);
}

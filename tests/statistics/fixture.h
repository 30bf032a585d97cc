#pragma once
// A small library for the statistics tests.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>

#include "screenrunner.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "testsupport.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace qinvera::testing {

struct StatisticsFixture : ::testing::Test {
    TempStore store;

    store::WorkArea &poem() { return store->poem(); }

    qint64 addPoem(const QString &author, const QString &content, const QString &era = QStringLiteral("唐"),
                   const QString &genre = QStringLiteral("五绝"), const QString &category = QString(),
                   const QString &title = QStringLiteral("无题"))
    {
        EXPECT_GT(poem().append({{QStringLiteral("题目"), title},
                                 {QStringLiteral("作者"), author},
                                 {QStringLiteral("内容"), content},
                                 {QStringLiteral("年代"), era},
                                 {QStringLiteral("体裁"), genre},
                                 {QStringLiteral("类别"), category}}),
                  0);
        return poem().recno();
    }
};

}  // namespace qinvera::testing

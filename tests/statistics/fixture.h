#pragma once
// A small library for the statistics tests.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>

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

// Shows a screen without waiting for it.
class ShowingRunner : public shell::ScreenRunner {
public:
    int run(QDialog *screen) override
    {
        screen->show();
        shown << screen;
        return 0;
    }
    template <typename T>
    T *last() const
    {
        for (qsizetype i = shown.size() - 1; i >= 0; --i)
            if (auto *t = qobject_cast<T *>(shown[i].data()))
                return t;
        return nullptr;
    }
    QList<QPointer<QDialog>> shown;
};

struct StatisticsFixture : ::testing::Test {
    TempStore store;

    store::WorkArea &poem() { return store->poem(); }

    qint64 addPoem(const QString &author, const QString &content, const QString &era = QStringLiteral("唐"),
                   const QString &genre = QStringLiteral("五绝"), const QString &category = QString(),
                   const QString &title = QStringLiteral("无题"))
    {
        poem().append({{QStringLiteral("题目"), title},
                       {QStringLiteral("作者"), author},
                       {QStringLiteral("内容"), content},
                       {QStringLiteral("年代"), era},
                       {QStringLiteral("体裁"), genre},
                       {QStringLiteral("类别"), category}});
        return poem().recno();
    }
};

}  // namespace qinvera::testing

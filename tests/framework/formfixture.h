#pragma once
// A store, a scripted prompt and a context whose screen runner shows a
// screen without waiting, plus a small entry screen over poemcs.
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <ostream>

#include "framework/recordform.h"
#include "screenrunner.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "store/workarea.h"
#include "testsupport.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace qinvera::testing {

struct FormFixture {
    TempStore store;
    store::ScriptedPrompt prompt;
    shell::Context ctx{*store, prompt};
    TestScreenRunner runner;
    FormFixture() { ctx.setRunner(&runner); }

    // Appends articles with these titles to poemcs.
    void seed(const QStringList &titles)
    {
        store::WorkArea &a = store->area(QStringLiteral("poemcs"));
        for (const QString &t : titles)
            EXPECT_GT(a.append({{QStringLiteral("文章题目"), t}}), 0);
        a.goFirst();
    }
    qint64 count() { return store->area(QStringLiteral("poemcs")).countAll(); }
};

// Types text into a widget as key presses carrying the text (QTest's key
// clicks know only ASCII).
inline void typeInto(QWidget *w, const QString &text)
{
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QCoreApplication::sendEvent(w, &release);
    }
}

// An entry screen with one field, the article title.
class TitleForm : public framework::RecordForm {
public:
    explicit TitleForm(shell::Context &ctx, ToolbarKind kind = ToolbarKind::Record)
        : RecordForm(ctx, QStringLiteral("poemcs"), kind)
    {
        title = new QLineEdit(body());
        auto *l = new QVBoxLayout(body());
        l->addWidget(title);
        watchEdits(body());
    }
    void loadFields() override { title->setText(area()->text(QStringLiteral("文章题目"))); }
    bool storeFields() override
    {
        if (refuse)
            return false;
        return area()->replace(QStringLiteral("文章题目"), title->text());
    }
    void startNewRecord() override
    {
        RecordForm::startNewRecord();
        title->clear();
    }
    // Types into the field as a user would.
    void type(const QString &text)
    {
        title->selectAll();
        typeInto(title, text);
    }
    QLineEdit *title;
    bool refuse = false;
};

}  // namespace qinvera::testing

#include "statistics/frequencyrun.h"

#include <QLineEdit>
#include <QPointer>
#include <memory>
#include <optional>

#include "browser/browserwindow.h"
#include "framework/waitwindow.h"
#include "shell/context.h"
#include "statistics/frequency.h"
#include "statistics/frequencywindow.h"
#include "store/store.h"

namespace qinvera::statistics {

void runCharacterFrequency(shell::Context &ctx, browser::BrowserWindow *browser)
{
    store::WorkArea &poem = ctx.store().poem();
    const qint64 remembered = poem.recno();
    const auto backToRemembered = [&] { poem.returnTo(remembered); };
    // The poems to count: the record set (the box 统计条数 has counted it
    // already when ticked).
    qint64 expected = 0;
    if (browser && poem.hasFilter() && browser->session().counting()) {
        expected = browser->session().poemCount();
    } else {
        std::optional<store::TransientNotice> processing;
        if (poem.hasFilter())
            processing.emplace(ctx.prompt(), QStringLiteral("正在处理，请稍候......"));
        expected = poem.count();
    }
    if (expected > kAskAbovePoems &&
        !ctx.prompt().ask(QStringLiteral("共有%1条符合条件的记录,处理时间较长,真的要统计吗?(Y/N)").arg(expected))) {
        backToRemembered();
        return;
    }

    // A child of the browser, which the result screen may close and delete
    // while this run waits for it: gone before the result screen opens.
    auto wait = std::make_unique<framework::WaitWindow>(browser);
    wait->setWindowTitle(QStringLiteral("正在统计，请稍候......"));
    wait->progressLine->clear();
    wait->show();
    int shown = 0;
    FrequencyResult result = countRecordSet(poem, expected, [&](qint64, int blocks) {
        if (blocks != shown) {
            shown = blocks;
            wait->progressLine->setText(QString(blocks, QChar(0x25A0)));
            wait->progressLine->repaint();
        }
    });
    if (!result.error.isEmpty()) {
        wait.reset();
        ctx.prompt().warning(QStringLiteral("统计中断：%1").arg(result.error));
        backToRemembered();
        return;
    }
    result.description = runDescription(browser ? browser->session().conditionDescription() : QString(),
                                        poem.hasFilter() ? poem.filter() : QString());
    QString err;
    if (!fillWorkTable(ctx.store(), result, &err))
        ctx.prompt().warning(QStringLiteral("统计表未能建立：%1").arg(err));
    wait.reset();

    QPointer<browser::BrowserWindow> guard(browser);
    // The result screen may outlive this call (a runner that does not wait):
    // what its callback touches is held by value.
    auto browserClosed = std::make_shared<bool>(false);
    if (browser)
        browser->hide();
    backToRemembered();
    auto *w = new FrequencyResultWindow(
        ctx, std::move(result),
        [guard, browserClosed] {
            *browserClosed = true;
            if (guard)
                guard->close();
        },
        ctx.mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    ctx.runner().run(w);
    if (!*browserClosed && guard) {
        backToRemembered();
        guard->show();
        guard->showCurrent();
    }
}

}  // namespace qinvera::statistics

#include "app/commandtable.h"

#include "browser/browserwindow.h"
#include "browser/sidehooks.h"
#include "catalogue/articleswindow.h"
#include "catalogue/authorentrywindow.h"
#include "catalogue/batchmodifydialog.h"
#include "catalogue/choicelistwindow.h"
#include "catalogue/memberentrywindow.h"
#include "catalogue/poementrywindow.h"
#include "catalogue/tuneentrywindow.h"
#include "exchange/exchangescreens.h"
#include "framework/formhooks.h"
#include "framework/settingswindow.h"
#include "quiz/flyingflowerwindow.h"
#include "quiz/quizwindow.h"
#include "recordings/readingswindow.h"
#include "search/browsersession.h"
#include "shell/backupwindow.h"
#include "shell/context.h"
#include "shell/signinwindow.h"
#include "statistics/countsetupwindow.h"
#include "statistics/frequencyrun.h"
#include "statistics/savedresultswindow.h"
#include "workbench/composepoemwindow.h"
#include "workbench/fillciwindow.h"

namespace qinvera::app {

using shell::Context;
namespace commands = shell::commands;

shell::MenuActions commandTable()
{
    shell::MenuActions a = shell::MenuActions::shellCommands();

    // Reading: the browser (and its search commands for every form), the
    // conditional query, favourites, pinyin entry.
    browser::registerBrowserHooks();
    a.set(commands::browser, [](Context &c) { browser::openBrowser(c, 1); });
    a.set(commands::filterQuery, [](Context &c) { browser::openConditionQuery(c); });
    a.set(commands::favourites, [](Context &c) { browser::openFavourites(c); });
    a.set(commands::pinyinEntry, [](Context &c) { browser::openPinyinEntry(c); });
    a.set(commands::readings, [](Context &c) { recordings::openReadings(c); });

    // The settings screen, from the menu and from every form's right-click menu.
    a.set(commands::settings, [](Context &c) { framework::openSettings(c); });
    framework::formHooks().openSettings = [](Context &c, QWidget *form) { framework::openSettings(c, form); };

    // The backup screen.
    a.set(commands::backup, [](Context &c) { shell::openBackup(c, store::BackupMode::Backup); });
    a.set(commands::restore, [](Context &c) { shell::openBackup(c, store::BackupMode::Restore); });

    // Catalogue: the entry screens, the two choice lists, the batch modify
    // of the favourites.
    a.set(commands::poemEntry, [](Context &c) { catalogue::openPoemEntry(c); });
    a.set(commands::authorEntry, [](Context &c) { catalogue::openAuthorEntry(c); });
    a.set(commands::memberEntry, [](Context &c) { catalogue::openMemberEntry(c); });
    a.set(commands::articleEntry, [](Context &c) { catalogue::openArticles(c); });
    a.set(commands::tuneEntry, [](Context &c) { catalogue::openTuneEntry(c); });
    a.set(commands::categoryList, [](Context &c) { catalogue::openCategoryList(c); });
    a.set(commands::genreList, [](Context &c) { catalogue::openGenreList(c); });
    a.set(commands::batchModify, [](Context &c) { catalogue::openBatchModify(c); });

    // Exchange: the four imports of the menu; the forms' right-click bars
    // 生成文本文件 and 引出到交换数据库中 and the print layouts poemexch, userexch.
    exchange::registerExchangeHooks();
    a.set(commands::importPoemText, [](Context &c) { exchange::openClassicalTextImport(c); });
    a.set(commands::importMemberText, [](Context &c) { exchange::openMemberTextImport(c); });
    a.set(commands::importPoemExchange,
          [](Context &c) { exchange::openExchangeImport(c, QStringLiteral("poemexch")); });
    a.set(commands::importMemberExchange,
          [](Context &c) { exchange::openExchangeImport(c, QStringLiteral("userexch")); });

    // Statistics: the browser's 统计, the count statistics, the saved
    // frequency results.
    framework::formHooks().characterFrequency = [](Context &c, QWidget *form) {
        statistics::runCharacterFrequency(c, qobject_cast<browser::BrowserWindow *>(form));
    };
    a.set(commands::countStatistics, [](Context &c) { statistics::openCountStatistics(c); });
    a.set(commands::frequencyResults, [](Context &c) { statistics::openSavedResults(c); });

    // Quiz: from the menu, and as the first screen after the sign-in.
    a.set(commands::quiz, [](Context &c) { quiz::openQuiz(c); });
    a.set(commands::flyingFlower, [](Context &c) { quiz::openFlyingFlower(c); });
    a.set(commands::signInThenQuiz, [](Context &c) {
        shell::openSignIn(c);
        quiz::openQuiz(c);
    });

    // Workbench: the two composition workbenches, for the signed-in member
    // (the member screen's works-list buttons stand the member in for it).
    a.set(commands::composePoem, [](Context &c) { workbench::openComposePoem(c); });
    a.set(commands::fillCi, [](Context &c) { workbench::openFillCi(c); });

    return a;
}

}  // namespace qinvera::app

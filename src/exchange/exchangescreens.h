#pragma once
// Opening the exchange screens, and what the composition root registers:
// the menu's four import commands, the right-click bars 生成文本文件 and
// 引出到交换数据库中 of the forms, and the print layouts poemexch and userexch.
#include <QString>

#include "exchange/textimport.h"
#include "store/prompt.h"

class QWidget;

namespace qinvera::shell {
class Context;
}

namespace qinvera::exchange {

void openClassicalTextImport(shell::Context &ctx);  // pfromtxt
void openMemberTextImport(shell::Context &ctx);     // ufromtxt
// poemyr on "poemexch" or "userexch".
void openExchangeImport(shell::Context &ctx, const QString &exchangeTable);
// poemtotxt and poemtodbf, for the form whose right-click menu asked.
void openTextExport(shell::Context &ctx, QWidget *form);
void openExchangeExport(shell::Context &ctx, QWidget *form);

// Sets the framework's hooks for the two right-click bars and registers the
// print layouts (once).
void registerExchangeHooks();

// A notice of the exchange logic as the prompt service shows it.
store::Message messageOf(const Notice &n);

}  // namespace qinvera::exchange

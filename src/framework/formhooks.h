#pragma once
// What the framework's buttons and right-click bars open in other
// subsystems.  Each subsystem sets its entry when the program starts (see
// docs/framework.md); an entry that is not set yet shows NotYet.
#include <functional>

class QWidget;

namespace qinvera::shell {
class Context;
}

namespace qinvera::framework {

using FormCommand = std::function<void(shell::Context &ctx, QWidget *form)>;

struct FormHooks {
    FormCommand locateNext;           // 查找下一个: continue the last locate
    FormCommand searchWithCondition;  // 搜索: set a condition and search
    FormCommand findRecord;           // the record toolbar's 查找 button
    FormCommand exportText;           // 生成文本文件
    FormCommand exportToExchange;     // 引出到交换数据库中
    FormCommand openSettings;         // 系统设置
    FormCommand pasteIntoFocusedBox;  // 粘贴 (the framework pastes into the focused field when unset)
    FormCommand characterFrequency;   // the browser's 统计: the character frequency of its poems
};

// The one table of hooks of the run.
FormHooks &formHooks();

// Runs a hook, or NotYet when it is not set.
void runHook(const FormCommand &hook, shell::Context &ctx, QWidget *form);

}  // namespace qinvera::framework

#pragma once
// The right-click menu contextMenu as data: numbered bars in the order they
// were first defined, each with its prompt (an access key after "&"), its
// message (shown as tooltip and in the status line) and the action it runs.
// A screen's buildContextMenu adds or redefines bars; redefining a number keeps
// the bar's place.
#include <QList>
#include <QString>

namespace qinvera::framework {

// Action names of the bars the framework knows.
namespace rightaction {
inline const QString kLocateNext = QStringLiteral("mlocacon");
inline const QString kCopy = QStringLiteral("copy");
inline const QString kPaste = QStringLiteral("mpaste");
inline const QString kSelectAll = QStringLiteral("selectall");
inline const QString kSearch = QStringLiteral("msearch");
inline const QString kToText = QStringLiteral("poemtotxt");
inline const QString kSettings = QStringLiteral("poemxt");
inline const QString kToExchange = QStringLiteral("poemtodbf");
}  // namespace rightaction

struct MenuBar {
    int number = 0;
    QString prompt;  // empty for a separator
    QString message;
    QString action;
    bool enabled = true;
    bool isSeparator() const { return prompt.isEmpty(); }
    bool operator==(const MenuBar &) const = default;
};

class RightMenu {
public:
    // Defines or redefines bar `number`.
    void define(int number, const QString &prompt, const QString &message, const QString &action);
    void separator(int number);
    void setEnabled(int number, bool on);
    // Ties a bar to another action (the extension's runContextAction step).
    void setAction(int number, const QString &action);
    const MenuBar *bar(int number) const;
    const QList<MenuBar> &bars() const { return m_bars; }
    void clear() { m_bars.clear(); }

private:
    MenuBar &slot(int number);
    QList<MenuBar> m_bars;
};

// The base bars of every form; "粘贴" is disabled while the clipboard holds
// no text.
void baseRightMenu(RightMenu &m, bool clipboardHasText);
// The common extension of the poem browser, poem entry and the two
// workbenches: 12 settings, 13 separator, 14 export to text, 15 export to an
// exchange table.
void commonRightMenuExtension(RightMenu &m);

}  // namespace qinvera::framework

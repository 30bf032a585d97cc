#pragma once
// The small commands that the main menu and the screens' right-click menus
// run: open the browser on all poems, paste, undo, apply the font and the
// colour settings to the open screens, start the background music.
#include <QColor>
#include <QString>

class QWidget;

namespace qinvera::shell {

class Context;

// Removes the condition of poem and opens the browser with argument 1.
void openBrowserOnAllPoems(Context &ctx);

// True when there is an active window and it is a window or dialog (not a
// floating toolbar, tool window or pop-up).
bool anyScreenOpen();
// Pastes the clipboard text into the focused entry field.
void pasteIntoFocusedBox();
// Undoes the last edit of the focused entry field.
void undoInFocusedBox();
// Applies a font setting ("name,size,style"; the style is not applied) to
// the text boxes, combo boxes, edit boxes and spinners placed directly on
// the pages of every page frame (tab widget) of the open windows.  An
// empty setting does nothing.  Answers the number of controls changed.
int applyFontToOpenScreens(const QString &setting);
// The same controls get the text colour given as a colour number
// (red + green·256 + blue·65536; 0 is black).
int applyColourToOpenScreens(qint64 colourNumber);
// Starts the background music of `log` with a file.
void playBackgroundMusic(Context &ctx, const QString &path);

// Limited to one window (the commands above walk every top-level window).
int applyFontTo(QWidget *window, const QString &setting);
int applyColourTo(QWidget *window, qint64 colourNumber);

}  // namespace qinvera::shell

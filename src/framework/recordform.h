#pragma once
// RecordForm: the base window of the screens.  A modal QDialog hosting a
// QMainWindow, so that its toolbar (RecordToolbar "常用" or SimpleToolbar
// "Toolbar1") docks, floats and keeps its position in poem.ini.  The screen
// puts its widgets into body().
//
// It works on one table's shared work area: record movement (first, last,
// prior, next), the edit cycle (startNewRecord, saveRecord, cancelEdit, offerToSaveChanges,
// markChanged) with the hooks loadFields and storeFields that a screen supplies,
// the right-click menu contextMenu (showContextMenu, buildContextMenu, runContextAction), window
// placement, the main menu's lock while a form is open, the print button
// (printLayout) and proportional resizing (resizer).
#include <QDialog>
#include <QPointer>
#include <QString>

#include "framework/rightmenu.h"

class QMainWindow;
#include <QMenu>

namespace qinvera::shell {
class Context;
}
namespace qinvera::store {
class WorkArea;
}

namespace qinvera::framework {

class RecordToolbar;
class SimpleToolbar;
class FormToolbar;
class ProportionalResizer;

class RecordForm : public QDialog {
    Q_OBJECT
public:
    enum class ToolbarKind { Record, Empty, None };

    // `table` names the work area the form moves on (empty: none).
    RecordForm(shell::Context &ctx, const QString &table, ToolbarKind toolbar = ToolbarKind::Record,
               QWidget *parent = nullptr);
    ~RecordForm() override;

    shell::Context &ctx() { return m_ctx; }
    store::WorkArea *area() { return m_area; }
    QWidget *body() { return m_body; }
    QMainWindow *host() { return m_host; }
    RecordToolbar *recordToolbar() { return m_mytoolbar; }
    SimpleToolbar *simpleToolbar() { return m_emptytoolbar; }
    ProportionalResizer *resizer() { return m_resizable; }

    // ---- properties
    QString printLayout;       // print layout of the print button; empty: nothing
    bool isNewRecord = false;  // from new until save or cancel
    bool hasChanges = false;   // an entry field differs from the record
    bool allowNew = true;

    // ---- record movement (each ends with refreshView)
    virtual void first();
    virtual void last();
    virtual void prior();
    virtual void next();

    // ---- edit cycle
    virtual void startNewRecord();  // screens: call the base, then clear the entry fields
    void saveRecord();
    void cancelEdit();
    // Asks about unsaved changes and saves them on Yes.  False when the
    // save was refused: the entries stay as typed, still marked changed, and
    // the caller stays on the record instead of moving away from them.
    bool offerToSaveChanges();
    void markChanged();
    // The box being typed in counts as left (framework/boxleaving.h) before
    // every move, exit and close, so that what was typed into it is
    // offered for saving: the toolbar's buttons and the record keys take no
    // focus.  False when its leaving was refused; the caller then stays on
    // the record with the text as typed.
    virtual bool leaveFocusedBox();

    // ---- hooks a screen supplies
    virtual void loadFields() {}                 // current record → entry fields
    virtual bool storeFields() { return true; }  // entry fields → current record; false refuses the save
    virtual void focusFirstField();              // focus on the first entry field
    virtual void refreshView() {}                // the window's refresh after a move or a save
    virtual bool queryUnload() { return true; }

    // Runs loadFields without the entry fields' changes counting as edits.
    void loadFieldsQuietly();
    // Connects the entry fields under `root` to markChanged: line edits on
    // the user's typing, the other kinds on a change outside loadFieldsQuietly.
    void watchEdits(QWidget *root);

    // ---- right-click menu
    void showContextMenu(const QPoint &globalPos);
    virtual void buildContextMenu(RightMenu &menu);
    // Runs a bar's action; screens handle their own and pass the rest on.
    virtual void runContextAction(const QString &action);
    bool rightMenuOpen() const { return !m_contextMenu.isNull(); }
    QMenu *contextMenu() const { return m_contextMenu; }

    // The print button: the printLayout layout, by the print options.
    void print();

    // Whether the window has a close box (base forms have none).
    void setCloseBox(bool on);

    // Window placement on a screen: centred, 78 pixels above the middle.
    static QPoint placement(const QSize &screen, const QSize &window);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void done(int r) override;

    void setSaveState(bool saveEnabled);
    FormToolbar *toolbar() const;
    void saveToolbar();

private:
    shell::Context &m_ctx;
    store::WorkArea *m_area = nullptr;
    QMainWindow *m_host = nullptr;
    QWidget *m_body = nullptr;
    RecordToolbar *m_mytoolbar = nullptr;
    SimpleToolbar *m_emptytoolbar = nullptr;
    ProportionalResizer *m_resizable = nullptr;
    QPointer<QMenu> m_contextMenu;
    QPointer<QWidget> m_rightTarget;
    bool m_loading = false;
    bool m_placed = false;
    bool m_toolbarSaved = false;
};

}  // namespace qinvera::framework

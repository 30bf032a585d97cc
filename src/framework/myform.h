#pragma once
// myform: the base window of the screens.  A modal QDialog hosting a
// QMainWindow, so that its toolbar (mytoolbar "常用" or emptytoolbar
// "Toolbar1") docks, floats and keeps its position in poem.ini.  The screen
// puts its widgets into body().
//
// It works on one table's shared work area: record movement (first, last,
// prior, next), the edit cycle (addnew, msave, mcancel, msaveno,
// datachanged) with the hooks mrecord and mreplace that a screen supplies,
// the right-click menu edtshort (mright, mrightmenu, mrightdo), window
// placement, the main menu's lock while a form is open, the print button
// (repfile) and proportional resizing (Resizable1).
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

class mytoolbar;
class emptytoolbar;
class formtoolbar;
class resizable;

class myform : public QDialog {
    Q_OBJECT
public:
    enum class ToolbarKind { Record, Empty, None };

    // `table` names the work area the form moves on (empty: none).
    myform(shell::Context &ctx, const QString &table, ToolbarKind toolbar = ToolbarKind::Record,
           QWidget *parent = nullptr);
    ~myform() override;

    shell::Context &ctx() { return m_ctx; }
    store::WorkArea *area() { return m_area; }
    QWidget *body() { return m_body; }
    QMainWindow *host() { return m_host; }
    mytoolbar *mytoolbar1() { return m_mytoolbar; }
    emptytoolbar *toolbar1() { return m_emptytoolbar; }
    resizable *Resizable1() { return m_resizable; }

    // ---- properties
    QString repfile;        // print layout of the print button; empty: nothing
    bool mthisnew = false;  // from new until save or cancel
    bool mchanged = false;  // an entry field differs from the record
    bool lallowadd = true;

    // ---- record movement (each ends with mrefresh)
    virtual void first();
    virtual void last();
    virtual void prior();
    virtual void next();

    // ---- edit cycle
    virtual void addnew();  // screens: call the base, then clear the entry fields
    void msave();
    void mcancel();
    void msaveno();
    void datachanged();

    // ---- hooks a screen supplies
    virtual void mrecord() {}                 // current record → entry fields
    virtual bool mreplace() { return true; }  // entry fields → current record; false refuses the save
    virtual void mfocus();                    // focus on the first entry field
    virtual void mrefresh() {}                // the window's refresh after a move or a save
    virtual bool queryUnload() { return true; }

    // Runs mrecord without the entry fields' changes counting as edits.
    void runMrecord();
    // Connects the entry fields under `root` to datachanged: line edits on
    // the user's typing, the other kinds on a change outside runMrecord.
    void watchEdits(QWidget *root);

    // ---- right-click menu
    void mright(const QPoint &globalPos);
    virtual void mrightmenu(RightMenu &menu);
    // Runs a bar's action; screens handle their own and pass the rest on.
    virtual void mrightdo(const QString &action);
    bool rightMenuOpen() const { return !m_edtshort.isNull(); }
    QMenu *edtshort() const { return m_edtshort; }

    // The print button: the repfile layout, by the print options.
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
    formtoolbar *toolbar() const;
    void saveToolbar();

private:
    shell::Context &m_ctx;
    store::WorkArea *m_area = nullptr;
    QMainWindow *m_host = nullptr;
    QWidget *m_body = nullptr;
    mytoolbar *m_mytoolbar = nullptr;
    emptytoolbar *m_emptytoolbar = nullptr;
    resizable *m_resizable = nullptr;
    QPointer<QMenu> m_edtshort;
    QPointer<QWidget> m_rightTarget;
    bool m_loading = false;
    bool m_placed = false;
    bool m_toolbarSaved = false;
};

}  // namespace qinvera::framework

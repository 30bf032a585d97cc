#pragma once
// The prompt service on Qt: message boxes for notices, warnings and
// questions, a small corner window for the transient notice (it disappears
// at the next key or mouse event, or when the next notice comes) and for the
// notice that waits for a key or a click, and the standard file dialogs.
#include <QPointer>

#include "store/prompt.h"

class QMessageBox;
class QWidget;

namespace qinvera::shell {

class CornerNotice;

// Where a file chooser opens: the request's folder when it is a whole
// path, else the folder of the last file chosen in the run (`lastFolder`),
// else the user's home folder, never the working folder; with `withName`
// the suggested file name in it.
QString fileChooserStart(const store::FileRequest &r, bool withName, const QString &lastFolder = QString());

class QtPrompt : public store::Prompt {
public:
    QtPrompt();
    ~QtPrompt() override;

    store::Answer show(const store::Message &m) override;
    void transient(const QString &text) override;
    void endTransient(const QString &text) override;
    void timedNotice(const QString &text, int milliseconds) override;
    void waitNotice(const QString &text) override;
    QString openFile(const store::FileRequest &r) override;
    QString saveFile(const store::FileRequest &r) override;
    QString chooseDirectory(const store::FileRequest &r) override;

    // Sets up a message box for a message: title, text, icon, buttons and
    // the default button (also the Esc button when it answers no or cancel).
    static void configure(QMessageBox &box, const store::Message &m);
    // The answer for the button a message box ended with.
    static store::Answer answerFor(int standardButton);

    // The corner window of the last notice (null when none is shown); for
    // tests and for screens that want to close it themselves.
    QWidget *cornerNotice() const;
    void hideNotice();

private:
    QWidget *parentWindow() const;
    CornerNotice *notice();
    // Remembers the folder of a chosen file or folder; answers `path`.
    QString chosen(const QString &path, bool isFolder);
    QPointer<CornerNotice> m_notice;
    QString m_lastFolder;  // of the last file or folder chosen in the run
};

}  // namespace qinvera::shell

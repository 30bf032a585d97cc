#pragma once
// The one prompt service through which every message of the system goes:
// notices, warnings, questions, transient corner notices, corner notices that
// wait for a key, and file choosers.  The Qt implementation (qtprompt.h)
// uses message boxes; tests use ScriptedPrompt (scriptedprompt.h), which
// records every message and answers questions from a queue.
#include <QString>
#include <QStringList>

namespace qinvera::store {

enum class Icon { None, Information, Exclamation, Question, Stop };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

inline const QString kDefaultTitle = QStringLiteral("系统提示");

// A message value: what a procedure wants shown.  Checks and other logic
// build these and hand them to the prompt service.
struct Message {
    QString title = kDefaultTitle;
    QString text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;  // Yes for YesNo unless set otherwise

    static Message info(const QString &text, const QString &title = kDefaultTitle);
    static Message warning(const QString &text, const QString &title = kDefaultTitle);
    static Message stop(const QString &text, const QString &title = kDefaultTitle);
    static Message question(const QString &text, const QString &title = kDefaultTitle,
                            Answer defaultButton = Answer::Yes);
    bool operator==(const Message &) const = default;
};

struct FileRequest {
    QString title;
    QString directory;
    QString filter;         // Qt filter text, e.g. "文本文件 (*.txt)"
    QString suggestedName;  // for save choosers
};

class Prompt {
public:
    virtual ~Prompt() = default;

    // A modal message; answers the button pressed (Ok for a plain notice).
    virtual Answer show(const Message &m) = 0;
    // Transient corner notice: does not wait, disappears at the next event.
    virtual void transient(const QString &text) = 0;
    // A transient notice that also goes by itself after `milliseconds`.
    virtual void timedNotice(const QString &text, int milliseconds)
    {
        (void)milliseconds;
        transient(text);
    }
    // Takes a transient notice away when the work it announced is done (only
    // when it still shows `text`: a later notice stays).
    virtual void endTransient(const QString &text) { (void)text; }
    // Corner notice that waits for a key or a click.
    virtual void waitNotice(const QString &text) = 0;
    // File choosers; an empty answer means cancelled.
    virtual QString openFile(const FileRequest &r) = 0;
    virtual QString saveFile(const FileRequest &r) = 0;
    virtual QString chooseDirectory(const FileRequest &r) = 0;

    // Conveniences.
    void info(const QString &text, const QString &title = kDefaultTitle) { show(Message::info(text, title)); }
    void warning(const QString &text, const QString &title = kDefaultTitle) { show(Message::warning(text, title)); }
    void stop(const QString &text, const QString &title = kDefaultTitle) { show(Message::stop(text, title)); }
    // Yes/No question with the question icon; true for Yes.
    bool ask(const QString &text, const QString &title = kDefaultTitle, Answer defaultButton = Answer::Yes)
    {
        return show(Message::question(text, title, defaultButton)) == Answer::Yes;
    }
};

// A transient notice for the life of the object: shown when it is made,
// taken away when the work is done (whichever way the work ends).
class TransientNotice {
public:
    TransientNotice(Prompt &prompt, const QString &text) : m_prompt(prompt), m_text(text) { prompt.transient(text); }
    ~TransientNotice() { m_prompt.endTransient(m_text); }
    TransientNotice(const TransientNotice &) = delete;
    TransientNotice &operator=(const TransientNotice &) = delete;

private:
    Prompt &m_prompt;
    QString m_text;
};

}  // namespace qinvera::store

#pragma once
// A prompt service for tests and for the command line: records every message
// and answers questions from a queue (the default button when it is empty).
#include <QList>
#include <QQueue>

#include "store/prompt.h"

namespace qinvera::store {

class ScriptedPrompt : public Prompt {
public:
    enum class Kind { Message, Transient, WaitNotice, OpenFile, SaveFile, ChooseDirectory };
    struct Entry {
        Kind kind;
        Message message;  // for Transient/WaitNotice only text is set
        Answer answer = Answer::Ok;
    };

    Answer show(const Message &m) override;
    void transient(const QString &text) override;
    void endTransient(const QString &text) override;
    void waitNotice(const QString &text) override;
    QString openFile(const FileRequest &r) override;
    QString saveFile(const FileRequest &r) override;
    QString chooseDirectory(const FileRequest &r) override;

    // Scripting.
    void queueAnswer(Answer a) { answers.enqueue(a); }
    void queueFile(const QString &path) { files.enqueue(path); }

    // Inspection.
    QList<Entry> entries;
    QStringList texts() const;           // texts of all entries, in order
    QList<Message> messages() const;     // modal messages only
    const Message *lastMessage() const;  // nullptr when none
    void clear() { entries.clear(); }
    // The transient notice that would still be in the corner (empty when
    // none or when its work ended it).
    QString noticeShowing;

    QQueue<Answer> answers;
    QQueue<QString> files;
};

}  // namespace qinvera::store

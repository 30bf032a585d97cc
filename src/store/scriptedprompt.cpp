#include "store/scriptedprompt.h"

namespace qinvera::store {

Answer ScriptedPrompt::show(const Message &m)
{
    Answer a = m.defaultButton;
    if (m.buttons != Buttons::Ok && !answers.isEmpty())
        a = answers.dequeue();
    if (m.buttons == Buttons::Ok)
        a = Answer::Ok;
    entries.append({Kind::Message, m, a});
    return a;
}

void ScriptedPrompt::transient(const QString &text)
{
    Message m;
    m.text = text;
    entries.append({Kind::Transient, m, Answer::Ok});
    noticeShowing = text;
}

void ScriptedPrompt::endTransient(const QString &text)
{
    if (noticeShowing == text)
        noticeShowing.clear();
}

void ScriptedPrompt::waitNotice(const QString &text)
{
    Message m;
    m.text = text;
    entries.append({Kind::WaitNotice, m, Answer::Ok});
}

static QString takeFile(QQueue<QString> &files) { return files.isEmpty() ? QString() : files.dequeue(); }

QString ScriptedPrompt::openFile(const FileRequest &r)
{
    Message m;
    m.title = r.title;
    entries.append({Kind::OpenFile, m, Answer::Ok});
    return takeFile(files);
}

QString ScriptedPrompt::saveFile(const FileRequest &r)
{
    Message m;
    m.title = r.title;
    m.text = r.suggestedName;
    entries.append({Kind::SaveFile, m, Answer::Ok});
    return takeFile(files);
}

QString ScriptedPrompt::chooseDirectory(const FileRequest &r)
{
    Message m;
    m.title = r.title;
    entries.append({Kind::ChooseDirectory, m, Answer::Ok});
    return takeFile(files);
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Entry &e : entries)
        out << e.message.text;
    return out;
}

QList<Message> ScriptedPrompt::messages() const
{
    QList<Message> out;
    for (const Entry &e : entries)
        if (e.kind == Kind::Message)
            out << e.message;
    return out;
}

const Message *ScriptedPrompt::lastMessage() const
{
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        if (entries[i].kind == Kind::Message)
            return &entries[i].message;
    return nullptr;
}

}  // namespace qinvera::store

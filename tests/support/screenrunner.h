#pragma once
// The one screen runner of the tests: shows each screen without waiting,
// records it and its title, and answers with the next handler of the queue
// (a handler drives the screen and answers its result) or Rejected.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "shell/context.h"

namespace qinvera::testing {

class TestScreenRunner : public shell::ScreenRunner {
public:
    int run(QDialog *screen) override
    {
        titles << screen->windowTitle();
        classes << QString::fromLatin1(screen->metaObject()->className());
        shown << screen;
        screen->show();
        if (handlers.isEmpty())
            return QDialog::Rejected;
        return handlers.takeFirst()(screen);
    }
    // The screens still open, in the order they were opened.
    QList<QDialog *> open() const
    {
        QList<QDialog *> out;
        for (const auto &p : shown)
            if (p && p->isVisible())
                out << p.data();
        return out;
    }
    // The last screen of a kind that was shown.
    template <typename T>
    T *last() const
    {
        for (qsizetype i = shown.size() - 1; i >= 0; --i)
            if (auto *t = qobject_cast<T *>(shown[i].data()))
                return t;
        return nullptr;
    }

    QList<std::function<int(QDialog *)>> handlers;
    QStringList titles;
    QStringList classes;  // the class of each screen (kept after it is gone)
    QList<QPointer<QDialog>> shown;
};

}  // namespace qinvera::testing

#pragma once
// Drives screens that are run by the program's own runner (which waits in a
// loop of its own): each step waits until its condition holds, then acts.
// Steps are polled through queued calls, so they run inside whichever
// screen's loop is waiting at the time; no step waits on the clock.
#include <QApplication>
#include <QDialog>
#include <QMetaObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace qinvera::testing {

class ScreenScript {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };

    // Adds a step: `act` runs once `ready` answers true.
    ScreenScript &then(std::function<bool()> ready, std::function<void()> act)
    {
        m_state->steps.push_back({std::move(ready), std::move(act)});
        return *this;
    }
    ScreenScript() = default;
    ScreenScript(const ScreenScript &) = delete;
    ScreenScript &operator=(const ScreenScript &) = delete;
    // Steps not yet run never run once the script is gone.
    ~ScreenScript() { m_state->stopped = true; }

    // Starts polling; call before the screen is run.
    void start() { poll(m_state); }
    // True when every step ran.
    bool finished() const { return m_state->next == m_state->steps.size(); }
    // True when a step's condition never held: the script then closed every
    // open dialog so that the waiting loops end.
    bool gaveUp() const { return m_state->gaveUp; }
    // Index of the step that is waiting (for a failure message).
    size_t waitingAt() const { return m_state->next; }

    // The visible top-level dialog of a class, or null.
    template <typename T>
    static T *visible()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
                return t;
        return nullptr;
    }

private:
    struct State {
        std::vector<Step> steps;
        size_t next = 0;
        int polls = 0;
        bool gaveUp = false;
        bool stopped = false;
    };
    static void poll(const std::shared_ptr<State> &s)
    {
        QMetaObject::invokeMethod(
            qApp,
            [s] {
                if (s->stopped || s->next == s->steps.size() || s->gaveUp)
                    return;
                if (++s->polls > 200000) {
                    s->gaveUp = true;
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *d = qobject_cast<QDialog *>(w))
                            d->reject();
                    return;
                }
                Step &step = s->steps[s->next];
                if (!step.ready()) {
                    poll(s);
                    return;
                }
                ++s->next;
                poll(s);  // the next step runs inside the loop `act` may start
                auto act = step.act;
                act();
            },
            Qt::QueuedConnection);
    }
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace qinvera::testing

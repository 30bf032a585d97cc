#pragma once
// The two sources of the quiz that tests must control: the random draws
// and the clock of the answer time.
#include <QElapsedTimer>
#include <QtGlobal>
#include <random>

namespace qinvera::quiz {

// One seedable random source for every draw of the quiz.
class RandomSource {
public:
    explicit RandomSource(quint64 seed = clockSeed()) : m_engine(seed) {}
    void reseed(quint64 seed) { m_engine.seed(seed); }
    // A seed taken from the clock.
    static quint64 clockSeed();
    // A whole number in [0, n), every value equally likely; 0 when n <= 0.
    qsizetype below(qsizetype n)
    {
        if (n <= 1)
            return 0;
        std::uniform_int_distribution<qsizetype> d(0, n - 1);
        return d(m_engine);
    }

private:
    std::mt19937_64 m_engine;
};

// Milliseconds since some fixed start.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() const = 0;
};

class SteadyClock : public Clock {
public:
    SteadyClock() { m_timer.start(); }
    qint64 nowMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

// A clock that moves only when told (tests).
class ManualClock : public Clock {
public:
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 0;
};

}  // namespace qinvera::quiz

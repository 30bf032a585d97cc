#include "quiz/chance.h"

#include <chrono>

namespace qinvera::quiz {

quint64 RandomSource::clockSeed()
{
    // Nanoseconds of the steady clock, mixed so that close seeds differ in
    // every bit.
    quint64 x = quint64(std::chrono::steady_clock::now().time_since_epoch().count());
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    return x;
}

}  // namespace qinvera::quiz

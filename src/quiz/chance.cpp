#include "quiz/chance.h"

#include <QDateTime>

namespace qinvera::quiz {

quint64 RandomSource::clockSeed()
{
    return quint64(QDateTime::currentMSecsSinceEpoch()) ^ (quint64(QDateTime::currentMSecsSinceEpoch()) << 21);
}

}  // namespace qinvera::quiz

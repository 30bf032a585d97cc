#include "admin/progress.h"

#include <unistd.h>

#include <cstdio>

namespace qinvera::admin {

Progress::Progress() : m_terminal(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() { clear(); }

void Progress::update(const QString &text)
{
    if (!m_terminal)
        return;
    // Back to the start of the line, the text, and the rest of the old line erased.
    const QByteArray b = "\r" + text.toUtf8() + "\033[K";
    std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
    std::fflush(stderr);
    m_dirty = true;
}

void Progress::clear()
{
    if (!m_terminal || !m_dirty)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    m_dirty = false;
}

QString progressBar(int done, int total)
{
    const int width = 30;
    const int filled = total > 0 ? std::min(width, done * width / total) : width;
    return QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('.'));
}

}  // namespace qinvera::admin

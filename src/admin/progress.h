#pragma once
// Progress of a long command: on standard error, one line that updates in
// place on a terminal, and nothing at all when standard error is not a
// terminal (a pipe or a file gets only the command's results and messages).
#include <QString>

namespace qinvera::admin {

class Progress {
public:
    Progress();
    ~Progress();  // ends the line, when one is shown
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    bool shown() const { return m_terminal; }
    // Replaces the line with `text`.
    void update(const QString &text);
    // Clears the line, so a message written next starts on a clean line.
    void clear();

private:
    bool m_terminal = false;
    bool m_dirty = false;
};

// A bar of 30 marks for `done` of `total`.
QString progressBar(int done, int total);

}  // namespace qinvera::admin

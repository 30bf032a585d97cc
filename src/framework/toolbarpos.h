#pragma once
// Toolbar positions in poem.ini (INI settings in the home folder), section
// "WindowPositions", one key per toolbar caption: every RecordToolbar shares the
// key "常用" and every SimpleToolbar "Toolbar1".  The value is "{top},{left}"
// in pixels for a floating toolbar, or the dock position number for a docked
// one (0 top, 1 left, 2 right, 3 bottom).  At most 10 characters of a value
// are read; a part that is not a number reads as 0.
#include <QString>
#include <optional>

namespace qinvera::framework {

struct ToolbarPos {
    bool floating = false;
    int top = 0;   // floating only
    int left = 0;  // floating only
    int dock = 0;  // docked only: 0 top, 1 left, 2 right, 3 bottom
    bool operator==(const ToolbarPos &) const = default;
};

// Reads a stored value (first 10 characters; leading number of each part,
// 0 when there is none).  A dock number outside 0..3 docks at the top.
ToolbarPos parseToolbarPos(const QString &value);
QString formatToolbarPos(const ToolbarPos &pos);

// The stored position of a caption; nullopt when there is no value.
std::optional<ToolbarPos> readToolbarPos(const QString &iniFile, const QString &caption);
// Answers why the position could not be written (empty when it was).
[[nodiscard]] QString writeToolbarPos(const QString &iniFile, const QString &caption, const ToolbarPos &pos);

}  // namespace qinvera::framework

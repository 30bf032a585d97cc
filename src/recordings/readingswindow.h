#pragma once
// poemsoun "已配音诗词欣赏": the grid of the recorded readings beside the
// poem each belongs to, on the base form with the record toolbar (without
// new, save, cancel and print).  The recordings play one after another
// through a hidden player (RecordingPlayback); closing starts the background
// music again.
#include <memory>

#include "framework/recordform.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

namespace qinvera::framework {
class AreaGrid;
class GridSync;
}  // namespace qinvera::framework

namespace qinvera::framework {
class SoundBackend;
class SoundPlayer;
}  // namespace qinvera::framework

namespace qinvera::recordings {
class RecordingPlayback;

class ReadingsWindow : public framework::RecordForm {
public:
    explicit ReadingsWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~ReadingsWindow() override;

    QTableView *grid() const { return m_grid; }
    QCheckBox *repeatBox() const { return m_repeat; }
    RecordingPlayback &playback() { return *m_playback; }
    // The texts shown for the poem, by field name (题目, 作者, 内容, 年代, 体裁, 类别, 编号).
    QString shown(const QString &field) const;

    void refreshView() override;

protected:
    void done(int r) override;

private:
    void selectCurrent();
    void rowChosen();
    void showPoem();

    std::unique_ptr<framework::SoundBackend> m_backend;
    std::unique_ptr<framework::SoundPlayer> m_player;
    std::unique_ptr<RecordingPlayback> m_playback;
    framework::AreaGrid *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_title = nullptr, *m_author = nullptr, *m_number = nullptr;
    QComboBox *m_era = nullptr, *m_genre = nullptr, *m_category = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QCheckBox *m_repeat = nullptr;
    std::unique_ptr<framework::GridSync> m_sync;
    bool m_closed = false;
};

// The menu's 已配音诗词欣赏.
void openReadings(shell::Context &ctx);

}  // namespace qinvera::recordings

#pragma once
// soundplayer: the invisible player behind the background music and the
// recorded readings.  It speaks to a replaceable SoundBackend that offers the
// operations of a media control interface (open a file under an alias, ready
// state, mode, length and position in milliseconds, seek to the start, play,
// pause, close); the system backend plays audio files through Qt Multimedia
// and MIDI files through FluidSynth with the General MIDI sound font.  Tests
// hand in a recording fake.
//
// Screens never touch media classes: they own a SoundPlayer, set soundFile
// (or controlSource), call refresh()/openSound()/playSound()/pauseSound()/
// closeSound(), and leave a player alone whose testDevice() is false.
#include "store/prompt.h"
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace qinvera::framework {

// The answer of one media command: an answer text, an error number (0 for
// success) and, for a non-zero error, its text.
struct SoundResult {
    QString answer;
    int error = 0;
    QString errorText;
    bool ok() const { return error == 0; }
};

// Error numbers the backends use.
namespace sounderror {
inline constexpr int kNoSuchName = 12;   // a control source that names nothing
inline constexpr int kCannotOpen = 275;  // the file cannot be found or opened
inline constexpr int kNotOpen = 263;     // the alias is not open
inline constexpr int kNoDevice = 296;    // no output device
inline constexpr int kBadFormat = 277;   // a file the player cannot decode
}  // namespace sounderror

// What a player says when the device test finds no output device.
inline const QString kNoDeviceMessage = QStringLiteral("没有找到声音输出设备，无法播放声音");

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // Device test: true when an output device for sound exists.
    virtual bool deviceExists() = 0;
    // "STATUS {a} READY": true when the alias is open.
    virtual bool ready(const QString &alias) = 0;
    // "OPEN \"{f}\" alias {a} WAIT"
    virtual SoundResult open(const QString &path, const QString &alias) = 0;
    // "CLOSE {a} WAIT"
    virtual SoundResult close(const QString &alias) = 0;
    // "SET {a} time format milliseconds" (the only time format used)
    virtual SoundResult setTimeFormatMilliseconds(const QString &alias) = 0;
    // "STATUS {a} length" / "STATUS {a} position", in milliseconds
    virtual SoundResult length(const QString &alias) = 0;
    virtual SoundResult position(const QString &alias) = 0;
    // "STATUS {a} mode": "playing", "stopped", "paused", "not ready"
    virtual SoundResult mode(const QString &alias) = 0;
    // "SEEK {a} to start WAIT"
    virtual SoundResult seekToStart(const QString &alias) = 0;
    // "PLAY {a}" / "PAUSE {a}"
    virtual SoundResult play(const QString &alias) = 0;
    virtual SoundResult pause(const QString &alias) = 0;
};

// The backend of the running program: Qt Multimedia for audio files,
// FluidSynth for .mid/.midi/.kar files.
std::unique_ptr<SoundBackend> makeSystemSoundBackend();

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    // Resolves a control source (the name of a field or variable) to its
    // value; std::nullopt when the name does not exist.
    using SourceResolver = std::function<std::optional<QString>(const QString &name)>;

    // `name` is the control's name (the alias of the first opening).  The
    // player is enabled only when the backend finds a sound device.
    SoundPlayer(SoundBackend &backend, store::Prompt &prompt, const QString &name = QStringLiteral("soundplayer1"),
                QObject *parent = nullptr);
    ~SoundPlayer() override;  // closeSound

    // ---- properties
    QString soundFile;
    QString controlSource;
    bool autoOpen = true;
    bool autoPlay = true;
    bool autoRepeat = true;
    QString deviceAlias;
    int errorCode = 0;
    QString errorText;
    // Runs the device test.
    bool testDevice();
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    void setSourceResolver(SourceResolver r) { m_resolver = std::move(r); }
    QString name() const { return m_name; }

    // ---- operations
    void openSound();
    void playSound();
    void pauseSound();
    void closeSound();
    // "end" when the position is at or past the length, otherwise "".
    QString position();
    // The refresh of the control: openSound when autoOpen.
    void refresh();

    // The repeat timer (interval 0 while off, 300 ms while a repeating sound plays).
    QTimer &repeatTimer() { return m_timer; }
    // One tick of the repeat timer (the timer's own slot).
    void checkMode();

private:
    void showError();
    bool take(const SoundResult &r);  // records errorCode/errorText; true on success
    qint64 numberOf(const SoundResult &r) const;

    SoundBackend &m_backend;
    store::Prompt &m_prompt;
    QString m_name;
    SourceResolver m_resolver;
    QTimer m_timer;
    bool m_enabled = false;
};

}  // namespace qinvera::framework

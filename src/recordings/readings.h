#pragma once
// Recorded readings (配音): the table poemsoun holds at most one sound file
// per poem, named by its full path, with copies of the poem's title, author,
// era, genre and category taken when the file was attached.  The browser's
// "朗读" plays a poem's recording when its file exists and reads the poem
// aloud otherwise; the dubbed-poems screen (poemsoun) plays the recordings
// one after another.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::framework {
class SoundBackend;
class SoundPlayer;
}  // namespace qinvera::framework

namespace qinvera::recordings {

// The filter of the sound-file choosers ("wav,mid").
inline const QString kSoundFileFilter = QStringLiteral("声音文件 (*.wav *.mid *.midi);;所有文件 (*)");

struct Recording {
    qint64 recno = 0;
    qint64 poemNumber = 0;
    QString file;
};

// The sound backend of the reading screens' hidden players: the system's,
// unless a test put in its own.
using SoundBackendFactory = std::function<std::unique_ptr<framework::SoundBackend>()>;
void setSoundBackendFactory(SoundBackendFactory factory);
std::unique_ptr<framework::SoundBackend> makeReadingSoundBackend();

// The fields of a poem the dubbed-poems screen shows.
struct PoemFields {
    qint64 number = 0;
    QString title, author, text, era, genre, category;
};
// The poem of a number (empty fields when there is none), read without
// moving the poem table's pointer.
PoemFields recordedPoem(store::Store &store, qint64 number);
// The values of a list table (poemtc, poemlb) in its order.
QStringList listValues(store::Store &store, const QString &table, const QString &field);

class Readings {
public:
    explicit Readings(store::Store &store) : m_store(store) {}

    // The recording of a poem (by 编号), when it has one.
    std::optional<Recording> find(qint64 poemNumber);
    // The file "朗读" plays for a poem: its recording when the file exists,
    // else empty (the poem is then read aloud).
    QString playableFile(qint64 poemNumber);
    // "配音": makes `file` the recording of the current poem of `poem`,
    // replacing an earlier one, with the five copies from the poem.  False
    // (nothing stored) at the end position or when the file does not exist.
    bool attach(store::WorkArea &poem, const QString &file, QString *error = nullptr);

private:
    store::Store &m_store;
};

// The playing of the dubbed-poems screen over the shared work area of
// poemsoun and a hidden player (repeat off, automatic play on).  The 100 ms
// timer calls tick(); tests call it themselves.
class RecordingPlayback : public QObject {
    Q_OBJECT
public:
    RecordingPlayback(store::WorkArea &recordings, framework::SoundPlayer &player, QObject *parent = nullptr);

    // "反复放同一首", off at the start.
    bool repeatSame = false;

    // The current recording changed (the grid moved): plays its file from
    // the start when it exists, otherwise plays nothing, without a message.
    void currentChanged();
    // One tick of the timer: when the file has played to its end, starts it
    // again (repeating) or moves to the next recording whose file exists
    // (the first after the last) and plays it.
    void tick();
    QTimer &timer() { return m_timer; }
    // The file playing, empty when none.
    QString playing() const { return m_playing; }

Q_SIGNALS:
    // The work area moved to another recording by itself.
    void moved();

private:
    void playCurrent();

    store::WorkArea &m_recordings;
    framework::SoundPlayer &m_player;
    QTimer m_timer;
    QString m_playing;
};

}  // namespace qinvera::recordings

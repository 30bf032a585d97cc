#include "recordings/readings.h"
#include "store/fields.h"

#include <QFileInfo>

#include "framework/soundplayer.h"
#include "store/store.h"

namespace qinvera::recordings {

namespace {
const QString kTable = QStringLiteral("poemsoun");
const QString kNumber = store::fields::number;
const QString kFile = store::fields::fileName;

bool fileExists(const QString &path) { return !path.trimmed().isEmpty() && QFileInfo(path.trimmed()).isFile(); }
SoundBackendFactory &factory()
{
    static SoundBackendFactory f;
    return f;
}
}  // namespace

void setSoundBackendFactory(SoundBackendFactory f) { factory() = std::move(f); }

std::unique_ptr<framework::SoundBackend> makeReadingSoundBackend()
{
    return factory() ? factory()() : framework::makeSystemSoundBackend();
}

PoemFields recordedPoem(store::Store &store, qint64 number)
{
    PoemFields p;
    store::Statement st = store.db().prepare(QStringLiteral(
        "SELECT 题目, 作者, 内容, 年代, 体裁, 类别 FROM main.poem WHERE 编号 = ? ORDER BY rowid LIMIT 1"));
    st.bindAll({number});
    bool found = false;
    if (st.readRow(found).failed() || !found)
        return p;
    p.number = number;
    p.title = st.text(0);
    p.author = st.text(1);
    p.text = st.text(2);
    p.era = st.text(3);
    p.genre = st.text(4);
    p.category = st.text(5);
    return p;
}

QStringList listValues(store::Store &store, const QString &table, const QString &field)
{
    QStringList out;
    const store::TableDef *def = store::schema::find(table);
    if (!def || !def->field(field))
        return out;
    store::Statement st = store.db().prepare(QStringLiteral("SELECT %1 FROM %2 WHERE _del = 0 ORDER BY rowid")
                                                 .arg(store::quoteIdent(field), def->sqlName()));
    if (st.forEachRow([&] { out << st.text(0).trimmed(); }).failed())
        return {};
    return out;
}

std::optional<Recording> Readings::find(qint64 poemNumber)
{
    store::Statement st = m_store.db().prepare(
        QStringLiteral("SELECT rowid, 文件名 FROM main.poemsoun WHERE 编号 = ? AND _del = 0 ORDER BY rowid LIMIT 1"));
    st.bindAll({poemNumber});
    bool found = false;
    if (st.readRow(found).failed() || !found)
        return std::nullopt;
    return Recording{st.int64(0), poemNumber, st.text(1)};
}

QString Readings::playableFile(qint64 poemNumber)
{
    const auto r = find(poemNumber);
    return r && fileExists(r->file) ? r->file.trimmed() : QString();
}

bool Readings::attach(store::WorkArea &poem, const QString &file, QString *error)
{
    if (poem.eof() || !fileExists(file))
        return false;
    const qint64 number = poem.number(kNumber);
    QVariantMap values{{kNumber, number}, {kFile, file}};
    for (const QString &f : {store::fields::title, store::fields::author, store::fields::era, store::fields::genre,
                             store::fields::category})
        values.insert(f, poem.value(f));
    store::WorkArea &rec = m_store.area(kTable);
    const auto existing = find(number);
    if (existing) {
        const qint64 keep = rec.recno();
        const bool ok = rec.goTo(existing->recno) && rec.replace(values, error);
        // Back to the recording that was current (it may have gone meanwhile).
        if (keep > 0 && keep != existing->recno && !rec.goTo(keep))
            rec.goFirst();
        return ok;
    }
    return rec.append(values, error) > 0;
}

RecordingPlayback::RecordingPlayback(store::WorkArea &recordings, framework::SoundPlayer &player, QObject *parent)
    : QObject(parent), m_recordings(recordings), m_player(player)
{
    m_player.autoRepeat = false;
    m_player.autoPlay = true;
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &RecordingPlayback::tick);
}

void RecordingPlayback::playCurrent()
{
    const QString file = m_recordings.eof() ? QString() : m_recordings.text(kFile).trimmed();
    if (!fileExists(file)) {
        m_player.closeSound();
        m_playing.clear();
        return;
    }
    if (!m_player.testDevice()) {
        // The screen said once why nothing plays.
        m_playing.clear();
        return;
    }
    m_player.soundFile = file;
    m_player.openSound();  // plays from the start
    m_playing = file;
}

void RecordingPlayback::currentChanged() { playCurrent(); }

void RecordingPlayback::tick()
{
    if (m_playing.isEmpty() || m_player.position() != QLatin1String("end"))
        return;
    if (repeatSame) {
        m_player.playSound();  // rewinds a sound at its end
        return;
    }
    // The next recording whose file exists, going round once at most.
    const qint64 total = m_recordings.count();
    for (qint64 i = 0; i < total; ++i) {
        m_recordings.next();
        if (m_recordings.eof())
            m_recordings.goFirst();
        if (fileExists(m_recordings.text(kFile)))
            break;
    }
    playCurrent();
    Q_EMIT moved();
}

}  // namespace qinvera::recordings

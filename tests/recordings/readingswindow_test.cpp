// The dubbed-poems screen: the grid, the poem beside it, the recordings
// played round and round, the background music on closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QStyle>
#include <QTableView>

#include "fakesound.h"
#include "recordings/readings.h"
#include "recordings/readingswindow.h"
#include "shell/background.h"
#include "shell/context.h"
#include "store/scriptedprompt.h"
#include "testsupport.h"

using namespace qinvera;
using namespace qinvera::recordings;

namespace {

// Exercises the dubbed-poems window over a temporary store, with fakes in place of the background
// music and the sound backend. The fixture stores three poems with one recording each and installs
// a factory that keeps a pointer to the backend the window plays through. A test then ends a
// recording by hand, moves the playback timer on, and compares the poem shown, the grid's current
// row and the list of opened files. The music fake only logs its calls, so the order of stopping
// and restarting can be compared as plain text.
class FakeBackground : public shell::Background {
public:
    QStringList log;
    void setPicture(const QString &p) override { m_picture = p; }
    QString picture() const override { return m_picture; }
    void playBackgroundMusic(const QString &p) override { log << "play " + p; }
    void stopMusic() override { log << "stop"; }
    void restartMusic() override { log << "restart"; }
    bool musicPlaying() const override { return false; }

private:
    QString m_picture;
};

class ReadingsWindowTest : public ::testing::Test {
protected:
    qinvera::testing::TempStore ts;
    store::ScriptedPrompt prompt;
    // Built from ts and prompt, so it has to be declared after them: members are initialised in
    // declaration order.
    shell::Context ctx{*ts, prompt};
    FakeBackground background;
    qinvera::testing::FakeSound *sound = nullptr;
    QStringList files;

    void SetUp() override
    {
        ctx.background = &background;
        // The backend is handed over as a unique_ptr, so sound is only borrowed and must be read
        // while its owner still lives. It stays null until a backend is first asked for.
        setSoundBackendFactory([this] {
            auto s = std::make_unique<qinvera::testing::FakeSound>();
            sound = s.get();
            return s;
        });
        Readings readings(*ts);
        for (const char *t : {"静夜思", "春晓", "鹿柴"}) {
            EXPECT_GT(
                ts->poem().append({{"作者", "诗人"}, {"题目", QString::fromUtf8(t)}, {"年代", "唐"}, {"内容", "内容"}}),
                0);
            // The recordings are empty files; files keeps their paths in the order of the poems,
            // so files[i] belongs to the title at row i.
            files << ts.dir.filePath(QString::fromUtf8(t) + ".wav");
            QFile f(files.last());
            f.open(QIODevice::WriteOnly);
            readings.attach(ts->poem(), files.last());
        }
    }
    // The factory captures this fixture, so it is removed before the fixture is destroyed.
    void TearDown() override { setSoundBackendFactory({}); }
};

}  // namespace

TEST_F(ReadingsWindowTest, PlaysTheRecordingsInTableOrderAndStartsAgainWithTheFirst)
{
    ReadingsWindow w(ctx);
    w.show();
    EXPECT_EQ(w.windowTitle(), "已配音诗词欣赏");
    EXPECT_EQ(w.grid()->model()->rowCount(), 3);
    EXPECT_EQ(w.shown("题目"), "静夜思");
    EXPECT_FALSE(w.repeatBox()->isChecked());
    EXPECT_EQ(background.log, QStringList{"stop"});
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->opened(), QStringList{files[0]});

    QStringList titles;
    // The end of a recording is acted on by the next timer tick, one per 100 ms step. The rows go
    // 1, 2 and then (2 + 1) % 3 = 0, which is the wrap to the first poem.
    for (int i = 0; i < 3; ++i) {
        sound->finish();
        EXPECT_EQ(qinvera::testing::advanceClock(w.playback().timer(), 100), 1);
        titles << w.shown("题目");
        EXPECT_EQ(w.grid()->currentIndex().row(), (i + 1) % 3);
    }
    EXPECT_EQ(titles, (QStringList{"春晓", "鹿柴", "静夜思"}));
    EXPECT_EQ(sound->opened(), (QStringList{files[0], files[1], files[2], files[0]}));

    // "反复放同一首": the same again, the list stays.
    w.repeatBox()->setChecked(true);
    sound->finish();
    EXPECT_EQ(qinvera::testing::advanceClock(w.playback().timer(), 100), 1);
    EXPECT_EQ(w.shown("题目"), "静夜思");
    // Still the four openings from above, with the position back at 0: repeating rewinds the open
    // recording and does not open it again.
    EXPECT_EQ(sound->opened().size(), 4);
    EXPECT_EQ(sound->pos, 0);

    // Choosing a row plays it from the start.
    w.grid()->setCurrentIndex(w.grid()->model()->index(2, 0));
    EXPECT_EQ(w.shown("题目"), "鹿柴");
    EXPECT_EQ(sound->opened().last(), files[2]);

    // The window object is still in scope here, so it is reject() and not the destructor that
    // restarts the music and closes the sound.
    w.reject();
    EXPECT_EQ(background.log, (QStringList{"stop", "restart"}));
    EXPECT_FALSE(sound->open_);
}

TEST_F(ReadingsWindowTest, TheAuthorColumnIsNotCutOffByALongTitle)
{
    // Enough recordings for the list to scroll, one of them with a long title.
    Readings readings(*ts);
    // Only i = 0 gets the long title; the others are 生查子1 to 生查子39. With the fixture's three poems
    // that makes 43 rows.
    for (int i = 0; i < 40; ++i) {
        ASSERT_GT(ts->poem().append({{"作者", "欧阳修"},
                                     {"题目", i ? QStringLiteral("生查子%1").arg(i)
                                                : QStringLiteral("生查子 元夕去年元夜时花市灯如昼月上柳梢头")}}),
                  0);
        files << ts.dir.filePath(QStringLiteral("元夕%1.wav").arg(i));
        QFile f(files.last());
        f.open(QIODevice::WriteOnly);
        readings.attach(ts->poem(), files.last());
    }
    ReadingsWindow w(ctx);
    w.show();
    // Lets pending layout and resize events run, so that the widths measured below are the final
    // ones.
    QApplication::processEvents();
    QTableView *grid = w.grid();
    ASSERT_EQ(grid->model()->rowCount(), 43);
    const QFontMetrics fm = grid->fontMetrics();
    EXPECT_GE(grid->columnWidth(0), fm.horizontalAdvance(QStringLiteral("静夜思")));
    // The author's cell in view holds the name with the cell's text margins.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    // The rectangle is in viewport coordinates, so this fails if the long title pushes the author
    // column out at the right.
    EXPECT_LE(cell.right(), grid->viewport()->width());
    EXPECT_GE(cell.width(), fm.horizontalAdvance(QStringLiteral("欧阳修")) + 2 * margin);
}

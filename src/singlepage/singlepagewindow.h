#pragma once
// 单页显示: the current poem of the browser's record set on a full window
// without title bar: caption and two labels, three text columns (poem text
// with its source, notes or a picture, author profile) between two splitter
// bars, navigation, a locate line, the metre check, background music and a
// vertical reading mode for the poem text.
#include <QRandomGenerator>
#include <QTimer>
#include <memory>

#include "composition/prosodyanalysis.h"
#include "framework/readingwindow.h"
#include "singlepage/singlepage.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace qinvera::shell {
class Context;
}

namespace qinvera::singlepage {

class VerticalText;

// Built on the reading window ReadingWindow: its text box textBox is the poem column,
// its picture buttons and record keys move through the browser's record
// set, its in-text search line is hidden.
class SinglePageWindow : public framework::ReadingWindow {
public:
    // `music` may be null (no background music).
    SinglePageWindow(shell::Context &ctx, std::unique_ptr<PageMusic> music = nullptr, QWidget *parent = nullptr);
    ~SinglePageWindow() override;

    // One tick of the 100 ms timer: rebuilds when the current poem changed
    // by any means, and keeps the background music going.
    void tick();
    void rebuild();
    void refreshView() override { rebuild(); }
    void setVertical(bool on);
    bool isVertical() const { return m_vertical; }
    // The files listed from the folders when the view opened.
    const QStringList &pictureNames() const { return m_pictures; }
    const QStringList &musicNames() const { return m_musicFiles; }
    void setSeed(quint32 seed) { m_rng.seed(seed); }

    // Controls, for readers of the screen and its tests.
    QLabel *captionLabel() const { return m_caption; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *infoLabel() const { return m_info; }
    QTextEdit *contentBox() const { return textBox; }
    VerticalText *verticalBox() const { return m_verticalText; }
    QPlainTextEdit *notesBox() const { return m_notes; }
    QPlainTextEdit *profileBox() const { return m_profile; }
    QLabel *pictureBox() const { return m_picture; }
    QString pictureFile() const { return m_pictureFile; }
    QSplitter *splitter() const { return m_split; }
    QComboBox *fieldBox() const { return m_field; }
    QLineEdit *locateBox() const { return m_locate; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *metreButton() const { return m_metre; }
    QPushButton *detailedButton() const { return m_detailed; }
    QPushButton *modeButton() const { return m_mode; }
    QPushButton *traditionalButton() const { return m_traditional; }
    QPushButton *pinyinLineButton() const { return m_pinyinLine; }
    // The page buttons of vertical reading (shown in that mode only).
    QPushButton *previousPageButton() const { return m_previousPage; }
    QPushButton *nextPageButton() const { return m_nextPage; }
    QToolButton *closeButton() const { return m_close; }
    QTimer &timer() { return m_timer; }
    QString playingMusic() const { return m_chosenMusic; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void done(int r) override;

private:
    void buildColumns();
    void buildBar(QBoxLayout *bar);
    void listFolders();
    void choosePictureNow();
    void locate();
    void locateNext();
    void checkMetre();
    void updatePageButtons();
    // "详细分析": the analysis in a message, its broken places marked in the text.
    void analyseMetre();
    // Marks the places of the last analysis in the text while its poem is shown.
    void showMarks();

    std::unique_ptr<PageMusic> m_music;
    QRandomGenerator m_rng;
    QTimer m_timer;
    PagePoem m_shown;
    PagePoem m_markedPoem;                // the poem of the last 详细分析
    QList<composition::Finding> m_marks;  // its faults and licences
    bool m_built = false;
    bool m_vertical = false;
    bool m_closed = false;
    bool m_ownMusic = false;
    QStringList m_pictures, m_musicFiles;
    QString m_pictureFile, m_chosenMusic;

    QLabel *m_caption, *m_title, *m_info, *m_picture;
    QPlainTextEdit *m_notes, *m_profile;
    VerticalText *m_verticalText;
    QStackedWidget *m_contentStack, *m_notesStack;
    QSplitter *m_split = nullptr;
    QComboBox *m_field;
    QLineEdit *m_locate;
    QPushButton *m_next, *m_metre, *m_detailed, *m_mode, *m_previousPage, *m_nextPage;
    QPushButton *m_traditional = nullptr, *m_pinyinLine = nullptr;
    QToolButton *m_close;
};

}  // namespace qinvera::singlepage

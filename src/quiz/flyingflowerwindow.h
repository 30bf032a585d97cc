#pragma once
// 飞花令: the lines of the library that hold a character or a phrase (at a
// given place of the line, in lines of five or seven), listed with their
// poem, author and era, a double click opening the poem; and the game, the
// reader and the program taking turns (FlyingFlowerGame).
#include <QDialog>
#include <memory>

#include "quiz/flyingflower.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTextEdit;

namespace qinvera::shell {
class Context;
}

namespace qinvera::quiz {

class FlyingFlowerWindow : public QDialog {
    Q_OBJECT
public:
    // `draw` as for FlyingFlowerGame (tests hand in a fixed one).
    explicit FlyingFlowerWindow(shell::Context &ctx, std::function<int(int)> draw = {}, QWidget *parent = nullptr);
    ~FlyingFlowerWindow() override;

    // The list page.
    QLineEdit *characterBox() const { return m_character; }
    QSpinBox *positionBox() const { return m_position; }
    QComboBox *lengthBox() const { return m_length; }
    QTableWidget *lineList() const { return m_list; }
    QLabel *countLabel() const { return m_count; }
    void findLines();
    // Opens the poem of a listed line in the single-page view.
    void openLine(int row);

    // The game page.
    QTabWidget *pages() const { return m_pages; }
    QLineEdit *gameCharacterBox() const { return m_gameCharacter; }
    QLineEdit *lineBox() const { return m_line; }
    QTextEdit *gameLog() const { return m_log; }
    QLabel *gameNote() const { return m_note; }
    FlyingFlowerGame *game() const { return m_game.get(); }
    void startGame();
    void sayLine();

private:
    QWidget *buildListPage();
    QWidget *buildGamePage();
    void appendTurn(const FlyingFlowerGame::Turn &t);

    shell::Context &m_ctx;
    std::function<int(int)> m_draw;
    QTabWidget *m_pages = nullptr;
    QLineEdit *m_character = nullptr;
    QSpinBox *m_position = nullptr;
    QComboBox *m_length = nullptr;
    QTableWidget *m_list = nullptr;
    QLabel *m_count = nullptr;
    QList<store::verseindex::Hit> m_hits;
    QLineEdit *m_gameCharacter = nullptr;
    QLineEdit *m_line = nullptr;
    QPushButton *m_say = nullptr;
    QTextEdit *m_log = nullptr;
    QLabel *m_note = nullptr;
    std::unique_ptr<FlyingFlowerGame> m_game;
};

void openFlyingFlower(shell::Context &ctx);

}  // namespace qinvera::quiz

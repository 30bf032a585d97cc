#pragma once
// jfpx: the score board "积分排行榜".  Every member with the quiz counters,
// highest total first; the order of poemuser is put back on closing.
#include <QDialog>
#include <memory>

#include "quiz/scores.h"

class QTableView;

namespace qinvera::framework {
class AreaGrid;
}
namespace qinvera::shell {
class Context;
}

namespace qinvera::quiz {

class ScoreBoardWindow : public QDialog {
    Q_OBJECT
public:
    explicit ScoreBoardWindow(shell::Context &ctx, QWidget *parent = nullptr);
    ~ScoreBoardWindow() override;

    QTableView *grid() const { return m_grid; }
    framework::AreaGrid *model() const { return m_model; }

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    std::unique_ptr<BoardOrder> m_order;
    framework::AreaGrid *m_model = nullptr;
    QTableView *m_grid = nullptr;
};

}  // namespace qinvera::quiz

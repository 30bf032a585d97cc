#pragma once
// tjsd: the setup of the count statistics.  The saved condition (optional),
// the items to count by in a two-list chooser, the order, "开始统计".
#include <QDialog>

#include "statistics/counts.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace qinvera::framework {
class TwoListChooser;
}
namespace qinvera::shell {
class Context;
}

namespace qinvera::statistics {

class CountSetupWindow : public QDialog {
    Q_OBJECT
public:
    explicit CountSetupWindow(shell::Context &ctx, QWidget *parent = nullptr);

    QComboBox *conditionBox() const { return m_conditions; }
    framework::TwoListChooser *chooser() const { return m_chooser; }
    QRadioButton *mostFirstOption() const { return m_most; }
    QRadioButton *fewestFirstOption() const { return m_fewest; }
    QCheckBox *byItemBox() const { return m_byItem; }

    // The request the controls make (the saved condition looked up).
    CountRequest request() const;
    // "开始统计": runs the statistics and shows the result screen, this
    // screen hidden meanwhile.
    void start();

private:
    shell::Context &m_ctx;
    QComboBox *m_conditions = nullptr;
    framework::TwoListChooser *m_chooser = nullptr;
    QRadioButton *m_most = nullptr;
    QRadioButton *m_fewest = nullptr;
    QCheckBox *m_byItem = nullptr;
};

void openCountStatistics(shell::Context &ctx);

}  // namespace qinvera::statistics

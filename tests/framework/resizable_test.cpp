// Proportional resizing: absolutely placed controls, fonts step by step,
// layouts left alone, and which controls the walk reaches.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "framework/proportionalresizer.h"

using qinvera::framework::ProportionalResizer;

namespace {

QFont pointFont(int size)
{
    QFont f;
    f.setPointSize(size);
    return f;
}

struct AbsoluteWindow {
    QWidget window;
    QLabel *label;
    QPushButton *button;
    QWidget *box;
    QPushButton *inner;
    AbsoluteWindow()
    {
        window.resize(600, 400);
        label = new QLabel(QStringLiteral("作者"), &window);
        label->setGeometry(30, 40, 90, 20);
        label->setFont(pointFont(9));
        button = new QPushButton(QStringLiteral("确定"), &window);
        button->setGeometry(100, 200, 120, 30);
        box = new QWidget(&window);
        box->setGeometry(300, 100, 200, 100);
        inner = new QPushButton(QStringLiteral("内"), box);
        inner->setGeometry(10, 10, 50, 20);
    }
    void resizeTo(ProportionalResizer &r, int w, int h)
    {
        window.resize(w, h);
        r.resizeStep();
    }
};

TEST(Resizable, DoublingTheWindowDoublesPlacesSizesAndFontsAndRestoringComesBack)
{
    AbsoluteWindow a;
    ProportionalResizer r(&a.window, true);
    r.resizeStep();  // records the proportions at 600×400
    EXPECT_FALSE(r.firstResize);
    EXPECT_EQ(r.placements.size(), 3) << "label, button, box; nothing inside the box";

    a.resizeTo(r, 1200, 800);
    EXPECT_EQ(a.label->geometry(), QRect(60, 80, 180, 40));
    EXPECT_EQ(a.button->geometry(), QRect(200, 400, 240, 60));
    EXPECT_EQ(a.box->geometry(), QRect(600, 200, 400, 200));
    EXPECT_EQ(a.inner->geometry(), QRect(10, 10, 50, 20)) << "controls in other containers keep their place";
    EXPECT_EQ(a.label->font().pointSize(), 18);

    a.resizeTo(r, 700, 460);
    a.resizeTo(r, 600, 400);
    EXPECT_EQ(a.label->geometry(), QRect(30, 40, 90, 20));
    EXPECT_NEAR(a.label->font().pointSize(), 9, 1);
}

TEST(Resizable, FontsStayWhenScalingIsOff)
{
    AbsoluteWindow a;
    ProportionalResizer r(&a.window, false);
    const int windowFont = a.window.font().pointSize();
    r.resizeStep();
    a.resizeTo(r, 1200, 800);
    EXPECT_EQ(a.label->geometry(), QRect(60, 80, 180, 40));
    EXPECT_EQ(a.label->font().pointSize(), 9);
    EXPECT_EQ(a.window.font().pointSize(), windowFont);
}

TEST(Resizable, LaidOutControlsOnlyFollowWithTheirFonts)
{
    QWidget window;
    window.resize(600, 400);
    auto *own = new QLabel(QStringLiteral("题目"));
    own->setFont(pointFont(9));
    auto *inherits = new QLabel(QStringLiteral("内容"));
    auto *group = new QGroupBox(QStringLiteral("体裁"));
    auto *option = new QPushButton(QStringLiteral("词"), group);
    option->setFont(pointFont(10));
    auto *l = new QVBoxLayout(&window);
    l->addWidget(own);
    l->addWidget(inherits);
    l->addWidget(group);
    window.setFont(pointFont(10));
    ProportionalResizer r(&window, true);
    r.resizeStep();
    EXPECT_EQ(r.placements.size(), 4) << "the group box's buttons are walked";

    window.resize(1200, 800);
    r.resizeStep();
    EXPECT_EQ(own->font().pointSize(), 18);
    EXPECT_EQ(inherits->font().pointSize(), 20) << "follows the window's font";
    EXPECT_EQ(option->font().pointSize(), 20);
}

TEST(Resizable, FontSizesAreRoundedAtEachStep)
{
    struct Case {
        int size;
        double to, from;
        int expected;
    };
    const Case cases[] = {{9, 1200, 600, 18}, {18, 600, 1200, 9}, {9, 650, 600, 10},
                          {10, 700, 650, 11}, {11, 600, 700, 9},  {9, 600, 0, 9}};
    for (const Case &c : cases)
        EXPECT_EQ(ProportionalResizer::scaledFont(c.size, c.to, c.from), c.expected);
    // The containment test on the whole list text.
    EXPECT_TRUE(ProportionalResizer::listed(QStringLiteral("Control Line Textbox"), QStringLiteral("textbox")));
    EXPECT_TRUE(ProportionalResizer::listed(QStringLiteral("Commandbutton CommandGroup"), QStringLiteral("Command")));
    EXPECT_FALSE(ProportionalResizer::listed(QStringLiteral("Label Grid"), QStringLiteral("Editbox")));
}

}  // namespace

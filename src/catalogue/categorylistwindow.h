#pragma once
// CategoryListWindow (poemlblr), caption "类别管理": adds categories to poemlb.
#include "catalogue/choicelistwindow.h"

namespace qinvera::catalogue {

class CategoryListWindow : public ChoiceListWindow {
    Q_OBJECT
public:
    explicit CategoryListWindow(shell::Context &ctx, QWidget *parent = nullptr)
        : ChoiceListWindow(ctx, categoryList(), parent)
    {
        setObjectName(QStringLiteral("poemlblr"));
    }
};

}  // namespace qinvera::catalogue

#pragma once
// GenreListWindow (poemtclr), caption "体裁管理": adds genres to poemtc.
#include "catalogue/choicelistwindow.h"

namespace qinvera::catalogue {

class GenreListWindow : public ChoiceListWindow {
    Q_OBJECT
public:
    explicit GenreListWindow(shell::Context &ctx, QWidget *parent = nullptr)
        : ChoiceListWindow(ctx, genreList(), parent)
    {
        setObjectName(QStringLiteral("poemtclr"));
    }
};

}  // namespace qinvera::catalogue

#pragma once
// ArticleReaderWindow (poemcszd): the full-window reader of the knowledge
// articles, on the reading window, captioned "【{题目}】   作者：{作者}".
#include "framework/readingwindow.h"

namespace qinvera::catalogue {

class ArticleReaderWindow : public framework::ReadingWindow {
    Q_OBJECT
public:
    explicit ArticleReaderWindow(shell::Context &ctx, QWidget *parent = nullptr);
    void updateCaption() override;
};

}  // namespace qinvera::catalogue

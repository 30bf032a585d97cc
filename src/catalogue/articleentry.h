#pragma once
// The edit cycle of the knowledge articles (poemcslr, "诗词常识") over the
// table poemcs, the caption of the full-window reader (poemcszd) and the
// print layout of the articles.
#include <QString>

#include "catalogue/entrycycle.h"

namespace qinvera::catalogue {

struct ArticleBoxes {
    QString title, author, web, content;
    bool operator==(const ArticleBoxes &) const = default;
};

enum class ArticleBox { Title, Author, Web, Content };

class ArticleEntry : public EntryCycle<ArticleBoxes> {
public:
    explicit ArticleEntry(store::Store &store);

    // Title, author and web address compare with trailing blanks ignored,
    // the text exactly.
    void leave(ArticleBox box, const QString &text);
};

// "【{文章题目, trimmed}】   作者：{作者}" of the current article.
QString readerCaption(const QString &title, const QString &author);

// The articles of the poemcs record set as an HTML page: each title, author,
// web address and text.
QString articlesHtml(store::WorkArea &poemcs);

}  // namespace qinvera::catalogue

#pragma once
// The edit cycle of the knowledge articles (poemcslr, "诗词常识") over the
// table poemcs, the caption of the full-window reader (poemcszd) and the
// print layout of the articles.
#include <QString>

namespace qinvera::store {
class Store;
class WorkArea;
}  // namespace qinvera::store

namespace qinvera::catalogue {

struct ArticleBoxes {
    QString title, author, web, content;
    bool operator==(const ArticleBoxes &) const = default;
};

enum class ArticleBox { Title, Author, Web, Content };

class ArticleEntry {
public:
    explicit ArticleEntry(store::Store &store);

    const ArticleBoxes &boxes() const { return m_boxes; }
    bool changed() const { return m_changed; }
    bool isNew() const { return m_new; }

    void load();
    void startNew();
    void cancel() { load(); }
    // Title, author and web address compare with trailing blanks ignored,
    // the text exactly.
    void leave(ArticleBox box, const QString &text);
    // 保存 in one transaction; on failure nothing is stored.
    bool save(QString *error = nullptr);

private:
    store::WorkArea &area();
    store::Store &m_store;
    ArticleBoxes m_boxes;
    bool m_changed = false;
    bool m_new = false;
};

// "【{文章题目, trimmed}】   作者：{作者}" of the current article.
QString readerCaption(const QString &title, const QString &author);

// The articles of the poemcs record set as an HTML page: each title, author,
// web address and text.
QString articlesHtml(store::WorkArea &poemcs);

}  // namespace qinvera::catalogue

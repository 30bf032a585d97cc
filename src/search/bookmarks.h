#pragma once
// Bookmarks (table poemsq): single poems remembered under the description
// of a saved condition.  A bookmark is identified by (description, number).
#include <QString>
#include <QStringList>

namespace qinvera::store {
class Store;
}

namespace qinvera::search {

class Bookmarks {
public:
    explicit Bookmarks(store::Store &store) : m_store(store) {}

    // The bookmark list for a description, in table order: bookmarks whose
    // description equals it compared up to the length of the shorter text
    // (so an empty description lists them all), each as "{编号}:{题目}" with
    // the number right-aligned in 5 characters.
    QStringList entries(const QString &description);
    // The number before the colon of a list entry (0 when there is none).
    static qint64 numberOf(const QString &entry);
    static QString entryText(qint64 number, const QString &title);

    // Stores (description, number) with the title; the same pair is kept
    // once.  False when the record could not be written.
    bool store(const QString &description, qint64 number, const QString &title, QString *error = nullptr);
    // Sets the deletion mark of the bookmark (description, number); false
    // when there is none.
    bool remove(const QString &description, qint64 number);

private:
    bool find(const QString &description, qint64 number);
    store::Store &m_store;
};

}  // namespace qinvera::search

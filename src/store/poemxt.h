#pragma once
// The settings record poemxt: always its first record, created with the
// defaults below when the table is empty.
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qinvera::store {

class Store;

class Poemxt {
public:
    explicit Poemxt(Store &store) : m_store(store) {}

    // Every field with its default value.
    static QVariantMap defaults();
    // Creates the first record with the defaults when there is none.
    bool ensure(QString *error = nullptr);
    // A field of the first record (the default when the table is empty).
    QVariant get(const QString &field);
    QString text(const QString &field) { return get(field).toString(); }
    qint64 number(const QString &field) { return get(field).toLongLong(); }
    bool logical(const QString &field) { return get(field).toBool(); }
    // Writes fields of the first record at once (creating it when missing).
    bool set(const QVariantMap &values, QString *error = nullptr);
    bool set(const QString &field, const QVariant &v, QString *error = nullptr)
    {
        return set(QVariantMap{{field, v}}, error);
    }

private:
    qint64 firstRecno();
    Store &m_store;
};

}  // namespace qinvera::store

#pragma once
// EntryCycle: the edit cycle that the logic of every entry screen goes
// through on the current record of its table.  It keeps the boxes as typed
// (Boxes, a struct of the screen's), whether they differ from the stored
// record (changed) and whether a new record is being typed (isNew).  The
// boxes bound to fields (BoundBox) are read by load, compared with their
// stored field when a box is left (take) and written by save, all from the
// one list an entry gives.  An entry adds what it reads or writes besides
// (loaded, addValues) and the rules of its own boxes.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>

#include "catalogue/editrules.h"
#include "store/store.h"
#include "store/workarea.h"

namespace qinvera::catalogue {

// A box bound to a field of the entry's table: where its text is kept among
// the boxes, and how it compares with the stored field when it is left.
template <class Boxes>
struct BoundBox {
    QString field;
    QString Boxes::*text;
    Compare rule;
};

template <class Boxes>
class EntryCycle {
public:
    virtual ~EntryCycle() = default;

    const Boxes &boxes() const { return m_boxes; }
    bool changed() const { return m_changed; }
    bool isNew() const { return m_new; }

    // The current record fills the boxes; not changed, not new.
    void load();
    // 新增: new mode with empty boxes.
    void startNew();
    // 取消: the stored record is reloaded, new mode ends.
    void cancel() { load(); }
    // 保存: appends the record in new mode, then writes the bound boxes and
    // what addValues adds, all in one transaction, and loads the record.  On
    // failure nothing is stored, the entry stays as it was and the message
    // is in *error.
    bool save(QString *error = nullptr);

protected:
    EntryCycle(store::Store &store, QString table, QList<BoundBox<Boxes>> bound)
        : m_store(store), m_table(std::move(table)), m_bound(std::move(bound))
    {}

    store::WorkArea &area() { return m_store.area(m_table); }
    // The field of the current record; empty in new mode, where nothing is
    // stored yet.
    QString stored(const QString &field) { return m_new ? QString() : area().text(field); }
    // Leaving a bound box with its text: the text is kept, and the entry is
    // changed when it differs from the stored field under the box's rule.
    void take(QString Boxes::*box, const QString &text);

    // What load reads besides the bound boxes, and what it forgets.
    virtual void loaded(store::WorkArea &) {}
    // What save writes besides the bound boxes, worked out inside the
    // transaction from the record as it stands.
    virtual void addValues(QVariantMap &, store::WorkArea &) {}
    // Why the boxes cannot be saved as they stand (the message save
    // answers); empty when they can.
    virtual QString saveRefusal() const { return {}; }

    store::Store &m_store;
    Boxes m_boxes;
    bool m_changed = false;
    bool m_new = false;

private:
    QString m_table;
    QList<BoundBox<Boxes>> m_bound;
};

template <class Boxes>
void EntryCycle<Boxes>::load()
{
    store::WorkArea &a = area();
    for (const BoundBox<Boxes> &b : m_bound)
        m_boxes.*b.text = a.text(b.field);
    m_changed = false;
    m_new = false;
    loaded(a);
}

template <class Boxes>
void EntryCycle<Boxes>::startNew()
{
    m_boxes = Boxes{};
    m_new = true;
    m_changed = false;
}

template <class Boxes>
void EntryCycle<Boxes>::take(QString Boxes::*box, const QString &text)
{
    m_boxes.*box = text;
    for (const BoundBox<Boxes> &b : m_bound)
        if (b.text == box && differs(text, stored(b.field), b.rule))
            m_changed = true;
}

template <class Boxes>
bool EntryCycle<Boxes>::save(QString *error)
{
    if (const QString refusal = saveRefusal(); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    store::WorkArea &a = area();
    const auto values = [&] {
        QVariantMap v;
        for (const BoundBox<Boxes> &b : m_bound)
            v.insert(b.field, m_boxes.*b.text);
        addValues(v, a);
        return v;
    };
    if (!saveEntryRecord(m_store, a, m_new, values, error))
        return false;
    load();
    return true;
}

}  // namespace qinvera::catalogue

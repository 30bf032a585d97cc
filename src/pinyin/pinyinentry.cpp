#include "pinyin/pinyinentry.h"
#include "store/fields.h"

#include "store/prompt.h"
#include "store/store.h"
#include "store/text.h"
#include "store/workarea.h"

namespace qinvera::pinyin {

using store::text::trimBlanks;

namespace {

qint64 recordOf(store::Store &store, const QString &character)
{
    const QString hz = trimBlanks(character);
    if (hz.isEmpty())
        return 0;
    return store.db()
        .scalar(QStringLiteral("SELECT rowid FROM main.py WHERE hz = ? AND _del = 0 ORDER BY rowid LIMIT 1"), {hz})
        .toLongLong();
}

QVariantMap fieldsOf(const PinyinBoxes &b)
{
    return {{store::fields::hz, trimBlanks(b.hz)},
            {store::fields::pinyin, b.py},
            {store::fields::otherReadings, b.dyz},
            {store::fields::pinyinNotes, b.zs}};
}

}  // namespace

bool pinyinRecord(store::Store &store, const QString &character, PinyinBoxes *out)
{
    const qint64 rid = recordOf(store, character);
    if (rid <= 0)
        return false;
    store::Statement st = store.db().prepare(QStringLiteral("SELECT hz, py, dyz, zs FROM main.py WHERE rowid = ?"));
    st.bindAll({rid});
    if (!st.step())
        return false;
    if (out)
        *out = {st.text(0), st.text(1), st.text(2), st.text(3)};
    return true;
}

bool savePinyin(store::Store &store, const PinyinBoxes &boxes, QString *error)
{
    if (trimBlanks(boxes.hz).isEmpty()) {
        if (error)
            *error = QStringLiteral("请输入汉字");
        return false;
    }
    store::WorkArea &py = store.area(store::fields::pinyin);
    const qint64 rid = recordOf(store, boxes.hz);
    if (rid > 0)
        return py.goTo(rid) && py.replace(fieldsOf(boxes), error);
    return py.append(fieldsOf(boxes), error) > 0;
}

PinyinEntry::PinyinEntry(store::Store &store) : m_store(store) {}

store::WorkArea &PinyinEntry::area() { return m_store.area(store::fields::pinyin); }

void PinyinEntry::load()
{
    store::WorkArea &py = area();
    m_boxes = {py.text(store::fields::hz), py.text(store::fields::pinyin), py.text(store::fields::otherReadings),
               py.text(store::fields::pinyinNotes)};
    m_changed = false;
    m_new = false;
}

void PinyinEntry::startNew()
{
    m_boxes = {};
    m_new = true;
    m_changed = false;
}

bool PinyinEntry::leaveCharacter(const QString &text)
{
    const qint64 rid = recordOf(m_store, text);
    if (rid > 0) {
        if (rid != area().recno() || m_new) {
            if (!area().goTo(rid))
                return false;  // gone or refused: stay on the character being typed
            load();
            return true;
        }
        return false;
    }
    m_boxes.hz = text;
    if (trimBlanks(text) != trimBlanks(area().text(store::fields::hz)))
        m_changed = true;
    return false;
}

void PinyinEntry::leaveField(const QString &field, const QString &value)
{
    QString *box = field == QLatin1String("py")    ? &m_boxes.py
                   : field == QLatin1String("dyz") ? &m_boxes.dyz
                   : field == QLatin1String("zs")  ? &m_boxes.zs
                                                   : &m_boxes.hz;
    if (*box != value) {
        *box = value;
        m_changed = true;
    }
}

bool PinyinEntry::save(QString *error)
{
    if (trimBlanks(m_boxes.hz).isEmpty()) {
        if (error)
            *error = QStringLiteral("请输入汉字");
        return false;
    }
    store::WorkArea &py = area();
    // A character that has a record is never entered twice: its record is
    // the one updated, whichever way the user got here.
    const qint64 rid = recordOf(m_store, m_boxes.hz);
    bool ok;
    if (rid > 0 && rid != py.recno())
        ok = py.goTo(rid) && py.replace(fieldsOf(m_boxes), error);
    else if (m_new && rid <= 0)
        ok = py.append(fieldsOf(m_boxes), error) > 0;
    else if (py.eof() || py.recno() == 0)
        ok = py.append(fieldsOf(m_boxes), error) > 0;
    else
        ok = py.replace(fieldsOf(m_boxes), error);
    if (ok) {
        m_changed = false;
        m_new = false;
        load();
    }
    return ok;
}

bool PinyinEntry::settle(store::Prompt &prompt)
{
    if (!m_changed)
        return true;
    if (prompt.ask(kUnsavedQuestion)) {
        QString error;
        if (!save(&error)) {
            prompt.warning(error);
            return false;
        }
        return true;
    }
    m_changed = false;
    m_new = false;
    return true;
}

}  // namespace qinvera::pinyin

namespace qinvera::pinyin {

QString pinyinListHtml(store::WorkArea &py)
{
    QString html = QStringLiteral("<html><body><h2 align=\"center\">拼音注释</h2>"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
                                  "<tr><th>汉字</th><th>拼音</th><th>多音</th><th>注释</th></tr>");
    const qint64 n = py.count();
    for (const store::WorkArea::Row &r : py.rows(
             0, int(n),
             {store::fields::hz, store::fields::pinyin, store::fields::otherReadings, store::fields::pinyinNotes})) {
        html += QStringLiteral("<tr>");
        for (const QVariant &v : r.values) {
            QString cell = v.toString().toHtmlEscaped();
            cell.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
            html += QStringLiteral("<td>%1</td>").arg(cell);
        }
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

}  // namespace qinvera::pinyin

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
    const QString trimmed = trimBlanks(character);
    if (trimmed.isEmpty())
        return 0;
    return store.db()
        .scalar(QStringLiteral("SELECT rowid FROM main.py WHERE hz = ? AND _del = 0 ORDER BY rowid LIMIT 1"), {trimmed})
        .toLongLong();
}

QVariantMap fieldsOf(const PinyinBoxes &b)
{
    return {{store::fields::annotatedCharacter, trimBlanks(b.character)},
            {store::fields::pinyin, b.pinyin},
            {store::fields::otherReadings, b.otherReadings},
            {store::fields::pinyinNotes, b.notes}};
}

}  // namespace

bool pinyinRecord(store::Store &store, const QString &character, PinyinBoxes *out)
{
    const qint64 rid = recordOf(store, character);
    if (rid <= 0)
        return false;
    store::Statement st = store.db().prepare(QStringLiteral("SELECT hz, py, dyz, zs FROM main.py WHERE rowid = ?"));
    st.bindAll({rid});
    bool found = false;
    if (st.readRow(found).failed() || !found)
        return false;
    if (out)
        *out = {st.text(0), st.text(1), st.text(2), st.text(3)};
    return true;
}

bool savePinyin(store::Store &store, const PinyinBoxes &boxes, QString *error)
{
    if (trimBlanks(boxes.character).isEmpty()) {
        if (error)
            *error = QStringLiteral("请输入汉字");
        return false;
    }
    store::WorkArea &annotations = store.area(store::fields::pinyin);
    const qint64 rid = recordOf(store, boxes.character);
    if (rid > 0)
        return annotations.goTo(rid) && annotations.replace(fieldsOf(boxes), error);
    return annotations.append(fieldsOf(boxes), error) > 0;
}

PinyinEntry::PinyinEntry(store::Store &store) : m_store(store) {}

store::WorkArea &PinyinEntry::area() { return m_store.area(store::fields::pinyin); }

void PinyinEntry::load()
{
    store::WorkArea &annotations = area();
    m_boxes = {annotations.text(store::fields::annotatedCharacter), annotations.text(store::fields::pinyin),
               annotations.text(store::fields::otherReadings), annotations.text(store::fields::pinyinNotes)};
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
    m_boxes.character = text;
    if (trimBlanks(text) != trimBlanks(area().text(store::fields::annotatedCharacter)))
        m_changed = true;
    return false;
}

void PinyinEntry::leaveField(const QString &field, const QString &value)
{
    QString *box = field == QLatin1String("py")    ? &m_boxes.pinyin
                   : field == QLatin1String("dyz") ? &m_boxes.otherReadings
                   : field == QLatin1String("zs")  ? &m_boxes.notes
                                                   : &m_boxes.character;
    if (*box != value) {
        *box = value;
        m_changed = true;
    }
}

bool PinyinEntry::save(QString *error)
{
    if (trimBlanks(m_boxes.character).isEmpty()) {
        if (error)
            *error = QStringLiteral("请输入汉字");
        return false;
    }
    store::WorkArea &annotations = area();
    // A character that has a record is never entered twice: its record is
    // the one updated, whichever way the user got here.
    const qint64 rid = recordOf(m_store, m_boxes.character);
    bool ok;
    if (rid > 0 && rid != annotations.recno())
        ok = annotations.goTo(rid) && annotations.replace(fieldsOf(m_boxes), error);
    else if (m_new && rid <= 0)
        ok = annotations.append(fieldsOf(m_boxes), error) > 0;
    else if (annotations.eof() || annotations.recno() == 0)
        ok = annotations.append(fieldsOf(m_boxes), error) > 0;
    else
        ok = annotations.replace(fieldsOf(m_boxes), error);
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

namespace {
const QString kPinyinTableHead =
    QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">"
                   "<tr><th>汉字</th><th>拼音</th><th>多音</th><th>注释</th></tr>");
const QStringList kPinyinListFields{store::fields::annotatedCharacter, store::fields::pinyin,
                                    store::fields::otherReadings, store::fields::pinyinNotes};

QString pinyinRowHtml(const store::WorkArea::Row &r)
{
    QString html = QStringLiteral("<tr>");
    for (const QVariant &v : r.values) {
        QString cell = v.toString().toHtmlEscaped();
        cell.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
        html += QStringLiteral("<td>%1</td>").arg(cell);
    }
    return html + QStringLiteral("</tr>");
}
}  // namespace

QString pinyinListHtml(store::WorkArea &annotations)
{
    QString html = QStringLiteral("<html><body><h2 align=\"center\">拼音注释</h2>") + kPinyinTableHead;
    const qint64 n = annotations.count();
    for (const store::WorkArea::Row &r : annotations.rows(0, int(n), kPinyinListFields))
        html += pinyinRowHtml(r);
    return html + QStringLiteral("</table></body></html>");
}

framework::LayoutBlocks pinyinListBlocks(store::WorkArea &annotations, int blockSize)
{
    framework::RowBlockLayout l;
    l.fields = kPinyinListFields;
    l.blockSize = blockSize;
    l.head = QStringLiteral("<html><body>") + kPinyinTableHead;
    l.row = [](const store::WorkArea::Row &r, qint64) { return pinyinRowHtml(r); };
    l.tail = [](bool, qint64) { return QStringLiteral("</table></body></html>"); };
    framework::LayoutBlocks b = framework::rowBlocks(annotations, std::move(l));
    // The heading goes on the first page only.
    auto first = std::make_shared<bool>(true);
    auto next = b.next;
    b.next = [next, first](QString *html) {
        if (!next(html))
            return false;
        if (*first)
            html->replace(0, 12, QStringLiteral("<html><body><h2 align=\"center\">拼音注释</h2>"));
        *first = false;
        return true;
    };
    return b;
}

}  // namespace qinvera::pinyin

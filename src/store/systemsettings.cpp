#include "store/systemsettings.h"

#include <QDir>
#include <QSettings>

#include "store/store.h"

namespace qinvera::store {

namespace {

using V = SystemSettingsValues;

template <auto Member>
QVariant readMember(const V &v)
{
    return QVariant::fromValue(v.*Member);
}

template <auto Member>
void writeMember(V &v, const QVariant &value)
{
    using T = std::remove_reference_t<decltype(v.*Member)>;
    if constexpr (std::is_same_v<T, bool>)
        v.*Member = value.toLongLong() != 0 || value.toString() == QLatin1String("true");
    else if constexpr (std::is_same_v<T, QString>)
        v.*Member = value.toString();
    else
        v.*Member = T(value.toLongLong());
}

#define SETTINGS_FIELD(name, member)                                                                                   \
    SystemSettings::Field { name, &readMember<&V::member>, &writeMember<&V::member> }

const QString kTable = QStringLiteral("poemxt");

}  // namespace

const QList<SystemSettings::Field> &SystemSettings::fields()
{
    static const QList<Field> all{
        SETTINGS_FIELD(u"使用者", member),
        SETTINGS_FIELD(u"自动登录", autoSignIn),
        SETTINGS_FIELD(u"初始", firstScreen),
        SETTINGS_FIELD(u"打印注释", printNotes),
        SETTINGS_FIELD(u"打印感想", printImpressions),
        SETTINGS_FIELD(u"打印出处", printSource),
        SETTINGS_FIELD(u"对齐方式", printAlignment),
        SETTINGS_FIELD(u"打印方式", printMode),
        SETTINGS_FIELD(u"图象", wallpaper),
        SETTINGS_FIELD(u"声音", music),
        SETTINGS_FIELD(u"声音开关", musicOn),
        SETTINGS_FIELD(u"字体", font),
        SETTINGS_FIELD(u"颜色", colour),
        SETTINGS_FIELD(u"字体可伸缩", scalableFonts),
        SETTINGS_FIELD(u"翻页延时数", turnDelaySeconds),
        SETTINGS_FIELD(u"恢复浏览条件", restoreBrowseCondition),
        SETTINGS_FIELD(u"当前浏览条件", browseCondition),
        SETTINGS_FIELD(u"当前浏览编号", browseNumber),
        SETTINGS_FIELD(u"当前库", locateTable),
        SETTINGS_FIELD(u"当前定位条件", locateCondition),
    };
    return all;
}

#undef SETTINGS_FIELD

qint64 SystemSettings::firstRecno()
{
    return m_store.db().scalar(QStringLiteral("SELECT min(rowid) FROM main.poemxt")).toLongLong();
}

SystemSettingsValues SystemSettings::values()
{
    if (m_values)
        return *m_values;
    SystemSettingsValues v;
    const qint64 recno = firstRecno();
    if (recno > 0) {
        QStringList names;
        for (const Field &f : fields())
            names << quoteIdent(QString::fromUtf16(f.name));
        Statement st = m_store.db().prepare(
            QStringLiteral("SELECT %1 FROM main.poemxt WHERE rowid = ?").arg(names.join(QStringLiteral(", "))));
        st.bindAll({recno});
        bool found = false;
        // A record that cannot be read leaves the defaults in use.
        if (st.readRow(found).ok() && found) {
            for (int i = 0; i < fields().size(); ++i)
                fields()[i].write(v, st.value(i));
        }
    }
    m_values = v;
    return *m_values;
}

bool SystemSettings::ensureRecord(QString *error)
{
    if (firstRecno() > 0)
        return true;
    const SystemSettingsValues defaults;
    QVariantMap record;
    for (const Field &f : fields())
        record.insert(QString::fromUtf16(f.name), f.read(defaults));
    const bool ok = m_store.area(kTable).append(record, error) > 0;
    m_values.reset();
    return ok;
}

bool SystemSettings::update(const std::function<void(SystemSettingsValues &)> &change, QString *error)
{
    const SystemSettingsValues before = values();
    SystemSettingsValues after = before;
    change(after);
    if (after == before)
        return true;
    QString why;
    if (!ensureRecord(&why)) {
        reportFailure(QStringLiteral("设置未能保存：%1").arg(why), error);
        return false;
    }
    const TableDef *def = schema::find(kTable);
    QStringList sets;
    QVariantList params;
    for (const Field &f : fields()) {
        const QVariant now = f.read(after);
        if (now == f.read(before))
            continue;
        const FieldDef *field = def->field(QString::fromUtf16(f.name));
        sets << quoteIdent(field->name) + QStringLiteral(" = ?");
        params << WorkArea::normalize(*field, now);
    }
    params << firstRecno();
    Statement st = m_store.db().prepare(
        QStringLiteral("UPDATE main.poemxt SET %1 WHERE rowid = ?").arg(sets.join(QStringLiteral(", "))), &why);
    if (st.isValid()) {
        st.bindAll(params);
        if (const ReadResult r = st.execute(); r.failed())
            why = r.userMessage();
        else
            why.clear();
    } else if (why.isEmpty()) {
        why = m_store.db().lastError().userMessage();
    }
    if (!why.isEmpty()) {
        m_values.reset();
        reportFailure(QStringLiteral("设置未能保存：%1").arg(why), error);
        return false;
    }
    // What is stored is what the field holds (cut to its width).
    m_values.reset();
    values();
    if (m_store.hasArea(kTable))
        m_store.area(kTable).refresh();
    return true;
}

namespace {
const SystemSettings::Field *fieldNamed(const QString &name)
{
    for (const SystemSettings::Field &f : SystemSettings::fields())
        if (name == QString::fromUtf16(f.name))
            return &f;
    return nullptr;
}
}  // namespace

QVariant SystemSettings::valueOf(const QString &fieldName)
{
    const Field *f = fieldNamed(fieldName);
    return f ? f->read(values()) : QVariant();
}

bool SystemSettings::updateFields(const QVariantMap &fieldValues, QString *error)
{
    QList<std::pair<const Field *, QVariant>> changes;
    for (auto it = fieldValues.begin(); it != fieldValues.end(); ++it) {
        const Field *f = fieldNamed(it.key());
        if (!f) {
            if (error)
                *error = QStringLiteral("设置中没有“%1”一项").arg(it.key());
            return false;
        }
        changes.append({f, it.value()});
    }
    return update(
        [&](SystemSettingsValues &v) {
            for (const auto &[f, value] : changes)
                f->write(v, value);
        },
        error);
}

QString SystemSettings::iniPath() const { return QDir(m_store.homeDir()).filePath(QStringLiteral("poem.ini")); }

QVariant SystemSettings::iniValue(const QString &key, const QVariant &fallback) const
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    return ini.value(key, fallback);
}

bool SystemSettings::setIniValue(const QString &key, const QVariant &value, QString *error)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.setValue(key, value);
    const QString failure = iniWriteFailure(ini);
    if (failure.isEmpty())
        return true;
    reportFailure(failure, error);
    return false;
}

void SystemSettings::reportFailure(const QString &reason, QString *error) const
{
    if (error)
        *error = reason;
    else if (m_report)
        m_report(reason);
    else
        qWarning("%s", qUtf8Printable(reason));
}

QString iniWriteFailure(QSettings &ini)
{
    ini.sync();
    switch (ini.status()) {
    case QSettings::NoError:
        return {};
    case QSettings::FormatError:
        return QStringLiteral("设置文件“%1”的格式有误，读不懂，这次的设置没有保存。").arg(ini.fileName());
    case QSettings::AccessError:
        break;
    }
    return QStringLiteral("无法写入设置文件“%1”（主目录只读、磁盘已满或没有权限），这次的设置没有保存。")
        .arg(ini.fileName());
}

}  // namespace qinvera::store

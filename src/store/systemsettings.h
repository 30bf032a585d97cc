#pragma once
// The system settings: the values of the settings table poemxt (always its
// first record) as one typed object, and the program's settings file
// poem.ini in the home folder behind the same object.
//
// The values are read once, when first asked for, and kept; every change
// goes through update(), which writes the fields that changed in one
// statement at once (never only at exit) and keeps the copy in step.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QSettings;

namespace qinvera::store {

class Store;

// One record of poemxt.  The defaults are those of a new library.
struct SystemSettingsValues {
    QString member;                                // 使用者: the member signed in last
    bool autoSignIn = false;                       // 自动登录
    QString firstScreen = QStringLiteral("浏览");  // 初始: the screen opened after sign-in
    bool printNotes = true;                        // 打印注释
    bool printImpressions = true;                  // 打印感想
    bool printSource = true;                       // 打印出处
    int printAlignment = 1;                        // 对齐方式: 1 left, 2 right, 3 centred
    int printMode = 1;                             // 打印方式: 1 preview, otherwise print
    QString wallpaper;                             // 图象: picture of the background window
    QString music;                                 // 声音: background music file
    bool musicOn = false;                          // 声音开关
    QString font = QStringLiteral("宋体,11,");     // 字体: "name,size,style"
    qint64 colour = 0;                             // 颜色: red + green·256 + blue·65536
    bool scalableFonts = false;                    // 字体可伸缩
    int turnDelaySeconds = 5;                      // 翻页延时数
    bool restoreBrowseCondition = true;            // 恢复浏览条件
    QString browseCondition;                       // 当前浏览条件
    qint64 browseNumber = 0;                       // 当前浏览编号
    QString locateTable;                           // 当前库
    QString locateCondition;                       // 当前定位条件

    bool operator==(const SystemSettingsValues &) const = default;
};

// poem.ini's key for the start-up: whether the program opens with its
// splash (the About window and its pause) — on unless 系统设置 turns it off.
inline const QString kStartWithSplashKey = QStringLiteral("Start/Splash");

class SystemSettings {
public:
    explicit SystemSettings(Store &store) : m_store(store) {}

    // The values (read from the first record of poemxt on first use; the
    // defaults while the table is empty).  A copy: it stays as it was when
    // an update follows.
    SystemSettingsValues values();
    // Changes values and writes the fields that changed into the first
    // record at once (creating it with the defaults when missing).  On a
    // failure nothing is kept and `error` says why; without `error` the
    // reason goes to the failure reporter.
    bool update(const std::function<void(SystemSettingsValues &)> &change, QString *error = nullptr);
    // The same by stored field name (for the settings screen's boxes, the
    // command line and tests): one value, or several changed at once.  An
    // unknown name reads as invalid and refuses the whole change.
    QVariant valueOf(const QString &fieldName);
    bool updateFields(const QVariantMap &fieldValues, QString *error = nullptr);
    QString text(const QString &fieldName) { return valueOf(fieldName).toString(); }
    qint64 number(const QString &fieldName) { return valueOf(fieldName).toLongLong(); }
    bool logical(const QString &fieldName) { return valueOf(fieldName).toBool(); }

    // Creates the first record with the defaults when there is none.
    bool ensureRecord(QString *error = nullptr);
    // Forgets the copy, so that the next read comes from the table (after
    // something other than update() wrote poemxt, e.g. a restore).
    void reload() { m_values.reset(); }

    // The stored field name of each value, in the table's order, with a
    // reader and a writer for the value as the table stores it.
    struct Field {
        const char16_t *name;
        QVariant (*read)(const SystemSettingsValues &);
        void (*write)(SystemSettingsValues &, const QVariant &);
    };
    static const QList<Field> &fields();

    // poem.ini in the home folder ("Section/key").  A value that cannot be
    // written is false, the reason in `error` or, without it, given to the
    // failure reporter.
    QString iniPath() const;
    QVariant iniValue(const QString &key, const QVariant &fallback = {}) const;
    bool setIniValue(const QString &key, const QVariant &value, QString *error = nullptr);

    // Where a failed write goes when its caller takes no reason: the
    // program's windows show it (the shell sets this); unset, the log.
    void setFailureReporter(std::function<void(const QString &)> report) { m_report = std::move(report); }
    // Gives `reason` to `error` when there is one, else to the reporter.
    void reportFailure(const QString &reason, QString *error) const;

private:
    qint64 firstRecno();
    std::function<void(const QString &)> m_report;
    Store &m_store;
    std::optional<SystemSettingsValues> m_values;
};

// Writes out what `ini` holds now and answers why that failed, in Chinese
// (empty when it was written): settings files are never left unwritten
// without a word.
QString iniWriteFailure(QSettings &ini);

}  // namespace qinvera::store

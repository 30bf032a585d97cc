#include "shell/signin.h"
#include "store/fields.h"

#include "shell/context.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/systemsettings.h"
#include "store/text.h"

namespace qinvera::shell {

namespace {
const QString kMembers = QStringLiteral("poemuser");
const QString kName = store::fields::memberName;
}  // namespace

QStringList memberNames(store::Store &store)
{
    QStringList out;
    store::Statement st = store.db().prepare(
        QStringLiteral("SELECT \"姓名\" FROM main.poemuser WHERE coalesce(_del, 0) = 0 ORDER BY rowid"));
    const auto read = st.forEachRow([&] {
        const QString n = store::text::rtrimBlanks(st.value(0).toString());
        if (!n.isEmpty())
            out << n;
    });
    // Names to choose from: a list that cannot be read offers none rather
    // than some (signing in then asks for a name that is checked on its own).
    if (read.failed())
        return {};
    return out;
}

QString signInTitle(const QString &signedInMember)
{
    const QString who = signedInMember.trimmed();
    return who.isEmpty() ? QStringLiteral("您好！欢迎进入【Qinvera】")
                         : QStringLiteral("%1，您好！欢迎进入【Qinvera】").arg(who);
}

QString memberName(const QString &typed)
{
    const store::TableDef *def = store::schema::find(kMembers);
    const store::FieldDef *f = def ? def->field(kName) : nullptr;
    const QString trimmed = store::text::trimBlanks(typed);
    return f ? store::text::rtrimBlanks(store::text::cutToWidth(trimmed, f->width)) : trimmed;
}

bool signIn(store::Store &store, SharedState &state, const QString &typed, bool addMember, QString *error)
{
    const QString name = memberName(typed);
    if (name.isEmpty())
        return false;
    if (addMember) {
        // Identity of a member is the whole name, whatever comparison the
        // browser has switched the run to: "李" must not find "李白".
        const qint64 hits = store.db()
                                .scalar(QStringLiteral("SELECT count(*) FROM main.poemuser WHERE \"姓名\" = ? "
                                                       "AND coalesce(_del, 0) = 0"),
                                        {name})
                                .toLongLong();
        if (hits == 0) {
            store::WorkArea &members = store.area(kMembers);
            if (members.append({{kName, name}}, error) <= 0)
                return false;
        }
    }
    state.signedInMember = name;
    return store.systemSettings().update([&](store::SystemSettingsValues &v) { v.member = name; }, error);
}

bool setAutoSignIn(store::Store &store, bool on, QString *error)
{
    return store.systemSettings().update([&](store::SystemSettingsValues &v) { v.autoSignIn = on; }, error);
}

bool autoSignIn(store::Store &store) { return store.systemSettings().values().autoSignIn; }

}  // namespace qinvera::shell

#pragma once
// Saved conditions (table poemtj): a condition text kept under a
// description, chosen again from the browser's condition list.
#include <QString>
#include <QStringList>
#include <optional>

namespace qinvera::store {
class Store;
}

namespace qinvera::search {

class SavedConditions {
public:
    explicit SavedConditions(store::Store &store) : m_store(store) {}

    // Descriptions of the saved conditions, in table order.
    QStringList descriptions();
    // The condition saved under a description, looked up by the tag sm under
    // the run-wide text equality (under prefix equality a saved description
    // that begins with `description` is found).  Nothing when not found.
    std::optional<QString> conditionOf(const QString &description);
    bool exists(const QString &description) { return conditionOf(description).has_value(); }

    enum class SaveResult { Saved, Exists, Failed };
    // Appends (description, condition) unless the description is found.
    SaveResult save(const QString &description, const QString &condition, QString *error = nullptr);
    // Sets the deletion mark of the saved condition whose description is
    // exactly `description` (blanks at both ends aside; never a longer one
    // that begins with it); false for an empty description or when none is
    // there (already deleted).
    bool remove(const QString &description);

private:
    store::Store &m_store;
};

}  // namespace qinvera::search

#pragma once
// Parsing the options of the qinvera-admin commands.  An argument that names
// one of a command's options takes the argument after it as its value (or
// nothing, for a switch); any other argument beginning with "--" is an
// unknown option; the rest are the command's plain arguments (a file).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qinvera::admin {

// Exit code of a command refused for its arguments.
constexpr int kExitUsage = 2;

// The arguments one command takes, and its messages.
struct OptionRules {
    struct Option {
        QString name;            // "--genre"
        bool takesValue = true;  // false: a switch
        QString missingValue;    // the message when the value is missing
        // Checks the value as it is read: a message, empty when it is fine.
        std::function<QString(const QString &value)> checkValue;
    };
    QList<Option> options;
    // False: an argument beginning with "--" is no value, and an option
    // followed by one misses its value.  True: whatever follows is taken.
    bool valueMayBeginWithDashes = false;
    QString unknownOption;  // %1: the argument
    // Takes a plain argument: a message, empty when it is taken.
    std::function<QString(const QString &argument)> plainArgument;
};

// Reads `args` in order by `rules` and stops at the first fault: its
// message, empty when every argument was read.  `values` holds each option
// given (the last value of one given twice; an empty value for a switch).
QString readOptions(const QStringList &args, const OptionRules &rules, QHash<QString, QString> &values);

// Fills `values` with the options of `args`, "--name value" pairs from a
// fixed set and nothing else; false with a message in Chinese and English
// for an unknown option, a missing value or a stray argument.
bool parseOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> &values, QString *error);

// parseOptions for a command: on a fault the message goes to standard
// error and the answer is false (the command then answers kExitUsage).
bool parseCommandOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> &values);

}  // namespace qinvera::admin

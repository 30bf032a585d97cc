#include "store/condition.h"

#include <QList>
#include <functional>

#include "store/charindex.h"
#include "store/chinesescript.h"
#include "store/database.h"
#include "store/fields.h"
#include "store/text.h"

namespace qinvera::store {

enum class ValueType { Text, Number, Logical, Date };

struct ConditionNode {
    enum class Kind { Literal, Field, Binary, Not, And, Or } kind;
    ValueType type = ValueType::Logical;
    QVariant literal;  // Literal
    QString field;     // Field (exact name from the schema)
    FieldKind fieldKind = FieldKind::Char;
    QString op;  // Binary: $ = == <> < <= > >= + -
    // Binary, And, Or: the two operands; Not: its one operand, on the left.
    std::shared_ptr<const ConditionNode> left, right;
};

using NodePtr = std::shared_ptr<const ConditionNode>;
using Kind = ConditionNode::Kind;

namespace {

// Bounds of the condition language.  Within them SQLite accepts every
// condition the parser accepts (its parser stack holds some twenty nested
// levels of the compiled text, its expression trees a thousand nodes deep),
// and no condition costs more than a scan of the table.
constexpr int kMaxLength = 8192;  // characters of the condition text
constexpr int kMaxNesting = 16;   // levels of parentheses
constexpr int kMaxTerms = 256;    // terms: comparisons, logical values, groups
// A literal longer than this is looked for by a scan, not in the character
// index (a phrase of a thousand tokens costs seconds in the index and a few
// milliseconds more than a short one in a scan).
constexpr int kMaxIndexedLiteral = 64;

struct Token {
    enum class Type { End, String, Number, Ident, Op, LParen, RParen, Dot, And, Or, Not, True, False } type;
    QString text;
    int pos = 0;  // character position, 1-based
};

// A number as typed may use any decimal digits Unicode knows (the
// full-width １０, the Arabic-Indic ١٠ …): they read as the ASCII digits of
// the same value, so that 编号>１０ means 编号>10.
QString asciiDigits(const QString &number)
{
    QString out = number;
    for (QChar &c : out)
        if (c.isDigit() && c.unicode() > 0x7f)
            c = QLatin1Char(char('0' + c.digitValue()));
    return out;
}

class Lexer {
public:
    explicit Lexer(const QString &s) : m_text(s) {}

    bool run(QList<Token> *out, QString *err)
    {
        const int n = int(m_text.size());
        int i = 0;
        while (i < n) {
            const QChar c = m_text[i];
            if (c.isSpace() || c == QChar(0x3000)) {
                ++i;
                continue;
            }
            const int pos = i + 1;
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const int end = int(m_text.indexOf(c, i + 1));
                if (end < 0) {
                    *err = QStringLiteral("缺少与第%1个字符处配对的引号").arg(pos);
                    return false;
                }
                out->append({Token::Type::String, m_text.mid(i + 1, end - i - 1), pos});
                i = end + 1;
                continue;
            }
            if (c == QLatin1Char('.')) {
                // .and. .or. .not. .t. .f.
                static const struct {
                    const char *word;
                    Token::Type type;
                } words[] = {{".and.", Token::Type::And}, {".or.", Token::Type::Or},   {".not.", Token::Type::Not},
                             {".t.", Token::Type::True},  {".f.", Token::Type::False}, {".y.", Token::Type::True},
                             {".n.", Token::Type::False}};
                bool matched = false;
                for (const auto &w : words) {
                    const QString word = QString::fromLatin1(w.word);
                    if (m_text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
                        out->append({w.type, word, pos});
                        i += int(word.size());
                        matched = true;
                        break;
                    }
                }
                if (matched)
                    continue;
                if (i + 1 < n && m_text[i + 1].isDigit()) {
                    int j = i + 1;
                    while (j < n && m_text[j].isDigit())
                        ++j;
                    out->append({Token::Type::Number, asciiDigits(m_text.mid(i, j - i)), pos});
                    i = j;
                    continue;
                }
                out->append({Token::Type::Dot, QStringLiteral("."), pos});
                ++i;
                continue;
            }
            if (c.isDigit()) {
                int j = i;
                while (j < n && m_text[j].isDigit())
                    ++j;
                if (j < n && m_text[j] == QLatin1Char('.') && j + 1 < n && m_text[j + 1].isDigit()) {
                    ++j;
                    while (j < n && m_text[j].isDigit())
                        ++j;
                }
                out->append({Token::Type::Number, asciiDigits(m_text.mid(i, j - i)), pos});
                i = j;
                continue;
            }
            if (c == QLatin1Char('(')) {
                out->append({Token::Type::LParen, QStringLiteral("("), pos});
                ++i;
                continue;
            }
            if (c == QLatin1Char(')')) {
                out->append({Token::Type::RParen, QStringLiteral(")"), pos});
                ++i;
                continue;
            }
            // Two-character operators first.
            const QString two = m_text.mid(i, 2);
            if (two == QLatin1String("==") || two == QLatin1String("<>") || two == QLatin1String("!=") ||
                two == QLatin1String("<=") || two == QLatin1String(">=")) {
                out->append({Token::Type::Op, two, pos});
                i += 2;
                continue;
            }
            if (QStringLiteral("$=<>#+-").contains(c)) {
                out->append({Token::Type::Op, QString(c), pos});
                ++i;
                continue;
            }
            if (c == QLatin1Char('!')) {
                out->append({Token::Type::Not, QStringLiteral("!"), pos});
                ++i;
                continue;
            }
            if (isIdentStart(c)) {
                int j = i;
                while (j < n && isIdentPart(m_text[j]))
                    ++j;
                out->append({Token::Type::Ident, m_text.mid(i, j - i), pos});
                i = j;
                continue;
            }
            *err = QStringLiteral("第%1个字符“%2”无法识别").arg(pos).arg(c);
            return false;
        }
        out->append({Token::Type::End, QString(), n + 1});
        return true;
    }

private:
    static bool isIdentStart(QChar c)
    {
        return c.isLetter() || c == QLatin1Char('_') || c.isHighSurrogate() || c.isLowSurrogate();
    }
    static bool isIdentPart(QChar c) { return isIdentStart(c) || c.isDigit(); }
    const QString &m_text;
};

class Parser {
public:
    Parser(const QList<Token> &toks, const TableDef &table) : m_tokens(toks), m_table(table) {}

    NodePtr parseAll(QString *err)
    {
        NodePtr n = parseOr();
        if (!n) {
            *err = m_err;
            return nullptr;
        }
        if (peek().type != Token::Type::End) {
            *err = QStringLiteral("第%1个字符处有多余的内容“%2”").arg(peek().pos).arg(peek().text);
            return nullptr;
        }
        if (n->type != ValueType::Logical) {
            *err = QStringLiteral("条件的结果必须是逻辑值（真或假）");
            return nullptr;
        }
        return n;
    }

private:
    const Token &peek() const { return m_tokens[m_next]; }
    const Token &take() { return m_tokens[m_next++]; }
    NodePtr fail(const QString &msg)
    {
        if (m_err.isEmpty())
            m_err = msg;
        return nullptr;
    }
    static NodePtr make(ConditionNode n) { return std::make_shared<const ConditionNode>(std::move(n)); }

    NodePtr requireLogical(NodePtr n, int pos)
    {
        if (n && n->type != ValueType::Logical)
            return fail(QStringLiteral("第%1个字符处应为逻辑条件").arg(pos));
        return n;
    }

    NodePtr parseOr()
    {
        int pos = peek().pos;
        NodePtr left = requireLogical(parseAnd(), pos);
        while (left && peek().type == Token::Type::Or) {
            take();
            pos = peek().pos;
            NodePtr right = requireLogical(parseAnd(), pos);
            if (!right)
                return nullptr;
            left = make({.kind = Kind::Or, .type = ValueType::Logical, .left = left, .right = right});
        }
        return left;
    }

    NodePtr parseAnd()
    {
        int pos = peek().pos;
        NodePtr left = parseNot();
        if (left && peek().type == Token::Type::And)
            left = requireLogical(left, pos);
        while (left && peek().type == Token::Type::And) {
            take();
            pos = peek().pos;
            NodePtr right = requireLogical(parseNot(), pos);
            if (!right)
                return nullptr;
            left = make({.kind = Kind::And, .type = ValueType::Logical, .left = left, .right = right});
        }
        return left;
    }

    NodePtr parseNot()
    {
        // A run of .not. is read in a loop, not by recursion; two cancel.
        int nots = 0;
        while (peek().type == Token::Type::Not) {
            take();
            ++nots;
        }
        if (nots == 0)
            return parseComparison();
        const int pos = peek().pos;
        NodePtr inner = requireLogical(parseComparison(), pos);
        if (!inner)
            return nullptr;
        if (nots % 2 == 0)
            return inner;
        return make({.kind = Kind::Not, .type = ValueType::Logical, .left = inner});
    }

    NodePtr parseComparison()
    {
        if (++m_terms > kMaxTerms)
            return fail(QStringLiteral("查询条件的项太多（最多 %1 项）").arg(kMaxTerms));
        NodePtr left = parseAdditive();
        if (!left)
            return nullptr;
        if (peek().type != Token::Type::Op || peek().text == QLatin1String("+") || peek().text == QLatin1String("-"))
            return left;
        const Token op = take();
        NodePtr right = parseAdditive();
        if (!right)
            return nullptr;
        QString o = op.text;
        if (o == QLatin1String("#") || o == QLatin1String("!="))
            o = QStringLiteral("<>");
        if (o == QLatin1String("$")) {
            if (left->type != ValueType::Text || right->type != ValueType::Text)
                return fail(QStringLiteral("第%1个字符处：$ 两边都必须是文字").arg(op.pos));
        } else if (left->type != right->type) {
            return fail(QStringLiteral("第%1个字符处：比较的两边类型不一致").arg(op.pos));
        } else if (left->type == ValueType::Logical && o != QLatin1String("=") && o != QLatin1String("==") &&
                   o != QLatin1String("<>")) {
            return fail(QStringLiteral("第%1个字符处：逻辑值只能比较是否相等").arg(op.pos));
        }
        return withSimplifiedForm(
            make({.kind = Kind::Binary, .type = ValueType::Logical, .op = o, .left = left, .right = right}));
    }

    // The library stores its texts in simplified characters (the import
    // converts them with OpenCC t2s): a containment or equality with a
    // literal in traditional characters also tests the literal converted
    // the same way, so 長安 finds what 长安 finds and a text stored as it
    // was typed is still found by its own characters.
    NodePtr withSimplifiedForm(const NodePtr &cmp)
    {
        if (cmp->op != QLatin1String("$") && cmp->op != QLatin1String("=") && cmp->op != QLatin1String("=="))
            return cmp;
        auto simplified = [](const NodePtr &side) -> NodePtr {
            if (side->kind != Kind::Literal || side->type != ValueType::Text)
                return side;
            const QString text = side->literal.toString();
            const QString converted = script::toSimplified(text);
            if (converted == text)
                return side;
            return std::make_shared<const ConditionNode>(
                ConditionNode{.kind = Kind::Literal, .type = ValueType::Text, .literal = QVariant(converted)});
        };
        const NodePtr left = simplified(cmp->left), right = simplified(cmp->right);
        if (left == cmp->left && right == cmp->right)
            return cmp;
        ConditionNode other = *cmp;
        other.left = left;
        other.right = right;
        return make({.kind = Kind::Or,
                     .type = ValueType::Logical,
                     .left = cmp,
                     .right = std::make_shared<const ConditionNode>(other)});
    }

    NodePtr parseAdditive()
    {
        NodePtr left = parsePrimary();
        while (left && peek().type == Token::Type::Op &&
               (peek().text == QLatin1String("+") || peek().text == QLatin1String("-"))) {
            const Token op = take();
            if (++m_terms > kMaxTerms)
                return fail(QStringLiteral("查询条件的项太多（最多 %1 项）").arg(kMaxTerms));
            NodePtr right = parsePrimary();
            if (!right)
                return nullptr;
            const bool textOk =
                op.text == QLatin1String("+") && left->type == ValueType::Text && right->type == ValueType::Text;
            const bool numOk = left->type == ValueType::Number && right->type == ValueType::Number;
            if (!textOk && !numOk)
                return fail(QStringLiteral("第%1个字符处：“%2”两边的类型不能相加减").arg(op.pos).arg(op.text));
            left = make({.kind = Kind::Binary, .type = left->type, .op = op.text, .left = left, .right = right});
        }
        return left;
    }

    NodePtr parsePrimary()
    {
        const Token &t = peek();
        switch (t.type) {
        case Token::Type::String: {
            take();
            return make({.kind = Kind::Literal, .type = ValueType::Text, .literal = QVariant(t.text)});
        }
        case Token::Type::Number: {
            take();
            QVariant v;
            if (t.text.contains(QLatin1Char('.')))
                v = t.text.toDouble();
            else {
                bool ok = false;
                const qint64 n = t.text.toLongLong(&ok);
                v = ok ? QVariant(n) : QVariant(t.text.toDouble());
            }
            return make({.kind = Kind::Literal, .type = ValueType::Number, .literal = v});
        }
        case Token::Type::True:
        case Token::Type::False: {
            take();
            return make(
                {.kind = Kind::Literal, .type = ValueType::Logical, .literal = QVariant(t.type == Token::Type::True)});
        }
        case Token::Type::LParen: {
            take();
            if (++m_depth > kMaxNesting)
                return fail(QStringLiteral("查询条件的括号嵌套太深（最多 %1 层）").arg(kMaxNesting));
            NodePtr inner = parseOr();
            --m_depth;
            if (!inner)
                return nullptr;
            if (peek().type != Token::Type::RParen)
                return fail(QStringLiteral("第%1个字符处缺少右括号“)”").arg(peek().pos));
            take();
            return inner;
        }
        case Token::Type::Op:
            if (t.text == QLatin1String("-") && m_tokens[m_next + 1].type == Token::Type::Number) {
                take();
                NodePtr num = parsePrimary();
                QVariant v = num->literal;
                v = v.typeId() == QMetaType::Double ? QVariant(-v.toDouble()) : QVariant(-v.toLongLong());
                return make({.kind = Kind::Literal, .type = ValueType::Number, .literal = v});
            }
            break;
        case Token::Type::Ident:
            return parseField();
        default:
            break;
        }
        if (t.type == Token::Type::End)
            return fail(QStringLiteral("条件不完整：末尾缺少字段名或数值"));
        return fail(QStringLiteral("第%1个字符处应为字段名、文字或数值，而不是“%2”").arg(t.pos).arg(t.text));
    }

    NodePtr parseField()
    {
        Token name = take();
        if (peek().type == Token::Type::Dot && m_tokens[m_next + 1].type == Token::Type::Ident) {
            const QString qualifier = name.text;
            const bool ok = qualifier.compare(m_table.name, Qt::CaseInsensitive) == 0 ||
                            (m_table.isView() && (qualifier.compare(m_table.viewBase, Qt::CaseInsensitive) == 0 ||
                                                  qualifier.compare(QLatin1String("poem"), Qt::CaseInsensitive) == 0));
            if (!ok)
                return fail(QStringLiteral("条件中的表名“%1”不是当前的表“%2”").arg(qualifier, m_table.name));
            take();
            name = take();
        }
        const FieldDef *f = m_table.field(name.text);
        if (!f)
            return fail(QStringLiteral("条件中有未知的字段“%1”").arg(name.text));
        ValueType vt = ValueType::Text;
        switch (f->kind) {
        case FieldKind::Char:
        case FieldKind::Memo:
            vt = ValueType::Text;
            break;
        case FieldKind::Number:
            vt = ValueType::Number;
            break;
        case FieldKind::Logical:
            vt = ValueType::Logical;
            break;
        case FieldKind::DateTime:
            vt = ValueType::Date;
            break;
        }
        return make({.kind = Kind::Field, .type = vt, .field = f->name, .fieldKind = f->kind});
    }

    const QList<Token> &m_tokens;
    const TableDef &m_table;
    int m_next = 0;
    int m_depth = 0;
    int m_terms = 0;
    QString m_err;
};

class Compiler {
public:
    Compiler(TextEquality mode, bool charIndex, const QStringList &tagged)
        : m_mode(mode), m_charIndex(charIndex), m_tagged(tagged)
    {}
    QVariantList params;

    // True when `n` compares a field that heads a tag with a literal for
    // equality in a form SQLite answers from the tag.
    bool isIndexedEquality(const NodePtr &n) const { return indexedEqualityField(n) != nullptr; }
    // The field of such an equality, or null.
    const ConditionNode *indexedEqualityField(const NodePtr &n) const
    {
        if (n->kind != ConditionNode::Kind::Binary || (n->op != QLatin1String("=") && n->op != QLatin1String("==")))
            return nullptr;
        const ConditionNode *field = n->left.get(), *literal = n->right.get();
        if (field->kind != ConditionNode::Kind::Field)
            std::swap(field, literal);
        if (field->kind != ConditionNode::Kind::Field || literal->kind != ConditionNode::Kind::Literal ||
            !m_tagged.contains(field->field))
            return nullptr;
        if (field->type == ValueType::Text)
            return field->fieldKind == FieldKind::Char &&
                           (n->op == QLatin1String("==") || m_mode == TextEquality::Exact)
                       ? field
                       : nullptr;
        return field->type == ValueType::Number ? field : nullptr;
    }
    // True for an equality whose tag holds few records for a value: every
    // field but the era, the genre and the category, which a library holds
    // in tens of thousands of records each.  Beside it, reading the tag's
    // records and testing their texts costs less than reading the
    // character index's matches (which for a common character are tens of
    // thousands); beside the others the matches are read once and looked up.
    bool isSelectiveEquality(const NodePtr &n) const
    {
        const ConditionNode *f = indexedEqualityField(n);
        return f && f->field != fields::era && f->field != fields::genre && f->field != fields::category;
    }

    // The character-index query for a node made only of containment tests
    // of literals in indexed fields, joined by .and./.or.; empty otherwise.
    // Alternatives that test one literal in several fields become one
    // column-set query ({题目 作者 内容} : "月"), which the index answers in
    // one pass.
    static QString indexQuery(const NodePtr &n)
    {
        if (isLeaf(n))
            return QStringLiteral("{%1} : %2").arg(n->right->field, charindex::phrase(n->left->literal.toString()));
        if (n->kind == ConditionNode::Kind::Or) {
            QList<NodePtr> alts;
            if (!flattenOr(n, alts))
                return QString();
            QList<QString> literals;
            QList<QStringList> fields;
            QStringList others;
            for (const NodePtr &a : alts) {
                if (isLeaf(a)) {
                    const QString lit = a->left->literal.toString();
                    const int k = int(literals.indexOf(lit));
                    if (k < 0) {
                        literals << lit;
                        fields << QStringList{a->right->field};
                    } else if (!fields[k].contains(a->right->field)) {
                        fields[k] << a->right->field;
                    }
                } else {
                    const QString q = indexQuery(a);
                    if (q.isEmpty())
                        return QString();
                    others << QStringLiteral("(%1)").arg(q);
                }
            }
            QStringList parts;
            // A literal sought in every field the index covers needs no
            // column filter: the bare phrase walks the term's document list
            // without reading its positions column by column (a third
            // faster for a common character).
            for (int k = 0; k < literals.size(); ++k)
                parts << (fields[k].size() == charindex::kFieldCount
                              ? charindex::phrase(literals[k])
                              : QStringLiteral("({%1} : %2)")
                                    .arg(fields[k].join(QLatin1Char(' ')), charindex::phrase(literals[k])));
            parts += others;
            return parts.join(QStringLiteral(" OR "));
        }
        if (n->kind == ConditionNode::Kind::And) {
            const QString l = indexQuery(n->left);
            if (l.isEmpty())
                return QString();
            const QString r = indexQuery(n->right);
            if (r.isEmpty())
                return QString();
            return QStringLiteral("(%1) AND (%2)").arg(l, r);
        }
        return QString();
    }

    // True when the index's matches of `n` are few: its literals are
    // phrases of two characters or more (every alternative of an .or., one
    // operand of an .and.).
    static bool fewMatches(const NodePtr &n)
    {
        if (isLeaf(n))
            return n->left->literal.toString().toUcs4().size() >= 2;
        if (n->kind == ConditionNode::Kind::Or)
            return fewMatches(n->left) && fewMatches(n->right);
        if (n->kind == ConditionNode::Kind::And)
            return fewMatches(n->left) || fewMatches(n->right);
        return false;
    }

    static bool isLeaf(const NodePtr &n)
    {
        return n->kind == ConditionNode::Kind::Binary && n->op == QLatin1String("$") &&
               n->left->kind == ConditionNode::Kind::Literal && n->right->kind == ConditionNode::Kind::Field &&
               charindex::covers(n->right->field) && !n->left->literal.toString().isEmpty() &&
               n->left->literal.toString().size() <= kMaxIndexedLiteral &&
               !n->left->literal.toString().contains(QChar(0));  // the index's query text ends at a NUL
    }

    // The operands of a chain of one operator, left to right (the tree of a
    // chain leans left; the loop keeps deep chains off the call stack).
    static void flatten(const NodePtr &n, ConditionNode::Kind kind, QList<NodePtr> &out)
    {
        QList<NodePtr> rights;
        NodePtr cur = n;
        while (cur->kind == kind) {
            rights << cur->right;
            cur = cur->left;
        }
        out << cur;
        for (auto it = rights.crbegin(); it != rights.crend(); ++it) {
            if ((*it)->kind == kind)
                flatten(*it, kind, out);
            else
                out << *it;
        }
    }

    static bool flattenOr(const NodePtr &n, QList<NodePtr> &out)
    {
        if (n->kind == ConditionNode::Kind::Or)
            return flattenOr(n->left, out) && flattenOr(n->right, out);
        out << n;
        return true;
    }

    QString operand(const NodePtr &n)
    {
        switch (n->kind) {
        case ConditionNode::Kind::Literal:
            params << n->literal;
            return QStringLiteral("?");
        case ConditionNode::Kind::Field:
            return quoteIdent(n->field);
        default:
            return expr(n);
        }
    }

    // Text operand with trailing blanks removed (fields of kind C are
    // stored without them already).
    QString trimmed(const NodePtr &n)
    {
        if (n->kind == ConditionNode::Kind::Literal) {
            params << text::rtrimBlanks(n->literal.toString());
            return QStringLiteral("?");
        }
        if (n->kind == ConditionNode::Kind::Field && n->fieldKind == FieldKind::Char)
            return quoteIdent(n->field);
        return QStringLiteral("rtrim(%1, ' ')").arg(operand(n));
    }

    QString textEquality(const NodePtr &a, const NodePtr &b, bool exact)
    {
        if (exact || m_mode == TextEquality::Exact) {
            const QString l = trimmed(a);
            const QString r = trimmed(b);
            return QStringLiteral("(%1 = %2)").arg(l, r);
        }
        if (m_mode == TextEquality::Shorter) {
            // Both sides cut to the length of the shorter one.
            // Operands in the order of their placeholders.
            const QString l1 = trimmed(a);
            const QString l2 = trimmed(a);
            const QString r1 = trimmed(b);
            const QString r2 = trimmed(b);
            const QString l3 = trimmed(a);
            const QString r3 = trimmed(b);
            return QStringLiteral(
                       "(substr(%1, 1, min(length(%2), length(%3))) = substr(%4, 1, min(length(%5), length(%6))))")
                .arg(l1, l2, r1, r2, l3, r3);
        }
        // Prefix: the left text begins with the right one.
        if (b->kind == ConditionNode::Kind::Literal) {
            const QString v = b->literal.toString();
            if (v.isEmpty())
                return QStringLiteral("(1)");
            const QString l = operand(a);
            params << qint64(text::length(v)) << v;
            return QStringLiteral("(substr(%1, 1, ?) = ?)").arg(l);
        }
        const QString l = operand(a);
        const QString r1 = operand(b);
        const QString r2 = operand(b);
        return QStringLiteral("(substr(%1, 1, length(%2)) = %3)").arg(l, r1, r2);
    }

    QString expr(const NodePtr &n)
    {
        if (m_charIndex && !m_besideSelectiveEquality) {
            const QString q = indexQuery(n);
            if (!q.isEmpty()) {
                params << q;
                // Beside an equality that a tag answers, the tag's records
                // are few next to the matches of a common character:
                // "+rowid" keeps SQLite from walking the matches and seeking
                // each record, so it walks the tag and looks each record
                // number up in the matches, read once.  The matches of a
                // phrase are few next to an era's or a genre's records (a
                // library holds a quarter of a million of 宋): they lead, a
                // seek into the tag each.
                return m_besideEquality && !fewMatches(n)
                           ? QStringLiteral("(+rowid IN (SELECT rowid FROM main.poem_ci WHERE poem_ci MATCH ?))")
                           : QStringLiteral("(rowid IN (SELECT rowid FROM main.poem_ci WHERE poem_ci MATCH ?))");
            }
        }
        switch (n->kind) {
        case ConditionNode::Kind::Literal:
        case ConditionNode::Kind::Field:
            if (n->type == ValueType::Logical)
                return QStringLiteral("(%1 <> 0)").arg(operand(n));
            return operand(n);
        case ConditionNode::Kind::Not:
            // Every compiled form is in parentheses already.
            return QStringLiteral("NOT %1").arg(expr(n->left));
        case ConditionNode::Kind::And:
        case ConditionNode::Kind::Or: {
            // A chain of one operator is written flat, (a AND b AND c), so
            // that its length does not nest the compiled text.  Operands are
            // compiled in order: the parameters follow the text.
            QList<NodePtr> chain;
            flatten(n, n->kind, chain);
            const bool outer = m_besideEquality;
            m_besideEquality = false;
            bool selective = false;
            if (n->kind == ConditionNode::Kind::And)
                for (const NodePtr &c : chain) {
                    m_besideEquality = m_besideEquality || isIndexedEquality(c);
                    selective = selective || isSelectiveEquality(c);
                }
            QStringList parts;
            for (const NodePtr &c : chain) {
                // Only the chain's own operands stand beside its equality;
                // beside a selective one, containment is tested on the
                // tag's records (the whole operand, however nested).
                const bool here = m_besideEquality;
                const bool scanOuter = m_besideSelectiveEquality;
                m_besideSelectiveEquality = scanOuter || (selective && !isIndexedEquality(c));
                parts << expr(c);
                m_besideSelectiveEquality = scanOuter;
                m_besideEquality = here;
            }
            m_besideEquality = outer;
            return QLatin1Char('(') +
                   parts.join(n->kind == ConditionNode::Kind::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                   QLatin1Char(')');
        }
        case ConditionNode::Kind::Binary:
            break;
        }
        const QString &op = n->op;
        const ValueType t = n->left->type;
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            // A chain of sums leans left and is written flat, (a - b + c),
            // which SQLite reads left to right as the tree does.
            QList<const ConditionNode *> ops;
            const ConditionNode *cur = n.get();
            while (cur->kind == ConditionNode::Kind::Binary &&
                   (cur->op == QLatin1String("+") || cur->op == QLatin1String("-"))) {
                ops.prepend(cur);
                cur = cur->left.get();
            }
            QString sql = QLatin1Char('(') + operand(ops.first()->left);
            for (const ConditionNode *o : ops)
                sql += (t == ValueType::Text ? QStringLiteral(" || ") : QLatin1Char(' ') + o->op + QLatin1Char(' ')) +
                       operand(o->right);
            return sql + QLatin1Char(')');
        }
        if (op == QLatin1String("$")) {
            // An empty text is contained in nothing.
            if (n->left->kind == ConditionNode::Kind::Literal) {
                const QString needle = n->left->literal.toString();
                if (needle.isEmpty())
                    return QStringLiteral("(0)");
                const QString hay = operand(n->right);
                params << needle;
                return QStringLiteral("(instr(%1, ?) > 0)").arg(hay);
            }
            const QString hay = operand(n->right);
            const QString n1 = operand(n->left);
            const QString n2 = operand(n->left);
            return QStringLiteral("(length(%1) > 0 AND instr(%2, %3) > 0)").arg(n1, hay, n2);
        }
        if (t == ValueType::Text) {
            if (op == QLatin1String("="))
                return textEquality(n->left, n->right, false);
            if (op == QLatin1String("=="))
                return textEquality(n->left, n->right, true);
            if (op == QLatin1String("<>"))
                return QStringLiteral("(NOT %1)").arg(textEquality(n->left, n->right, false));
            const QString l = operand(n->left), r = operand(n->right);
            return QStringLiteral("(%1 COLLATE GBK %2 %3)").arg(l, op, r);
        }
        QString o = op;
        if (o == QLatin1String("=="))
            o = QStringLiteral("=");
        const QString l = operand(n->left), r = operand(n->right);
        if (t == ValueType::Logical)
            return QStringLiteral("((%1 <> 0) %2 (%3 <> 0))").arg(l, o, r);
        return QStringLiteral("(%1 %2 %3)").arg(l, o, r);
    }

private:
    TextEquality m_mode;
    bool m_charIndex;
    QStringList m_tagged;
    bool m_besideEquality = false;           // compiling an operand of an AND chain with an indexed equality
    bool m_besideSelectiveEquality = false;  // … with a selective one: no character index below
};

}  // namespace

std::optional<Condition> Condition::parse(const QString &text, const TableDef &table, QString *error)
{
    Condition c;
    c.m_text = text;
    if (text::trimBlanks(text).trimmed().isEmpty())
        return c;
    QList<Token> toks;
    QString err;
    if (text.size() > kMaxLength) {
        if (error)
            *error = QStringLiteral("查询条件有误：条件太长（%1 个字符，最多 %2 个）").arg(text.size()).arg(kMaxLength);
        return std::nullopt;
    }
    Lexer lex(text);
    if (lex.run(&toks, &err)) {
        Parser p(toks, table);
        c.m_root = p.parseAll(&err);
        for (const TagDef &t : table.tags)
            if (!t.fields.isEmpty() && !c.m_tagged.contains(t.fields.first()))
                c.m_tagged << t.fields.first();
        if (c.m_root)
            return c;
    }
    if (error)
        *error = QStringLiteral("查询条件有误：%1\n条件：%2").arg(err, text);
    return std::nullopt;
}

QString Condition::charIndexQuery() const
{
    if (!m_root)
        return QString();
    return Compiler::indexQuery(m_root);
}

bool Condition::charIndexTermsAreSingle() const
{
    const std::function<bool(const NodePtr &)> single = [&](const NodePtr &n) {
        if (n->kind == ConditionNode::Kind::Or || n->kind == ConditionNode::Kind::And)
            return single(n->left) && single(n->right);
        return n->kind == ConditionNode::Kind::Binary && n->left->kind == ConditionNode::Kind::Literal &&
               text::length(n->left->literal.toString()) == 1;
    };
    return m_root && single(m_root);
}

CompiledCondition Condition::compile(TextEquality mode, bool charIndex) const
{
    CompiledCondition out;
    if (!m_root)
        return out;
    Compiler c(mode, charIndex, m_tagged);
    out.sql = c.expr(m_root);
    out.params = c.params;
    return out;
}

QString conditionLiteral(const QString &value)
{
    if (!value.contains(QLatin1Char('"')))
        return QLatin1Char('"') + value + QLatin1Char('"');
    if (!value.contains(QLatin1Char('\'')))
        return QLatin1Char('\'') + value + QLatin1Char('\'');
    QStringList parts;
    QString cur;
    for (QChar ch : value) {
        if (ch == QLatin1Char('"')) {
            if (!cur.isEmpty())
                parts << QLatin1Char('"') + cur + QLatin1Char('"');
            parts << QStringLiteral("'\"'");
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.isEmpty())
        parts << QLatin1Char('"') + cur + QLatin1Char('"');
    return parts.join(QLatin1Char('+'));
}

}  // namespace qinvera::store

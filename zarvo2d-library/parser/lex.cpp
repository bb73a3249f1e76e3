#include "parser/lex.h"

#include <QDebug>
#include <QTextStream>

namespace
{

// Two-character operators stand before the one-character operators that are their prefixes, so
// that the alternation takes the longer one.
const char* const operators[] = {"(",  ")",  "+",  "**", "-", "*", "/", "^", "==", "&&",
                                 "||", "<=", ">=", "!=", "<", ">", "=", "?", ":",  ","};

const char* const number_pattern = "([-+]?[0-9]*\\.?[0-9]+([eE][-+]?[0-9]+)?)";
const char* const function_pattern = "([a-zA-Z][_a-zA-Z0-9]*)(?=\\()";
const char* const variable_pattern = "([a-zA-Z][_a-zA-Z0-9]*)";

QRegExp makeRegExp(const QString& pattern)
{
    return QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
}

// A token pattern matches only where it is tried: anchored by a caret that QRegExp::CaretAtOffset
// puts at the offset of the search. A pattern free to match further on would search the rest of
// the expression at every position, which takes time quadratic in the expression's length.
QRegExp makeTokenRegExp(const QString& pattern)
{
    return makeRegExp("^(?:" + pattern + ")");
}

bool isOperandChar(QChar c)
{
    return c.isLetterOrNumber() || c == '_' || c == '.';
}

// Start of the plain operand (a name or a number, exponent included) that ends just before end,
// or end when there is none.
int plainOperandStart(const QString& s, int end)
{
    int start = end;
    bool hasLetterOrDigit = false;
    while (start > 0 && isOperandChar(s[start - 1])) {
        --start;
        hasLetterOrDigit = hasLetterOrDigit || s[start].isLetterOrNumber();
    }
    if (!hasLetterOrDigit)
        return end;
    // "1e-3^2": the run is "3"; the sign and the mantissa before it belong to the same number.
    const bool runIsNumber = s[start].isDigit();
    if (runIsNumber && start >= 3 && (s[start - 1] == '+' || s[start - 1] == '-') &&
        (s[start - 2] == 'e' || s[start - 2] == 'E') &&
        (s[start - 3].isDigit() || s[start - 3] == '.')) {
        start -= 2;
        while (start > 0 && (s[start - 1].isDigit() || s[start - 1] == '.'))
            --start;
    }
    return start;
}

// Index of the "(" that the ")" at close closes, or -1 when the parentheses do not balance.
int matchingOpenParenthesis(const QString& s, int close)
{
    int depth = 0;
    for (int j = close; j >= 0; --j) {
        if (s[j] == ')')
            ++depth;
        else if (s[j] == '(')
            --depth;
        if (depth == 0)
            return j;
    }
    return -1;
}

} // namespace

LexicalAnalyser::LexicalAnalyser()
{
    setPatterns();
}

void LexicalAnalyser::setPatterns()
{
    QStringList escaped;
    for (const char* op : operators)
        escaped.append(QRegExp::escape(QString::fromLatin1(op)));

    m_patterns.append(TokenPattern(makeTokenRegExp(escaped.join("|")), TokenType_Operator));
    m_patterns.append(TokenPattern(makeTokenRegExp(number_pattern), TokenType_Number));
    m_patterns.append(TokenPattern(makeTokenRegExp(function_pattern), TokenType_Function));
    m_patterns.append(TokenPattern(makeTokenRegExp(variable_pattern), TokenType_Variable));
}

void LexicalAnalyser::setExpression(const QString& expression)
{
    const QString e = expression.trimmed();
    int pos = 0;
    while (pos < e.length()) {
        bool found = false;
        // One sweep may take an operator, a number, a function name and a variable name in this
        // order: that is what makes "2--3" read as 2, -, -3 but "x-1" as x, -, 1.
        for (TokenPattern& pattern : m_patterns) {
            if (pattern.expression.indexIn(e, pos, QRegExp::CaretAtOffset) == pos) {
                const QString text = pattern.expression.cap(0);
                m_tokens.append(Token(pattern.type, text, pos));
                pos += text.length();
                found = true;
            }
        }

        if (!found && pos < e.length()) {
            if (e[pos] == QChar(' ')) {
                ++pos;
            } else {
                throw ParserException(QString("Unexpected symbol '%1' on position %2 in "
                                              "expression '%3'")
                                          .arg(e[pos])
                                          .arg(pos)
                                          .arg(expression),
                                      expression, pos, QString(e[pos]));
            }
        }
    }

    writeDiagnostics();
}

void LexicalAnalyser::writeDiagnostics() const
{
    const int count = m_tokens.count();
    for (int i = 0; i < count - 1; ++i) {
        if (m_tokens[i].type == TokenType_Number && m_tokens[i + 1].type != TokenType_Operator) {
            QString glued = m_tokens[i].text;
            while (i + 1 < count && m_tokens[i + 1].type != TokenType_Operator) {
                ++i;
                glued += m_tokens[i].text;
            }
            qDebug().noquote() << "Invalid number format:" << glued;
        }

        if (m_tokens[i].type == TokenType_Variable && i < count - 1 &&
            m_tokens[i + 1].type != TokenType_Operator)
            qDebug().noquote() << "Syntax error in expression " + m_tokens[i].text + " " +
                                      m_tokens[i + 1].text;
    }
}

void LexicalAnalyser::addVariable(const QString& variable)
{
    if (!m_variables.contains(variable))
        m_variables.append(variable);
}

void LexicalAnalyser::addVariables(const QStringList& variables)
{
    m_variables.append(variables);
}

void LexicalAnalyser::removeVariable(const QString& variable)
{
    m_variables.removeAll(variable);
}

void LexicalAnalyser::printTokens() const
{
    QTextStream out(stdout);
    for (const Token& token : m_tokens)
        out << token.text << "\n";
}

QString LexicalAnalyser::replaceVariables(QMap<QString, QString> map, const QString& expression)
{
    if (!expression.isEmpty())
        setExpression(expression);

    QString result;
    for (const Token& token : m_tokens)
        result += map.value(token.text, token.text);
    return result;
}

QString LexicalAnalyser::latexVariables(QMap<QString, QString> map, const QString& expression)
{
    static const QMap<QString, QString> symbols = {
        {"eps", "\\varepsilon"}, {"gamma", "\\gamma"}, {"mu", "\\mu"}, {"rho", "\\rho"}};

    if (!expression.isEmpty())
        setExpression(expression);

    QString result;
    for (const Token& token : m_tokens) {
        if (map.contains(token.text)) {
            result += map.value(token.text);
            continue;
        }

        const QStringList parts = token.text.split("_", Qt::KeepEmptyParts);
        if (parts.count() == 1) {
            result += token.text;
        } else {
            // "el_eps" reads as eps with the index el; parts after the second are dropped.
            result += symbols.value(parts[1], parts[1]) + "_{" + parts[0] + "}";
        }
    }
    return result;
}

QString LexicalAnalyser::replaceOperatorByFunction(QString expression)
{
    const QRegExp power(QString("(\\^)") + number_pattern, Qt::CaseSensitive, QRegExp::RegExp);

    // Every rewrite removes one caret and every skipped caret moves the search past it, so the
    // loop ends.
    int from = 0;
    int p;
    while ((p = power.indexIn(expression, from)) != -1) {
        // The base runs from baseStart up to the caret: "(a+b)" less its closing parenthesis, or
        // a plain name or number to which the opening parenthesis is added.
        int baseStart = -1;
        QString base;
        if (p > 0 && expression[p - 1] == ')') {
            baseStart = matchingOpenParenthesis(expression, p - 1);
            const int callStart = baseStart > 0 ? plainOperandStart(expression, baseStart) : -1;
            if (callStart >= 0 && callStart < baseStart) {
                // "sin(x)^2": the power applies to the whole call, not to its argument list.
                base = "(" + expression.mid(callStart, p - callStart);
                baseStart = callStart;
            } else if (baseStart >= 0) {
                base = expression.mid(baseStart, p - 1 - baseStart);
            }
        } else if (p > 0) {
            const int operandStart = plainOperandStart(expression, p);
            if (operandStart < p) {
                baseStart = operandStart;
                base = "(" + expression.mid(operandStart, p - operandStart);
            }
        }

        if (baseStart < 0) {
            from = p + 1;
            continue;
        }

        expression = expression.left(baseStart) + "pow" + base + ", " + power.cap(2) + ")" +
                     expression.mid(p + power.matchedLength());
        from = 0;
    }
    return expression;
}

void LexicalAnalyser::sortByLength(QStringList& list)
{
    const int n = list.count();
    for (int pass = 0; pass < n; ++pass)
        for (int i = 1; i < n; ++i)
            if (list[i].length() > list[i - 1].length())
                list.swapItemsAt(i - 1, i);
}

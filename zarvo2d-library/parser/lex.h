#pragma once

#include <QList>
#include <QMap>
#include <QRegExp>
#include <QString>
#include <QStringList>

/// Kinds of tokens of a value expression; the numbers are stable (callers compare them as ints).
enum TokenType {
    TokenType_Operator = 0,
    TokenType_Variable = 10,
    TokenType_Function = 30,
    TokenType_Number = 40
};

/// One token of an expression.
struct Token {
    Token() = default;
    Token(int type, const QString& text, int position) : type(type), text(text), position(position)
    {
    }

    /// A TokenType.
    int type = TokenType_Operator;
    /// The matched text.
    QString text;
    /// Where the token starts in the trimmed expression.
    int position = 0;
};

/// A regular expression and the kind of token it yields.
struct TokenPattern {
    TokenPattern() = default;
    TokenPattern(const QRegExp& expression, int type) : expression(expression), type(type) {}

    QRegExp expression;
    /// A TokenType.
    int type = TokenType_Operator;
};

/// A character in an expression that no token accepts. Not a std::exception: callers catch it by
/// name.
class ParserException
{
public:
    ParserException(const QString& message, const QString& expression, int position,
                    const QString& symbol)
        : message(message), expression(expression), position(position), symbol(symbol)
    {
    }

    /// "Unexpected symbol '<symbol>' on position <position> in expression '<expression>'".
    QString message;
    /// The expression as it was given (not trimmed).
    QString expression;
    /// Index of the offending character in the trimmed expression.
    int position;
    /// The offending character.
    QString symbol;
};

/// Splits value expressions such as "2*sin(x)+time" into operators, numbers, function names and
/// variable names, and rebuilds expressions from the tokens.
///
/// Tokens accumulate: every setExpression appends the tokens of its expression to those found
/// before, and the rebuilding helpers work on all of them. Use a fresh lexer per expression.
class LexicalAnalyser
{
public:
    LexicalAnalyser();

    /// Tokenizes the expression (trimmed first) and appends its tokens. Single spaces between
    /// tokens are skipped. Suspicious sequences (a number glued to a name, two operands in a row)
    /// are reported on Qt's debug output only.
    /// @throws ParserException at the first character that no pattern accepts; the tokens before
    /// it stay in the list.
    void setExpression(const QString& expression);

    QList<Token> tokens() const { return m_tokens; }

    /// @name Variable names kept for the lexer's user (tokenizing does not read them)
    QStringList variables() const { return m_variables; }
    /// Appends the name unless the list holds it already.
    void addVariable(const QString& variable);
    /// Appends all names, duplicates included.
    void addVariables(const QStringList& variables);
    /// Removes every occurrence of the name.
    void removeVariable(const QString& variable);
    void clearVariables() { m_variables.clear(); }

    /// Writes the text of every token, one per line, to standard output.
    void printTokens() const;

    /// Tokenizes the expression (when not empty) and joins the texts of all tokens, a text that is
    /// a key of the map replaced by its value. Tokens are joined without spaces.
    /// @throws ParserException as setExpression.
    QString replaceVariables(QMap<QString, QString> map, const QString& expression);
    /// Tokenizes the expression (when not empty) and joins the texts of all tokens, a text that is
    /// a key of the map replaced by its value and a name "a_b" written "b_{a}" (b as a Greek
    /// letter when it is eps, gamma, mu or rho).
    /// @throws ParserException as setExpression.
    QString latexVariables(QMap<QString, QString> map, const QString& expression);
    /// Rewrites powers "(group)^n" with a number n as "pow(group, n)", from left to right.
    /// Powers of a call ("sin(x)^2") and of a plain name or number ("x^2") become "pow(sin(x), 2)"
    /// and "pow(x, 2)" likewise; a caret with nothing usable before it, or after a parenthesis
    /// that does not close a group, is left as it stands.
    static QString replaceOperatorByFunction(QString expression);

private:
    friend class LexicalAnalyserTestAccess;

    void setPatterns();
    void writeDiagnostics() const;
    /// Stable sort by length, longest first.
    static void sortByLength(QStringList& list);

    QList<Token> m_tokens;
    QStringList m_variables;
    QList<TokenPattern> m_patterns;
};

/*
 * Finds the degree of an expression by recursive descent over the lexer's tokens. polynomialDegree
 * tokenizes the text and hands the list to a DegreeReader, whose methods call each other from sum
 * down to atom and share one read position that only moves forward. Each returns the degree of
 * what it consumed or none, and none passes straight up to the caller. The result is an upper
 * bound, since terms that cancel are not noticed: "x - x" gives 1.
 */
#include "parser/polynomial_degree.h"

#include "parser/lex.h"

#include <QList>
#include <algorithm>

namespace
{

/// No polynomial.
constexpr int none = -1;
/// Exponents above this make no polynomial worth a degree: no quadrature is exact for it.
constexpr int largest_exponent = 64;

/// A recursive descent over the tokens after Python's precedence: sums of terms, terms of
/// factors, factors signed powers, powers of atoms (right-associative, binding tighter than a
/// sign on their left: -x**2 is -(x**2)).
class DegreeReader
{
public:
    // Keeps references only, so both lists must outlive the reader.
    DegreeReader(const QList<Token>& tokens, const QStringList& variables)
        : m_tokens(tokens), m_variables(variables)
    {
    }

    // Tokens left over mean no polynomial: in "x < 1" the sum ends before "<", so the whole
    // expression gives none.
    int read()
    {
        const int degree = sum();
        return m_position == m_tokens.size() ? degree : none;
    }

private:
    bool isOperator(const char* text) const
    {
        return m_position < m_tokens.size() && m_tokens[m_position].type == TokenType_Operator &&
               m_tokens[m_position].text == QLatin1String(text);
    }

    int sum()
    {
        int degree = term();
        while (degree != none && (isOperator("+") || isOperator("-"))) {
            ++m_position;
            const int other = term();
            degree = other == none ? none : std::max(degree, other);
        }
        return degree;
    }

    // Degrees add up over a product: "x*y" with both names as variables gives 2. A divisor must
    // have degree 0, so "x/2" gives 1 and "2/x" none.
    int term()
    {
        int degree = factor();
        while (degree != none && (isOperator("*") || isOperator("/"))) {
            const bool quotient = isOperator("/");
            ++m_position;
            const int other = factor();
            if (other == none || (quotient && other != 0))
                return none;
            degree += other;
        }
        return degree;
    }

    int factor()
    {
        if (isOperator("+") || isOperator("-")) {
            ++m_position;
            return factor();
        }
        return power();
    }

    int power()
    {
        const int base = atom();
        if (base == none || !isOperator("**"))
            return base;
        ++m_position;
        // The exponent: a literal whole number (signed numbers are one token), or anything constant
        // when the base is constant too.
        if (m_position < m_tokens.size() && m_tokens[m_position].type == TokenType_Number &&
            !(m_position + 1 < m_tokens.size() &&
              m_tokens[m_position + 1].type == TokenType_Operator &&
              m_tokens[m_position + 1].text == QLatin1String("**"))) {
            const double exponent = m_tokens[m_position].text.toDouble();
            ++m_position;
            // A constant base stays constant under any literal exponent, also a negative or broken
            // one as in "2**-0.5".
            if (base == 0)
                return 0;
            // The range is tested first, so that the cast to int cannot overflow.
            if (!(exponent >= 0 && exponent <= largest_exponent) ||
                exponent != static_cast<int>(exponent))
                return none;
            return base * static_cast<int>(exponent);
        }
        // Reached for names, groups, signs and chains such as "2**3**2"; the result is a constant
        // or nothing.
        const int exponent = factor();
        return base == 0 && exponent == 0 ? 0 : none;
    }

    int atom()
    {
        if (m_position >= m_tokens.size())
            return none;
        const Token& token = m_tokens[m_position];
        if (token.type == TokenType_Number) {
            ++m_position;
            return 0;
        }
        if (token.type == TokenType_Variable) {
            ++m_position;
            return m_variables.contains(token.text) ? 1 : 0;
        }
        if (isOperator("(")) {
            ++m_position;
            const int degree = sum();
            if (degree == none || !isOperator(")"))
                return none;
            ++m_position;
            return degree;
        }
        // Function tokens end here, so "sin(1)" is none although its value is constant.
        return none;
    }

    const QList<Token>& m_tokens;
    const QStringList& m_variables;
    int m_position = 0;
};

} // namespace

int polynomialDegree(const QString& expression, const QStringList& variables)
{
    LexicalAnalyser lexer;
    try {
        lexer.setExpression(expression);
    } catch (const ParserException&) {
        return none;
    }
    const QList<Token> tokens = lexer.tokens();
    // A blank expression yields no tokens.
    if (tokens.isEmpty())
        return none;
    return DegreeReader(tokens, variables).read();
}

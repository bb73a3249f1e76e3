#pragma once

#include <QString>
#include <QStringList>

/// The degree of an expression as a polynomial in the given variables, read from its tokens:
/// numbers and other names are constants (an expression is evaluated with only the coordinates
/// and the time bound at the point; every other name is a number of the problem's script), and
/// sums, differences, products, quotients by constants, signs, parentheses and powers with a
/// literal whole exponent keep it a polynomial. Anything else (a function call, a quotient by a
/// variable, a power with another exponent, a comparison, a text the lexer does not take) makes
/// it none.
/// @param variables the names that count as degree 1
/// @return the degree, 0 for a constant; -1 when the expression is no polynomial
int polynomialDegree(const QString& expression, const QStringList& variables);

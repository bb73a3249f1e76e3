/*
 * Checks how an expression string becomes a list of typed, positioned tokens, which input stops
 * that with a ParserException, and what text comes back when tokens are replaced, translated to
 * LaTeX or rewritten as pow calls. Table-driven suites run a row through a fresh lexer; the plain
 * tests cover what a lexer keeps from call to call. Tokens pile up over successive expressions
 * while the variable list is left alone by them, so a case that needs a clean token list makes a
 * new lexer.
 */
#include "debug_capture.h"
#include "parser/lex.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Reaches the lexer's private helpers.
class LexicalAnalyserTestAccess
{
public:
    // Sorts the caller's list in place. The class stands outside the unnamed namespace because a
    // friend declaration in a header could not name a type inside it.
    static void sortByLength(QStringList& list) { LexicalAnalyser::sortByLength(list); }
};

namespace
{

struct ExpectedToken {
    const char* text;
    int type;
    // Zero-based offset of the token's first character: in "2*sin(x)+time" the name sin starts at
    // 2.
    int position;
};

struct TokenizeCase {
    const char* expression;
    std::vector<ExpectedToken> tokens;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TokenizeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const TokenizeCase& c, std::ostream* os)
{
    *os << "'" << c.expression << "'";
}

const int op = TokenType_Operator;
const int var = TokenType_Variable;
const int fn = TokenType_Function;
const int num = TokenType_Number;

class Tokenize : public ::testing::TestWithParam<TokenizeCase>
{
};

TEST_P(Tokenize, TypesTextsAndPositions)
{
    LexicalAnalyser lex;
    lex.setExpression(GetParam().expression);
    const QList<Token> tokens = lex.tokens();
    const auto& expected = GetParam().tokens;
    // A fatal check, because the loop indexes the expected list by the actual count and would read
    // past its end if the lexer returned more tokens.
    ASSERT_EQ(tokens.count(), int(expected.size()));
    for (int i = 0; i < tokens.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tokens[i].text, QString(expected[i].text));
        EXPECT_EQ(tokens[i].type, expected[i].type);
        EXPECT_EQ(tokens[i].position, expected[i].position);
    }
}

// Operators take the longest match: in "x<=y" one token sits at 1 and y follows at 3. An exponent
// belongs to its number, sign included, so "3.5e-2" fills offsets 0 to 5 and "**" starts at 6. A
// name directly before "(" is expected as a function, the other names as variables.
INSTANTIATE_TEST_SUITE_P(
    Expressions, Tokenize,
    ::testing::Values(TokenizeCase{"2*sin(x)+time",
                                   {{"2", num, 0},
                                    {"*", op, 1},
                                    {"sin", fn, 2},
                                    {"(", op, 5},
                                    {"x", var, 6},
                                    {")", op, 7},
                                    {"+", op, 8},
                                    {"time", var, 9}}},
                      // Trimmed first: positions count from the first non-blank character.
                      TokenizeCase{"  x ", {{"x", var, 0}}},
                      TokenizeCase{"3.5e-2**2", {{"3.5e-2", num, 0}, {"**", op, 6}, {"2", num, 8}}},
                      TokenizeCase{"x<=y", {{"x", var, 0}, {"<=", op, 1}, {"y", var, 3}}},
                      TokenizeCase{"x!=y", {{"x", var, 0}, {"!=", op, 1}, {"y", var, 3}}},
                      TokenizeCase{"a==b", {{"a", var, 0}, {"==", op, 1}, {"b", var, 3}}},
                      TokenizeCase{"a >= .5 && b||c",
                                   {{"a", var, 0},
                                    {">=", op, 2},
                                    {".5", num, 5},
                                    {"&&", op, 8},
                                    {"b", var, 11},
                                    {"||", op, 12},
                                    {"c", var, 14}}},
                      TokenizeCase{"t>0 ? a:b",
                                   {{"t", var, 0},
                                    {">", op, 1},
                                    {"0", num, 2},
                                    {"?", op, 4},
                                    {"a", var, 6},
                                    {":", op, 7},
                                    {"b", var, 8}}},
                      TokenizeCase{"f_1(x, y_2)",
                                   {{"f_1", fn, 0},
                                    {"(", op, 3},
                                    {"x", var, 4},
                                    {",", op, 5},
                                    {"y_2", var, 7},
                                    {")", op, 10}}},
                      // A sign after a value is an operator; after an operator in the same sweep it
                      // belongs to the number; a leading sign is an operator.
                      TokenizeCase{"x-1", {{"x", var, 0}, {"-", op, 1}, {"1", num, 2}}},
                      TokenizeCase{"2--3", {{"2", num, 0}, {"-", op, 1}, {"-3", num, 2}}},
                      TokenizeCase{"2-x", {{"2", num, 0}, {"-", op, 1}, {"x", var, 2}}},
                      TokenizeCase{"-2", {{"-", op, 0}, {"2", num, 1}}},
                      TokenizeCase{"2x", {{"2", num, 0}, {"x", var, 1}}},
                      TokenizeCase{"1E+3/y", {{"1E+3", num, 0}, {"/", op, 4}, {"y", var, 5}}},
                      TokenizeCase{"", {}}));

TEST(LexicalAnalyser, TokensAccumulateOverExpressions)
{
    LexicalAnalyser lex;
    lex.setExpression("a+b");
    lex.setExpression("c");
    QStringList texts;
    for (const Token& token : lex.tokens())
        texts.append(token.text);
    EXPECT_EQ(texts, QStringList({"a", "+", "b", "c"}));
    // Positions restart with every expression, so in an accumulated list they are not unique: both
    // "a" and "c" stand at 0.
    EXPECT_EQ(lex.tokens().last().position, 0);
}

TEST(LexicalAnalyser, LongExpressionsTokenizeWhole)
{
    // 22 kB without a single call: a search for a function name from every position would run
    // over the whole rest of the expression each time.
    const int repeats = 2000;
    // Eleven characters that give six tokens: a1, +, 2.5, *, b_c and the closing minus, which
    // joins one repeat to the next.
    const QString term = "a1+2.5*b_c-";
    QString expression;
    for (int i = 0; i < repeats; ++i)
        expression += term;
    // Gives the last minus its right operand and adds the one token beyond 6 * 2000. It must start
    // at 22000; a position of 21999 would mean that the minus had been taken into the number.
    expression += "7";
    LexicalAnalyser lex;
    lex.setExpression(expression);
    const QList<Token> tokens = lex.tokens();
    ASSERT_EQ(tokens.count(), 6 * repeats + 1);
    // Index of the first token of the last repeat, 6 * 1999 = 11994; two further on stands 2.5,
    // four further on b_c.
    const int last = 6 * (repeats - 1);
    EXPECT_EQ(tokens[last].text, "a1");
    EXPECT_EQ(tokens[last].position, term.length() * (repeats - 1));
    EXPECT_EQ(tokens[last + 2].type, num);
    EXPECT_EQ(tokens[last + 4].text, "b_c");
    EXPECT_EQ(tokens.last().position, term.length() * repeats);
}

struct ErrorCase {
    const char* expression;
    int position;
    const char* symbol;
    QStringList tokensBefore;
};

class TokenizeError : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(TokenizeError, NamesTheCharacterAndKeepsTheTokensBefore)
{
    const ErrorCase& c = GetParam();
    LexicalAnalyser lex;
    try {
        lex.setExpression(c.expression);
        // FAIL returns from the test body, so the token check after the catch is skipped when
        // nothing was thrown.
        FAIL() << "no ParserException";
    } catch (const ParserException& e) {
        EXPECT_EQ(e.position, c.position);
        EXPECT_EQ(e.symbol, QString(c.symbol));
        EXPECT_EQ(e.expression, QString(c.expression));
        // Successive arg calls fill the lowest marker left, so symbol, position and expression
        // have to come in this order.
        EXPECT_EQ(e.message, QString("Unexpected symbol '%1' on position %2 in expression '%3'")
                                 .arg(c.symbol)
                                 .arg(c.position)
                                 .arg(c.expression));
    }
    QStringList texts;
    for (const Token& token : lex.tokens())
        texts.append(token.text);
    // A throw does not roll back: the tokens read before the bad character stay in the lexer.
    EXPECT_EQ(texts, c.tokensBefore);
}

// An underscore may stand inside a name, as in y_2, but not begin one, and a single "&" is refused
// although "&&" is an operator.
INSTANTIATE_TEST_SUITE_P(
    BadCharacters, TokenizeError,
    ::testing::Values(ErrorCase{"x\ty", 1, "\t", {"x"}}, ErrorCase{"a$b", 1, "$", {"a"}},
                      // The position counts in the trimmed text, the message quotes it untrimmed.
                      ErrorCase{"  1 + _a", 4, "_", {"1", "+"}}, ErrorCase{"x &y", 2, "&", {"x"}}));

TEST(LexicalAnalyser, SuspiciousSequencesOnlyReported)
{
    // The second member holds the exact debug lines expected. A number running into a name and two
    // names in a row are reported, yet tokenizing goes on; a number after a closing parenthesis
    // passes without a word.
    const std::vector<std::pair<const char*, QStringList>> cases = {
        {"2*x+1", {}},
        {"2x", {"Invalid number format: 2x"}},
        {"2x y+1", {"Invalid number format: 2xy"}},
        {"x y", {"Syntax error in expression x y"}},
        {"sin(x) 3", {}},
    };
    for (const auto& [expression, expected] : cases) {
        SCOPED_TRACE(expression);
        // Must exist before setExpression runs, since the messages are written during that call.
        DebugCapture capture;
        LexicalAnalyser lex;
        EXPECT_NO_THROW(lex.setExpression(expression));
        EXPECT_EQ(DebugCapture::lines(), expected);
    }
}

TEST(LexicalAnalyser, VariableList)
{
    LexicalAnalyser lex;
    lex.addVariable("x");
    // A single add skips a name already present and compares case, so X is still taken.
    lex.addVariable("x");
    lex.addVariable("X");
    EXPECT_EQ(lex.variables(), QStringList({"x", "X"}));
    // The bulk add appends without looking for duplicates, which leaves x and y in the list twice;
    // removeVariable then takes out both copies of x.
    lex.addVariables({"y", "x", "y"});
    EXPECT_EQ(lex.variables(), QStringList({"x", "X", "y", "x", "y"}));
    lex.removeVariable("x");
    EXPECT_EQ(lex.variables(), QStringList({"X", "y", "y"}));
    lex.setExpression("z");
    // Tokenizing a name does not declare it as a variable.
    EXPECT_EQ(lex.variables(), QStringList({"X", "y", "y"}));
    lex.clearVariables();
    EXPECT_TRUE(lex.variables().isEmpty());
}

TEST(LexicalAnalyser, PrintTokensOnePerLine)
{
    LexicalAnalyser lex;
    lex.setExpression("a * 2");
    ::testing::internal::CaptureStdout();
    lex.printTokens();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "a\n*\n2\n");
}

TEST(LexicalAnalyser, ReplaceVariablesMatchesWholeTokens)
{
    LexicalAnalyser lex;
    EXPECT_EQ(lex.replaceVariables({{"x", "X"}}, "x+xx"), "X+xx");
    LexicalAnalyser spaced;
    // The result is the token texts joined together, so the blanks of the input are lost.
    EXPECT_EQ(spaced.replaceVariables({{"b", "c"}}, "a * b"), "a*c");
    // An empty expression rebuilds the tokens the lexer already holds.
    EXPECT_EQ(spaced.replaceVariables({{"a", "q"}}, ""), "q*b");
    LexicalAnalyser bad;
    // Even with nothing to replace the expression is tokenized, and its error reaches the caller.
    EXPECT_THROW(bad.replaceVariables({}, "a#"), ParserException);
}

TEST(LexicalAnalyser, LatexVariables)
{
    // The part before the underscore becomes the subscript and the part after it the symbol,
    // written as a Greek command where it names one: el_eps gives \varepsilon_{el}, while mur
    // stays plain. A third part is dropped, as b is in a_gamma_b.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"2*el_eps", "2*\\varepsilon_{el}"},
        {"mg_mur", "mur_{mg}"},
        {"mu*rho", "mu*rho"}, // a name without an index keeps its text
        {"a_gamma_b+x_rho", "\\gamma_{a}+\\rho_{x}"},
        {"sin(h_mu)", "sin(\\mu_{h})"},
    };
    for (const auto& [expression, expected] : cases) {
        LexicalAnalyser lex;
        EXPECT_EQ(lex.latexVariables({}, expression), QString(expected)) << expression;
    }
    LexicalAnalyser mapped;
    // A name found in the map takes the mapped text instead of the automatic form.
    EXPECT_EQ(mapped.latexVariables({{"el_eps", "E"}, {"t", "\\tau"}}, "el_eps*t"), "E*\\tau");
}

class PowerRewrite : public ::testing::TestWithParam<std::pair<const char*, const char*>>
{
};

TEST_P(PowerRewrite, Result)
{
    EXPECT_EQ(LexicalAnalyser::replaceOperatorByFunction(GetParam().first),
              QString(GetParam().second));
}

// Only a numeric exponent, signed or not, is rewritten, so "(x)^y" stays. A parenthesised base
// loses its outer pair, a call keeps its name and parentheses, and a plain base reaches back over
// one operand: in "2*x^2.5" just x is raised.
INSTANTIATE_TEST_SUITE_P(
    Expressions, PowerRewrite,
    ::testing::Values(
        std::pair{"(a+b)^2", "pow(a+b, 2)"}, std::pair{"x*(a+b)^-1+1", "x*pow(a+b, -1)+1"},
        std::pair{"((a)^2)^3", "pow(pow(a, 2), 3)"},
        std::pair{"(a)^2+(b)^1.5e1", "pow(a, 2)+pow(b, 1.5e1)"}, std::pair{"(x)^y", "(x)^y"},
        std::pair{"x+y", "x+y"},
        // Powers of calls and of plain operands.
        std::pair{"sin(x)^2", "pow(sin(x), 2)"}, std::pair{"2*x^2.5", "2*pow(x, 2.5)"},
        std::pair{"2^3", "pow(2, 3)"}, std::pair{"1e-3^2", "pow(1e-3, 2)"},
        // Nothing to raise, or a group that never opens: left as it stands.
        std::pair{"^2", "^2"}, std::pair{"a)^2", "a)^2"}, std::pair{"+^2*(b)^2", "+^2*pow(b, 2)"}));

TEST(LexicalAnalyser, SortByLengthIsStableLongestFirst)
{
    QStringList list = {"<", "<=", "=", "=="};
    LexicalAnalyserTestAccess::sortByLength(list);
    EXPECT_EQ(list, QStringList({"<=", "==", "<", "="}));
    QStringList mixed = {"a", "bbb", "cc", "dd", "eee", "f"};
    LexicalAnalyserTestAccess::sortByLength(mixed);
    // Equal lengths keep their input order: bbb before eee, cc before dd, a before f.
    EXPECT_EQ(mixed, QStringList({"bbb", "eee", "cc", "dd", "a", "f"}));
}

} // namespace

/*
 * Colours a text block in passes that overwrite one another. The constructor builds a list of
 * pattern rules, and highlightBlock() runs them in order over the block, then paints triple-quoted
 * strings on top and finally stores the positions of the round brackets with the block. The block
 * state carries an open triple-quoted string from one line to the next, so a line's colours depend
 * on the state left by the line before it.
 */
#include "pythonhighlighter.h"

#include "gui/parenthesisinfo.h"
#include "gui/textblockdata.h"

#include <QFont>
#include <QTextDocument>

namespace
{

constexpr int insideTripleString = 1;
constexpr int outsideTripleString = 0;

const char* const keywords[] = {
    "and",    "assert", "break", "class",   "continue", "def",  "del",    "elif",
    "else",   "except", "exec",  "finally", "for",      "from", "global", "if",
    "import", "in",     "is",    "lambda",  "not",      "or",   "pass",   "print",
    "raise",  "return", "try",   "while",   "yield",    "None", "True",   "False"};

QTextCharFormat colourFormat(const QColor& colour, bool bold = false)
{
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold)
        format.setFontWeight(QFont::Bold);
    return format;
}

} // namespace

PythonHighlighter::PythonHighlighter(QTextDocument* parent)
    : QSyntaxHighlighter(parent), m_tripleStartExpression("\"\"\""), m_tripleEndExpression("\"\"\"")
{
    m_keywordFormat = colourFormat(Qt::darkBlue, true);
    m_qtClassFormat = colourFormat(Qt::darkMagenta, true);
    m_functionFormat = colourFormat(Qt::darkMagenta);
    m_operatorFormat = colourFormat(Qt::black);
    m_numberFormat = colourFormat(Qt::blue);
    m_quotationFormat = colourFormat(Qt::darkGreen);
    m_commentFormat = colourFormat(Qt::red);
    m_tripleQuotationFormat = colourFormat(Qt::red);

    // The keywords come first, so the rules added below win where both match: in "print(x)" the
    // call rule repaints "print" with the function format.
    for (const char* keyword : keywords)
        addRule(QString("\\b%1\\b").arg(keyword), m_keywordFormat, Qt::CaseInsensitive);

    addRule("\\bQ[A-Za-z]+\\b", m_qtClassFormat);
    // The lookahead demands an opening bracket but leaves it out of the match, so only the name is
    // coloured.
    addRule("\\b[A-Za-z0-9_]+(?=\\()", m_functionFormat);
    addRule("[\\\\|\\<|\\>|\\=|\\!|\\+|\\-|\\*|\\/|\\%]+", m_operatorFormat, Qt::CaseSensitive,
            true);

    addRule("\\b[+-]?[0-9]+[lL]?\\b", m_numberFormat);
    addRule("\\b[+-]?0[xX][0-9A-Fa-f]+[lL]?\\b", m_numberFormat);
    addRule("\\b[+-]?[0-9]+(?:\\.[0-9]+)?(?:[eE][+-]?[0-9]+)?\\b", m_numberFormat);

    addRule("\"[^\"\\\\]*(\\\\.[^\"\\\\]*)*\"", m_quotationFormat);
    addRule("'[^'\\\\]*(\\\\.[^'\\\\]*)*'", m_quotationFormat);

    // Added last, so that keywords, numbers and quotes within a comment take the comment's colour.
    addRule("#[^\\n]*", m_commentFormat);
}

void PythonHighlighter::addRule(const QString& pattern, const QTextCharFormat& format,
                                Qt::CaseSensitivity sensitivity, bool minimal)
{
    HighlightRule rule;
    rule.pattern = QRegExp(pattern, sensitivity, QRegExp::RegExp);
    rule.pattern.setMinimal(minimal);
    rule.format = format;
    m_rules.append(rule);
}

void PythonHighlighter::highlightBlock(const QString& text)
{
    for (HighlightRule& rule : m_rules) {
        int index = rule.pattern.indexIn(text);
        while (index >= 0) {
            const int length = rule.pattern.matchedLength();
            setFormat(index, length, rule.format);
            // An empty match must not stall the search.
            index = rule.pattern.indexIn(text, index + qMax(length, 1));
        }
    }

    // Has to follow the rules, whose string and comment patterns would otherwise paint over the
    // triple-quoted text.
    highlightMultilineStrings(text);
    recordParentheses(text);
}

void PythonHighlighter::highlightMultilineStrings(const QString& text)
{
    setCurrentBlockState(outsideTripleString);

    int start = 0;
    int openingLength = 0;
    // A line that continues an open string is painted from column 0 and has no opening quotes to
    // skip, so closing quotes at column 0 are found. The first block's previous state is -1 and
    // counts as outside.
    if (previousBlockState() != insideTripleString) {
        start = m_tripleStartExpression.indexIn(text);
        openingLength = 3;
    }

    while (start >= 0) {
        // Searching behind the opening quotes keeps them from being taken as the closing ones. In
        // x = """a""" the start is 4, the search begins at 7 and finds 8, and the length is 8 - 4
        // + 3 = 7.
        const int end = m_tripleEndExpression.indexIn(text, start + openingLength);
        int length;
        if (end == -1) {
            // The changed state also makes QSyntaxHighlighter go on to the next block, which then
            // continues the string.
            setCurrentBlockState(insideTripleString);
            length = text.length() - start;
        } else {
            length = end - start + m_tripleEndExpression.matchedLength();
        }
        setFormat(start, length, m_tripleQuotationFormat);

        if (end == -1)
            break;
        start = m_tripleStartExpression.indexIn(text, start + length);
        openingLength = 3;
    }
}

void PythonHighlighter::recordParentheses(const QString& text)
{
    auto* data = new TextBlockData();
    for (const QChar bracket : {QChar('('), QChar(')')}) {
        for (int position = text.indexOf(bracket); position != -1;
             position = text.indexOf(bracket, position + 1)) {
            auto* info = new ParenthesisInfo();
            info->character = bracket.toLatin1();
            info->position = position;
            data->insert(info);
        }
    }
    // The block takes ownership and deletes the previous data.
    setCurrentBlockUserData(data);
}

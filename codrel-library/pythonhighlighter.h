#pragma once

#include <QRegExp>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QVector>

class QTextDocument;

/// Colours Python source: keywords, Qt class names, calls, operators, numbers, strings, comments
/// and triple-quoted strings over several lines. While it colours a line it records the line's
/// parentheses as TextBlockData for the editor's bracket matching.
///
/// Block state: 1 when the line ends inside a triple-quoted string, else 0.
class PythonHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit PythonHighlighter(QTextDocument* parent);

protected:
    void highlightBlock(const QString& text) override;

private:
    struct HighlightRule {
        QRegExp pattern;
        QTextCharFormat format;
    };

    void addRule(const QString& pattern, const QTextCharFormat& format,
                 Qt::CaseSensitivity sensitivity = Qt::CaseSensitive, bool minimal = false);
    void highlightMultilineStrings(const QString& text);
    void recordParentheses(const QString& text);

    // Applied in order; a later rule recolours where it matches too.
    QVector<HighlightRule> m_rules;

    QRegExp m_tripleStartExpression;
    QRegExp m_tripleEndExpression;

    QTextCharFormat m_keywordFormat;
    QTextCharFormat m_qtClassFormat;
    QTextCharFormat m_functionFormat;
    QTextCharFormat m_operatorFormat;
    QTextCharFormat m_numberFormat;
    QTextCharFormat m_quotationFormat;
    QTextCharFormat m_commentFormat;
    QTextCharFormat m_tripleQuotationFormat;
};

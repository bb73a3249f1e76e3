#pragma once

#include "gui/parenthesisinfo.h"

#include <QTextBlockUserData>
#include <QVector>
#include <memory>
#include <vector>

/// The brackets of one text block, ordered by position; a syntax highlighter fills it and
/// PlainTextEditParenthesis reads it. The block data owns its records.
class TextBlockData : public QTextBlockUserData
{
public:
    TextBlockData() = default;
    /// Copies the records.
    TextBlockData(const TextBlockData& other);
    TextBlockData& operator=(const TextBlockData& other);
    ~TextBlockData() override;

    /// The records in the order of their positions; they stay owned by the block data.
    QVector<ParenthesisInfo*> parentheses() const;
    /// Takes ownership of @p info and files it before the first record whose position is greater
    /// than or equal to its own.
    void insert(ParenthesisInfo* info);

private:
    std::vector<std::unique_ptr<ParenthesisInfo>> m_parentheses;
};

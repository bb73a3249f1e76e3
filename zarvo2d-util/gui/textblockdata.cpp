/*
 * Holds the bracket records of one text block, owned through unique pointers and kept in order of
 * position. insert() maintains the order, and copies are deep, so no two objects share a record.
 */
#include "gui/textblockdata.h"

#include <algorithm>

TextBlockData::TextBlockData(const TextBlockData& other)
{
    *this = other;
}

TextBlockData& TextBlockData::operator=(const TextBlockData& other)
{
    if (this == &other)
        return *this;
    std::vector<std::unique_ptr<ParenthesisInfo>> copies;
    copies.reserve(other.m_parentheses.size());
    for (const auto& info : other.m_parentheses)
        copies.push_back(std::make_unique<ParenthesisInfo>(*info));
    // Replacing the list frees the old records, so pointers obtained earlier from parentheses()
    // become invalid.
    m_parentheses = std::move(copies);
    return *this;
}

TextBlockData::~TextBlockData() = default;

QVector<ParenthesisInfo*> TextBlockData::parentheses() const
{
    QVector<ParenthesisInfo*> result;
    result.reserve(static_cast<int>(m_parentheses.size()));
    for (const auto& info : m_parentheses)
        result.append(info.get());
    return result;
}

void TextBlockData::insert(ParenthesisInfo* info)
{
    // Takes ownership, so the record must come from new and must not be null. Inserting position 5
    // into 2, 5, 9 puts it before the existing 5.
    std::unique_ptr<ParenthesisInfo> owned(info);
    const auto before =
        std::find_if(m_parentheses.begin(), m_parentheses.end(),
                     [&](const auto& existing) { return existing->position >= owned->position; });
    m_parentheses.insert(before, std::move(owned));
}

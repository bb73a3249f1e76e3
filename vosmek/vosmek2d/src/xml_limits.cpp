#include "xml_limits.h"

#include "common/exceptions.h"

#include <istream>
#include <string_view>

namespace Vosmek::Vosmek2D::XmlLimits
{

namespace
{

/// Walks the markup of a document text given as code units (bytes of UTF-8, or UTF-16 units);
/// only ASCII units matter, so every other unit is just content.
template <typename Unit> class NestingScanner
{
public:
    explicit NestingScanner(std::basic_string_view<Unit> text) : text(text) {}

    /// Whether an element opens deeper than max_depth levels.
    bool exceeds(int max_depth) const
    {
        int depth = 0;
        std::size_t i = 0;
        while ((i = text.find(Unit('<'), i)) != text.npos) {
            ++i;
            if (starts_with(i, "!--")) {
                i = after(i + 3, "-->");
            } else if (starts_with(i, "![CDATA[")) {
                i = after(i + 8, "]]>");
            } else if (starts_with(i, "?")) {
                i = after(i + 1, "?>");
            } else if (starts_with(i, "!")) {
                i = after_declaration(i + 1);
            } else if (starts_with(i, "/")) {
                depth = depth > 0 ? depth - 1 : 0;
                i = after(i + 1, ">");
            } else {
                bool empty = false;
                i = after_start_tag(i, empty);
                if (depth + 1 > max_depth)
                    return true;
                if (!empty)
                    ++depth;
            }
        }
        return false;
    }

private:
    bool starts_with(std::size_t i, std::string_view ascii) const
    {
        if (text.size() - std::min(i, text.size()) < ascii.size())
            return false;
        for (std::size_t k = 0; k < ascii.size(); ++k)
            if (text[i + k] != Unit(ascii[k]))
                return false;
        return true;
    }

    /// The position after the first occurrence of ascii at or after i, or the end.
    std::size_t after(std::size_t i, std::string_view ascii) const
    {
        for (; i < text.size(); ++i)
            if (starts_with(i, ascii))
                return i + ascii.size();
        return text.size();
    }

    /// The position after the closing quote of a quoted value that opens at i.
    std::size_t after_quoted(std::size_t i) const
    {
        const std::size_t close = text.find(text[i], i + 1);
        return close == text.npos ? text.size() : close + 1;
    }

    /// The position after a start tag whose name begins at i; empty tells "<a/>" from "<a>".
    std::size_t after_start_tag(std::size_t i, bool& empty) const
    {
        while (i < text.size()) {
            const Unit c = text[i];
            if (c == Unit('"') || c == Unit('\'')) {
                i = after_quoted(i);
            } else if (c == Unit('>')) {
                empty = text[i - 1] == Unit('/');
                return i + 1;
            } else {
                ++i;
            }
        }
        return i;
    }

    /// The position after a declaration ("<!DOCTYPE ... [ internal subset ]>") whose keyword
    /// begins at i.
    std::size_t after_declaration(std::size_t i) const
    {
        int brackets = 0;
        while (i < text.size()) {
            const Unit c = text[i];
            if (c == Unit('"') || c == Unit('\'')) {
                i = after_quoted(i);
            } else if (starts_with(i, "<!--")) {
                i = after(i + 4, "-->");
            } else if (c == Unit('[')) {
                ++brackets;
                ++i;
            } else if (c == Unit(']')) {
                --brackets;
                ++i;
            } else if (c == Unit('>') && brackets <= 0) {
                return i + 1;
            } else {
                ++i;
            }
        }
        return i;
    }

    std::basic_string_view<Unit> text;
};

/// The text as UTF-16 units when it starts as UTF-16 does (a byte order mark, or "<" as a
/// unit), in the byte order found; empty otherwise.
std::u16string utf16_units(const std::string& text)
{
    if (text.size() < 2)
        return {};
    const auto b0 = static_cast<unsigned char>(text[0]), b1 = static_cast<unsigned char>(text[1]);
    const bool little = (b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0);
    const bool big = (b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<');
    if (!little && !big)
        return {};
    std::u16string units(text.size() / 2, u'\0');
    for (std::size_t k = 0; k < units.size(); ++k) {
        const auto first = static_cast<unsigned char>(text[2 * k]);
        const auto second = static_cast<unsigned char>(text[2 * k + 1]);
        units[k] = static_cast<char16_t>(little ? first | (second << 8) : (first << 8) | second);
    }
    return units;
}

} // namespace

std::string read_document(std::istream& in, const std::string& name, std::uintmax_t max_bytes)
{
    std::string text;
    char block[1 << 16];
    while (in) {
        in.read(block, sizeof block);
        text.append(block, static_cast<std::size_t>(in.gcount()));
        if (text.size() > max_bytes)
            throw Exceptions::Exception("The XML document %s is larger than %ju bytes.",
                                        name.c_str(), max_bytes);
    }
    if (in.bad())
        throw Exceptions::Exception("The XML document %s cannot be read.", name.c_str());
    check_nesting(text, name);
    return text;
}

void check_nesting(const std::string& text, const std::string& name, int max_depth)
{
    const std::u16string units = utf16_units(text);
    const bool too_deep = units.empty() ? NestingScanner<char>(text).exceeds(max_depth)
                                        : NestingScanner<char16_t>(units).exceeds(max_depth);
    if (too_deep)
        throw Exceptions::Exception("The XML document %s nests elements deeper than %d levels.",
                                    name.c_str(), max_depth);
}

} // namespace Vosmek::Vosmek2D::XmlLimits

// The bounds on XML documents: nesting counted on the text as the XML library would see it
// (markup that is not an element skipped), UTF-16 texts, and the size bound of a read.
#include "common/exceptions.h"
#include "xml_limits.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace Vosmek::Vosmek2D;

namespace
{

// With depth 2 and inner "x" this gives <a x="1"><a x="1">x</a></a>. The inner text stands inside
// the deepest element, so an element in it would be one level deeper still.
std::string nested(int depth, const std::string& inner = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a x=\"1\">";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

/// The text in UTF-16 of the given byte order, with a byte order mark or without.
std::string utf16(const std::string& ascii, bool little_endian, bool mark)
{
    // The mark goes through a C string, which works because neither of its bytes is zero.
    std::string bytes = mark ? (little_endian ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : ascii) {
        // Only ASCII input is encoded rightly, since the second byte of a character is simply
        // zero: '<' becomes 3C 00 in little-endian and 00 3C in big-endian order.
        bytes += little_endian ? c : '\0';
        bytes += little_endian ? '\0' : c;
    }
    return bytes;
}

// Besides telling whether the check threw, this compares the message, so an exception thrown for
// another reason fails the test instead of passing as "too deep".
bool too_deep(const std::string& text, int max_depth)
{
    try {
        XmlLimits::check_nesting(text, "doc.xml", max_depth);
        return false;
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "The XML document doc.xml nests elements deeper than " +
                                   std::to_string(max_depth) + " levels.");
        return true;
    }
}

} // namespace

TEST(XmlLimits, NestingCountsElementsOnly)
{
    struct Case {
        const char* name;
        std::string text;
        bool too_deep; // with at most 3 levels
    };
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The cases sit at the limit of 3. The siblings open seven elements but reach only level 3, so
    // closing tags must lower the count. An empty element such as <c/> counts at its own level,
    // here the fourth. A text that breaks off inside a tag is no error of this check.
    const Case cases[] = {
        {"three levels", declaration + nested(3), false},
        {"four levels", declaration + nested(4), true},
        {"siblings", "<r>" + nested(2) + nested(2) + nested(2) + "</r>", false},
        {"empty elements", "<r><a><b/><b /><c x='/'/></a></r>", false},
        {"empty element in the fourth level", "<r><a><b><c/></b></a></r>", true},
        {"markup in a comment", nested(3, "<!-- <a><a> -->"), false},
        {"markup in CDATA", nested(3, "<![CDATA[<a><a>]]>"), false},
        {"markup in a processing instruction", nested(3, "<?pi <a><a> ?>"), false},
        {"'>' and '/>' in attribute values", "<r k='>'><a k=\"/>\"><b>x</b></a></r>", false},
        {"'/>' in an attribute value of a fourth level", "<r><a><b><c k=\"/>\"></c></b></a></r>",
         true},
        {"document type with an internal subset",
         "<!DOCTYPE r [<!ELEMENT r ANY><!-- ] > --><!ATTLIST r k CDATA '>'>]>" + nested(3), false},
        {"UTF-16, little-endian with a mark", utf16(nested(3), true, true), false},
        {"UTF-16, big-endian without a mark", utf16(nested(4), false, false), true},
        {"UTF-16, little-endian, empty elements", utf16("<r><a><b><c/></b></a></r>", true, false),
         true},
        {"unclosed tags at the end", "<r><a><b", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(too_deep(c.text, 3), c.too_deep) << c.name;
}

TEST(XmlLimits, ReadingStopsAtTheSizeBound)
{
    // 20 levels of 9 + 4 characters make 260 bytes. A bound of exactly 260 must let the text
    // through; one more space makes 261 and must be refused.
    const std::string text = nested(20);
    std::istringstream fits(text);
    EXPECT_EQ(XmlLimits::read_document(fits, "doc.xml", text.size()), text);

    std::istringstream larger(text + " ");
    try {
        XmlLimits::read_document(larger, "doc.xml", text.size());
        FAIL() << "a document beyond the bound was read";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "The XML document doc.xml is larger than " +
                                   std::to_string(text.size()) + " bytes.");
    }

    // Reading checks the nesting too: one level beyond the default depth throws although the text
    // itself is well formed.
    std::istringstream deep(nested(XmlLimits::max_nesting_depth + 1));
    EXPECT_THROW(XmlLimits::read_document(deep, "doc.xml"), Vosmek::Exceptions::Exception);
}

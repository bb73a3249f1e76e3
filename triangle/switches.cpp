/*
 * Turns a switch string into flags in one pass from left to right. Each letter is consumed first,
 * and the letters that may carry a number then let read_number() move the position past it.
 * Unknown letters and bad numbers end the parse with an exception that quotes the whole string, so
 * a caller gets a complete set of flags or none.
 */
#include "switches.h"

#include "triangulate.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ZarvoTriangle
{

namespace
{

/// Reads the number that may follow a switch at `pos` (digits and a point: a letter after it is
/// the next switch, so "q31.0e" is an angle and the edges); moves `pos` past it. Returns false
/// when no number follows.
bool read_number(const std::string& text, std::size_t& pos, double& value, char name)
{
    // The digits are cut out before strtod() sees them, because it would take an 'e' as an
    // exponent. So "a1e-5" reads as area 1, switch 'e', a skipped '-', and then fails on '5' as an
    // unsupported switch.
    std::size_t end = pos;
    while (end < text.size() &&
           (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.'))
        ++end;
    if (end == pos)
        return false;
    const std::string number = text.substr(pos, end - pos);
    char* stop = nullptr;
    value = std::strtod(number.c_str(), &stop);
    // "3.1.4" is collected whole, but strtod() stops at the second point, so it is refused; a lone
    // "." is refused as well.
    if (stop != number.c_str() + number.size() || !std::isfinite(value) || value < 0.0)
        throw TriangulateError("Malformed number \"" + number + "\" after switch '" +
                               std::string(1, name) + "' in \"" + text + "\"");
    pos = end;
    return true;
}

} // namespace

Switches parse_switches(const std::string& text)
{
    Switches s;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos++];
        double number = 0.0;
        switch (c) {
        case '-':
        case ' ':
            break;
        case 'p':
            s.pslg = true;
            break;
        case 'q':
            s.quality = true;
            // Without a number the default of 20 degrees stays.
            if (read_number(text, pos, number, c))
                s.min_angle = number;
            break;
        case 'a':
            // Both forms may appear in one string, as in "aa0.1", which sets region_areas and
            // max_area. Zero is refused because a max_area of 0 stands for no bound.
            if (read_number(text, pos, number, c)) {
                if (number <= 0.0)
                    throw TriangulateError(
                        "The area bound after switch 'a' must be positive in \"" + text + "\"");
                s.max_area = number;
            } else {
                s.region_areas = true;
            }
            break;
        case 'A':
            s.attributes = true;
            break;
        case 'e':
            s.edges = true;
            break;
        case 'n':
            s.neighbours = true;
            break;
        case 'z':
            s.zero_based = true;
            break;
        case 'o':
            // The order digit is consumed here; left in place, '2' would reach the default case as
            // an unknown switch.
            if (pos < text.size() && text[pos] == '2') {
                s.second_order = true;
                ++pos;
                break;
            }
            throw TriangulateError("Only second-order triangles (\"o2\") are supported in \"" +
                                   text + "\"");
        case 'Q':
            s.quiet = true;
            break;
        case 'I':
            s.no_iteration_numbers = true;
            break;
        case 'P':
            s.no_poly_output = true;
            break;
        case 'V':
            s.verbose = true;
            break;
        default:
            throw TriangulateError("Unsupported switch '" + std::string(1, c) + "' in \"" + text +
                                   "\"");
        }
    }
    // Tested after the loop, so the last 'q' number counts: "q61q30" passes.
    if (s.quality && s.min_angle >= 60.0)
        throw TriangulateError("The minimum angle after switch 'q' must be below 60 degrees in \"" +
                               text + "\"");
    return s;
}

} // namespace ZarvoTriangle

#pragma once

#include <array>

/// The colour scales of the result views: fourteen palettes of scalar values (types 0 to 13 of
/// PaletteType) and the same fourteen for polynomial orders (PaletteOrderType), and the 256-texel
/// strip through which the GPU colours a scalar field.
///
/// Colours are returned by value, so that views on different threads never share a buffer. The
/// tables are built once, on first use, and only read afterwards.
namespace Palette
{
/// Red, green, blue in [0, 1].
using Color = std::array<double, 3>;

/// Colours of a scalar palette table; of an order palette.
constexpr int scalarColors = 256;
constexpr int orderColors = 11;
constexpr int textureTexels = 256;

/// The colour of a scalar palette at x: types 0 to 11 clamp x to [0, 1] and return table entry
/// trunc(256 x) (at most 255); 12 and 13 are the grey ramps x and 1 - x. A type outside 0 to 13
/// (from a hand-edited file) falls back to type 0 with the warning "Undefined: <type>.".
Color color(int type, double x);

/// The colour of an order palette for the order (0 to 10; lower orders take 0, higher 10). A type
/// outside 0 to 13 falls back to type 0 with the warning "Undefined: <type>.".
Color orderColor(int type, int order);

/// The 1-D palette texture of a scalar view.
struct Texture {
    /// 256 RGB texels.
    std::array<unsigned char, 3 * textureTexels> texels;
    /// Span of texture coordinates that the palette range [0, 1] maps to.
    double scale;
    /// Texture coordinate of palette value 0.
    double shift;
    /// Linear filtering (smooth) or nearest (bands).
    bool linear;
};

/// With filtering, 100 smooth colours (the steps are ignored); without it, `steps` bands (read
/// as 1 to 256). Texel i is trunc(255 c) of color(type, i / n); the texels after the n-th repeat
/// the last one.
Texture texture(int type, bool filter, int steps);
} // namespace Palette

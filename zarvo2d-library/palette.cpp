/*
 * Supplies the colours of the numbered palettes for scalar values, for orders and as a one-row
 * texture. Tables are computed by formula, or copied from fixed bytes for the orders of type 0,
 * and kept in a single instance built on first use. The public functions first replace an unknown
 * type by 0, then clamp their argument, so a table index stays in range. A texture is filled
 * through the same scalar look-up, which keeps both in agreement.
 */
#include "palette.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <vector>

namespace Palette
{
namespace
{

using Table = std::vector<Color>;

constexpr int typeCount = 14;

// Stored components keep six decimals, as the tables of the file format's viewers do.
double round6(double value)
{
    return std::round(value * 1e6) / 1e6;
}

// Linear in RGB through the three colours at g = 0, 0.5 and 1.
Table zarvoTable(int m)
{
    const Color low = {0.1255, 0.1622, 0.96};
    const Color mid = {0.9765, 0.8745, 0.302};
    const Color high = {0.96, 0.1804, 0.149};
    Table table(m);
    for (int i = 0; i < m; ++i) {
        // Needs m of at least 2, or the division is 0 / 0.
        const double g = double(i) / (m - 1);
        const Color& a = g <= 0.5 ? low : mid;
        const Color& b = g <= 0.5 ? mid : high;
        // Stretches each half of g to 0 to 1: g = 0.75 gives t = 0.5, midway between mid and high.
        // At g = 0.5 the first half ends on mid, so the halves meet without a jump.
        const double t = g <= 0.5 ? 2.0 * g : 2.0 * g - 1.0;
        for (int c = 0; c < 3; ++c)
            table[i][c] = a[c] + t * (b[c] - a[c]);
    }
    return table;
}

// Builds one trapezoid of 3n - 1 values, n being a quarter of m rounded up, and lays it into
// green, red and blue at different offsets. For m = 8 it is 0.5, 1, 1, 1, 0.5 and g0 is 1: green
// fills rows 2 to 6, red 4 to 8 and blue 1 to 4.
Table jetTable(int m)
{
    const int n = (m + 3) / 4;
    std::vector<double> ramp;
    for (int k = 1; k <= n; ++k)
        ramp.push_back(double(k) / n);
    for (int k = 1; k < n; ++k)
        ramp.push_back(1.0);
    for (int k = n; k >= 1; --k)
        ramp.push_back(double(k) / n);
    const int g0 = (n + 1) / 2 - (m % 4 == 1 ? 1 : 0);
    Table table(m, Color{0.0, 0.0, 0.0});
    // Rows are 1-based; each channel is the ramp shifted by a quarter of the table.
    auto put = [&](int row, int channel, double value) {
        // The shifted ramp can overhang the table, as blue does at row 0 for m = 8; those values
        // are dropped.
        if (row >= 1 && row <= m)
            table[row - 1][channel] = value;
    };
    for (int k = 1; k <= int(ramp.size()); ++k) {
        put(g0 + k, 1, ramp[k - 1]);
        put(g0 + k + n, 0, ramp[k - 1]);
        put(g0 + k - n, 2, ramp[k - 1]);
    }
    return table;
}

// Red, green and blue rise one after the other, each reaching exactly 1 at the end of its stretch.
// For m = 8, n is 3: red climbs over entries 0 to 2, green over 3 to 5, and blue takes 0.5 and 1
// in the remaining two.
Table hotTable(int m)
{
    const int n = 3 * m / 8;
    Table table(m);
    for (int i = 0; i < m; ++i) {
        table[i][0] = i < n ? double(i + 1) / n : 1.0;
        table[i][1] = i < n ? 0.0 : (i < 2 * n ? double(i + 1 - n) / n : 1.0);
        table[i][2] = i < 2 * n ? 0.0 : double(i + 1 - 2 * n) / (m - 2 * n);
    }
    return table;
}

// Full saturation and brightness; the hue must not be negative. Hue 0.25 gives h6 = 1.5, sector 1
// and q = 0.5, so the colour is (0.5, 1, 0).
Color hsvToRgb(double hue)
{
    const double h6 = hue * 6.0;
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const double f = h6 - std::floor(h6);
    const double q = 1.0 - f;
    switch (sector) {
    case 0:
        return {1.0, f, 0.0};
    case 1:
        return {q, 1.0, 0.0};
    case 2:
        return {0.0, 1.0, f};
    case 3:
        return {0.0, q, 1.0};
    case 4:
        return {f, 0.0, 1.0};
    default:
        return {1.0, 0.0, q};
    }
}

// The table of palette type 1 to 13 at m colours (12 and 13 as grey ramps).
Table formulaTable(int type, int m)
{
    if (type == 1)
        return jetTable(m);
    const Table hot = hotTable(m);
    if (type == 3)
        return hot;
    Table table(m);
    for (int i = 0; i < m; ++i) {
        const double g = double(i) / (m - 1);
        Color& c = table[i];
        switch (type) {
        case 2:
            c = {std::min(1.0, 1.25 * g), std::min(1.0, 0.7812 * g), std::min(1.0, 0.4975 * g)};
            break;
        case 4:
            c = {g, 1.0 - g, 1.0};
            break;
        case 5:
            // The channels of hot are taken in reverse, so its early red ramp lifts blue first.
            c = {(7 * g + hot[i][2]) / 8, (7 * g + hot[i][1]) / 8, (7 * g + hot[i][0]) / 8};
            break;
        case 6:
            for (int k = 0; k < 3; ++k)
                c[k] = std::sqrt((2 * g + hot[i][k]) / 3);
            break;
        case 7:
            c = {1.0, g, 1.0 - g};
            break;
        case 8:
            c = {g, 0.5 + g / 2, 0.4};
            break;
        case 9:
            c = {1.0, g, 0.0};
            break;
        case 10:
            c = {0.0, g, 1.0 - g / 2};
            break;
        case 11:
            // Divides by m rather than m - 1, because hue 1 would repeat the red of hue 0.
            c = hsvToRgb(double(i) / m);
            break;
        case 12:
            c = {g, g, g};
            break;
        default:
            c = {1.0 - g, 1.0 - g, 1.0 - g};
            break;
        }
    }
    return table;
}

Table rounded(Table table)
{
    for (Color& c : table)
        for (double& v : c)
            v = round6(v);
    return table;
}

// The initialiser has eleven rows: a smaller orderColors would not compile, a larger one would
// leave black entries. These values are not rounded.
Table vosmekOrderTable()
{
    static const int bytes[orderColors][3] = {{127, 127, 127}, {127, 42, 255}, {42, 42, 255},
                                              {42, 127, 255},  {0, 212, 170},  {0, 170, 68},
                                              {171, 200, 55},  {255, 212, 42}, {200, 113, 55},
                                              {200, 55, 55},   {255, 0, 0}};
    Table table(orderColors);
    for (int i = 0; i < orderColors; ++i)
        for (int c = 0; c < 3; ++c)
            table[i][c] = bytes[i][c] / 255.0;
    return table;
}

// The scalar entries 12 and 13 stay empty, so color must answer those types before it indexes the
// table.
struct Tables {
    Table scalar[typeCount];
    Table order[typeCount];

    Tables()
    {
        scalar[0] = rounded(zarvoTable(scalarColors));
        order[0] = vosmekOrderTable();
        for (int type = 1; type < typeCount; ++type) {
            // The grey ramps of scalar values are computed from the value, not looked up.
            if (type < 12)
                scalar[type] = rounded(formulaTable(type, scalarColors));
            order[type] = rounded(formulaTable(type, orderColors));
        }
    }
};

const Tables& tables()
{
    // Initialised once, on the first call, even with several threads calling.
    static const Tables instance;
    return instance;
}

int checkedType(int type)
{
    if (type >= 0 && type < typeCount)
        return type;
    qWarning("Undefined: %d.", type);
    return 0;
}

} // namespace

Color color(int type, double x)
{
    type = checkedType(type);
    // NaN passes through clamp unchanged, and converting it to an integer index would be
    // undefined.
    const double clamped = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
    if (type == 12)
        return {clamped, clamped, clamped};
    if (type == 13)
        return {1.0 - clamped, 1.0 - clamped, 1.0 - clamped};
    // x = 1 would index one past the end, so it shares the last entry.
    const int entry = std::min(scalarColors - 1, static_cast<int>(scalarColors * clamped));
    return tables().scalar[type][entry];
}

Color orderColor(int type, int order)
{
    type = checkedType(type);
    return tables().order[type][std::clamp(order, 0, orderColors - 1)];
}

Texture texture(int type, bool filter, int steps)
{
    // Filtering ignores steps and uses 100 colours; otherwise the lower bound of 1 keeps the
    // division by n valid.
    const int n = filter ? 100 : std::clamp(steps, 1, textureTexels);
    Texture result;
    for (int i = 0; i < textureTexels; ++i) {
        // Texels past the n-th repeat the last colour; the value 1 itself is never looked up.
        const Color c = color(type, double(std::min(i, n - 1)) / n);
        for (int k = 0; k < 3; ++k)
            result.texels[3 * i + k] = static_cast<unsigned char>(255.0 * c[k]);
    }
    result.linear = filter;
    // With value * scale + shift as coordinate, filtering maps 0 and 1 to the centres of texels 0
    // and n - 1, so interpolation stays between them. Unfiltered, 0 to 1 spans the full width of
    // the first n texels.
    result.scale = filter ? (n - 1) / double(textureTexels) : n / double(textureTexels);
    result.shift = filter ? 1.0 / (2 * textureTexels) : 0.0;
    return result;
}

} // namespace Palette

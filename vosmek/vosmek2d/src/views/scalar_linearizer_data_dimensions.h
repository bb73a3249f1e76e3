#pragma once

#include <array>

namespace Vosmek::Vosmek2D::Views
{

/// Record layouts of a linearizer of one function: one value per vertex.
struct ScalarLinearizerDataDimensions {
    /// Values per vertex.
    static constexpr int dimension = 1;
    /// x, y, value.
    using vertex_t = std::array<double, 3>;
    /// Three vertices (copies), in triangle order.
    using triangle_t = std::array<vertex_t, 3>;
    /// Two vertices (copies).
    using edge_t = std::array<vertex_t, 2>;
    /// Three indices into the vertex list.
    using triangle_indices_t = std::array<int, 3>;
};

} // namespace Vosmek::Vosmek2D::Views

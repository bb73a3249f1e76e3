// The 121 L2 shape functions on the reference quadrilateral, with first and second derivatives.

#include "shapeset/shape_function_tables.h"
#include "shapeset/tensor_shape_functions.h"

namespace Vosmek::Vosmek2D::ShapeFunctionTables
{
namespace
{

/// Index 11i + j is P_i(x) P_j(y).
struct L2QuadLayout {
    static constexpr std::size_t count = l2_quad_count;

    static constexpr TensorTerm term(int index, int)
    {
        return {1, Basis1D::legendre, index / 11, 0, Basis1D::legendre, index % 11, 0};
    }
};

} // namespace

constexpr ScalarTable<6, l2_quad_count> l2_quad = make_scalar_table<L2QuadLayout>();

} // namespace Vosmek::Vosmek2D::ShapeFunctionTables

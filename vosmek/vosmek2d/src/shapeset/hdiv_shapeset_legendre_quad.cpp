// The 308 Hdiv shape functions on the reference quadrilateral and their first derivatives.

#include "shapeset/shape_function_tables.h"
#include "shapeset/tensor_shape_functions.h"

namespace Vosmek::Vosmek2D::ShapeFunctionTables
{
namespace
{

constexpr int parity_sign(int n)
{
    return n % 2 == 0 ? 1 : -1;
}

/// Index layout: edge functions of order k and orientation o at 8k + 2s + o, with the slot s
/// 0 for edge 3, 1 for edge 1, 2 for edge 0 and 3 for edge 2; then the y-component bubbles
/// (0, P_i(x) l_j(y)) at 88 + 10i + (j - 2) and the x-component bubbles (-l_i(x) P_j(y), 0) at
/// 198 + 11(i - 2) + j.
struct HdivQuadLayout {
    static constexpr std::size_t count = hdiv_quad_count;

    static constexpr TensorTerm term(int index, int comp)
    {
        constexpr Basis1D leg = Basis1D::legendre;
        constexpr Basis1D lob = Basis1D::lobatto;
        if (index < 88) {
            const int k = index / 8, o = index % 2;
            constexpr int edge_of_slot[4] = {3, 1, 0, 2};
            const int e = edge_of_slot[index % 8 / 2];
            // The sign makes the outward normal component -P_k(t) for orientation 0 and P_k(-t)
            // for orientation 1, t running along the edge.
            switch (e) {
            case 0:
                return comp == 1 ? TensorTerm{o == 0 ? 1 : parity_sign(k + 1), leg, k, 0, lob, 0, 0}
                                 : zero_term();
            case 1:
                return comp == 0 ? TensorTerm{o == 0 ? -1 : parity_sign(k), lob, 1, 0, leg, k, 0}
                                 : zero_term();
            case 2:
                return comp == 1 ? TensorTerm{o == 0 ? parity_sign(k + 1) : 1, leg, k, 0, lob, 1, 0}
                                 : zero_term();
            default:
                return comp == 0 ? TensorTerm{o == 0 ? parity_sign(k) : -1, lob, 0, 0, leg, k, 0}
                                 : zero_term();
            }
        }
        if (index < 198) {
            const int n = index - 88, i = n / 10, j = n % 10 + 2;
            return comp == 1 ? TensorTerm{1, leg, i, 0, lob, j, 0} : zero_term();
        }
        const int n = index - 198, i = n / 11 + 2, j = n % 11;
        return comp == 0 ? TensorTerm{-1, lob, i, 0, leg, j, 0} : zero_term();
    }
};

} // namespace

constexpr VectorTable<3, hdiv_quad_count> hdiv_quad = make_vector_table<HdivQuadLayout, 3>();

} // namespace Vosmek::Vosmek2D::ShapeFunctionTables

// The 308 Hcurl shape functions on the reference quadrilateral and their first derivatives.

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

/// Index layout: edge functions 8o + 2e + r (order o = 0..10, edge e, orientation r), then the
/// x-directed bubbles (P_i(x) l_j(y), 0) at 88 + 10i + (j - 2) and the y-directed bubbles
/// (0, l_i(x) P_j(y)) at 198 + 11(i - 2) + j.
struct HcurlQuadLayout {
    static constexpr std::size_t count = hcurl_quad_count;

    static constexpr TensorTerm term(int index, int comp)
    {
        constexpr Basis1D leg = Basis1D::legendre;
        constexpr Basis1D lob = Basis1D::lobatto;
        if (index < 88) {
            const int o = index / 8, e = index % 8 / 2, r = index % 2;
            const int orient = r == 0 ? 1 : -1;
            if (o == 0) {
                // lambda_e * tau_e; the linear factor lambda_e is l_0 or l_1 of the other
                // coordinate, the tangent +-(1, 0) or +-(0, 1).
                constexpr int along_x[4] = {1, 0, 1, 0};
                constexpr int tangent_sign[4] = {1, 1, -1, -1};
                if (comp != 1 - along_x[e])
                    return zero_term();
                const int sign = orient * tangent_sign[e];
                switch (e) {
                case 0:
                    return {sign, leg, 0, 0, lob, 0, 0};
                case 1:
                    return {sign, lob, 1, 0, leg, 0, 0};
                case 2:
                    return {sign, leg, 0, 0, lob, 1, 0};
                default:
                    return {sign, lob, 0, 0, leg, 0, 0};
                }
            }
            // Gradient of l_k(t_e) * lambda_e, k = o + 1; with t_e = -x or -y on edges 2 and 3,
            // l_k(-s) = (-1)^k l_k(s). Orientation 1 reverses t_e: another factor (-1)^k.
            const int k = o + 1;
            int sign = r == 0 ? 1 : parity_sign(k);
            if (e >= 2)
                sign *= parity_sign(k);
            constexpr int lambda_index[4] = {0, 1, 1, 0};
            const bool edge_along_x = e % 2 == 0;
            const int nx = edge_along_x ? k : lambda_index[e];
            const int ny = edge_along_x ? lambda_index[e] : k;
            return {sign, lob, nx, comp == 0 ? 1 : 0, lob, ny, comp == 1 ? 1 : 0};
        }
        if (index < 198) {
            const int n = index - 88, i = n / 10, j = n % 10 + 2;
            return comp == 0 ? TensorTerm{1, leg, i, 0, lob, j, 0} : zero_term();
        }
        const int n = index - 198, i = n / 11 + 2, j = n % 11;
        return comp == 1 ? TensorTerm{1, lob, i, 0, leg, j, 0} : zero_term();
    }
};

} // namespace

constexpr VectorTable<3, hcurl_quad_count> hcurl_quad = make_vector_table<HcurlQuadLayout, 3>();

} // namespace Vosmek::Vosmek2D::ShapeFunctionTables

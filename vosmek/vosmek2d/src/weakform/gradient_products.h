#pragma once

#include "weakform/func.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

struct TensorFactors;

/// The room tensor_gradient_products works in, kept from call to call.
struct TensorProductsScratch {
    std::vector<int> lists;
    std::vector<double> rows;
};

/// The integrals of grad u_c . grad v_r over the n points of an element for all pairs at once:
/// `block[r * nu + c]` = sum over k of wt[k] * (u_c.dx[k] v_r.dx[k] + u_c.dy[k] v_r.dy[k]).
/// Small blocks are summed in the order of the points, so each entry is bit for bit the one a loop
/// over the points of that pair gives, the pairs side by side in vector instructions; large
/// blocks (high orders) are one BLAS matrix product, equal to that loop up to round-off. The
/// BLAS runs on the calling thread where the caller asks it to (the assembly does). With
/// `upper`, only the entries with c >= r are needed; the others may be written too. A large
/// block of one set of functions with itself (`u == v`) and only its upper triangle needed takes
/// half the products, unless a weight is negative.
/// @param scratch room for the packed derivatives, grown as needed
void gradient_products(int n, const double* wt, int nu, Func<double>* const* u, int nv,
                       Func<double>* const* v, bool upper, double* block,
                       std::vector<double>& scratch);

/// The integrals of grad u_c . grad v_r over a rectangle for all pairs at once, from the
/// one-dimensional factors of the functions on the reference square: with u_c = X_c(x) Y_c(y)
/// and v_r = X_r(x) Y_r(y), `block[r * nu + c]` = weight_x (X_c', X_r') (Y_c, Y_r) + weight_y
/// (X_c, X_r) (Y_c', Y_r'), the brackets integrals over [-1, 1] (LobattoProducts). On an element
/// whose inverse map gives d/dx = m00 d/dxi + m01 d/deta and d/dy = m10 d/dxi + m11 d/deta with
/// m00 m01 + m10 m11 = 0 (the sides along the axes, or any rectangle), weight_x = J (m00^2 +
/// m10^2) and weight_y = J (m01^2 + m11^2), J the Jacobian: the block is the quadrature's up to
/// round-off, without a value at a point. With `upper`, only the entries with c >= r are written.
/// @param scratch room for the lists of the basis functions by their factors, grown as needed
void tensor_gradient_products(double weight_x, double weight_y, int nu,
                              const TensorFactors* const* u, int nv, const TensorFactors* const* v,
                              bool upper, double* block, TensorProductsScratch& scratch);

} // namespace Vosmek::Vosmek2D

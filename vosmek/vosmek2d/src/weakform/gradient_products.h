#pragma once

#include "weakform/func.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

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

} // namespace Vosmek::Vosmek2D

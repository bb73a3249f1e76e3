#pragma once

#include "common/ord.h"
#include "quadrature/quad.h"

namespace Vosmek::Vosmek2D
{

/// Values of one function at the integration points of an element or an edge, as a form
/// receives them.
///
/// A scalar function fills `val`, `dx` and `dy` (value and the two physical derivatives); a
/// two-component function fills `val0`, `val1`, `curl` and `div`. The two views share storage:
/// `val0` is `val`, `val1` is `dx` and `curl` is `dy`; `div` has its own array. The values live
/// inside the record (up to V2D_MAX_POINTS points), so refilling it allocates nothing.
template <typename Scalar> class Func
{
public:
    /// A record not filled yet: `np` and `nc` are -1, the values unset.
    Func();
    /// Stores the counts only; the values stay unset.
    Func(int num_points, int num_components);
    Func(const Func& other);
    Func& operator=(const Func& other);

    /// Point-wise difference with a record of the same points and components; each array in
    /// use (three for one component, four for two) is combined once.
    /// @throws Exceptions::Exception when the point or component counts differ
    void subtract(const Func& other);
    /// Point-wise sum; same rules as subtract.
    void add(const Func& other);

    Scalar* val;
    Scalar* dx;
    Scalar* dy;
    Scalar* val0;
    Scalar* val1;
    Scalar* curl;
    Scalar* div;

    /// Number of points filled; -1 before the first fill.
    int np;
    /// Number of components (1 or 2); -1 before the first fill.
    int nc;

private:
    void point_views();
    void combine(const Func& other, double sign, const char* verb);

    Scalar values[4][V2D_MAX_POINTS];
};

/// The integration orders of a function's values: what a form's `ord` receives in place of the
/// values. Indexing an order gives the order itself, so the same form code serves both.
template <> class Func<Ord>
{
public:
    Func() = default;

    Ord val;
    Ord dx;
    Ord dy;
    /// Always order 0.
    Ord reserved;
    Ord val0;
    Ord val1;
    Ord curl;
    Ord div;
};

} // namespace Vosmek::Vosmek2D

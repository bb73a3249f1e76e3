#pragma once

namespace Vosmek::Vosmek2D::Views
{

/// When a linearizer subdivides an element.
///
/// Fixed: every element is refined uniformly `level` times (level 0 draws it as it is).
/// Adaptive (`adaptive` set): an element is subdivided while the function differs from its linear
/// interpolation at the edge midpoints by more than `tolerance` relative to the largest absolute
/// vertex value, or while a curved edge departs visibly from its chord.
struct LinearizationCriterion {
    /// A fixed criterion of `level` uniform refinements; the tolerance is 0 until set.
    explicit LinearizationCriterion(int level);

    /// Relative error bound of the adaptive criterion.
    double tolerance;
    /// Number of uniform refinement levels of the fixed criterion.
    int level;
    /// false selects the fixed criterion.
    bool adaptive;
};

} // namespace Vosmek::Vosmek2D::Views

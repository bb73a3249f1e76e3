#pragma once

#include <cstdint>
#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class Solution;
template <typename Scalar> class Space;

/// What building solutions from coefficient vectors on one numbered space repeats from one vector
/// to the next: the monomial orders and block offsets of the elements and, for every element
/// whose assembly list the numbering alone fixes (Space::assembly_list_is_fixed), its list as
/// DOFs, weights and the monomial blocks of its shape functions. A loop that builds a solution on
/// the same space at every step (a time-stepping loop) keeps one plan per space and hands it to
/// Solution::set_coeff_vector, which makes it on first use and again whenever the space has been
/// numbered anew; the other elements, those the Dirichlet lift or a constraint reaches, are
/// interpolated at every build as without a plan.
///
/// A plan is used by one thread at a time; the monomial blocks it points to are those of the
/// process-wide cache, which never moves them.
template <typename Scalar> class SolutionPlan
{
public:
    SolutionPlan() = default;
    SolutionPlan(const SolutionPlan&) = delete;
    SolutionPlan& operator=(const SolutionPlan&) = delete;
    SolutionPlan(SolutionPlan&&) noexcept = default;
    SolutionPlan& operator=(SolutionPlan&&) noexcept = default;

    /// Whether the plan was made for `space` as it is numbered now.
    bool is_current(const Space<Scalar>& space) const;
    /// Forgets everything; the next build makes the plan anew.
    void clear();

    /// How many of the elements are built from the plan's lists (the others are interpolated).
    int planned_elements() const;

private:
    friend class Solution<Scalar>;

    /// What the plan was made for: the space, its numbering and its orders.
    const Space<Scalar>* space = nullptr;
    std::uint64_t numbering_id = 0;
    int space_seq = -1;
    int mesh_seq = -1;
    int num_components = 0;

    /// The layout of the monomial coefficients, as Solution keeps it.
    int num_coeffs = 0;
    std::vector<int> elem_orders;
    std::vector<int> elem_coeffs[2];
    /// The active elements in id order, and the offset of the first block of each.
    std::vector<int> active;
    std::vector<int> offsets;
    /// The space's order of every element id, -1 for ids that are not active elements.
    std::vector<int> space_orders;

    /// Per active element, whether it is interpolated at every build (its list is not fixed, or
    /// the cache had no room for its shape functions); and where its terms begin, the next
    /// element's beginning being where they end (one entry more than elements).
    std::vector<char> interpolated;
    std::vector<int> first_term;
    /// One term per function of a fixed assembly list, in the list's order: its DOF less the
    /// space's first DOF, its weight, and the monomial blocks (one per component) of its shape
    /// function.
    std::vector<int> term_dof;
    std::vector<Scalar> term_coef;
    std::vector<const double*> term_shape;
};

extern template class SolutionPlan<double>;

} // namespace Vosmek::Vosmek2D

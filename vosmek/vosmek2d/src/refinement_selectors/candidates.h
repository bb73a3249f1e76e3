#pragma once

namespace Vosmek::Vosmek2D
{

/// The candidate refinements an optimum selector may propose (its allowed "list").
///
/// "Isotropic orders" move the horizontal and vertical orders of a quadrilateral together;
/// "anisotropic orders" vary them independently.
enum CandidateList {
    /// P and H candidates with anisotropic orders, no anisotropic splits.
    CUSTOM = 0,
    /// P candidates with isotropic orders only.
    P_ISO = 1,
    /// P candidates with anisotropic orders only.
    P_ANISO = 2,
    /// The current order, and the isotropic split keeping it on all sons.
    H_ISO = 3,
    /// As H_ISO, plus the two anisotropic splits keeping the current order.
    H_ANISO = 4,
    /// P and H candidates with isotropic orders.
    HP_ISO = 5,
    /// P, H and anisotropic-split candidates, all with isotropic orders.
    HP_ANISO_H = 6,
    /// P and H candidates with anisotropic orders.
    HP_ANISO_P = 7,
    /// P, H and anisotropic-split candidates with anisotropic orders.
    HP_ANISO = 8
};

/// @return "Custom", "P_ISO", "P_ANISO", "H_ISO", "H_ANISO", "HP_ISO", "HP_ANISO_H",
/// "HP_ANISO_P" or "HP_ANISO".
/// @throws Exceptions::Exception "Invalid adapt type %d." for any other value.
const char* cand_list_name(int cand_list);

/// One candidate refinement of an element: a split, the orders of its sons and what the selector
/// estimated for it.
struct Cand {
    /// A candidate whose split and son orders its maker sets: error 0, DOFs -1, score 0.
    Cand() = default;
    /// A new candidate: error 0, DOFs -1, score 0. Son orders beyond the split's sons are 0.
    Cand(int split, const int orders[4]);
    Cand(int split, int order0, int order1 = 0, int order2 = 0, int order3 = 0);

    /// @return the number of sons of the split.
    /// @throws Exceptions::Exception "Invalid refinement type %d." for an unknown split.
    int get_num_sons() const;

    /// The error of the whole candidate.
    double error = 0.0;
    /// The error per son.
    double errors[4] = {0.0, 0.0, 0.0, 0.0};
    /// Estimated number of DOFs, -1 while not estimated.
    int dofs = -1;
    /// The refinement type (RefinementType).
    int split;
    /// Son orders (packed h + 32 * v).
    int p[4];
    /// Error decrease per added DOF; 0 when the candidate does not improve on the current element.
    double score = 0.0;
};

} // namespace Vosmek::Vosmek2D

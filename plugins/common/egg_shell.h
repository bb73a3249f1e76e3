#pragma once

#include "function/exact_solution_scalar.h"
#include "mesh/mesh.h"

#include <string>
#include <vector>

/// The egg shell: a few layers of elements around a body, and the weight function that is 1 on
/// the body's boundary, 0 on the shell's outer boundary and harmonic in between. Integrating a
/// stress against the weight's gradient over the shell gives the force on the body without a
/// line integral through the field.
///
/// The sign, one rule for every plug-in: with T the stress tensor of the field (divergence-free
/// in the shell) and g the weight, the force on the body is F = -(integral of T grad g) over the
/// shell, which equals the integral of T n over the body's boundary with n pointing out of the
/// body; a component is positive when the body is pushed along its axis. The torque about the
/// origin is x F_y - y F_x.
namespace Vosmek::Vosmek2D
{

/// The user markers of the shell mesh.
inline const std::string EGG_SHELL_INNER_MARKER = "Eggshell-1";
inline const std::string EGG_SHELL_OUTER_MARKER = "Eggshell-0";
inline const std::string EGG_SHELL_INNER_EDGE_MARKER = "Eggshell-inner";
inline const std::string EGG_SHELL_ELEMENT_MARKER = "Eggshell";

/// A copy of `mesh` in which only `levels` layers of elements around the body (the elements of the
/// user element markers `markers`) stay in use, with the same element identifiers and markers.
/// Every edge between the body and the shell is marked "Eggshell-1", every edge between the shell
/// and the rest of the domain "Eggshell-0", edges between shell elements "Eggshell-inner"; edges
/// on the outer boundary of the domain keep their markers. A body without neighbours (or without
/// elements) gives a mesh without active elements.
/// @param n_element_guess the initial capacity of the element list, -1 for the square root of the
///        number of active elements
/// @throws Exceptions::ValueException "levels" for fewer than 2 levels;
///         Exceptions::Exception "Marker %s not valid in target_mesh::get_egg_shell." for a marker
///         the mesh does not know
MeshSharedPtr get_egg_shell(MeshSharedPtr mesh, const std::vector<std::string>& markers,
                            unsigned int levels, int n_element_guess = -1);

/// The weight function of an egg-shell mesh: the solution of the Laplace equation on the shell
/// with 1 on "Eggshell-1" and 0 on "Eggshell-0", of the given polynomial order. Evaluated as a
/// solution; outside the shell the engine sees no element and takes it as 0.
class ExactSolutionEggShell : public ExactSolutionScalar<double>
{
public:
    /// Solves the Laplace problem.
    /// @throws the failures of the engine's space and linear solver
    ExactSolutionEggShell(MeshSharedPtr shell_mesh, int polynomial_order);

    /// @throws Exceptions::Exception "ExactSolutionEggShell::value should never be called."
    double value(double x, double y) const override;
    /// @throws Exceptions::Exception "ExactSolutionEggShell::derivatives should never be
    ///         called."
    void derivatives(double x, double y, double& dx, double& dy) const override;
    /// @throws Exceptions::Exception "ExactSolutionEggShell::ord should never be called."
    Ord ord(double x, double y) const override;
};

} // namespace Vosmek::Vosmek2D

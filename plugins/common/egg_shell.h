#pragma once

#include "function/exact_solution_scalar.h"
#include "mesh/mesh.h"

#include <cstdlib>
#include <memory>
#include <optional>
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
/// origin is x F_y - y F_x (Kit::eggShellForce and Kit::torque in stress.h).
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

namespace Kit
{

/// The layers of the egg shell around the selected labels.
constexpr unsigned int egg_shell_levels = 3;
/// The polynomial order of the shell's weight function.
constexpr int egg_shell_order = 3;

/// The integrals of an egg-shell calculator (constructed as Calculator(field, sources, count))
/// over the shell around the selected labels: the stored solutions with the shell's weight
/// function as the last source, integrated over the labels not selected (the shell lies in them).
/// None where either list is empty or the shell has no element (nothing lies around the labels).
/// @throws the failures of the shell's construction and of the calculator
template <class Calculator, class Field>
std::optional<std::vector<double>> eggShellIntegrals(
    Field* field, const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
    const std::vector<std::string>& selected, const std::vector<std::string>& others, int count)
{
    if (solutions.empty() || selected.empty() || others.empty())
        return std::nullopt;
    const Vosmek::Vosmek2D::MeshSharedPtr shell =
        Vosmek::Vosmek2D::get_egg_shell(solutions.front()->get_mesh(), selected, egg_shell_levels);
    if (shell->get_num_active_elements() == 0)
        return std::nullopt;
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources = solutions;
    sources.push_back(Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>(
        std::make_shared<Vosmek::Vosmek2D::ExactSolutionEggShell>(shell, egg_shell_order)));
    Calculator calculator(field, sources, count);
    std::unique_ptr<double, decltype(&std::free)> result(calculator.calculate(others), &std::free);
    return std::vector<double>(result.get(), result.get() + count);
}

} // namespace Kit

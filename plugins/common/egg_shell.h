#pragma once

#include "function/exact_solution_scalar.h"
#include "mesh/mesh.h"

#include <QMap>
#include <QString>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <set>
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
///
/// The integral is the virtual work of the field as the body moves by g d (d a translation or a
/// rotation): the work of moving the body alone holds only while the domain keeps its shape, so
/// where the shell reaches an electrode (an edge that prescribes the field's values), g d must run
/// along it. The weight of each motion is held at 0 on such edges that the motion would cross, and
/// is free on those it runs along. Where such an edge of the shell reaches the body itself (a slab
/// pressed between the plates of a capacitor, pulled towards one, or drawn in between them past
/// their ends) g d cannot be both the body's motion and run along the boundary: the force along
/// that motion is not the shell's to give (the boundary holds the body, or the field is singular
/// where the two meet), and the integral is left undefined.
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

/// A rigid motion of the body whose virtual work an egg-shell weight measures.
enum class EggShellMotion { translation_x, translation_y, rotation };

/// Whether a straight edge from (x0, y0) to (x1, y1) runs along the motion: a translation along
/// an edge of its direction; a rotation runs along no straight edge.
bool runs_along(EggShellMotion motion, double x0, double y0, double x1, double y1);

/// Whether the shell's weight can move the body of the elements of the user element markers by
/// the motion: no boundary edge of the shell (a shell of get_egg_shell around the body in mesh)
/// that prescribes the field's values (its user marker among `prescribed`) and that the motion
/// would cross reaches the body at a vertex. What the body touches beyond the
/// shell moves with it (a plate's electrode on its far face: the force is that on both).
/// @throws Exceptions::Exception as get_egg_shell for a marker the mesh does not know
bool moves_freely(MeshSharedPtr mesh, MeshSharedPtr shell_mesh,
                  const std::vector<std::string>& markers, EggShellMotion motion,
                  const std::set<std::string>& prescribed);

/// Whether a shell of get_egg_shell reaches an edge of the domain's boundary that prescribes the
/// field's values (its user marker among `prescribed`).
bool reaches_boundary(MeshSharedPtr shell_mesh, const std::set<std::string>& prescribed);

/// The weight function of an egg-shell mesh: the solution of the Laplace equation on the shell
/// with 1 on "Eggshell-1" and 0 on "Eggshell-0", of the given polynomial order. On the edges of the
/// domain's boundary that prescribe the field's values (user markers among `prescribed`) the
/// weight of a motion is also held at 0 where the motion would cross them (curved ones and straight
/// ones of another direction), and is free where it runs along; it is free on every other edge of
/// the boundary, and on every one without a motion. Evaluated as a solution; outside the shell the
/// engine sees no element and takes it as 0.
class ExactSolutionEggShell : public ExactSolutionScalar<double>
{
public:
    /// Solves the Laplace problem.
    /// @throws the failures of the engine's space and linear solver
    ExactSolutionEggShell(MeshSharedPtr shell_mesh, int polynomial_order,
                          std::optional<EggShellMotion> motion = std::nullopt,
                          const std::set<std::string>& prescribed = {});

    /// @throws Exceptions::Exception "ExactSolutionEggShell::value should never be called."
    double value(double x, double y) const override;
    /// @throws Exceptions::Exception "ExactSolutionEggShell::derivatives should never be
    ///         called."
    void derivatives(double x, double y, double& dx, double& dy) const override;
    /// @throws Exceptions::Exception "ExactSolutionEggShell::ord should never be called."
    Ord ord(double x, double y) const override;
};

} // namespace Vosmek::Vosmek2D

class FieldInfo;

namespace Kit
{

/// Stores the egg shell's torque and forces (eggShellIntegrals, in its order: torque, force along
/// x, force along y) under the ids. One that the shell cannot give is no value: it goes to
/// `failures` with the reason, which the field's log shows as a warning.
void storeShellForces(const FieldInfo& field, const std::optional<std::vector<double>>& forces,
                      const char* const* ids, int count, QMap<QString, double>& values,
                      QMap<QString, QString>& failures);

/// The user markers (scene edge indices) of the edges whose boundary conditions prescribe the
/// field's values.
std::set<std::string> prescribedEdges(const FieldInfo& field);

/// The layers of the egg shell around the selected labels.
constexpr unsigned int egg_shell_levels = 3;
/// The polynomial order of the shell's weight function.
constexpr int egg_shell_order = 3;

/// The integrals of an egg-shell calculator (constructed as Calculator(field, sources, count))
/// over the shell around the selected labels: the stored solutions with the shell's weight
/// function as the last source, integrated over the labels not selected (the shell lies in them).
/// The calculator's `count` results are the torque about the origin and the forces along x and
/// y, in this order; each is integrated with the weight of its motion (one weight serves all where
/// the shell does not reach the domain's boundary), and is NaN where the body cannot make its
/// motion freely (moves_freely). About an axis only the axial force belongs to a motion of a body
/// of revolution: the torque and the radial force stay as the calculator gives them. None where
/// either list is empty or the shell has no element (nothing lies around the labels).
/// @throws the failures of the shell's construction and of the calculator
template <class Calculator, class Field>
std::optional<std::vector<double>>
eggShellIntegrals(Field* field,
                  const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                  const std::vector<std::string>& selected, const std::vector<std::string>& others,
                  int count, bool axisymmetric)
{
    using Vosmek::Vosmek2D::EggShellMotion;
    if (solutions.empty() || selected.empty() || others.empty())
        return std::nullopt;
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = solutions.front()->get_mesh();
    const Vosmek::Vosmek2D::MeshSharedPtr shell =
        Vosmek::Vosmek2D::get_egg_shell(mesh, selected, egg_shell_levels);
    if (shell->get_num_active_elements() == 0)
        return std::nullopt;
    const std::set<std::string> prescribed = prescribedEdges(*field);
    auto integrate = [&](std::optional<EggShellMotion> motion) {
        std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources = solutions;
        sources.push_back(Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>(
            std::make_shared<Vosmek::Vosmek2D::ExactSolutionEggShell>(shell, egg_shell_order,
                                                                      motion, prescribed)));
        Calculator calculator(field, sources, count);
        std::unique_ptr<double, decltype(&std::free)> result(calculator.calculate(others),
                                                             &std::free);
        return std::vector<double>(result.get(), result.get() + count);
    };
    if (!Vosmek::Vosmek2D::reaches_boundary(shell, prescribed))
        return integrate(std::nullopt);
    // The torque and the two forces, each of its own motion.
    constexpr EggShellMotion motions[] = {EggShellMotion::rotation, EggShellMotion::translation_x,
                                          EggShellMotion::translation_y};
    std::vector<double> values(count, 0.0);
    for (int k = 0; k < count && k < 3; k++) {
        if (axisymmetric && motions[k] != EggShellMotion::translation_y)
            continue;
        values[k] = Vosmek::Vosmek2D::moves_freely(mesh, shell, selected, motions[k], prescribed)
                        ? integrate(motions[k])[k]
                        : std::numeric_limits<double>::quiet_NaN();
    }
    return values;
}

} // namespace Kit

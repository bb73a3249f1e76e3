#pragma once

#include "boundary_conditions/essential_boundary_condition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// The essential conditions of one solution component, in the order they were added, with a
/// lookup by user boundary marker, and at most one point condition.
///
/// Either one condition holds the any-marker `VOSMEK_ANY` (and then it serves every marker and no
/// other condition may exist), or every marker has at most one condition. The set does not own its
/// conditions; whoever made them deletes them (walking the set with begin/end).
class EssentialBCs
{
public:
    using Condition = EssentialBoundaryCondition<double>;
    using const_iterator = std::vector<Condition*>::const_iterator;

    EssentialBCs();
    /// A set of the given conditions. @throws as `add_boundary_conditions`
    explicit EssentialBCs(const std::vector<Condition*>& bcs);
    /// A set of one condition.
    explicit EssentialBCs(Condition* bc);

    /// Appends the conditions and rebuilds the lookup by marker. When the conditions contradict
    /// each other (or those already held) nothing changes and an exception says why.
    /// @throws Exceptions::Exception "Attempt to define a BC on VOSMEK_ANY together with a BC on a
    /// specific part: '%s'." or "Attempt to define more than one description of the BC on the
    /// same part of the boundary with marker '%s'."
    void add_boundary_conditions(const std::vector<Condition*>& bcs);
    /// As `add_boundary_conditions` for one condition.
    void add_boundary_condition(Condition* bc);

    const_iterator begin() const { return all_bcs.begin(); }
    const_iterator end() const { return all_bcs.end(); }
    std::size_t size() const { return all_bcs.size(); }

    /// @return the any-marker condition when there is one, else the condition of `marker`, or
    /// null when that marker has none.
    Condition* get_boundary_condition(const std::string& marker) const;

    /// Sets the current time of every condition.
    void set_current_time(double time);

    /// A value held at one point: the mesh vertex nearest to (x, y).
    struct PointCondition {
        double x, y;
        double value;
    };
    /// Holds the function at `point.value` in the vertex nearest to the point, in H1 spaces (the
    /// one condition that fixes the level of a function only whose gradient enters the
    /// equations, a pressure enclosed by walls); replaces an earlier point condition.
    void set_point_condition(const PointCondition& point)
    {
        point_condition = point;
        take_new_revision();
    }
    /// @return the point condition, if one is set.
    const std::optional<PointCondition>& get_point_condition() const { return point_condition; }

    /// Where the edges of two conditions meet at a vertex and their values there differ: the
    /// value of the edge whose lift is computed last (the default), or the value nearest to 0
    /// (a wall at rest keeps its no-slip condition where a moving lid or an inflow meets it).
    enum class CornerValue { last_edge, nearest_zero };
    void set_corner_value(CornerValue rule) { corner_value = rule; }
    CornerValue get_corner_value() const { return corner_value; }

    /// A number that changes whenever the set changes where its conditions hold (conditions
    /// added, the point condition set), unique among all sets of the process: a space numbered
    /// for one revision keeps its numbering as long as the revision stays. Times and values of
    /// the conditions do not change it.
    std::uint64_t revision() const { return revision_number; }

private:
    /// Builds the lookup of `bcs` into the last three arguments.
    static void build_lookup(const std::vector<Condition*>& bcs, std::vector<std::string>& markers,
                             std::vector<Condition*>& marker_bcs, Condition*& any_bc);

    std::vector<Condition*> all_bcs;
    std::vector<std::string> markers;
    std::vector<Condition*> marker_bcs;
    Condition* any_bc = nullptr;
    std::optional<PointCondition> point_condition;
    CornerValue corner_value = CornerValue::last_edge;
    std::uint64_t revision_number = 0;

    void take_new_revision();
};

} // namespace Vosmek::Vosmek2D

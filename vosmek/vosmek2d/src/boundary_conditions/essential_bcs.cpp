/*
 * Keeps a set of essential conditions together with a lookup from marker to condition, held in two
 * parallel vectors plus a separate pointer for the any-marker. The constructors that take
 * conditions and the single-condition method all lead to add_boundary_conditions, which rebuilds
 * the lookup for old and new conditions together and then takes a new revision. Revision numbers
 * come from one counter shared by the whole process.
 */
#include "boundary_conditions/essential_bcs.h"

#include "common/exceptions.h"
#include "mesh/mesh.h"

#include <algorithm>
#include <atomic>

namespace Vosmek::Vosmek2D
{

namespace
{
// Starts at 1 because 0 is the field's initial value; atomic, so that sets changed on different
// threads still draw different numbers.
std::atomic<std::uint64_t> revision_counter{1};
} // namespace

EssentialBCs::EssentialBCs()
{
    take_new_revision();
}

void EssentialBCs::take_new_revision()
{
    revision_number = revision_counter.fetch_add(1);
}

EssentialBCs::EssentialBCs(const std::vector<Condition*>& bcs)
{
    add_boundary_conditions(bcs);
}

EssentialBCs::EssentialBCs(Condition* bc)
{
    add_boundary_condition(bc);
}

void EssentialBCs::add_boundary_conditions(const std::vector<Condition*>& bcs)
{
    // The lookup is rebuilt aside and taken over only when it is consistent, so that a rejected
    // addition leaves the set as it was.
    std::vector<Condition*> new_all = all_bcs;
    // Joining old and new first lets one pass find contradictions both within the addition and
    // against what is already held.
    new_all.insert(new_all.end(), bcs.begin(), bcs.end());
    std::vector<std::string> new_markers;
    std::vector<Condition*> new_marker_bcs;
    Condition* new_any = nullptr;
    build_lookup(new_all, new_markers, new_marker_bcs, new_any);

    all_bcs = std::move(new_all);
    markers = std::move(new_markers);
    marker_bcs = std::move(new_marker_bcs);
    any_bc = new_any;
    take_new_revision();
}

void EssentialBCs::add_boundary_condition(Condition* bc)
{
    add_boundary_conditions({bc});
}

// Expects empty output vectors and a null any_bc, since it only adds to them. A condition without
// markers is accepted but gets no entry in the lookup.
void EssentialBCs::build_lookup(const std::vector<Condition*>& bcs,
                                std::vector<std::string>& markers,
                                std::vector<Condition*>& marker_bcs, Condition*& any_bc)
{
    const Condition* last_specific = nullptr;
    bool any_met = false;
    for (Condition* bc : bcs) {
        if (bc == nullptr)
            throw Exceptions::NullException(0);
        for (const std::string& marker : bc->markers) {
            // Once the any-marker is met, each further marker is refused, a second VOSMEK_ANY
            // included.
            if (any_met)
                throw Exceptions::Exception("Attempt to define a BC on VOSMEK_ANY together with a "
                                            "BC on a specific part: '%s'.",
                                            marker.c_str());
            if (marker != VOSMEK_ANY) {
                if (std::find(markers.begin(), markers.end(), marker) != markers.end())
                    throw Exceptions::Exception(
                        "Attempt to define more than one description of the BC on the same part "
                        "of the boundary with marker '%s'.",
                        marker.c_str());
                markers.push_back(marker);
                marker_bcs.push_back(bc);
                last_specific = bc;
            } else {
                // The opposite order: when a condition on "wall" alone is already held, adding
                // VOSMEK_ANY is refused with 'wall' in the message.
                if (last_specific != nullptr)
                    throw Exceptions::Exception("Attempt to define a BC on VOSMEK_ANY together "
                                                "with a BC on a specific part: '%s'.",
                                                last_specific->markers.front().c_str());
                any_bc = bc;
                any_met = true;
            }
        }
    }
}

EssentialBCs::Condition* EssentialBCs::get_boundary_condition(const std::string& marker) const
{
    if (any_bc != nullptr)
        return any_bc;
    auto it = std::find(markers.begin(), markers.end(), marker);
    // Entry i of marker_bcs belongs to entry i of markers, so the position found in one indexes
    // the other.
    return it == markers.end() ? nullptr : marker_bcs[it - markers.begin()];
}

void EssentialBCs::set_current_time(double time)
{
    for (Condition* bc : all_bcs)
        bc->set_current_time(time);
}

} // namespace Vosmek::Vosmek2D

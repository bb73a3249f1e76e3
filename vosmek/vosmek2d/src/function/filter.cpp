/*
 * Keeps a filter and its source functions in step while an element, its sub-elements and a
 * quadrature are selected. Initialisation decides whether the sources share one mesh or need a
 * union mesh with a table that leads from each union element back to the sources' own elements.
 * Later moves are passed on to the sources, and the index last seen for each source shows whether
 * it still has to be moved.
 */
#include "function/filter.h"

#include "common/exceptions.h"
#include "mesh/element.h"
#include "mesh/traverse.h"
#include "quadrature/quad.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

namespace
{

/// The order a filter reports: its values are no polynomial of a known degree.
constexpr int filter_order = 20;

} // namespace

template <typename Scalar>
Filter<Scalar>::Filter(const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions)
    : MeshFunction<Scalar>(),
      source_count(static_cast<int>(solutions.size())), source_subelements{}, uses_union_mesh(false)
{
    // The sources sit in a fixed array, so the count has to be checked before the copy loop fills
    // it.
    if (source_count > V2D_MAX_FILTER_SOURCES)
        throw Exceptions::Exception(
            "Attempt to create an instance of Filter with more than 10 MeshFunctions.");
    for (int i = 0; i < source_count; ++i)
        sources[i] = solutions[i];
    // A virtual call made in a constructor does not reach derived classes: this runs the init of
    // Filter, even when a derived class overrides it.
    init();
}

template <typename Scalar> Filter<Scalar>::~Filter()
{
    free();
}

template <typename Scalar> void Filter<Scalar>::init()
{
    uses_union_mesh = false;
    std::vector<MeshSharedPtr> meshes(source_count);
    for (int i = 0; i < source_count; ++i)
        meshes[i] = sources[i] ? sources[i]->get_mesh() : nullptr;

    // Every source needs a mesh, whatever the order of the meshes.
    for (int i = 0; i < std::max(source_count, 1); ++i)
        if (i >= source_count || meshes[i] == nullptr) {
            // With no source at all the loop bound is still 1, so i = 0 enters this branch and an
            // empty filter is refused in the same way as a source without a mesh.
            this->warn("You may be initializing a Filter with Solution that is missing a Mesh.");
            throw Exceptions::Exception("this->meshes[%d] is nullptr in Filter<Scalar>::init().",
                                        i);
        }

    this->mesh = meshes[0];
    // One sequence number that differs from the first is enough to require the union mesh. With
    // numbers 7, 7, 9 the loop stops at the third source.
    for (int i = 1; i < source_count; ++i)
        if (meshes[i]->get_seq() != this->mesh->get_seq()) {
            uses_union_mesh = true;
            break;
        }

    if (uses_union_mesh) {
        auto union_mesh = std::make_shared<Mesh>();
        Traverse trav(source_count);
        const std::vector<std::vector<Traverse::UniData>> tables =
            trav.construct_union_mesh(source_count, meshes.data(), union_mesh);
        // The tables are indexed by source first and by union element id second, the order in
        // which set_active_element looks them up.
        union_data.assign(tables.size(), {});
        for (std::size_t i = 0; i < tables.size(); ++i)
            for (const Traverse::UniData& entry : tables[i])
                union_data[i].push_back({entry.e, entry.idx});
        this->mesh = union_mesh;
    }

    this->num_components = 1;
    this->order = 0;
    for (auto& index : source_subelements)
        index = 0;
    set_quad_2d(&g_quad_2d_std);
}

template <typename Scalar> void Filter<Scalar>::free()
{
    union_data.clear();
}

template <typename Scalar> void Filter<Scalar>::set_active_element(Element* e)
{
    MeshFunction<Scalar>::set_active_element(e);
    if (e == nullptr)
        return;
    // Selecting the element that is already active keeps its transformation; the filter and its
    // sources must start from the element itself together, or later pushes would leave them
    // on different sub-elements.
    this->reset_transform();
    if (!uses_union_mesh) {
        for (int i = 0; i < source_count; ++i) {
            sources[i]->set_active_element(e);
            sources[i]->reset_transform();
            source_subelements[i] = 0;
        }
    } else {
        for (int i = 0; i < source_count; ++i) {
            VOSMEK_ASSERT(e->id >= 0 && e->id < static_cast<int>(union_data[i].size()));
            const UnionMeshEntry& data = union_data[i][e->id];
            // The element must be selected before the transformation, because the stored index
            // describes a sub-element of that source's own element.
            sources[i]->set_active_element(data.e);
            sources[i]->set_transform(data.idx);
            source_subelements[i] = sources[i]->get_transform();
        }
    }
    this->order = filter_order;
}

template <typename Scalar> void Filter<Scalar>::push_transform(int son)
{
    MeshFunction<Scalar>::push_transform(son);
    for (int i = 0; i < source_count; ++i) {
        // A function listed twice as a source must descend only once. The first pass moves it and
        // changes its index; on the second pass that index no longer equals the recorded one, so
        // the push is skipped and only the record is updated.
        if (sources[i]->get_transform() == source_subelements[i])
            sources[i]->push_transform(son);
        source_subelements[i] = sources[i]->get_transform();
    }
}

template <typename Scalar> void Filter<Scalar>::pop_transform()
{
    MeshFunction<Scalar>::pop_transform();
    for (int i = 0; i < source_count; ++i) {
        // Index 0 is the element itself, which has no parent to return to. The comparison also
        // keeps a source that is listed twice from being popped twice.
        if (sources[i]->get_transform() == source_subelements[i] && source_subelements[i] != 0)
            sources[i]->pop_transform();
        source_subelements[i] = sources[i]->get_transform();
    }
}

template <typename Scalar> void Filter<Scalar>::set_quad_2d(const Quad2D* quad)
{
    MeshFunction<Scalar>::set_quad_2d(quad);
    for (int i = 0; i < source_count; ++i)
        sources[i]->set_quad_2d(quad);
}

template class Filter<double>;

} // namespace Vosmek::Vosmek2D

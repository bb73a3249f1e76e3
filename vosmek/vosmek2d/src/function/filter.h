#pragma once

#include "function/mesh_function.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// Where a union-mesh element lies in one source's mesh: the source's element that contains it
/// and the sub-element index that maps the union element into it.
struct UnionMeshEntry {
    Element* e = nullptr;
    SubElementIndex idx;
};

/// The largest number of sources of a filter.
constexpr int V2D_MAX_FILTER_SOURCES = 10;

/// A mesh function computed point by point from the values of up to ten other mesh functions,
/// its sources (a magnitude, a derived physical quantity, a combination of solutions).
///
/// The filter moves its sources with itself: element, sub-element and quadrature. Sources on one
/// mesh (equal sequence numbers) get the filter's element; sources on different meshes make the
/// filter build the union of their meshes and put every source on the sub-element of its own
/// element that covers the current union element. A filter and its sources are used by one
/// thread at a time.
///
/// Derived classes provide precalculate, get_pt_value and clone.
template <typename Scalar> class Filter : public MeshFunction<Scalar>
{
public:
    /// @throws Exceptions::Exception "Attempt to create an instance of Filter with more than 10
    /// MeshFunctions." and the failures of init.
    explicit Filter(const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions);
    ~Filter() override;

    /// Takes the sources' meshes (building the union mesh when they differ), one component, the
    /// standard quadrature.
    /// @throws Exceptions::Exception "this->meshes[%d] is nullptr in Filter<Scalar>::init()." for
    /// a source without a mesh (also with no source at all).
    void init() override;
    /// Releases the union-mesh tables.
    void free() override;

    /// Selects the element (of the filter's mesh) and puts every source on its part; the order
    /// becomes 20.
    void set_active_element(Element* e) override;
    /// Descends and takes along every source that still sits where the filter put it.
    void push_transform(int son) override;
    void pop_transform() override;
    /// Selects the quadrature here and in every source.
    void set_quad_2d(const Quad2D* quad) override;

    int get_source_count() const { return source_count; }
    const MeshFunctionSharedPtr<Scalar>& get_source(int i) const { return sources[i]; }
    /// Whether the sources live on different meshes and the filter works on their union.
    bool get_uses_union_mesh() const { return uses_union_mesh; }

    std::string getClassName() const override { return "Filter"; }

protected:
    int source_count;
    MeshFunctionSharedPtr<Scalar> sources[V2D_MAX_FILTER_SOURCES];
    /// Per source, the sub-element index the filter last gave it.
    SubElementIndex source_subelements[V2D_MAX_FILTER_SOURCES];
    bool uses_union_mesh;
    /// Per source, by union element id: the source's element and the sub-element index.
    std::vector<std::vector<UnionMeshEntry>> union_data;
};

extern template class Filter<double>;

} // namespace Vosmek::Vosmek2D

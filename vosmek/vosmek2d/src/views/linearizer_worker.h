#pragma once

#include "function/mesh_function.h"
#include "mesh/traverse.h"
#include "views/linearization_criterion.h"
#include "views/linearizer_output_type.h"
#include "views/scalar_linearizer_data_dimensions.h"
#include "views/vector_linearizer_data_dimensions.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D::Views
{

template <typename LinearizerDataDimensions> class LinearizerMultidimensional;

/// Turns the traversal states of one share of a mesh into vertices that carry the values of one
/// function (scalar) or two (the components of a vector), triangles and element edges.
///
/// Elements are subdivided recursively (at most six levels) where the criterion asks for it: a
/// fixed number of uniform levels, or adaptively where the function is not close to linear
/// between the vertices or a curved edge departs from its chord. Vertices are shared between the
/// (sub-)elements of one worker that meet at them and agree on the value within 1 %; a larger
/// jump keeps a vertex on each side, so discontinuities stay visible.
///
/// One worker runs on one thread at a time and evaluates private copies of the functions. Its
/// owner (LinearizerMultidimensional) calls, per run: begin_processing, max_abs_vertex_value for
/// every state of the share, set_max_abs_value, linearize_state for every state in order,
/// end_processing; then reads the results. A new run replaces them; the arrays only grow.
template <typename LinearizerDataDimensions> class LinearizerWorker
{
public:
    static constexpr int D = LinearizerDataDimensions::dimension;
    using vertex_t = typename LinearizerDataDimensions::vertex_t;
    using triangle_t = typename LinearizerDataDimensions::triangle_t;
    using edge_t = typename LinearizerDataDimensions::edge_t;
    using triangle_indices_t = typename LinearizerDataDimensions::triangle_indices_t;
    using Owner = LinearizerMultidimensional<LinearizerDataDimensions>;

    /// Refinement stops at this level (the element itself is level 0).
    static constexpr int max_level = 6;

    /// Copies the owner's criterion; holds no arrays yet.
    explicit LinearizerWorker(const Owner& owner);
    ~LinearizerWorker();
    LinearizerWorker(const LinearizerWorker&) = delete;
    LinearizerWorker& operator=(const LinearizerWorker&) = delete;

    /// Takes the owner's settings, makes private copies of the D functions (and of the
    /// displacement functions that are set) evaluated at the linearizer's point set, and
    /// reserves the buffers for the mesh of the first function; the counts become 0.
    /// @throws Exceptions::Exception from the copies and the allocations.
    void begin_processing(const std::vector<MeshFunctionSharedPtr<double>>& functions,
                          const Owner& owner);
    /// @return the largest absolute value at the vertices of the state's (sub-)element (over
    /// both functions for a vector).
    double max_abs_vertex_value(const Traverse::State& st);
    /// Sets the value that normalises the adaptive error.
    void set_max_abs_value(double value) { max_abs_value = value; }
    double get_max_abs_value() const { return max_abs_value; }
    /// Linearizes one state: vertices, triangles and (display output) element edges.
    /// @throws Exceptions::Exception "Infinite value detected in Linearizer." (adaptive
    /// criterion) and allocation failures.
    void linearize_state(const Traverse::State& st);
    /// Deletes the copies of the functions and the vertex lookup; the results stay.
    void end_processing();
    /// Frees every array; the capacities remain as lower bounds for the next run.
    void release_buffers();

    int get_vertex_count() const { return vertex_count; }
    int get_triangle_count() const { return triangle_count; }
    int get_edge_count() const { return edge_count; }
    const vertex_t* get_vertices() const { return vertices; }
    /// Display output only (else null).
    const triangle_t* get_triangles() const { return triangles; }
    /// File output only (else null).
    const triangle_indices_t* get_triangle_indices() const { return triangle_indices; }
    triangle_indices_t* get_triangle_indices() { return triangle_indices; }
    const int* get_triangle_markers() const { return triangle_markers; }
    /// Display output only (else null).
    const edge_t* get_edges() const { return edges; }
    const int* get_edge_markers() const { return edge_markers; }

private:
    /// The straight midpoints of the edges (and the quadrilateral's centre) of the
    /// (sub-)element being refined, with the values there.
    struct Midpoints {
        double x[5];
        double y[5];
        double values[D][5];
    };
    /// The function's values at the points of order 1 and, on curved elements, the physical
    /// coordinates of those points (displaced when a displacement is set).
    struct PointValues {
        double values[D][21];
        double x[21];
        double y[21];
    };
    /// Adapter through which the checked allocations release the buffers before they fail.
    struct BufferOwner {
        LinearizerWorker* worker;
        void free() { worker->release_buffers(); }
    };

    void reserve_buffers(const Mesh& mesh);
    void build_vertex_lookup();
    std::unique_ptr<MeshFunction<double>> copy_function(const MeshFunctionSharedPtr<double>& f);

    void refine_triangle(int a, int b, int c, int level);
    void refine_quad(int a, int b, int c, int d, int level);
    /// Values (and curved physical points) at the order-1 points of the current sub-element.
    void evaluate_points(int np, PointValues& pv);
    void straight_midpoints(const int* v, int n, Midpoints& mid) const;
    bool may_split(int level) const;
    /// @return 0 no split, 1 lower/upper halves, 2 left/right halves, 3 four sons.
    int decide_split(const int* v, int n, const PointValues& pv, const Midpoints& mid) const;
    bool choose_quad_diagonal(int a, int b, int c, int d) const;
    void push_transform(int son);
    void pop_transform();

    int find_or_add_vertex(int p1, int p2, double x, double y, const double* values);
    int find_midpoint(int p1, int p2) const;
    int new_vertex_slot();
    int bucket_of(int p1, int p2) const;
    void emit_triangle(int a, int b, int c, int marker);
    void emit_edge(int a, int b, int marker);
    void emit_edge_polyline(int a, int b, int marker);

    template <typename T> void grow(T*& array, int capacity);

    /// Largest absolute vertex value of the whole run; normalises the adaptive error.
    double max_abs_value = 0.0;
    std::unique_ptr<MeshFunction<double>> functions[D];
    /// The x- and y-displacement copies that are set, packed from slot 0, and the coordinate
    /// each displaces (0 x, 1 y).
    std::unique_ptr<MeshFunction<double>> displacements[2];
    int displacement_axis[2] = {0, 1};
    int displacement_count = 0;
    LinearizationCriterion criterion;

    triangle_t* triangles = nullptr;
    edge_t* edges = nullptr;
    int* edge_markers = nullptr;
    triangle_indices_t* triangle_indices = nullptr;
    vertex_t* vertices = nullptr;
    int* triangle_markers = nullptr;
    /// One chain head per bucket, -1 for none.
    int* hash_table = nullptr;
    /// Per vertex: first parent, second parent, next vertex of the same bucket (-1 ends).
    std::array<int, 3>* vertex_info = nullptr;
    int hash_size = 0;

    int vertex_count = 0, triangle_count = 0, edge_count = 0;
    int vertex_capacity = 0, triangle_capacity = 0, edge_capacity = 0;

    Element* current_element = nullptr;
    bool curved = false;
    int output_type = DisplayOutput;
    int item[D] = {};
    int component[D] = {};
    int value_kind[D] = {};
    double displacement_multiplier = 1.0;
    double curvature_epsilon = 1e-5;
};

extern template class LinearizerWorker<ScalarLinearizerDataDimensions>;
extern template class LinearizerWorker<VectorLinearizerDataDimensions>;

} // namespace Vosmek::Vosmek2D::Views

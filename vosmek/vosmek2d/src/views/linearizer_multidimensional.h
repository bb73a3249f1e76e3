#pragma once

#include "common/mixins.h"
#include "function/mesh_function.h"
#include "mixins2d.h"
#include "views/linearization_criterion.h"
#include "views/linearizer_output_type.h"
#include "views/linearizer_worker.h"
#include "views/scalar_linearizer_data_dimensions.h"
#include "views/vector_linearizer_data_dimensions.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vosmek::Vosmek2D::Views
{

/// Turns one scalar function, or the two components of a vector, into vertices with values,
/// triangles and element edges for display, on several threads; the scalar form also writes
/// legacy ASCII VTK files.
///
/// The traversal states of the function meshes are divided into one contiguous share per thread;
/// each share is linearized by a worker of its own (LinearizerWorker) and the results stay in the
/// workers: the iterators walk them in worker order, which is the order of the states. The
/// adaptive criterion normalises by the largest absolute vertex value of the whole run, so the
/// triangles do not depend on the number of threads.
///
/// Use: construct; set_refinement_criterion and set_displacement as needed; process_solution;
/// then the counts, iterators and value range, valid until the next run or release_buffers.
/// One linearizer serves one caller at a time.
template <typename LinearizerDataDimensions>
class LinearizerMultidimensional : public Vosmek::Mixins::TimeMeasurable,
                                   public Vosmek::Mixins::Loggable,
                                   public Vosmek::Vosmek2D::Mixins::Parallel
{
public:
    static constexpr int D = LinearizerDataDimensions::dimension;
    using Worker = LinearizerWorker<LinearizerDataDimensions>;
    using vertex_t = typename LinearizerDataDimensions::vertex_t;
    using triangle_t = typename LinearizerDataDimensions::triangle_t;
    using edge_t = typename LinearizerDataDimensions::edge_t;
    using triangle_indices_t = typename LinearizerDataDimensions::triangle_indices_t;

    /// Walks the records of all workers in worker order. Valid until the next run or
    /// release_buffers of the linearizer.
    template <typename Record> class RecordIterator
    {
    public:
        /// True once past the last record.
        bool at_end = true;
        /// The record at the position.
        const Record& item() const { return segments[segment].records[position]; }
        /// The marker of the triangle or edge at the position (-1 for vertices).
        int item_marker() const
        {
            const int* markers = segments[segment].markers;
            return markers == nullptr ? -1 : markers[position];
        }
        /// Moves to the next record, skipping workers without records.
        void advance()
        {
            if (at_end)
                return;
            if (++position < segments[segment].count)
                return;
            position = 0;
            skip_empty(segment + 1);
        }

    private:
        friend class LinearizerMultidimensional;
        struct Segment {
            const Record* records;
            const int* markers;
            int count;
        };
        explicit RecordIterator(std::vector<Segment> segments) : segments(std::move(segments))
        {
            skip_empty(0);
        }
        /// Moves to the first worker from `from` on that has records.
        void skip_empty(std::size_t from)
        {
            segment = from;
            while (segment < segments.size() && segments[segment].count == 0)
                segment++;
            at_end = segment >= segments.size();
        }

        std::vector<Segment> segments;
        std::size_t segment = 0;
        int position = 0;
    };
    using VertexIterator = RecordIterator<vertex_t>;
    /// Display triangles (DisplayOutput).
    using TriangleIterator = RecordIterator<triangle_t>;
    /// Index triangles (FileOutput); after a run the indices count in the vertex iterator's
    /// order.
    using TriangleIndicesIterator = RecordIterator<triangle_indices_t>;
    using EdgeIterator = RecordIterator<edge_t>;

    /// A linearizer with the fixed criterion of level 1, no displacement and one worker per
    /// configured thread.
    explicit LinearizerMultidimensional(LinearizerOutputType linearizerOutputType);
    ~LinearizerMultidimensional() override;
    LinearizerMultidimensional(const LinearizerMultidimensional&) = delete;
    LinearizerMultidimensional& operator=(const LinearizerMultidimensional&) = delete;

    /// Copies the criterion; the workers take it at the start of each run.
    void set_refinement_criterion(const LinearizationCriterion& criterion);
    /// Displaces the vertices by multiplier times the values of x (in x) and y (in y). A null
    /// function leaves the earlier setting of its coordinate; the multiplier is stored when at
    /// least one function is given.
    void set_displacement(MeshFunctionSharedPtr<double> x, MeshFunctionSharedPtr<double> y,
                          double multiplier = 1.0);

    /// Linearizes one function (scalar form).
    /// @param item the value kind: V2D_VAL_0, V2D_DX_0, V2D_DY_0, V2D_VAL_1, V2D_DX_1, V2D_DY_1.
    /// @throws as the list form.
    void process_solution(MeshFunctionSharedPtr<double> sln, int item = V2D_VAL_0);
    /// Linearizes D functions (a vector: the x component first), replacing the previous results.
    /// @param items D value kinds, as for the one-function form.
    /// @throws Exceptions::Exception "Linearizer: too few solutions, probably wrong template
    /// argument." for fewer than D functions or a null one; a value kind that names no value,
    /// x- or y-derivative; the text of the first failure inside a worker (for example "Infinite
    /// value detected in Linearizer.") after all threads have stopped.
    void process_solution(const std::vector<MeshFunctionSharedPtr<double>>& slns, const int* items);

    /// Linearizes and writes a legacy ASCII VTK file (scalar form, FileOutput only): the
    /// vertices as points (z the value when mode_3D, else 0), the triangles as cells and the
    /// values as point data named quantity_name.
    /// @throws Exceptions::Exception "This LinearizerMultidimensional is not meant to be used for
    /// file export, create a new one with appropriate linearizerOutputType."; the failures of
    /// process_solution; "Could not open %s for writing."; Exceptions::IOException when writing
    /// fails.
    void export_vtk(MeshFunctionSharedPtr<double> sln, const char* filename,
                    const char* quantity_name, bool mode_3D = false, int item = V2D_VAL_0);
    void export_vtk(const std::vector<MeshFunctionSharedPtr<double>>& slns, const int* items,
                    const char* filename, const char* quantity_name, bool mode_3D = false);

    /// Sums over the workers.
    int get_vertex_count() const;
    int get_triangle_count() const;
    int get_edge_count() const;

    VertexIterator vertices_begin() const;
    /// @throws Exceptions::Exception with FileOutput (no display triangles are kept).
    TriangleIterator triangles_begin() const;
    /// @throws Exceptions::Exception with DisplayOutput (no index triangles are kept).
    TriangleIndicesIterator triangle_indices_begin() const;
    EdgeIterator edges_begin() const;

    /// The smallest and largest finite vertex value (vector: magnitude) of the last successful
    /// run; 1e100 and -1e100 when it had no vertices.
    double min_value() const { return value_min; }
    double max_value() const { return value_max; }

    /// Frees the result arrays of every worker; counts must not be read until the next run.
    void release_buffers();

    int get_output_type() const { return linearizerOutputType; }

private:
    friend class LinearizerWorker<LinearizerDataDimensions>;

    /// The first state and the end of the share of `share` among `count` states.
    void share_bounds(int share, int count, int& first, int& end) const;
    void prepare_processing(const std::vector<MeshFunctionSharedPtr<double>>& slns,
                            const int* items);
    void run_workers(const std::vector<MeshFunctionSharedPtr<double>>& slns);
    void finish_processing(const std::vector<MeshFunctionSharedPtr<double>>& slns);
    void compute_value_range();
    void renumber_triangle_indices();
    /// Records the failure message of a worker (the last one wins).
    void record_failure(const char* message);
    void write_vtk(const char* filename, const char* quantity_name, bool mode_3D) const;

    LinearizationCriterion criterion;
    /// The quadratures the functions had before the run (then the displacement functions').
    const Quad2D* saved_quads[D + 2] = {};
    int linearizerOutputType;
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<MeshSharedPtr> meshes;
    double curvature_epsilon = 1e-5;
    bool xdisp = false, ydisp = false;
    MeshFunctionSharedPtr<double> xdisp_function, ydisp_function;
    double displacement_multiplier = 1.0;
    int item[D] = {};
    int component[D] = {};
    int value_kind[D] = {};
    std::vector<std::unique_ptr<Traverse::State>> states;
    double value_min = 1e100, value_max = -1e100;
    /// Set (inside the critical section, after the message) once a worker has failed; read by
    /// the other threads between states.
    std::atomic<bool> failed{false};
};

extern template class LinearizerMultidimensional<ScalarLinearizerDataDimensions>;
extern template class LinearizerMultidimensional<VectorLinearizerDataDimensions>;

} // namespace Vosmek::Vosmek2D::Views

/*
 * Turns D functions, possibly on different meshes, into vertices, triangles and edges for display
 * or for a VTK file. Processing checks the input, has Traverse build states over all the meshes,
 * and divides these among the workers in two parallel passes: the first finds the largest vertex
 * value, the second subdivides. Afterwards the value range is computed and the solutions get their
 * quadratures back. Each worker fills its own buffers; iterators, counts and index renumbering all
 * go through the workers in the same order, which keeps points, values and triangles in step.
 */
#include "views/linearizer_multidimensional.h"

#include "common/exceptions.h"
#include "mesh/traverse.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <locale>
#include <omp.h>

namespace Vosmek::Vosmek2D::Views
{

namespace
{

/// The component (0 or 1) and value kind (0 value, 1 x-, 2 y-derivative) that a value-kind mask
/// names: its lowest bit of the first three kinds of its component.
void decompose_item(int item, int& component, int& kind)
{
    // Bits of component 1 lie 6 places above those of component 0. A mask with bits of both counts
    // as component 1, and the shift drops the lower ones.
    component = item >= V2D_VAL_1 ? 1 : 0;
    const int bits = (component == 1 ? item >> 6 : item) & (V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
    if (bits == 0)
        throw Exceptions::Exception("Linearizer: item %d names no value, x- or y-derivative "
                                    "(V2D_VAL_0 .. V2D_DY_1).",
                                    item);
    // With several kinds in the mask, the value wins over the x-derivative and that over the
    // y-derivative.
    kind = bits & V2D_VAL_0 ? 0 : (bits & V2D_DX_0 ? 1 : 2);
}

} // namespace

// --- iterators ----------------------------------------------------------------------------------

template <typename Dims>
typename LinearizerMultidimensional<Dims>::VertexIterator
LinearizerMultidimensional<Dims>::vertices_begin() const
{
    // One segment per worker, pointing into its buffers, so an iterator must not outlive the next
    // processing or release_buffers(). Vertices carry no markers, hence the null.
    std::vector<typename VertexIterator::Segment> segments;
    for (const auto& w : workers)
        segments.push_back({w->get_vertices(), nullptr, w->get_vertex_count()});
    return VertexIterator(std::move(segments));
}

template <typename Dims>
typename LinearizerMultidimensional<Dims>::TriangleIterator
LinearizerMultidimensional<Dims>::triangles_begin() const
{
    // The output type chosen at construction decides which triangle form the workers store, so
    // asking for the other one is an error and not an empty range.
    if (linearizerOutputType != DisplayOutput)
        throw Exceptions::Exception("Linearizer: a linearizer for file output keeps triangle "
                                    "indices only (triangle_indices_begin).");
    std::vector<typename TriangleIterator::Segment> segments;
    for (const auto& w : workers)
        segments.push_back(
            {w->get_triangles(), w->get_triangle_markers(), w->get_triangle_count()});
    return TriangleIterator(std::move(segments));
}

template <typename Dims>
typename LinearizerMultidimensional<Dims>::TriangleIndicesIterator
LinearizerMultidimensional<Dims>::triangle_indices_begin() const
{
    if (linearizerOutputType != FileOutput)
        throw Exceptions::Exception("Linearizer: a linearizer for display keeps triangles of "
                                    "vertex copies only (triangles_begin).");
    std::vector<typename TriangleIndicesIterator::Segment> segments;
    for (const auto& w : workers)
        segments.push_back(
            {w->get_triangle_indices(), w->get_triangle_markers(), w->get_triangle_count()});
    return TriangleIndicesIterator(std::move(segments));
}

template <typename Dims>
typename LinearizerMultidimensional<Dims>::EdgeIterator
LinearizerMultidimensional<Dims>::edges_begin() const
{
    // Edges can be read for both output types.
    std::vector<typename EdgeIterator::Segment> segments;
    for (const auto& w : workers)
        segments.push_back({w->get_edges(), w->get_edge_markers(), w->get_edge_count()});
    return EdgeIterator(std::move(segments));
}

// --- construction and settings ------------------------------------------------------------------

template <typename Dims>
LinearizerMultidimensional<Dims>::LinearizerMultidimensional(
    LinearizerOutputType linearizerOutputType)
    : criterion(1), linearizerOutputType(linearizerOutputType)
{
    workers.reserve(static_cast<std::size_t>(num_threads));
    // run_workers() matches shares to workers by index, so there must be exactly `num_threads` of
    // them.
    for (int t = 0; t < num_threads; t++)
        workers.push_back(std::make_unique<Worker>(*this));
}

template <typename Dims> LinearizerMultidimensional<Dims>::~LinearizerMultidimensional() = default;

template <typename Dims>
void LinearizerMultidimensional<Dims>::set_refinement_criterion(
    const LinearizationCriterion& criterion)
{
    this->criterion = criterion;
}

template <typename Dims>
void LinearizerMultidimensional<Dims>::set_displacement(MeshFunctionSharedPtr<double> x,
                                                        MeshFunctionSharedPtr<double> y,
                                                        double multiplier)
{
    // A null function keeps the earlier displacement in its direction, and two nulls change
    // nothing at all. The multiplier is shared by both directions.
    if (x != nullptr || y != nullptr)
        displacement_multiplier = multiplier;
    if (x != nullptr) {
        xdisp = true;
        xdisp_function = std::move(x);
    }
    if (y != nullptr) {
        ydisp = true;
        ydisp_function = std::move(y);
    }
}

template <typename Dims> void LinearizerMultidimensional<Dims>::release_buffers()
{
    for (auto& w : workers)
        w->release_buffers();
}

// --- processing ---------------------------------------------------------------------------------

template <typename Dims>
void LinearizerMultidimensional<Dims>::process_solution(MeshFunctionSharedPtr<double> sln, int item)
{
    const std::vector<MeshFunctionSharedPtr<double>> slns = {std::move(sln)};
    // `&item` is an array of one, which suits D = 1. For D = 2 the check of the number of
    // solutions throws before a second item is read.
    process_solution(slns, &item);
}

template <typename Dims>
void LinearizerMultidimensional<Dims>::process_solution(
    const std::vector<MeshFunctionSharedPtr<double>>& slns, const int* items)
{
    // Clears the outcome of an earlier call, which would otherwise stop the workers and be thrown
    // again.
    exception_message_caught_in_parallel_block.clear();
    failed = false;
    prepare_processing(slns, items);

    Traverse traverse(static_cast<int>(meshes.size()));
    states = traverse.get_states(meshes);
    run_workers(slns);
    states.clear();

    // Runs after a failure too, because the solutions must get their quadratures back before the
    // exception leaves.
    finish_processing(slns);
    // The text goes through "%s" because a message may itself contain percent signs.
    if (!exception_message_caught_in_parallel_block.empty())
        throw Exceptions::Exception("%s", exception_message_caught_in_parallel_block.c_str());
}

template <typename Dims>
void LinearizerMultidimensional<Dims>::prepare_processing(
    const std::vector<MeshFunctionSharedPtr<double>>& slns, const int* items)
{
    // Solutions beyond the first D are accepted and ignored.
    bool complete = static_cast<int>(slns.size()) >= D;
    for (int i = 0; complete && i < D; i++)
        complete = slns[i] != nullptr;
    if (!complete)
        throw Exceptions::Exception(
            "Linearizer: too few solutions, probably wrong template argument.");
    if (items == nullptr)
        throw Exceptions::NullException(2);
    for (int i = 0; i < D; i++) {
        decompose_item(items[i], component[i], value_kind[i]);
        item[i] = items[i];
    }

    // The order is the D solutions, then the x- and then the y-displacement. Without an
    // x-displacement the y-displacement's mesh moves up to index D.
    meshes.clear();
    for (int i = 0; i < D; i++) {
        saved_quads[i] = slns[i]->get_quad_2d();
        meshes.push_back(slns[i]->get_mesh());
    }
    if (xdisp) {
        saved_quads[D] = xdisp_function->get_quad_2d();
        meshes.push_back(xdisp_function->get_mesh());
    }
    if (ydisp) {
        saved_quads[D + 1] = ydisp_function->get_quad_2d();
        meshes.push_back(ydisp_function->get_mesh());
    }
    for (const MeshSharedPtr& mesh : meshes)
        if (mesh == nullptr)
            throw Exceptions::Exception("Linearizer: a function to linearize has no mesh.");
}

template <typename Dims>
void LinearizerMultidimensional<Dims>::share_bounds(int share, int count, int& first,
                                                    int& end) const
{
    // The division rounds down and the last share takes the rest: 10 states in 4 shares give 0-2,
    // 2-4, 4-6 and 6-10. With fewer states than shares, the last one gets them all.
    const int per_share = count / num_threads;
    first = share * per_share;
    end = share == num_threads - 1 ? count : (share + 1) * per_share;
}

// Several workers may fail at once, so the string is written under a lock; the last message
// recorded is the one reported.
template <typename Dims> void LinearizerMultidimensional<Dims>::record_failure(const char* message)
{
#pragma omp critical
    {
        exception_message_caught_in_parallel_block = message;
        failed = true;
    }
}

template <typename Dims>
void LinearizerMultidimensional<Dims>::run_workers(
    const std::vector<MeshFunctionSharedPtr<double>>& slns)
{
    const int shares = num_threads;
    const int count = static_cast<int>(states.size());
    std::vector<double> share_max(static_cast<std::size_t>(shares), 0.0);

    // Share t belongs to worker t. A thread takes every share congruent to its number modulo the
    // number of threads granted, so all shares are processed even when the runtime grants fewer
    // threads than asked for.
    auto for_my_shares = [&](auto&& work) {
        // With 4 shares and 2 threads granted, thread 0 takes shares 0 and 2 and thread 1 takes 1
        // and 3.
        const int granted = omp_get_num_threads();
        for (int t = omp_get_thread_num(); t < shares; t += granted) {
            // An exception must not leave an OpenMP parallel region, as that would end the
            // program, so it is recorded here and thrown later by process_solution().
            try {
                work(t);
            } catch (const std::exception& e) {
                record_failure(e.what());
            } catch (...) {
                record_failure("Linearizer: unknown exception in a worker.");
            }
        }
    };

#pragma omp parallel num_threads(shares)
    for_my_shares([&](int t) {
        Worker& worker = *workers[t];
        // Prepares the worker for both passes; the matching end_processing() comes at the end of
        // the second.
        worker.begin_processing(slns, *this);
        int first = 0, end = 0;
        share_bounds(t, count, first, end);
        double largest = 0.0;
        for (int s = first; s < end; s++)
            largest = std::max(largest, worker.max_abs_vertex_value(*states[s]));
        // Each share writes only its own slot, so no lock is needed.
        share_max[t] = largest;
    });

    // One normalisation for every worker: the refinement must not depend on the division of
    // the work.
    const double largest = *std::max_element(share_max.begin(), share_max.end());
    // The end of the parallel region waits for all threads, so every slot of `share_max` is final
    // here.
    for (auto& w : workers)
        w->set_max_abs_value(largest);

#pragma omp parallel num_threads(shares)
    for_my_shares([&](int t) {
        Worker& worker = *workers[t];
        int first = 0, end = 0;
        share_bounds(t, count, first, end);
        try {
            // Once a worker has failed the whole result is given up, so the others stop at their
            // next state.
            for (int s = first; s < end && !failed; s++)
                worker.linearize_state(*states[s]);
        } catch (...) {
            // The worker has to be closed on this path too; the exception then goes on to
            // for_my_shares(), which records it.
            worker.end_processing();
            throw;
        }
        worker.end_processing();
    });
}

template <typename Dims>
void LinearizerMultidimensional<Dims>::finish_processing(
    const std::vector<MeshFunctionSharedPtr<double>>& slns)
{
    // After a failure the buffers may be incomplete, so only the quadratures are restored.
    if (exception_message_caught_in_parallel_block.empty()) {
        compute_value_range();
        if (linearizerOutputType == FileOutput)
            renumber_triangle_indices();
    }
    for (int i = 0; i < D; i++)
        if (saved_quads[i] != nullptr)
            slns[i]->set_quad_2d(saved_quads[i]);
}

template <typename Dims> void LinearizerMultidimensional<Dims>::compute_value_range()
{
    // The start values are the wrong way round so that the first finite vertex replaces both. If
    // there is none, the minimum stays above the maximum.
    value_min = 1e100;
    value_max = -1e100;
    for (VertexIterator it = vertices_begin(); !it.at_end; it.advance()) {
        const vertex_t& v = it.item();
        // Entries 0 and 1 are the coordinates and the values start at 2. For two components the
        // length counts: (3, 4) gives 5.
        double quantity = v[2];
        if constexpr (D == 2)
            quantity = std::sqrt(v[2] * v[2] + v[3] * v[3]);
        // One infinite or NaN value would otherwise spoil the range for the whole picture.
        if (!std::isfinite(quantity))
            continue;
        value_min = std::min(value_min, quantity);
        value_max = std::max(value_max, quantity);
    }
}

// Each worker counts its vertices from 0, while the file needs one numbering in the order of
// vertices_begin(). If worker 0 has 100 vertices, index 5 of worker 1 becomes 105. The indices are
// changed in place, so this may run only once per processing.
template <typename Dims> void LinearizerMultidimensional<Dims>::renumber_triangle_indices()
{
    int offset = 0;
    for (auto& w : workers) {
        triangle_indices_t* t = w->get_triangle_indices();
        if (offset != 0)
            for (int i = 0; i < w->get_triangle_count(); i++)
                for (int& index : t[i])
                    index += offset;
        offset += w->get_vertex_count();
    }
}

template <typename Dims> int LinearizerMultidimensional<Dims>::get_vertex_count() const
{
    int count = 0;
    for (const auto& w : workers)
        count += w->get_vertex_count();
    return count;
}

template <typename Dims> int LinearizerMultidimensional<Dims>::get_triangle_count() const
{
    int count = 0;
    for (const auto& w : workers)
        count += w->get_triangle_count();
    return count;
}

template <typename Dims> int LinearizerMultidimensional<Dims>::get_edge_count() const
{
    int count = 0;
    for (const auto& w : workers)
        count += w->get_edge_count();
    return count;
}

// --- VTK files ----------------------------------------------------------------------------------

template <typename Dims>
void LinearizerMultidimensional<Dims>::export_vtk(MeshFunctionSharedPtr<double> sln,
                                                  const char* filename, const char* quantity_name,
                                                  bool mode_3D, int item)
{
    const std::vector<MeshFunctionSharedPtr<double>> slns = {std::move(sln)};
    export_vtk(slns, &item, filename, quantity_name, mode_3D);
}

template <typename Dims>
void LinearizerMultidimensional<Dims>::export_vtk(
    const std::vector<MeshFunctionSharedPtr<double>>& slns, const int* items, const char* filename,
    const char* quantity_name, bool mode_3D)
{
    if (linearizerOutputType != FileOutput)
        throw Exceptions::Exception(
            "This LinearizerMultidimensional is not meant to be used for file export, create a "
            "new one with appropriate linearizerOutputType.");
    // The class is also instantiated for two components, so this has to compile there and fail
    // only when called.
    if constexpr (D != 1)
        throw Exceptions::Exception("Linearizer: VTK files are written of scalar values only.");
    if (filename == nullptr)
        throw Exceptions::NullException(3);
    if (quantity_name == nullptr)
        throw Exceptions::NullException(4);
    // The file is opened only after this succeeds, so a failed linearization leaves an existing
    // file as it was.
    process_solution(slns, items);
    write_vtk(filename, quantity_name, mode_3D);
}

template <typename Dims>
void LinearizerMultidimensional<Dims>::write_vtk(const char* filename, const char* quantity_name,
                                                 bool mode_3D) const
{
    // Binary mode keeps line ends as a single newline on every platform.
    std::ofstream out(filename, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        throw Exceptions::Exception("Could not open %s for writing.", filename);
    // Default stream formatting of a double is printf's "%g"; the classic locale keeps the
    // decimal point whatever the program's locale.
    out.imbue(std::locale::classic());

    const int vertex_count = get_vertex_count();
    const int triangle_count = get_triangle_count();
    out << "# vtk DataFile Version 2.0\n"
        << "\n"
        << "ASCII\n\n"
        << "DATASET UNSTRUCTURED_GRID\n";
    out << "POINTS " << vertex_count << " float\n";
    for (VertexIterator it = vertices_begin(); !it.at_end; it.advance()) {
        const vertex_t& v = it.item();
        // In 3D mode the value becomes the height of the point; otherwise the surface is flat.
        out << v[0] << ' ' << v[1] << ' ' << (mode_3D ? v[2] : 0.0) << '\n';
    }
    // The second number is the count of integers in the list, four per triangle (the leading 3 and
    // three indices): 10 triangles give 40.
    out << "\nCELLS " << triangle_count << ' ' << 4 * triangle_count << '\n';
    for (TriangleIndicesIterator it = triangle_indices_begin(); !it.at_end; it.advance()) {
        const triangle_indices_t& t = it.item();
        out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
    }
    out << "\nCELL_TYPES " << triangle_count << '\n';
    // 5 is VTK's cell type for a triangle.
    for (int i = 0; i < triangle_count; i++)
        out << "5\n";
    out << "\nPOINT_DATA " << vertex_count << '\n'
        << "SCALARS " << quantity_name << " float 1\n"
        << "LOOKUP_TABLE default\n";
    // Values are matched to points by position, so this loop must visit the vertices in the same
    // order as the one under POINTS.
    for (VertexIterator it = vertices_begin(); !it.at_end; it.advance())
        out << it.item()[2] << '\n';

    // Closing flushes the buffered output, so a late write error, such as a full disk, shows only
    // in the check after it.
    out.close();
    if (out.fail())
        throw Exceptions::IOException(Exceptions::IOException::DirectionWrite, filename);
}

// The member definitions are in this source file, so other dimensions would need their own
// instantiation here.
template class LinearizerMultidimensional<ScalarLinearizerDataDimensions>;
template class LinearizerMultidimensional<VectorLinearizerDataDimensions>;

} // namespace Vosmek::Vosmek2D::Views

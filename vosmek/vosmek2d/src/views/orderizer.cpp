/*
 * Turns a space into flat arrays of points, triangles, edges and labels that show its polynomial
 * orders, and writes them as VTK text. process_space clears the arrays and visits the used, active
 * elements one by one; process_element maps a fixed point set through the reference map and
 * appends that element's vertices before the triangles and edges that index them. Each export
 * builds the picture anew before writing, so it replaces the one held before. The constructor
 * makes the label texts once, and labels only point to them.
 */
#include "views/orderizer.h"

#include "common/exceptions.h"
#include "mesh/refmap.h"
#include "views/order_point_set.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <locale>
#include <new>

namespace Vosmek::Vosmek2D::Views
{

namespace
{

// Point sets larger than this are not drawn.
constexpr int max_picture_points = 80;

/// Writes the lines every file of the orderizer begins with: the header and the vertices.
void write_points(std::ofstream& out, const std::vector<Orderizer::Vertex>& vertices)
{
    out << "# vtk DataFile Version 2.0\n"
        << "\n"
        << "ASCII\n\n"
        << "DATASET UNSTRUCTURED_GRID\n";
    out << "POINTS " << vertices.size() << " float\n";
    for (const Orderizer::Vertex& v : vertices)
        out << v[0] << ' ' << v[1] << ' ' << 0.0 << '\n';
}

std::ofstream open_vtk(const char* filename)
{
    std::ofstream out(filename, std::ios::out | std::ios::binary | std::ios::trunc);
    if (!out.is_open())
        throw Exceptions::Exception("Could not open %s for writing.", filename);
    // Numbers as printf's "%g" writes them in the C locale, whatever the program's locale.
    out.imbue(std::locale::classic());
    return out;
}

void close_vtk(std::ofstream& out, const char* filename)
{
    // Closing flushes what is still buffered, and a stream keeps its failure state, so this one
    // check also catches writes that failed earlier.
    out.close();
    if (out.fail())
        throw Exceptions::IOException(Exceptions::IOException::DirectionWrite, filename);
}

} // namespace

Orderizer::Orderizer()
{
    int p = 0;
    for (int h = 0; h <= max_label_order; h++) {
        for (int v = 0; v <= max_label_order; v++) {
            // The longest text, such as "10|9", takes five bytes with its zero byte, so at least
            // that much must be left before each write.
            VOSMEK_ASSERT(static_cast<unsigned>(p) < sizeof(text_buffer) - 5);
            label_texts[h][v] = text_buffer + p;
            const std::size_t room = sizeof(text_buffer) - static_cast<std::size_t>(p);
            const int written = h == v ? std::snprintf(text_buffer + p, room, "%d", h)
                                       : std::snprintf(text_buffer + p, room, "%d|%d", h, v);
            // snprintf does not count the zero byte; the extra one steps over it, so "2|4"
            // advances p by four and the next text begins after the terminator.
            p += written + 1;
        }
    }
}

// Orders 12 and 3 give "10|3", while 12 and 11 both clamp to 10 and give plain "10". The pointer
// leads into text_buffer, so it is good only while this object lives.
const char* Orderizer::get_label_text(int h, int v) const
{
    // The table ends at the highest order the application offers; larger (or unset) orders
    // take the nearest entry instead of reading past it.
    h = std::clamp(h, 0, max_label_order);
    v = std::clamp(v, 0, max_label_order);
    return label_texts[h][v];
}

int Orderizer::get_labels(const int*& label_vertices, const char* const*& texts,
                          const LabelBox*& boxes) const
{
    label_vertices = this->label_vertices.data();
    texts = label_text_of.data();
    boxes = label_boxes.data();
    return static_cast<int>(this->label_vertices.size());
}

void Orderizer::reserve_buffers(const Mesh& mesh)
{
    // Capacities only grow: a later picture of a similar mesh needs no reallocation.
    const std::size_t n = static_cast<std::size_t>(mesh.get_num_elements());
    vertices.clear();
    triangles.clear();
    triangle_markers.clear();
    edges.clear();
    edge_markers.clear();
    label_vertices.clear();
    label_text_of.clear();
    label_boxes.clear();
    // With 500 elements the floor of 10000 vertices applies; with 2000 it is 20000 vertices and
    // 30000 triangles. These are only reservations, and the vectors still grow past them if
    // needed.
    vertices.reserve(std::max<std::size_t>(10 * n, 10000));
    triangles.reserve(std::max<std::size_t>(15 * n, 15000));
    triangle_markers.reserve(triangles.capacity());
    edges.reserve(std::max<std::size_t>(10 * n, 10000));
    edge_markers.reserve(edges.capacity());
    label_vertices.reserve(n + 10);
    label_text_of.reserve(n + 10);
    label_boxes.reserve(n + 10);
}

// Swapping with an empty temporary gives the memory back, which clear() would not do; after a
// failure the object holds neither a partial picture nor its capacity.
void Orderizer::release_buffers()
{
    std::vector<Vertex>().swap(vertices);
    std::vector<Triangle>().swap(triangles);
    std::vector<int>().swap(triangle_markers);
    std::vector<Edge>().swap(edges);
    std::vector<int>().swap(edge_markers);
    std::vector<int>().swap(label_vertices);
    std::vector<const char*>().swap(label_text_of);
    std::vector<LabelBox>().swap(label_boxes);
}

int Orderizer::add_vertex(double x, double y, double order)
{
    vertices.push_back({x, y, order});
    return static_cast<int>(vertices.size()) - 1;
}

void Orderizer::emit_triangle(int a, int b, int c, int marker)
{
    // Both pushes happen under one lock so that triangle i and marker i stay a pair.
    std::lock_guard<std::mutex> lock(triangle_mutex);
    triangles.push_back({a, b, c});
    triangle_markers.push_back(marker);
}

void Orderizer::emit_edge(int a, int b, int marker)
{
    std::lock_guard<std::mutex> lock(edge_mutex);
    edges.push_back({a, b});
    edge_markers.push_back(marker);
}

void Orderizer::process_space(const SpaceSharedPtr<double>& space, bool show_edge_orders)
{
    if (space == nullptr)
        throw Exceptions::Exception("Space is nullptr in Orderizer:process_space().");
    if (!space->is_up_to_date())
        throw Exceptions::Exception("The space is not up to date.");

    const MeshSharedPtr mesh = space->get_mesh();
    RefMap refmap;
    try {
        // Inside the try block so that a failed reservation also ends in the out-of-memory
        // exception.
        reserve_buffers(*mesh);
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            Element* e = mesh->get_element_fast(id);
            if (e == nullptr || !e->used || !e->active)
                continue;
            process_element(*space, e, show_edge_orders, refmap);
        }
    } catch (const std::bad_alloc&) {
        release_buffers();
        throw Exceptions::Exception("Orderizer out of memory!");
    } catch (...) {
        release_buffers();
        throw;
    }
    refmap.set_quad_2d(&g_quad_2d_std);
}

void Orderizer::process_element(const Space<double>& space, Element* e, bool show_edge_orders,
                                RefMap& refmap)
{
    const int nvert = static_cast<int>(e->nvert);
    const int order = space.get_element_order(e->id);
    int h = order, v = order;
    // A quadrilateral packs both orders into one number, the horizontal one in the low five bits:
    // 130 is 4 * 32 + 2, so h = 2, v = 4 and the label reads "2|4". A triangle keeps h = v and
    // gets a single number.
    if (e->is_quad()) {
        h = order & 31;
        v = order >> 5;
    }

    // The order shown in each region: edges 0..3, then horizontal and vertical.
    int shown[6] = {h, h, h, h, h, v};
    if (show_edge_orders)
        for (int j = 0; j < nvert; j++)
            shown[j] = space.get_edge_order(e, j);

    const bool detailed = show_edge_orders || e->cm != nullptr;
    const OrderPointSet& set = detailed ? order_point_set_detailed : order_point_set_simple;
    const int mode = e->get_mode();
    refmap.set_quad_2d(&set);
    refmap.set_active_element(e);
    // px, py and pt are read together by index, so all three have to come from the same set, order
    // and element shape.
    const double* px = refmap.get_phys_x(1);
    const double* py = refmap.get_phys_y(1);
    const double3* pt = set.get_points(1, mode);
    const int np = set.get_num_points(1, mode);
    VOSMEK_ASSERT(np <= max_picture_points);

    const int anchor = add_vertex(px[0], py[0], h);
    // Maps point numbers of the set to indices in vertices; the assertion above keeps np within
    // its fixed size.
    int id[max_picture_points];
    id[0] = anchor;
    for (int k = 1; k < np; k++)
        id[k] = add_vertex(px[k], py[k], shown[static_cast<int>(pt[k][2])]);

    for (const OrderPointSet::Triangle& t : set.get_triangles(mode))
        emit_triangle(id[t[0]], id[t[1]], id[t[2]], e->marker);

    for (const OrderPointSet::EdgeSegment& s : set.get_edge_segments(mode)) {
        const int p = s[0], q = s[1];
        const Node* edge_node = e->en[s[2]];
        // Straight elements draw every edge (a shared one twice); detailed pictures draw an
        // inner edge only in the upward or rightward direction, so once.
        const bool draw =
            !detailed || edge_node->bnd || py[q] > py[p] || (py[q] == py[p] && px[q] > px[p]);
        // Two neighbours run along a shared edge in opposite directions, so of the segments
        // (0,0)-(0,1) and (0,1)-(0,0) only the first passes the test for detailed pictures; a
        // level edge is decided by x.
        if (draw)
            emit_edge(id[p], id[q], edge_node->marker);
    }

    // The bounds start inverted so that the first corner replaces both. Only corners count, so the
    // bulge of a curved edge does not enlarge the box: (1,2), (4,2) and (1,6) give 3 by 4.
    double lo[2] = {1e100, 1e100}, hi[2] = {-1e100, -1e100};
    for (int j = 0; j < nvert; j++) {
        const double c[2] = {e->vn[j]->x, e->vn[j]->y};
        for (int k = 0; k < 2; k++) {
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
    label_vertices.push_back(anchor);
    label_text_of.push_back(get_label_text(h, v));
    label_boxes.push_back({hi[0] - lo[0], hi[1] - lo[1]});
}

void Orderizer::export_orders_vtk(const SpaceSharedPtr<double>& space, const char* filename)
{
    process_space(space, false);
    std::ofstream out = open_vtk(filename);
    write_points(out, vertices);
    // The second number counts all integers in the list: each triangle line has its point count
    // and three indices, so 10 triangles give 40.
    out << "\nCELLS " << triangles.size() << ' ' << 4 * triangles.size() << '\n';
    for (const Triangle& t : triangles)
        out << "3 " << t[0] << ' ' << t[1] << ' ' << t[2] << '\n';
    out << "\nCELL_TYPES " << triangles.size() << '\n';
    for (std::size_t i = 0; i < triangles.size(); i++)
        out << "5\n";
    out << "\nPOINT_DATA " << vertices.size() << '\n'
        << "SCALARS Mesh float 1\n"
        << "LOOKUP_TABLE default\n";
    // One value per vertex in vertex order, since VTK matches point data to points by position.
    for (const Vertex& v : vertices)
        out << v[2] << " \n";
    close_vtk(out, filename);
}

void Orderizer::export_mesh_vtk(const SpaceSharedPtr<double>& space, const char* filename)
{
    process_space(space, false);
    std::ofstream out = open_vtk(filename);
    write_points(out, vertices);
    out << "\nCELLS " << edges.size() << ' ' << 3 * edges.size() << '\n';
    for (const Edge& e : edges)
        out << "2 " << e[0] << ' ' << e[1] << '\n';
    out << "\nCELL_TYPES " << edges.size() << '\n';
    for (std::size_t i = 0; i < edges.size(); i++)
        out << "3\n";
    out << "\nCELL_DATA " << edges.size() << '\n'
        << "SCALARS Mesh float 1\n"
        << "LOOKUP_TABLE default\n";
    for (std::size_t i = 0; i < edges.size(); i++)
        out << "0 \n";
    close_vtk(out, filename);
}

} // namespace Vosmek::Vosmek2D::Views

#pragma once

#include "space/space.h"

#include <array>
#include <mutex>
#include <vector>

namespace Vosmek::Vosmek2D
{
class RefMap;
}

namespace Vosmek::Vosmek2D::Views
{

/// Draws the polynomial orders of a space: every active element is covered by small triangles
/// whose vertices carry an order (for a colour scale), and gets a label with its order ("3") or,
/// for a quadrilateral with different orders in x and y, both ("2|4"). Also produces the element
/// edges, and writes the order picture or the edges as legacy ASCII VTK files.
///
/// Each element has vertices of its own (nothing is shared). The arrays handed out stay valid
/// until the next process_space or the destruction. Used on one thread.
class Orderizer
{
public:
    using Vertex = std::array<double, 3>;
    using Triangle = std::array<int, 3>;
    using Edge = std::array<int, 2>;
    using LabelBox = std::array<double, 2>;

    /// Labels exist for orders 0 to this; higher orders are labelled with it.
    static constexpr int max_label_order = 10;

    /// Empty; fills the label texts.
    Orderizer();
    Orderizer(const Orderizer&) = delete;
    Orderizer& operator=(const Orderizer&) = delete;
    ~Orderizer() = default;

    /// Builds the picture of `space`, replacing the previous one.
    /// @param show_edge_orders give every element edge a band with the edge's order.
    /// @throws Exceptions::Exception "Space is nullptr in Orderizer:process_space().", "The space
    /// is not up to date.", "Orderizer out of memory!"; afterwards no picture is held.
    void process_space(const SpaceSharedPtr<double>& space, bool show_edge_orders = false);

    /// Vertices: physical x, y and the order shown there.
    const Vertex* get_vertices() const { return vertices.data(); }
    int get_num_vertices() const { return static_cast<int>(vertices.size()); }
    /// Triangles: three vertex indices each.
    const Triangle* get_triangles() const { return triangles.data(); }
    int get_num_triangles() const { return static_cast<int>(triangles.size()); }
    /// The marker of each triangle's element.
    const int* get_triangle_markers() const { return triangle_markers.data(); }
    /// Element edges: two vertex indices each.
    const Edge* get_edges() const { return edges.data(); }
    int get_num_edges() const { return static_cast<int>(edges.size()); }
    /// The marker of each edge's edge node.
    const int* get_edge_markers() const { return edge_markers.data(); }

    /// Hands out the labels: text i is drawn at vertex `label_vertices[i]`; `boxes[i]` is the
    /// width and height of the element's vertices.
    /// @return the number of labels.
    int get_labels(const int*& label_vertices, const char* const*& texts,
                   const LabelBox*& boxes) const;

    /// @return the label text of horizontal order h and vertical order v (each clamped to 0 ..
    /// max_label_order).
    const char* get_label_text(int h, int v) const;

    /// process_space (space, false), then writes the triangles with the orders as point data
    /// "Mesh".
    /// @throws the failures of process_space; "Could not open %s for writing.";
    /// Exceptions::IOException when writing fails.
    void export_orders_vtk(const SpaceSharedPtr<double>& space, const char* filename);
    /// process_space (space, false), then writes the element edges as lines with cell data
    /// "Mesh" (all 0).
    /// @throws as export_orders_vtk.
    void export_mesh_vtk(const SpaceSharedPtr<double>& space, const char* filename);

private:
    void reserve_buffers(const Mesh& mesh);
    void release_buffers();
    void process_element(const Space<double>& space, Element* e, bool show_edge_orders,
                         RefMap& refmap);
    int add_vertex(double x, double y, double order);
    void emit_triangle(int a, int b, int c, int marker);
    void emit_edge(int a, int b, int marker);

    std::vector<Edge> edges;
    std::vector<int> edge_markers;
    /// The label texts, each ending in a zero byte, one after another.
    char text_buffer[1000];
    /// [h][v]: the text for horizontal order h and vertical order v.
    const char* label_texts[max_label_order + 1][max_label_order + 1];
    std::vector<Vertex> vertices;
    std::vector<int> label_vertices;
    std::vector<const char*> label_text_of;
    std::vector<LabelBox> label_boxes;
    std::vector<Triangle> triangles;
    std::vector<int> triangle_markers;
    /// Guard the reservation of triangle and edge slots.
    std::mutex triangle_mutex;
    std::mutex edge_mutex;
};

} // namespace Vosmek::Vosmek2D::Views

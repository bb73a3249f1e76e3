#pragma once

#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

class Element;
class Mesh;

/// A 50 x 50 grid over a mesh's bounding box that finds the element containing a point. Cells
/// holding many elements split into quarters, down to 10 levels.
///
/// Built for one state of the mesh (`get_seq`); read-only afterwards, so several threads may
/// search it at once.
class ElementLocationGrid
{
public:
    static constexpr int grid_size = 50;
    /// A leaf with this many elements splits (unless at `max_level`).
    static constexpr int max_elements = 50;
    static constexpr int max_level = 10;

    /// One cell: a closed box with the elements whose boxes overlap it, or four sub-cells.
    class Cell
    {
    public:
        Cell(double left, double bottom, double right, double top, int level);

        /// Whether the cell's box and the element's box overlap.
        bool belongs(const Element* e) const;
        /// Files the element in this cell (or in the sub-cells it overlaps).
        void add(Element* e);
        /// The first listed element that contains the point, or null.
        Element* find(double x, double y) const;

        double left, bottom, right, top;
        std::vector<Element*> element_list;
        int element_count = 0;
        std::unique_ptr<Cell> m_sons[2][2];
        int level;
        bool is_leaf = true;

    private:
        void split();
    };

    /// Builds the grid of the mesh's used active elements, on the engine's threads for a large
    /// mesh.
    explicit ElementLocationGrid(Mesh* mesh);

    /// The element containing (x, y), or null.
    Element* find(double x, double y) const;
    /// The mesh's sequence number when the grid was built.
    int get_seq() const { return seq; }

    /// The smallest box around the element's vertices; a curved element's box is widened on
    /// every side by its width and height.
    static void element_box(const Element* e, double& left, double& bottom, double& right,
                            double& top);

    std::unique_ptr<Cell> m_grid[grid_size][grid_size];
    double x_lines[grid_size + 1];
    double y_lines[grid_size + 1];
    int seq;
};

} // namespace Vosmek::Vosmek2D

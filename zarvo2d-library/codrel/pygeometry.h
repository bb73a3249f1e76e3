#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

/// The geometry of the open document as a script sees it (zarvo2d.geometry): nodes, edges and
/// labels of the scene by their positions in the scene's containers (insertion order), with the
/// boundaries and refinements of edges and the materials, refinements and polynomial orders of
/// labels, per field id.
///
/// Every check comes before the change it guards: an add or modify operation validates its
/// coordinates, ranges and whole marker, refinement and order maps first, so a refused request
/// leaves the scene and the fields as they were. Refused requests throw std::out_of_range (a
/// number or index outside its range), std::invalid_argument (an unknown field id, boundary or
/// material) or std::logic_error (an item that already exists, a selection by point in an empty
/// container).
///
/// The object keeps no state; any number of them act on the same scene.
class PyGeometry
{
public:
    using NameMap = std::map<std::string, std::string>;
    using NumberMap = std::map<std::string, int>;

    void activate();

    /// @return the position of the node
    int addNode(double x, double y);
    /// Adds the end nodes that do not exist yet and the edge between them.
    /// @return the position of the edge; -1 when the scene already holds an equal edge (the
    ///         reverse of a straight edge, for example) and kept that one
    int addEdge(double x1, double y1, double x2, double y2, double angle, int segments,
                int curvilinear, const NumberMap& refinements, const NameMap& boundaries);
    int addEdgeByNodes(int startIndex, int endIndex, double angle, int segments, int curvilinear,
                       const NumberMap& refinements, const NameMap& boundaries);
    /// Sets the angle, segments and flag of the edge that are given and the named fields'
    /// refinements and boundaries; what is not given keeps its value. Clears the solution.
    void modifyEdge(int index, std::optional<double> angle, std::optional<int> segments,
                    std::optional<bool> curvilinear, const NumberMap& refinements,
                    const NameMap& boundaries);

    int addLabel(double x, double y, double area, const NumberMap& refinements,
                 const NumberMap& orders, const NameMap& materials);
    /// Sets the area of the label when one is given, and the named fields' materials ("none"
    /// keeps the material), refinements and orders. Clears the solution.
    void modifyLabel(int index, std::optional<double> area, const NumberMap& refinements,
                     const NumberMap& orders, const NameMap& materials);

    /// @name Remove or select by positions; an empty list means every item
    /// Remove runs through the scene's undo stack. A wrong index throws std::out_of_range; the
    /// remove operations then remove nothing.
    /// @{
    void removeNodes(const std::vector<int>& nodes);
    void removeEdges(const std::vector<int>& edges);
    void removeLabels(const std::vector<int>& labels);
    void selectNodes(const std::vector<int>& nodes);
    void selectEdges(const std::vector<int>& edges);
    void selectLabels(const std::vector<int>& labels);
    /// @}

    /// @name Select the item nearest to a point
    /// A node or an edge within a hundredth of the geometry's larger side of the point; the label
    /// of the area that holds the point, or one that close to it.
    /// @throws std::logic_error "There are no nodes around the point [%1, %2]." (edges, labels)
    ///         when there is none
    /// @{
    void selectNodeByPoint(double x, double y);
    void selectEdgeByPoint(double x, double y);
    void selectLabelByPoint(double x, double y);
    /// @}

    void selectNone();
    /// Writes the geometry as a VTK file.
    /// @throws std::runtime_error when the file cannot be written (also reported in the log)
    void exportVTK(const std::string& fileName);
    void moveSelection(double dx, double dy, bool copy, bool withMarkers);
    void rotateSelection(double x, double y, double angle, bool copy, bool withMarkers);
    void scaleSelection(double x, double y, double scale, bool copy, bool withMarkers);
    void removeSelection();

    int nodesCount() const;
    int edgesCount() const;
    int labelsCount() const;
};

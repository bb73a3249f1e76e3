#pragma once
// The Triangle mesh types meshed inside the process: the scene as a planar straight-line graph,
// triangulated with second-order triangles, a minimum angle and per-region area limits.

#include "meshgenerator/meshgenerator.h"
#include "triangulateio.h"

#include <QString>

/// The scene's planar straight-line graph as the triangulator takes it: vertices (scene nodes
/// first, then the inner points of the arcs), segments marked with the scene edge index + 1,
/// holes at the labels without any material and regions at the other labels, with the label
/// index + 1 as attribute and the label's area limit.
struct TrianglePlanarGraph {
    struct Segment {
        int a;
        int b;
        int marker;
    };
    struct Region {
        Point point;
        int attribute;
        double area;
    };

    QList<Point> vertices;
    QList<Segment> segments;
    QList<Point> holes;
    QList<Region> regions;

    /// Builds the graph of the application's scene, each segment of an arc cut into `arcSplit`
    /// equal pieces; false (with the reason logged under `module`) for fewer than three nodes or
    /// edges.
    bool build(const QString& module, int arcSplit = 1);

    /// The graph as the text of a ".poly" file: coordinates with ten decimals, area limits with
    /// six significant digits.
    QString polyText() const;
};

class MeshGeneratorTriangle : public MeshGenerator
{
    Q_OBJECT

public:
    MeshGeneratorTriangle() = default;
    ~MeshGeneratorTriangle() override;

    bool mesh() override;

private slots:
    bool writeToTriangle();
    bool readTriangleMeshFormat();

private:
    triangulateio m_out;
};

/// The Triangle mesh types meshed by the `triangle` program: the graph goes out as a ".poly"
/// file in the private temporary folder, the program writes the mesh beside it, and the
/// exchange files are removed once read.
class MeshGeneratorTriangleExternal : public MeshGenerator
{
    Q_OBJECT

public:
    MeshGeneratorTriangleExternal() = default;

    bool mesh() override;

    /// How long the program may run, in milliseconds.
    static constexpr int timeout = 10 * 60 * 1000;

private slots:
    bool writeToTriangle();
    bool readTriangleMeshFormat();

private:
    /// One run of the program on the graph with the arcs cut as `m_arcSplit` says; a failure
    /// sets the error flag.
    void meshOnce();
    void removeExchangeFiles() const;
};

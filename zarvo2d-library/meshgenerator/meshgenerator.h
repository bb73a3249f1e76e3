#pragma once
// The base of the mesh generators: a generator fills three plain lists (nodes, edges, elements)
// from the scene; the base turns them into the initial engine mesh of every field of the problem
// and writes those meshes into the cache file of initial meshes.

#include "meshgenerator/meshlists.h"
#include "triangulate.h"
#include "util/global.h"
#include "util/point.h"

#include <QList>
#include <QObject>
#include <QProcess>
#include <QSharedPointer>
#include <memory>
#include <vector>

class FieldInfo;

namespace Vosmek::Vosmek2D
{
class Mesh;
}

/// A mesh that the engine cannot use (an element with a negative area).
class ZarvoMeshException : public ZarvoException
{
public:
    using ZarvoException::ZarvoException;
};

class MeshGenerator : public QObject
{
    Q_OBJECT

public:
    using MeshEdge = ::MeshEdge;
    using MeshElement = ::MeshElement;

    /// Turns the engine's check of every element after loading off for the whole process: the
    /// meshes built here are checked where they are built.
    MeshGenerator();
    ~MeshGenerator() override;

    /// Runs the generator; true when the meshes of all fields were produced and written.
    /// @throws ZarvoGeometryException when the scene's areas cannot be found
    virtual bool mesh() = 0;

    /// One mesh per field of the problem, in the order of the problem's field ids.
    std::vector<std::shared_ptr<Vosmek::Vosmek2D::Mesh>> meshes() const { return m_meshes; }

    /// The external mesher `name` ("triangle", "gmsh") that the generators start: the path set
    /// with setProgramPath first, then the program of that name in the application's folder,
    /// then the bare name, which the search path resolves.
    static QString programPath(const QString& name);
    /// Sets where the mesher `name` is found; an empty path restores the search above.
    static void setProgramPath(const QString& name, const QString& path);

    /// The most points a mesh may have: the in-process mesher's bound, which the external
    /// meshers are held to as well.
    static constexpr std::size_t maxPoints = ZarvoTriangle::default_max_points;

protected:
    /// Finds the scene's areas and removes the stale temporary mesh file; false, with the reason
    /// in the log, when a label's area bound asks for more than maxPoints points in its area.
    /// @throws ZarvoGeometryException when the scene's areas cannot be found
    bool prepare();
    /// Builds the meshes of all fields from the three lists and writes the initial-mesh file. A
    /// failure is logged and sets the error flag.
    void writeToVosmek();
    void writeTemporaryGlobalMeshToVosmek(const std::shared_ptr<Vosmek::Vosmek2D::Mesh>& mesh);
    void moveNodesOnCurvedEdges();
    void fillNeighborStructures();
    void getDataCountsForSingleSubdomain(const FieldInfo* fieldInfo, int& elementCount,
                                         int& boundaryEdgeCount) const;

    /// Logs that the elements along arcs folded and the mesh is made again with every segment of
    /// an arc cut into `split` pieces.
    void logArcSplit(int split) const;

    /// Whether an element takes part in the field (its label holds a material of the field).
    bool elementBelongs(const MeshElement& element, const FieldInfo* fieldInfo) const;
    /// The arc angle (degrees, signed by the direction about the centre) of a mesh edge on a
    /// curvilinear scene arc; 0 for an edge on no such arc.
    double edgeArcAngle(const MeshEdge& edge) const;

    /// The most pieces one segment of an arc is cut into when the elements along arcs fold:
    /// the pieces are then far shorter than any element beside them could be, so a fold that
    /// is left comes from elsewhere.
    static constexpr int max_arc_split = 256;

    QList<Point> m_nodeList;
    QList<MeshEdge> m_edgeList;
    QList<MeshElement> m_elementList;
    bool m_isError = false;
    /// How many pieces each segment of an arc is cut into before triangulation. The nodes that
    /// the mesher puts on a segment are moved onto the arc afterwards; where the segment lies
    /// farther from the arc than the elements beside it are high, they would fold.
    int m_arcSplit = 1;
    /// Set by writeToVosmek when an element folds once the nodes on arcs lie on them.
    bool m_arcsFold = false;
    /// Whether such a fold is left to the caller, which meshes again with the arcs cut finer;
    /// otherwise writeToVosmek reports it as a failed mesh.
    bool m_retryFoldedArcs = false;
    QSharedPointer<QProcess> m_process;
    std::vector<std::shared_ptr<Vosmek::Vosmek2D::Mesh>> m_meshes;
};

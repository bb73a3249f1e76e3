#pragma once
// Reader of the mesh files that Gmsh writes in its ASCII format of version 2 ("-format msh22").

#include "meshgenerator/meshlists.h"
#include "util/point.h"

#include <QList>
#include <QString>

/// Reads the nodes, line elements and surface elements of a Gmsh ASCII mesh file of version 2
/// into the mesh generators' lists. Elements refer to nodes by their numbers in the file; the
/// lists hold the nodes that some line or surface element uses, in file order, numbered from 0.
/// Markers are the elements' geometric entity numbers (their second tag) minus 1. Triangles and
/// quadrilaterals come out counter-clockwise whatever the orientation of their surface; points
/// and other element types are skipped.
class GmshMeshReader
{
public:
    /// @return true when the file was read; otherwise false, the lists empty and error() says why
    /// (the line of the file included).
    bool read(const QString& fileName);

    QString error() const { return m_error; }
    /// Whether the last failure was that the file could not be opened.
    bool isOpenError() const { return m_isOpenError; }

    QList<Point> nodes;
    QList<MeshEdge> edges;
    QList<MeshElement> elements;

private:
    QString m_error;
    bool m_isOpenError = false;
};

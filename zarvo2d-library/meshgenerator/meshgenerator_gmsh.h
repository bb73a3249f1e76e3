#pragma once
// The Gmsh mesh types: the scene goes out as a Gmsh geometry script in the private temporary
// folder, the gmsh program meshes it in two dimensions, and its mesh file is read back.

#include "meshgenerator/meshgenerator.h"
#include "util/enums.h"

#include <QProcess>
#include <QString>

/// Meshes the scene with the gmsh program (mesh types "gmsh_triangle", "gmsh_quad" and
/// "gmsh_quad_delaunay"). Scene indices travel through Gmsh as entity numbers: scene node i is
/// point i + 1, scene edge e is curve e + 1 and scene label j is surface j + 1; the mesh
/// elements' entity numbers minus 1 become the markers. An arc of 180 degrees or more is written
/// as two circle arcs; its second half is a curve numbered after all scene edges. The exchange
/// files (".geo", ".msh", ".gmsh.out", ".gmsh.err") are removed after every run.
class MeshGeneratorGMSH : public MeshGenerator
{
    Q_OBJECT

public:
    MeshGeneratorGMSH() = default;

    /// Writes the script, runs gmsh and reads its mesh into the meshes of all fields.
    /// @return true when the meshes were produced; otherwise false with the reason logged.
    /// @throws ZarvoGeometryException when the scene's areas cannot be found
    /// @throws ZarvoMeshException when a curved element comes out with a negative area
    bool mesh() override;

    /// The application's scene as a Gmsh geometry script for the mesh type (one of 4 to 6).
    /// @throws ZarvoGeometryException when the scene's areas cannot be found
    static QString geometryScript(MeshType meshType);

    /// How long the program may run, in milliseconds.
    static constexpr int timeout = 10 * 60 * 1000;

private slots:
    void meshGmshError(QProcess::ProcessError error);
    void meshGmshCreated(int exitCode);
    bool writeToGmsh();
    bool readGmshMeshFile();
};

#pragma once

#include "sceneview_common2d.h"

#include <array>
#include <vector>

class QAction;

/// How a problem was discretised: the initial mesh, the mesh of the solution, the polynomial
/// order of every element as coloured triangles with optional labels and a colour bar, and the
/// geometry on top, with the grid, rulers and axes. Exports the mesh or the orders as VTK files.
///
/// The vertex arrays are caches: refresh empties them, the first paint of a layer that is
/// switched on fills its array (drawing nothing of it) and later paints draw from it.
class SceneViewMesh : public SceneViewCommon2D
{
    Q_OBJECT

public:
    explicit SceneViewMesh(PostVosmek* postVosmek, QWidget* parent = nullptr);

    QAction* actSceneModeMesh;
    QAction* actExportVTKOrder;
    QAction* actExportVTKMesh;

    QIcon iconView() override;
    QString labelView() override;

    /// Vertex counts of the caches (two per edge, three per order triangle).
    int initialMeshVertexCount() const { return int(m_arrayInitialMesh.size()); }
    int solutionMeshVertexCount() const { return int(m_arraySolutionMesh.size()); }
    int orderVertexCount() const { return int(m_arrayOrderMesh.size()); }

public slots:
    void setControls();
    void clear() override;
    /// Writes the element edges (exportMeshOnly) or the order field of the active solution;
    /// an empty name asks for one.
    /// @throws Vosmek::Exceptions::Exception "Could not open %s for writing."
    void exportVTK(const QString& fileName = QString(), bool exportMeshOnly = false);
    void exportVTKMesh(const QString& fileName = QString());
    void exportVTKOrderView(const QString& fileName = QString());

protected:
    /// The order colour bar's width while the order view shows it, so that a fit keeps the model
    /// beside it.
    double reservedRightWidth() const override;
    void paintGL() override;

private slots:
    void refresh() override;

private:
    std::vector<std::array<float, 2>> m_arrayInitialMesh;
    std::vector<std::array<float, 2>> m_arraySolutionMesh;
    std::vector<std::array<float, 2>> m_arrayOrderMesh;
    std::vector<std::array<float, 3>> m_arrayOrderMeshColor;

    void paintGeometry();
    void paintInitialMesh();
    void paintSolutionMesh();
    void paintMeshEdges(std::vector<std::array<float, 2>>& array, const PostVosmek* postVosmek,
                        bool initial, const std::array<double, 3>& color);
    void paintOrder();
    void paintOrderColorBar();
    /// The order colour bar's panel and its gap to the view's right edge, in pixels.
    double orderColorBarWidth() const;
};

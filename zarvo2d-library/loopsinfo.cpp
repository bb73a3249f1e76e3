#include "loopsinfo.h"

#include "scene.h"

LoopsInfo::LoopsInfo(Scene* scene) : QObject(), m_scene(scene)
{
    connect(scene, &Scene::invalidated, this, &LoopsInfo::processPolygonTriangles);
    connect(scene, &Scene::cleared, this, &LoopsInfo::processPolygonTriangles);
}

void LoopsInfo::processPolygonTriangles()
{
    // Results keyed by labels that have left the scene are dropped, never read.
    clear();
}

void LoopsInfo::clear()
{
    m_loops.clear();
    m_labelLoops.clear();
    m_outsideLoops.clear();
    m_polygonTriangles.clear();
}

// The geometry checks and the loop search on a drawing of 2,000 edges, the size of an imported
// DXF part: an outline of 1,600 straight edges around four holes of 100 edges each, one label
// per area. Target: checked and its loops found in under a second.
#include "loopsinfo.h"
#include "scene.h"
#include "util/global.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace
{

// A closed polygon of n straight edges on a circle.
void ring(Scene* scene, const Point& centre, double radius, int n)
{
    QList<SceneNode*> nodes;
    for (int i = 0; i < n; ++i) {
        const double phi = 2.0 * M_PI * i / n;
        nodes.append(
            scene->addNode(new SceneNode(centre + Point(std::cos(phi), std::sin(phi)) * radius)));
    }
    for (int i = 0; i < n; ++i)
        scene->addEdge(new SceneEdge(nodes[i], nodes[(i + 1) % n], Value(0.0), 3, true));
}

void drawing(Scene* scene)
{
    scene->clear();
    scene->stopInvalidating(true);
    ring(scene, Point(0, 0), 10.0, 1600);
    const Point holes[] = {Point(5, 0), Point(-5, 0), Point(0, 5), Point(0, -5)};
    for (const Point& hole : holes) {
        ring(scene, hole, 1.0, 100);
        scene->addLabel(new SceneLabel(hole, 0.0));
    }
    scene->addLabel(new SceneLabel(Point(0, 0), 0.0));
    scene->stopInvalidating(false);
}

void BM_CheckAndFindLoops(benchmark::State& state)
{
    Scene* scene = Zarvo2D::scene();
    drawing(scene);
    for (auto _ : state) {
        scene->checkGeometryResult();
        scene->loopsInfo()->processLoops();
        benchmark::DoNotOptimize(scene->loopsInfo()->labelLoops());
    }
    state.counters["edges"] = scene->edges->count();
    state.counters["loops"] = scene->loopsInfo()->loops().count();
    scene->clear();
}
BENCHMARK(BM_CheckAndFindLoops)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    Zarvo2D::createSingleton();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Zarvo2D::clear();
    return 0;
}

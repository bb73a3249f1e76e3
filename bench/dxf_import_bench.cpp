// Import of a DXF drawing of 10,000 straight segments: a closed outline of 9,000 lines around
// ten holes of 100 lines each, the size of a detailed CAD part. Target: imported in under 2 s.
// The second benchmark adds the scene's own checks and loop search that follow the import.
#include "scene.h"
#include "util/global.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace
{

// The LINE entities of a closed polygon of n segments on a circle.
void ring(QByteArray& text, double cx, double cy, double radius, int n)
{
    const auto point = [&](int i) {
        const double phi = 2.0 * M_PI * (i % n) / n;
        return std::make_pair(cx + radius * std::cos(phi), cy + radius * std::sin(phi));
    };
    for (int i = 0; i < n; ++i) {
        const auto [x1, y1] = point(i);
        const auto [x2, y2] = point(i + 1);
        text += "  0\nLINE\n  8\n0\n";
        text += " 10\n" + QByteArray::number(x1, 'g', 17) + "\n 20\n" +
                QByteArray::number(y1, 'g', 17) + "\n";
        text += " 11\n" + QByteArray::number(x2, 'g', 17) + "\n 21\n" +
                QByteArray::number(y2, 'g', 17) + "\n";
    }
}

// With checks: the scene's own reaction to the import (geometry checks, loops) is timed too.
void importDxf(benchmark::State& state, bool withChecks)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("part.dxf");
    QByteArray text = "  0\nSECTION\n  2\nENTITIES\n";
    ring(text, 0.0, 0.0, 100.0, 9000);
    for (int hole = 0; hole < 10; ++hole)
        ring(text, -45.0 + 10.0 * hole, 0.0, 4.0, 100);
    text += "  0\nENDSEC\n  0\nEOF\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();

    Scene* scene = Zarvo2D::scene();
    for (auto _ : state) {
        state.PauseTiming();
        scene->clear();
        state.ResumeTiming();
        const bool wasBlocked = scene->blockSignals(!withChecks);
        scene->readFromDxf(path);
        scene->blockSignals(wasBlocked);
    }
    state.counters["nodes"] = scene->nodes->count();
    state.counters["edges"] = scene->edges->count();
    scene->clear();
}
void BM_ImportDxf(benchmark::State& state)
{
    importDxf(state, /* withChecks = */ false);
}
BENCHMARK(BM_ImportDxf)->Unit(benchmark::kMillisecond);

void BM_ImportDxfAndCheckScene(benchmark::State& state)
{
    importDxf(state, /* withChecks = */ true);
}
BENCHMARK(BM_ImportDxfAndCheckScene)->Unit(benchmark::kMillisecond);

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

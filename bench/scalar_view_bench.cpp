// The 2-D post-processor view painting the scalar field of the planar coil example meshed into
// about 25,000 elements: a linearisation of about 100,000 triangles (one subdivision each). Two
// figures in frames per second under Xvfb and Mesa: a repaint that replays the display lists
// (panning, zooming, the mouse), and a repaint after a refresh, which records the scalar list
// anew. Run it under xvfb-run: xvfb-run -a -s "-screen 0 1280x1024x24" bench_scalar_view_bench
#include "postvosmek.h"
#include "scene.h"
#include "scenelabel.h"
#include "sceneview_post2d.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <mesh/mesh.h>

namespace
{

// Area limits of this fraction of the bounding box: the mesher's quality bound makes about 25,000
// elements of them, each subdivided once into four triangles.
constexpr int elements = 16000;

PostVosmek* post = nullptr;
SceneViewPost2D* view = nullptr;

void counters(benchmark::State& state)
{
    state.counters["triangles"] = post->scalarLinearizer()->get_triangle_count();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ScalarViewRepaint(benchmark::State& state)
{
    for (auto _ : state) {
        view->updateGL();
        glFinish();
    }
    counters(state);
}
BENCHMARK(BM_ScalarViewRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScalarViewRebuildList(benchmark::State& state)
{
    for (auto _ : state) {
        QMetaObject::invokeMethod(view, "refresh", Qt::DirectConnection);
        glFinish();
    }
    counters(state);
}
BENCHMARK(BM_ScalarViewRebuildList)->Unit(benchmark::kMillisecond)->UseRealTime();

// The coil example with its area limits, solved and processed.
bool prepare()
{
    Scene* scene = Zarvo2D::scene();
    scene->readFromFileChecked(datadir() + "/tests/problems/coil_and_iron_planar.z2d");
    const RectPoint box = scene->boundingBox();
    for (SceneLabel* label : scene->labels->items())
        label->setArea(box.width() * box.height() / elements);
    // The solved signal makes the post-processing state choose the field and the last steps.
    Zarvo2D::problem()->solve(/* silent = */ false);
    if (!Zarvo2D::problem()->isSolved())
        return false;
    post->refresh();
    std::printf(
        "elements %d\n",
        Zarvo2D::problem()->fieldInfo("magnetic")->initialMesh()->get_num_active_elements());
    return post->scalarLinearizer() != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() != "xcb") {
        std::fprintf(stderr, "run under xvfb-run (the xcb platform); this is %s\n",
                     qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    Zarvo2D::createSingleton();
    for (Config::Type type :
         {Config::Config_ShowGrid, Config::Config_ShowRulers, Config::Config_ShowAxes})
        Zarvo2D::configComputer()->setValue(type, false);
    {
        auto state = std::make_unique<PostVosmek>();
        auto widget = std::make_unique<SceneViewPost2D>(state.get());
        post = state.get();
        view = widget.get();
        view->resize(800, 600);
        view->show();
        if (!QTest::qWaitForWindowExposed(view) || !prepare())
            return 1;
        view->doZoomBestFit();

        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    Zarvo2D::clear();
    return 0;
}

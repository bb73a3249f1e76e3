// The solution store: the memory cache over the files of the cache directory, sharing and
// removing files, the run-time record "runtime.xml", the step queries, failures on damaged files
// and two threads at once.
#include "../../vosmek/vosmek2d/tests/formula_solution.h"
#include "../../vosmek/vosmek2d/tests/mesh_builder.h"
#include "app_environment.h"
#include "function/solution.h"
#include "plugin_data_folder.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "store_block.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace
{

using namespace Vosmek::Vosmek2D;
using Details = SolutionStore::SolutionRunTimeDetails;

// x^2 + y, which an H1 space of order 2 holds exactly.
MeshFunctionSharedPtr<double> quadratic(MeshSharedPtr mesh)
{
    return std::make_shared<Testing::GradientFormula<4>>(
        mesh, [](double x, double y, double& v, double& dx, double& dy) {
            v = x * x + y;
            dx = 2 * x;
            dy = 1;
        });
}

MultiArray<double> projection(MeshSharedPtr mesh, SpaceSharedPtr<double> space = nullptr)
{
    if (!space)
        space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    MeshFunctionSharedPtr<double> solution = std::make_shared<Solution<double>>();
    OGProjection<double>::project_global(space, quadratic(mesh), solution);
    MultiArray<double> array;
    array.append(space, solution);
    return array;
}

MeshSharedPtr square()
{
    return Testing::unit_square_2x2(true);
}

double valueAt(const MultiArray<double>& array, double x, double y)
{
    return array.solutions()[0]->get_pt_value(x, y)->val[0];
}

std::string failure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    } catch (const ZarvoException& e) {
        return e.toString().toStdString();
    }
    return "no exception";
}

QStringList cacheFiles()
{
    return QDir(cacheProblemDir()).entryList(QDir::Files, QDir::Name);
}

class SolutionStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        field = new FieldInfo("poisson", data.path());
        field->setAnalysisType(AnalysisType_Transient);
        Zarvo2D::problem()->addField(field);
        block.members = {{field}};
        store = Zarvo2D::solutionStore();
        store->clearAll();
        SolutionStore::ProblemLinks links;
        links.timeStepToTotalTime = [](int step) { return 0.5 * step; };
        store->setProblemLinks(links);
        Zarvo2D::configComputer()->setValue(Config::Config_CacheSize, 10);
    }
    void TearDown() override
    {
        store->clearAll();
        store->setProblemLinks({});
        Zarvo2D::problem()->removeField(field);
        delete field;
    }

    FieldSolutionID key(int timeStep, int adaptivityStep = 0,
                        SolutionMode type = SolutionMode_Normal)
    {
        return FieldSolutionID(field, timeStep, adaptivityStep, type);
    }
    void add(const FieldSolutionID& id, const MultiArray<double>& array,
             const Details& details = Details())
    {
        store->addSolution(id.blockSolutionID(&block), array, details);
    }

    PluginDataFolder data;
    FieldInfo* field = nullptr;
    StoreBlock block;
    SolutionStore* store = nullptr;
};

TEST_F(SolutionStoreTest, CacheKeepsElevenAndReadsTheEvictedKeyBackFromDisk)
{
    // Each step on a mesh and space of its own, so that nothing is shared.
    std::vector<MultiArray<double>> stored;
    for (int step = 0; step < 12; step++) {
        stored.push_back(projection(square()));
        add(key(step), stored.back());
    }

    // The last eleven come from memory: the very objects that were stored.
    for (int step = 1; step < 12; step++)
        EXPECT_EQ(store->multiArray(key(step)).solutions()[0], stored[step].solutions()[0]) << step;

    const MultiArray<double> first = store->multiArray(key(0));
    ASSERT_EQ(first.size(), 1);
    EXPECT_NE(first.solutions()[0], stored[0].solutions()[0]);
    EXPECT_NE(first.spaces()[0], stored[0].spaces()[0]);
    for (int i = 0; i < 10; i++) {
        const double x = 0.05 + 0.09 * i, y = 0.93 - 0.08 * i;
        EXPECT_NEAR(valueAt(first, x, y), valueAt(stored[0], x, y), 1e-12) << x << " " << y;
        EXPECT_NEAR(valueAt(first, x, y), x * x + y, 1e-10) << x << " " << y;
    }
    // Read back twice: the same objects. Reading it in pushed out the oldest cached key.
    EXPECT_EQ(store->multiArray(key(0)).solutions()[0], first.solutions()[0]);
    EXPECT_NE(store->multiArray(key(1)).solutions()[0], stored[1].solutions()[0]);

    // With a cache size of 0 one entry stays.
    store->clearAll();
    Zarvo2D::configComputer()->setValue(Config::Config_CacheSize, 0);
    const MultiArray<double> a = projection(square()), b = projection(square());
    add(key(0), a);
    add(key(1), b);
    EXPECT_EQ(store->multiArray(key(1)).solutions()[0], b.solutions()[0]);
    EXPECT_NE(store->multiArray(key(0)).solutions()[0], a.solutions()[0]);
}

// Inside a record scope the solution files are written on a thread of their own while the solve
// goes on: a key that left the cache reads its file back, and each file holds the bytes of its
// solution's document. A file that cannot be written removes its key: the next key stored throws
// the failure, and finishWrites throws that of the last one.
TEST_F(SolutionStoreTest, InsideARecordScopeFilesAreWrittenWhileTheSolveGoesOn)
{
    const auto solutionFile = [](const FieldSolutionID& id) {
        return cacheProblemDir() + "/" + id.toString() + "_0.sln";
    };
    {
        const SolutionStore::RecordScope scope(store);
        for (int step = 0; step < 14; step++)
            add(key(step), projection(square()));
        EXPECT_NEAR(valueAt(store->multiArray(key(0)), 0.25, 0.5), 0.5625, 1e-10);
        store->finishWrites();
    }
    for (int step = 0; step < 14; step++) {
        QFile file(solutionFile(key(step)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << step;
        const QByteArray bytes = file.readAll();
        const auto* solution = dynamic_cast<const Solution<double>*>(
            store->multiArray(key(step)).solutions()[0].get());
        ASSERT_NE(solution, nullptr);
        const std::vector<std::uint8_t> document = solution->bson_document();
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), document) << step;
    }

    // A folder where a file goes: the file cannot be written.
    const auto blocked = [&](const FieldSolutionID& id) {
        return QDir().mkpath(solutionFile(id) + ".part");
    };
    {
        const SolutionStore::RecordScope scope(store);
        ASSERT_TRUE(blocked(key(21)));
        add(key(20), projection(square()));
        add(key(21), projection(square()));
        EXPECT_NE(failure([&] { add(key(22), projection(square())); }).find("Cannot write"),
                  std::string::npos);
        EXPECT_TRUE(store->contains(key(20)));
        EXPECT_FALSE(store->contains(key(21)));
        EXPECT_FALSE(store->contains(key(22)));
        add(key(22), projection(square()));
        ASSERT_TRUE(blocked(key(23)));
        add(key(23), projection(square()));
        EXPECT_NE(failure([&] { store->finishWrites(); }).find("Cannot write"), std::string::npos);
        EXPECT_FALSE(store->contains(key(23)));
        EXPECT_EQ(failure([&] { store->finishWrites(); }), "no exception");
        // Removing the step whose file fails, as a failed solve does, removes it once.
        ASSERT_TRUE(blocked(key(24)));
        add(key(24), projection(square()));
        EXPECT_EQ(failure([&] { store->removeTimeStep(24); }), "no exception");
        EXPECT_FALSE(store->contains(key(24)));
        EXPECT_NE(failure([&] { store->finishWrites(); }).find("Cannot write"), std::string::npos);
        // A solution that was never built fails its store at once and is not kept.
        MultiArray<double> unbuilt = projection(square());
        unbuilt.solutions()[0] =
            std::make_shared<Solution<double>>(unbuilt.spaces()[0]->get_mesh());
        EXPECT_NE(failure([&] { add(key(25), unbuilt); }), "no exception");
        EXPECT_FALSE(store->contains(key(25)));
        EXPECT_EQ(failure([&] { store->finishWrites(); }), "no exception");
    }
    EXPECT_TRUE(QFileInfo::exists(solutionFile(key(22))));
    EXPECT_FALSE(QFileInfo::exists(solutionFile(key(21))));
    for (int step : {21, 23, 24})
        QDir(solutionFile(key(step)) + ".part").removeRecursively();
}

TEST_F(SolutionStoreTest, HistoryOnOneSpaceSharesItsFilesUntilTheLastUserGoes)
{
    const MeshSharedPtr mesh = square();
    const SpaceSharedPtr<double> space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    for (int step = 0; step < 3; step++)
        add(key(step), projection(mesh, space));

    const auto names = [&](int step) {
        return store->multiSolutionRunTimeDetail(key(step)).fileNames()[0];
    };
    EXPECT_EQ(names(0).meshFileName(), "poisson_0_0_normal_0.mbs");
    EXPECT_EQ(names(0).spaceFileName(), "poisson_0_0_normal_0.spc");
    for (int step = 1; step < 3; step++) {
        EXPECT_EQ(names(step).meshFileName(), names(0).meshFileName());
        EXPECT_EQ(names(step).spaceFileName(), names(0).spaceFileName());
        EXPECT_EQ(names(step).solutionFileName(), QString("poisson_%1_0_normal_0.sln").arg(step));
    }
    EXPECT_EQ(cacheFiles(), QStringList({"poisson_0_0_normal_0.mbs", "poisson_0_0_normal_0.sln",
                                         "poisson_0_0_normal_0.spc", "poisson_1_0_normal_0.sln",
                                         "poisson_2_0_normal_0.sln", "runtime.xml"}));

    // The first key goes: its solution file with it, the shared mesh and space stay.
    store->removeTimeStep(0);
    EXPECT_FALSE(store->contains(key(0)));
    EXPECT_EQ(cacheFiles(),
              QStringList({"poisson_0_0_normal_0.mbs", "poisson_0_0_normal_0.spc",
                           "poisson_1_0_normal_0.sln", "poisson_2_0_normal_0.sln", "runtime.xml"}));
    // Read back from disk beside a cached key of the same files: the cached space serves.
    Zarvo2D::configComputer()->setValue(Config::Config_CacheSize, 0);
    const MultiArray<double> other = projection(square());
    add(key(0, 0, SolutionMode_Reference), other); // pushes out step 1
    const MultiArray<double> second = store->multiArray(key(1));
    EXPECT_EQ(second.spaces()[0], space);
    EXPECT_NEAR(valueAt(second, 0.3, 0.4), 0.49, 1e-10);

    // clearAll removes what the store wrote and "runtime.xml", and nothing else.
    QFile foreign(cacheProblemDir() + "/initial.msh");
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    store->clearAll();
    EXPECT_TRUE(store->isEmpty());
    EXPECT_EQ(cacheFiles(), QStringList({"initial.msh"}));
    QFile::remove(foreign.fileName());
}

TEST_F(SolutionStoreTest, RunTimeRecordRoundTrips)
{
    Details details(0.25, 1.5, 42);
    details.setJacobianCalculations(3);
    details.setNewtonResidual({0.1, 0.01});
    details.setNewtonDamping({1.0});
    details.setRelativeChangeOfSolutions({5.0});
    const MultiArray<double> a = projection(square()), b = projection(square());
    add(key(0), a, details);
    add(key(1, 2, SolutionMode_Reference), b, Details(0.5, 0.125, 7));

    const QString runtime = cacheProblemDir() + "/runtime.xml";
    QFile file(runtime);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    EXPECT_TRUE(text.contains("newton_residuals")) << text.constData();
    EXPECT_EQ(text.count("<structure:element_data") + text.count("<element_data"), 2);

    // A second store reads the keys, numbers, names and the Newton lists back (single precision);
    // the relative changes are not in the record.
    std::vector<double> lengths;
    SolutionStore reread;
    SolutionStore::ProblemLinks links;
    links.defineActualTimeStepLength = [&](double length) { lengths.push_back(length); };
    reread.setProblemLinks(links);
    reread.loadRunTimeDetails();
    EXPECT_EQ(lengths, std::vector<double>({0.5}));
    ASSERT_TRUE(reread.contains(key(0)));
    ASSERT_TRUE(reread.contains(key(1, 2, SolutionMode_Reference)));
    const Details back = reread.multiSolutionRunTimeDetail(key(0));
    EXPECT_EQ(back.timeStepLength(), 0.25);
    EXPECT_EQ(back.adaptivityError(), 1.5);
    EXPECT_EQ(back.DOFs(), 42);
    EXPECT_EQ(back.jacobianCalculations(), 3);
    EXPECT_EQ(back.newtonResidual(), QVector<double>({0.1f, 0.01f}));
    EXPECT_EQ(back.newtonDamping(), QVector<double>({1.0}));
    EXPECT_TRUE(back.relativeChangeOfSolutions().isEmpty());
    ASSERT_EQ(back.fileNames().size(), 1);
    EXPECT_EQ(back.fileNames()[0].solutionFileName(), "poisson_0_0_normal_0.sln");
    EXPECT_EQ(reread.lastTimeAndAdaptiveSolution(field, SolutionMode_Finer),
              key(1, 2, SolutionMode_Reference));
    // Its multi-arrays come from the files; finer resolves to the stored reference.
    const MultiArray<double> finer = reread.multiArray(key(1, 2, SolutionMode_Finer));
    EXPECT_NE(finer.solutions()[0], b.solutions()[0]);
    EXPECT_NEAR(valueAt(finer, 0.7, 0.2), valueAt(b, 0.7, 0.2), 1e-12);
    EXPECT_NEAR(valueAt(reread.multiArray(key(0)), 0.7, 0.2), 0.69, 1e-10);
    // Replacing a record rewrites the file.
    reread.multiSolutionRunTimeDetailReplace(key(0), Details(0.75, 2.0, 9));
    SolutionStore third;
    third.loadRunTimeDetails();
    EXPECT_EQ(third.multiSolutionRunTimeDetail(key(0)).DOFs(), 9);
    // A record without file names keeps the stored ones.
    ASSERT_EQ(third.multiSolutionRunTimeDetail(key(0)).fileNames().size(), 1);
    EXPECT_EQ(third.multiSolutionRunTimeDetail(key(0)).fileNames()[0].solutionFileName(),
              "poisson_0_0_normal_0.sln");
}

// Within record scopes (a solve) the record is written once, when the outer scope ends, and then
// holds every key stored meanwhile; a scope that changed nothing writes nothing.
TEST_F(SolutionStoreTest, RecordScopesWriteTheRecordOnceAtTheirEnd)
{
    const QString runtime = cacheProblemDir() + "/runtime.xml";
    const auto recordedKeys = [&]() {
        SolutionStore reread;
        reread.loadRunTimeDetails();
        return reread.contains(key(0)) + reread.contains(key(1)) + reread.contains(key(2));
    };
    {
        const SolutionStore::RecordScope unchanged(store);
    }
    EXPECT_FALSE(QFileInfo::exists(runtime));
    {
        const SolutionStore::RecordScope outer(store);
        add(key(0), projection(square()));
        {
            const SolutionStore::RecordScope inner(store);
            add(key(1), projection(square()));
        }
        add(key(2), projection(square()));
        EXPECT_FALSE(QFileInfo::exists(runtime));
        EXPECT_TRUE(store->contains(key(2)));
    }
    EXPECT_EQ(recordedKeys(), 3);
    // Outside a scope every change writes it at once.
    store->removeSolution(key(2).blockSolutionID(&block));
    EXPECT_EQ(recordedKeys(), 2);
}

TEST_F(SolutionStoreTest, RecordsFromOutsideStayInsideTheCacheDirectory)
{
    add(key(0), projection(square()));
    const QString runtime = cacheProblemDir() + "/runtime.xml";
    QFile file(runtime);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    store->clearAll();

    // A file beside the cache directory, named through ".." in an unpacked record.
    QTemporaryDir outside;
    const QString victim = outside.path() + "/victim.sln";
    QFile(victim).open(QIODevice::WriteOnly);
    const QString relative = QDir(cacheProblemDir()).relativeFilePath(victim);
    text.replace("poisson_0_0_normal_0.sln", relative.toUtf8());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();

    SolutionStore reread;
    reread.loadRunTimeDetails();
    ASSERT_TRUE(reread.contains(key(0)));
    const QString name =
        reread.multiSolutionRunTimeDetail(key(0)).fileNames()[0].solutionFileName();
    EXPECT_FALSE(name.contains('/')) << name.toStdString();
    reread.clearAll();
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_FALSE(QFileInfo::exists(runtime));

    // A field the problem lacks stops the reading after the entries before it.
    add(key(0), projection(square()));
    add(key(1), projection(square()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    text = file.readAll();
    file.close();
    const int second =
        text.indexOf("field_id=\"poisson\"", text.indexOf("field_id=\"poisson\"") + 1);
    text.replace(second, 18, "field_id=\"absent\" ");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    SolutionStore partial;
    EXPECT_EQ(failure([&] { partial.loadRunTimeDetails(); }), "Field 'absent' info mismatch.");
    EXPECT_TRUE(partial.contains(key(0)));
    EXPECT_FALSE(partial.contains(key(1)));
}

TEST_F(SolutionStoreTest, MissingOrDamagedFilesFailThatKeyOnly)
{
    add(key(0), projection(square()));
    add(key(1), projection(square()));
    add(key(2), projection(square()));
    Zarvo2D::configComputer()->setValue(Config::Config_CacheSize, 0);
    add(key(3), projection(square())); // evicts key 0
    add(key(4), projection(square())); // evicts key 1, one per insertion

    QFile::remove(cacheProblemDir() + "/poisson_0_0_normal_0.sln");
    QFile damaged(cacheProblemDir() + "/poisson_1_0_normal_0.spc");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a space");
    damaged.close();

    EXPECT_NE(failure([&] { store->multiArray(key(0)); }).find("poisson_0_0_normal_0.sln"),
              std::string::npos);
    // The store goes on: other keys read, the failed ones stay stored and uncached.
    EXPECT_NEAR(valueAt(store->multiArray(key(2)), 0.5, 0.5), 0.75, 1e-10);
    EXPECT_TRUE(store->contains(key(0)));
    store->printDebugCacheStatus();
}

TEST_F(SolutionStoreTest, RefusedChangesWriteNothing)
{
    add(key(0), projection(square()));
    const QStringList before = cacheFiles();
    const MultiArray<double> array = projection(square());
    const struct {
        FieldSolutionID id;
        const char* check;
    } cases[] = {
        {key(0), "!m_multiSolutions.contains(solutionID)"},
        {key(-1), "solutionID.timeStep >= 0"},
        {key(1, -1), "solutionID.adaptivityStep >= 0"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(failure([&] { add(c.id, array); }).find(c.check), std::string::npos) << c.check;
        EXPECT_EQ(cacheFiles(), before);
    }
    EXPECT_NE(failure([&] { store->multiArray(key(5)); }).find("m_multiSolutions.contains"),
              std::string::npos);
    EXPECT_NE(failure([&] {
                  store->multiSolutionRunTimeDetailReplace(key(5), Details());
              }).find("m_multiSolutionRunTimeDetails.contains(solutionID)"),
              std::string::npos);
    // A component that is no engine solution is refused before anything is written.
    MultiArray<double> exact;
    exact.append(array.spaces()[0], quadratic(array.spaces()[0]->get_mesh()));
    EXPECT_NE(failure([&] { add(key(7), exact); }), "no exception");
    EXPECT_FALSE(store->contains(key(7)));
}

TEST_F(SolutionStoreTest, StepQueries)
{
    // An empty store.
    EXPECT_TRUE(store->isEmpty());
    EXPECT_EQ(store->lastTimeStep(field, SolutionMode_Normal), NOT_FOUND_SO_FAR);
    EXPECT_EQ(store->lastAdaptiveStep(field, SolutionMode_Normal), NOT_FOUND_SO_FAR);
    EXPECT_EQ(store->lastTimeAndAdaptiveSolution(field, SolutionMode_Reference),
              key(NOT_FOUND_SO_FAR, NOT_FOUND_SO_FAR, SolutionMode_Reference));
    EXPECT_EQ(store->lastTimeAndAdaptiveSolution(field, SolutionMode_Finer),
              key(NOT_FOUND_SO_FAR, NOT_FOUND_SO_FAR, SolutionMode_Reference));
    EXPECT_TRUE(store->timeLevels(field).isEmpty());
    EXPECT_EQ(store->timeLevelIndex(field, 3.0), 0);
    EXPECT_EQ(store->nearestTimeStep(field, 4), 0);
    EXPECT_NE(failure([&] { store->lastTime(field); }).find("time != NOT_FOUND_SO_FAR"),
              std::string::npos);
    EXPECT_NE(failure([&] { store->nthCalculatedTimeStep(field, 0); }), "no exception");

    // Normal keys at time steps 0, 1 and 3 (times 0, 0.5, 1.5), references beside two of them.
    const MeshSharedPtr mesh = square();
    const SpaceSharedPtr<double> space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    for (const FieldSolutionID& id : {key(0), key(1), key(1, 1), key(1, 1, SolutionMode_Reference),
                                      key(3), key(3, 0, SolutionMode_Reference)})
        add(id, projection(mesh, space));

    EXPECT_FALSE(store->isEmpty());
    EXPECT_EQ(store->lastTimeStep(field, SolutionMode_Normal), 3);
    EXPECT_EQ(store->lastTimeStep(&block, SolutionMode_Normal), 3);
    EXPECT_EQ(store->lastAdaptiveStep(field, SolutionMode_Normal, 1), 1);
    EXPECT_EQ(store->lastAdaptiveStep(&block, SolutionMode_Normal, 1), 1);
    EXPECT_EQ(store->lastAdaptiveStep(field, SolutionMode_Reference, 2), NOT_FOUND_SO_FAR);
    EXPECT_EQ(store->lastTimeAndAdaptiveSolution(field, SolutionMode_Finer),
              key(3, 0, SolutionMode_Reference));
    EXPECT_EQ(store->lastTimeAndAdaptiveSolution(&block, SolutionMode_Normal),
              key(3).blockSolutionID(&block));
    EXPECT_EQ(store->lastTime(field), 1.5);
    EXPECT_EQ(store->lastTime(&block), 1.5);
    EXPECT_EQ(store->nthCalculatedTimeStep(field, 2), 3);
    EXPECT_NE(failure([&] { store->nthCalculatedTimeStep(field, 3); }), "no exception");

    const struct {
        int step, nearest;
    } nearest[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {5, 3}};
    for (const auto& c : nearest)
        EXPECT_EQ(store->nearestTimeStep(field, c.step), c.nearest) << c.step;

    EXPECT_EQ(store->timeLevels(field), QList<double>({0.0, 0.5, 1.5}));
    const struct {
        double time;
        int index;
    } levels[] = {{0.0, 0}, {0.7, 1}, {1.5, 2}, {5.0, 2}};
    for (const auto& c : levels)
        EXPECT_EQ(store->timeLevelIndex(field, c.time), c.index) << c.time;
    EXPECT_NE(failure([&] { store->timeLevelIndex(field, -0.1); }).find("level >= 0"),
              std::string::npos);
    EXPECT_EQ(store->timeLevel(field, 2), 1.5);
    EXPECT_NE(failure([&] { store->timeLevel(field, 3); }), "no exception");

    // Finer without a reference at that step gives the normal solution.
    EXPECT_EQ(store->multiArray(key(0, 0, SolutionMode_Finer)).solutions()[0],
              store->multiArray(key(0)).solutions()[0]);
    EXPECT_EQ(
        store->multiSolutionPreviousCalculatedTS(key(3).blockSolutionID(&block)).solutions()[0],
        store->multiArray(key(1)).solutions()[0]);

    // A time step goes with all its adaptivity steps and types.
    store->removeTimeStep(1);
    EXPECT_FALSE(store->contains(key(1)));
    EXPECT_FALSE(store->contains(key(1, 1)));
    EXPECT_FALSE(store->contains(key(1, 1, SolutionMode_Reference)));
    EXPECT_EQ(store->nearestTimeStep(field, 2), 0);
    store->removeSolution(key(3).blockSolutionID(&block));
    EXPECT_EQ(store->lastTimeStep(field, SolutionMode_Normal), 0);
}

TEST_F(SolutionStoreTest, TwoThreadsStoreAndReadDifferentKeys)
{
    // Each thread stores keys of its own adaptivity step and reads its earlier ones back, many
    // of them from disk after eviction.
    std::atomic<bool> failed{false};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto worker = [&](int thread) {
        try {
            for (int step = 0; std::chrono::steady_clock::now() < until; step++) {
                add(key(step, thread), projection(square()));
                const MultiArray<double> back = store->multiArray(key(step / 2, thread));
                if (std::abs(valueAt(back, 0.25, 0.5) - 0.5625) > 1e-10)
                    failed = true;
                store->lastTimeStep(field, SolutionMode_Normal);
                store->timeLevels(field);
            }
        } catch (...) {
            failed = true;
        }
    };
    std::thread first(worker, 0), second(worker, 1);
    first.join();
    second.join();
    EXPECT_FALSE(failed);
    EXPECT_GT(store->lastAdaptiveStep(field, SolutionMode_Normal, 0), NOT_FOUND_SO_FAR);
}

} // namespace

// Celia's infiltration (a column at -10 m whose top is held at -0.75 m for a day) opened from its
// problem file on a column of about 12.7k DOFs and solved through the solve road with the default
// time settings (adaptive steps by number of steps, tolerance 0.05 %), against the converged
// solution: a front 0.5656 m deep and 0.04111 m of water gained after the day. Those come from
// runs whose steps and mesh no longer change them: an independent vertex-centred finite-volume
// solution of the one-dimensional equation (implicit Euler and BDF2, 400 to 1600 cells, 4 to 50 s
// steps: 0.56630, 0.56582, 0.56567 m as the cells halve, water 0.04105 to 0.04110 m) and this
// program's own on the column with short steps. The column is the slowest solve of the Richards
// tests (a few minutes with the sanitizers), so it runs on its own.
#include "lumped_water.h"
#include "richards/richards_extfunction.h"
#include "solved_problem.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace
{

using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

constexpr double convergedFront = 0.5656;
constexpr double convergedWaterGained = 0.04111;

class CeliaInfiltration : public SolvedProblem
{
};

// The depth below the top where the head on the column's axis crosses the middle of -10 m and
// -0.75 m, and the lowest and highest head along the axis and the sides.
struct Column {
    double front = 0.0;
    double lowest = 1e300;
    double highest = -1e300;
};

Column column(const MeshFunctionSharedPtr<double>& h)
{
    Column c;
    constexpr int points = 2000;
    constexpr double middle = 0.5 * (-10.0 - 0.75);
    double above = 0.0;
    for (int i = points; i >= 0; i--) {
        const double y = std::clamp(double(i) / points, 1e-9, 1.0 - 1e-9);
        for (double x : {1e-9, 0.05, 0.1 - 1e-9}) {
            const auto value = h->get_pt_value(x, y);
            if (!value) {
                ADD_FAILURE() << "no head at (" << x << ", " << y << ")";
                return c;
            }
            c.lowest = std::min(c.lowest, value->val[0]);
            c.highest = std::max(c.highest, value->val[0]);
            if (x == 0.05) {
                if (i < points && c.front == 0.0 && above >= middle && value->val[0] < middle)
                    c.front =
                        1.0 - (y + (middle - value->val[0]) / (above - value->val[0]) / points);
                above = value->val[0];
            }
        }
    }
    return c;
}

// The water held by the column of 0.1 m width, per metre of width: the water content at the
// vertices (as the lumped storage holds it) over a third of each triangle's area.
double water(const MeshFunctionSharedPtr<double>& h)
{
    const Richards::Soil celia{9.22e-5, 3.35, 0.5, 2.0, 0.0, 0.368, 0.102};
    return lumpedWater(h, celia) / 0.1;
}

// With the defaults the front lies within 1 % of the converged one (the steps once took the plan
// of ten steps alone, and the front ended 1.3 % too deep, 14 % before the storage was lumped), the
// column gains the converged water, and no stored step leaves the heads of the data.
TEST_F(CeliaInfiltration, DefaultStepsGiveTheConvergedFront)
{
    QFile source(QStringLiteral(ZARVO_TEST_DATA "/celia_infiltration.z2d"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    text.replace(QRegularExpression("area=\"[^\"]*\""), "area=\"0.0001\"");
    QTemporaryDir folder;
    const QString file = folder.path() + "/celia.z2d";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) > 0);
    out.close();

    Zarvo2D::scene()->clear();
    Zarvo2D::scene()->readFromFileChecked(file);
    Zarvo2D::problem()->solve(/* silent = */ false);
    ASSERT_TRUE(Zarvo2D::problem()->isSolved()) << errors.join("\n").toStdString();
    FieldInfo* richards = Zarvo2D::problem()->fieldInfo("richards");
    ASSERT_NE(richards, nullptr);
    SolutionStore* store = Zarvo2D::solutionStore();
    const int steps = store->lastTimeStep(richards, SolutionMode_Normal);
    EXPECT_NEAR(Zarvo2D::problem()->actualTime(), 86400.0, 1e-6);

    const auto head = [&](int step) {
        return store->multiArray(FieldSolutionID(richards, step, 0, SolutionMode_Normal))
            .solutions()
            .at(0);
    };
    double lowest = 1e300, highest = -1e300;
    int iterations = 0;
    for (int step = 1; step <= steps; step++) {
        const Column c = column(head(step));
        lowest = std::min(lowest, c.lowest);
        highest = std::max(highest, c.highest);
        iterations += store
                          ->multiSolutionRunTimeDetail(
                              FieldSolutionID(richards, step, 0, SolutionMode_Normal))
                          .relativeChangeOfSolutions()
                          .size();
    }
    const MeshFunctionSharedPtr<double> last = head(steps);
    const Column end = column(last);
    const double gained =
        water(last) -
        Richards::waterValues({9.22e-5, 3.35, 0.5, 2.0, 0.0, 0.368, 0.102}, -10.0).theta;
    const int dofs = Vosmek::Vosmek2D::Space<double>::get_num_dofs(
        store->multiArray(FieldSolutionID(richards, steps, 0, SolutionMode_Normal)).spaces());
    std::printf("  Celia's infiltration, %d DOFs, defaults: %d steps, %d Newton iterations; front "
                "%.5f m (converged %.4f m), water gained %.6f m (converged %.5f m), heads %.4f to "
                "%.4f m\n",
                dofs, steps, iterations, end.front, convergedFront, gained, convergedWaterGained,
                lowest, highest);
    EXPECT_GT(dofs, 12000);
    EXPECT_NEAR(end.front, convergedFront, 0.01 * convergedFront);
    EXPECT_NEAR(gained, convergedWaterGained, 0.01 * convergedWaterGained);
    EXPECT_GE(lowest, -10.5);
    EXPECT_LE(highest, -0.75 + 1e-6);
    // Sensible step counts: more than the plan's ten, far fewer than a step per minute.
    EXPECT_LT(steps, 100);
}

} // namespace

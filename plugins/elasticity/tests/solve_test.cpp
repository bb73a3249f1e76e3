// Elasticity problems opened from problem files and solved through the problem's solve road
// (meshing, blocks, linear and Newton solvers), against closed-form solutions: constant-stress
// and linear-displacement patch tests, a volume force in the coordinates, Lame's thick cylinder
// in plane strain and about an axis, and free thermal expansion; the point values and the view
// filter of the same solutions.
#include "app_environment.h"
#include "elasticity/elasticity_local_variables.h"
#include "filter_points.h"
#include "function/filter.h"
#include "scene.h"
#include "scenebasic.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "solved_problem.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

constexpr double E = 2.1e11, nu = 0.3;

/// Lame's thick cylinder a = 1 < r < b = 2 under an inner pressure p, without axial strain.
struct Lame {
    double a = 1.0, b = 2.0, p = 1e6;
    double A() const { return (1 + nu) * (1 - 2 * nu) * p * a * a / (E * (b * b - a * a)); }
    double B() const { return (1 + nu) * p * a * a * b * b / (E * (b * b - a * a)); }
    double u(double r) const { return A() * r + B() / r; }
    /// The von Mises stress of the inner face: s_rr = -p, s_tt = p (b^2 + a^2) / (b^2 - a^2),
    /// s_zz = nu (s_rr + s_tt).
    double vonMisesInner() const
    {
        const double rr = -p, tt = p * (b * b + a * a) / (b * b - a * a), zz = nu * (rr + tt);
        return std::sqrt(0.5 *
                         ((rr - tt) * (rr - tt) + (tt - zz) * (tt - zz) + (zz - rr) * (zz - rr)));
    }
};

class ElasticitySolve : public SolvedProblem
{
protected:
    /// Opens the problem file of the test data (or the path given) and solves it.
    FieldInfo* solve(const QString& file, bool expectSolved = true)
    {
        Zarvo2D::scene()->clear();
        try {
            Zarvo2D::scene()->readFromFileChecked(
                file.startsWith('/') ? file : QStringLiteral(ZARVO_TEST_DATA "/") + file);
        } catch (const ZarvoException& e) {
            ADD_FAILURE() << file.toStdString() << ": " << e.toString().toStdString();
            return nullptr;
        }
        Zarvo2D::problem()->solve(/* silent = */ false);
        if (expectSolved) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
            EXPECT_TRUE(Zarvo2D::problem()->isSolved());
        }
        return Zarvo2D::problem()->fieldInfo("elasticity");
    }

    static std::vector<MeshFunctionSharedPtr<double>> displacements(FieldInfo* field)
    {
        return Zarvo2D::solutionStore()
            ->multiArray(FieldSolutionID(field, 0, 0, SolutionMode_Normal))
            .solutions();
    }

    /// The largest difference of the two displacements to the exact ones at points of a grid
    /// over the given box that lie in the field (just inside its edges).
    static double
    largestError(FieldInfo* field, double x0, double x1, double y0, double y1,
                 const std::function<std::pair<double, double>(double, double)>& exact,
                 const std::function<bool(double, double)>& inside = nullptr)
    {
        const auto solutions = displacements(field);
        const double inset = 1e-6;
        double error = 0.0;
        for (int i = 0; i <= 12; i++)
            for (int j = 0; j <= 12; j++) {
                const double x = x0 + (x1 - x0) * std::clamp(i / 12.0, inset, 1.0 - inset);
                const double y = y0 + (y1 - y0) * std::clamp(j / 12.0, inset, 1.0 - inset);
                if (inside && !inside(x, y))
                    continue;
                const auto u = solutions.at(0)->get_pt_value(x, y);
                const auto v = solutions.at(1)->get_pt_value(x, y);
                if (!u || !v) {
                    ADD_FAILURE() << "no value at (" << x << ", " << y << ")";
                    return 1e300;
                }
                const auto [ue, ve] = exact(x, y);
                error = std::max({error, std::abs(u->val[0] - ue), std::abs(v->val[0] - ve)});
            }
        return error;
    }

    static QMap<QString, LocalPointValue> localValues(FieldInfo* field, double x, double y)
    {
        const std::unique_ptr<LocalValue> value(
            field->plugin()->localValue(field, 0, 0, SolutionMode_Normal, Point(x, y)));
        return value->values();
    }
};

// A uniform traction on one side of a square gives a constant stress, which linear elements hold
// exactly on an unstructured mesh: the surface load, the stiffness and the von Mises stress of
// plane strain (s_zz = nu s0).
TEST_F(ElasticitySolve, ConstantStressPatch)
{
    FieldInfo* field = solve("patch_traction.z2d");
    ASSERT_NE(field, nullptr);
    const double s0 = 1e6;
    const double ex = (1 - nu * nu) * s0 / E, ey = -nu * (1 + nu) * s0 / E;
    const double error = largestError(
        field, 0, 1, 0, 1, [&](double x, double y) { return std::make_pair(ex * x, ey * y); });
    EXPECT_LT(error, 1e-10 * ex);
    const double zz = nu * s0;
    const double vonMises = std::sqrt(0.5 * (s0 * s0 + zz * zz + (zz - s0) * (zz - s0)));
    const auto values = localValues(field, 0.3, 0.7);
    EXPECT_NEAR(values["elasticity_von_mises_stress"].scalar, vonMises, 1e-8 * vonMises);
    EXPECT_NEAR(values["elasticity_displacement"].vector.x, ex * 0.3, 1e-10 * ex);
    EXPECT_EQ(values["elasticity_displacement"].scalar, 0.0);
    EXPECT_EQ(values["elasticity_young_modulus"].scalar, E);
    EXPECT_EQ(values["elasticity_poisson_ratio"].scalar, nu);
}

// Any linear displacement, a shear included, prescribed on the whole boundary is reproduced.
TEST_F(ElasticitySolve, LinearDisplacementPatch)
{
    FieldInfo* field = solve("patch_displacement.z2d");
    ASSERT_NE(field, nullptr);
    const double error = largestError(field, 0, 1, 0, 1, [](double x, double y) {
        return std::make_pair(1e-3 * (x + 2 * y), 1e-3 * (3 * x - y));
    });
    EXPECT_LT(error, 1e-10 * 3e-3);
}

// A volume force in the coordinates is evaluated at every integration point: f_x = f0 x with
// f0 = 6e-3 (lambda + 2 mu) under the displacement u = 1e-3 (x - x^3) prescribed on the boundary
// (an expression in x) gives that cubic, which a cubic space holds; a point value of the inner
// force gives the expression's number there.
TEST_F(ElasticitySolve, VolumeForceInTheCoordinates)
{
    FieldInfo* field = solve("volume_force_in_x.z2d");
    ASSERT_NE(field, nullptr);
    const double error = largestError(field, 0, 1, 0, 1, [](double x, double) {
        return std::make_pair(1e-3 * (x - x * x * x), 0.0);
    });
    std::printf("  largest displacement error %.3e m (u up to 3.8e-4 m)\n", error);
    EXPECT_LT(error, 1e-6 * 3.8e-4);
    const double f0 = 6e-3 * E * (1 - nu) / ((1 + nu) * (1 - 2 * nu));
    EXPECT_NEAR(localValues(field, 0.3, 0.7)["elasticity_inner_force"].vector.x, f0 * 0.3,
                1e-6 * f0 * 0.3);
}

// Lame's cylinder about the axis: the radial displacement A r + B / r, no axial one, and the von
// Mises stress of the inner face.
TEST_F(ElasticitySolve, LameCylinderAxisymmetric)
{
    FieldInfo* field = solve("lame_axisymmetric.z2d");
    ASSERT_NE(field, nullptr);
    const Lame lame;
    const double error = largestError(
        field, 1, 2, 0, 0.5, [&](double r, double) { return std::make_pair(lame.u(r), 0.0); });
    std::printf("  axisymmetric: largest displacement error %.3e of %.3e\n", error, lame.u(1));
    EXPECT_LT(error, 1e-6 * lame.u(1));
    const auto values = localValues(field, 1.0 + 1e-9, 0.25);
    const double vonMises = values["elasticity_von_mises_stress"].scalar;
    std::printf("  von Mises stress at r = a: %.8e (exact %.8e)\n", vonMises, lame.vonMisesInner());
    EXPECT_NEAR(vonMises, lame.vonMisesInner(), 1e-4 * lame.vonMisesInner());
}

// The same cylinder in plane strain, on a square away from the axis with Lame's displacement
// prescribed on its boundary (straight edges only): the displacement inside, and the von Mises
// stress of plane strain (s_zz = nu (s_rr + s_tt)) at a point of radius r.
TEST_F(ElasticitySolve, LameCylinderPlaneStrain)
{
    FieldInfo* field = solve("lame_square.z2d");
    ASSERT_NE(field, nullptr);
    const Lame lame;
    const double error = largestError(field, 1, 2, 0.5, 1.5, [&](double x, double y) {
        const double r = std::hypot(x, y);
        return std::make_pair(lame.u(r) * x / r, lame.u(r) * y / r);
    });
    std::printf("  plane strain: largest displacement error %.3e of %.3e\n", error, lame.u(1));
    EXPECT_LT(error, 1e-6 * lame.u(1));
    const double x = 1.2, y = 0.7, r = std::hypot(x, y);
    const double c = lame.p * lame.a * lame.a / (lame.b * lame.b - lame.a * lame.a);
    const double rr = c * (1 - lame.b * lame.b / (r * r)), tt = c * (1 + lame.b * lame.b / (r * r));
    const double zz = nu * (rr + tt);
    const double exact =
        std::sqrt(0.5 * ((rr - tt) * (rr - tt) + (tt - zz) * (tt - zz) + (zz - rr) * (zz - rr)));
    const double vonMises = localValues(field, x, y)["elasticity_von_mises_stress"].scalar;
    std::printf("  von Mises stress at r = %.4f: %.8e (exact %.8e)\n", r, vonMises, exact);
    EXPECT_NEAR(vonMises, exact, 1e-4 * exact);
}

// The same cylinder on a quarter of the annulus, bounded by arcs: the displacement of the inner
// face prescribed, the outer arc free, the planes x = 0 and y = 0 held normally; the mesh's edges
// on the arcs lie on them.
TEST_F(ElasticitySolve, LameCylinderPlaneStrainOnArcs)
{
    FieldInfo* field = solve("lame_planar.z2d");
    ASSERT_NE(field, nullptr);
    const Lame lame;
    const double error = largestError(
        field, 0, 2, 0, 2,
        [&](double x, double y) {
            const double r = std::hypot(x, y);
            return std::make_pair(lame.u(r) * x / r, lame.u(r) * y / r);
        },
        [](double x, double y) {
            const double r = std::hypot(x, y);
            return r > 1.0 + 1e-6 && r < 2.0 - 1e-6;
        });
    EXPECT_LT(error, 1e-6 * lame.u(1));
    const double c = std::sqrt(0.5) * (1.0 + 1e-9);
    const double vonMises = localValues(field, c, c)["elasticity_von_mises_stress"].scalar;
    EXPECT_NEAR(vonMises, lame.vonMisesInner(), 1e-4 * lame.vonMisesInner());
}

// Newton on the linear cylinder reaches the linear solution.
TEST_F(ElasticitySolve, NewtonGivesTheLinearSolution)
{
    FieldInfo* linear = solve("lame_axisymmetric.z2d");
    ASSERT_NE(linear, nullptr);
    std::vector<double> reference;
    const auto probe = [](FieldInfo* field, std::vector<double>& values) {
        for (const auto& solution : displacements(field))
            for (double r : {1.1, 1.5, 1.9})
                values.push_back(solution->get_pt_value(r, 0.2)->val[0]);
    };
    probe(linear, reference);
    FieldInfo* newton = solve("lame_axisymmetric_newton.z2d");
    ASSERT_NE(newton, nullptr);
    std::vector<double> values;
    probe(newton, values);
    ASSERT_EQ(values.size(), reference.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        EXPECT_NEAR(values[k], reference[k], 1e-10 * Lame().u(1)) << k;
}

// A free body heated uniformly expands freely. In plane strain the in-plane stresses vanish and
// only the axial one is left, -E alpha dT (the body is held in z): the von Mises stress is
// E alpha dT. About an axis nothing holds the body, and no stress is left.
TEST_F(ElasticitySolve, FreeThermalExpansion)
{
    const double alphaDT = 1e-5 * 100.0;
    {
        FieldInfo* field = solve("heated_square.z2d");
        ASSERT_NE(field, nullptr);
        const double e = (1 + nu) * alphaDT;
        EXPECT_LT(largestError(field, 0, 1, 0, 1,
                               [&](double x, double y) { return std::make_pair(e * x, e * y); }),
                  1e-10 * e);
        EXPECT_NEAR(localValues(field, 0.3, 0.6)["elasticity_von_mises_stress"].scalar, E * alphaDT,
                    1e-8 * E * alphaDT);
    }
    {
        FieldInfo* field = solve("heated_cylinder.z2d");
        ASSERT_NE(field, nullptr);
        EXPECT_LT(largestError(
                      field, 0.5, 1, 0, 1,
                      [&](double r, double z) { return std::make_pair(alphaDT * r, alphaDT * z); }),
                  1e-10 * alphaDT);
        EXPECT_LT(localValues(field, 0.7, 0.4)["elasticity_von_mises_stress"].scalar,
                  1e-8 * E * alphaDT);
    }
}

// The integrals are the sizes of the selection: about the axis the volume and the surface of
// revolution beside the plain cross section and length; nothing without a selection.
TEST_F(ElasticitySolve, IntegralsOfTheSelection)
{
    FieldInfo* field = solve("heated_cylinder.z2d");
    ASSERT_NE(field, nullptr);
    const auto integrals = [field](bool volume) {
        const std::unique_ptr<IntegralValue> value(
            volume ? field->plugin()->volumeIntegral(field, 0, 0, SolutionMode_Normal)
                   : field->plugin()->surfaceIntegral(field, 0, 0, SolutionMode_Normal));
        return value->values();
    };
    EXPECT_TRUE(integrals(true).isEmpty());
    EXPECT_TRUE(integrals(false).isEmpty());
    // 0.5 < r < 1, 0 < z < 1; the outer face r = 1 is edge 1.
    Zarvo2D::scene()->labels->at(0)->setSelected(true);
    Zarvo2D::scene()->edges->at(1)->setSelected(true);
    const double pi = 3.141592653589793;
    EXPECT_NEAR(integrals(true)["elasticity_volume"], pi * (1.0 - 0.25), 1e-12);
    EXPECT_NEAR(integrals(true)["elasticity_cross_section"], 0.5, 1e-12);
    EXPECT_NEAR(integrals(false)["elasticity_length"], 1.0, 1e-12);
    EXPECT_NEAR(integrals(false)["elasticity_surface"], 2 * pi, 1e-12);
}

// The view filter shows at the points of an element what the point values give there.
TEST_F(ElasticitySolve, FilterEqualsThePointValues)
{
    FieldInfo* field = solve("lame_axisymmetric.z2d");
    ASSERT_NE(field, nullptr);
    for (const char* variable : {"elasticity_von_mises_stress", "elasticity_displacement"}) {
        SCOPED_TRACE(variable);
        const PhysicFieldVariableComp component = QString(variable) == "elasticity_displacement"
                                                      ? PhysicFieldVariableComp_X
                                                      : PhysicFieldVariableComp_Scalar;
        MeshFunctionSharedPtr<double> filter = field->plugin()->filter(
            field, 0, 0, SolutionMode_Normal, displacements(field), variable, component);
        forEachQuadratureValue(*filter, *filter->get_mesh()->get_element_fast(3), 4,
                               [&](int i, double x, double y, double shown) {
                                   const LocalPointValue value = localValues(field, x, y)[variable];
                                   const double expected = component == PhysicFieldVariableComp_X
                                                               ? value.vector.x
                                                               : value.scalar;
                                   EXPECT_NEAR(shown, expected, 1e-9 * std::abs(expected)) << i;
                               });
    }
}

// A Poisson ratio of 0.5 (an incompressible material, for which lambda is infinite) is outside
// the module's range: the problem file is refused on opening, naming the material, the field,
// the value and the range.
TEST_F(ElasticitySolve, IncompressibleMaterialIsRefused)
{
    Zarvo2D::scene()->clear();
    try {
        Zarvo2D::scene()->readFromFileChecked(
            QStringLiteral(ZARVO_TEST_DATA "/incompressible.z2d"));
        ADD_FAILURE() << "opened";
    } catch (const ZarvoException& e) {
        EXPECT_TRUE(e.toString().contains("of field 'elasticity': value 0.5 of "
                                          "'elasticity_poisson_ratio' is outside its valid range"))
            << e.toString().toStdString();
    }
}

// A nearly incompressible material makes displacement elements of low order lock: the solve
// warns at order 2 and names the order that does not lock, and says nothing at that order.
TEST_F(ElasticitySolve, NearlyIncompressibleMaterialWarnsOfLocking)
{
    QFile source(QStringLiteral(ZARVO_TEST_DATA "/lame_square.z2d"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(source.readAll());
    QTemporaryDir dir;
    QStringList warnings;
    const QMetaObject::Connection warning =
        QObject::connect(Zarvo2D::log(), &Log::warningMsg,
                         [&](const QString&, const QString& message) { warnings << message; });
    for (const int order : {2, 4}) {
        QString problem = text;
        problem.replace("key=\"elasticity_poisson_ratio\" value=\"0.3\"",
                        "key=\"elasticity_poisson_ratio\" value=\"0.49999\"");
        problem.replace(
            "field_key=\"SpacePolynomialOrder\" field_value=\"5\"",
            QString("field_key=\"SpacePolynomialOrder\" field_value=\"%1\"").arg(order));
        QFile file(dir.filePath("nearly_incompressible.z2d"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(problem.toUtf8());
        file.close();
        warnings.clear();
        ASSERT_NE(solve(file.fileName()), nullptr);
        const QString locking = warnings.filter("nearly incompressible").join("\n");
        if (order < 4)
            EXPECT_TRUE(locking.contains("is 0.49999") && locking.contains("order 2 lock") &&
                        locking.contains("order 4 or more"))
                << warnings.join("\n").toStdString();
        else
            EXPECT_TRUE(locking.isEmpty()) << locking.toStdString();
    }
    QObject::disconnect(warning);
}

// The shipped example, a plate with a hole pulled by 10 MPa: far from the hole the stress is the
// applied one (von Mises sqrt(1 - nu + nu^2) s of plane strain); at the top of the hole it is
// about three times as large (Kirsch's 3 for an infinite plate, a little more for the plate's
// finite width).
TEST_F(ElasticitySolve, PlateWithHoleExample)
{
    FieldInfo* field =
        solve(datadir() + "/resources/examples/Structural analysis/plate_with_hole.z2d");
    ASSERT_NE(field, nullptr);
    const double s = 1e7, plane = std::sqrt(1 - nu + nu * nu);
    const double far = localValues(field, 0.09, 0.09)["elasticity_von_mises_stress"].scalar;
    const double top = localValues(field, 1e-6, 0.01 + 1e-6)["elasticity_von_mises_stress"].scalar;
    std::printf("  plate with a hole: von Mises stress %.4e far away, %.4e at the top of the hole "
                "(%.3f times)\n",
                far, top, top / far);
    EXPECT_NEAR(far, plane * s, 0.05 * plane * s);
    EXPECT_GT(top / (plane * s), 2.95);
    EXPECT_LT(top / (plane * s), 3.25);
}

} // namespace

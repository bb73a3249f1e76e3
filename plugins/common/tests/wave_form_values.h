#pragma once

// The forms of a transverse wave at one integration point (FormPointFixture) in the scene both
// waves' literal integrands are written for: f = 1 MHz, the edges the natural boundary of the
// other field (0.5 + 0.25 j), a surface current (0.75 + 1.25 j) and an impedance of 50 ohm, on a
// medium of eps_r 2, mu_r 1.5 and sigma 3. Each wave's test writes its own integrands.

#include "form_point_fixture.h"
#include "strip_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"
#include "wave_requests.h"

#include <QMap>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace WaveFormValues
{

constexpr double f = 1e6, omega = 6.283185307179586 * f;

/// The medium of the literal integrands, eps_r 2, mu_r 1.5 and sigma 3, with the further values.
inline Marker* medium(StripScene& scene, const TransverseWave& wave,
                      QMap<QString, Value> values = {})
{
    const QString id = wave.id;
    values.insert(id + "_permittivity", 2.0);
    values.insert(id + "_permeability", 1.5);
    values.insert(id + "_conductivity", 3.0);
    return scene.makeMaterial("m", values);
}

/// Every form's value by its demangled class name, in the coordinate type, with the further
/// values of the surface current and the medium; `coefficients` are the medium's coefficient values
/// in the forms' coefficients.
inline std::map<std::string, double> atOnePoint(StripScene& scene, const TransverseWave& wave,
                                                CoordinateType coordinate,
                                                QMap<QString, Value> currentValues,
                                                QMap<QString, Value> mediumValues,
                                                const std::vector<double>& coefficients)
{
    const QString id = wave.id;
    const QString natural = id + "_" + wave.naturalKind;
    scene.problem()->config()->setCoordinateType(coordinate);
    scene.problem()->config()->setValue(ProblemConfig::Frequency, f);
    scene.field->setInitialMesh(scene.mesh());
    currentValues.insert(id + "_surface_current_real", 0.75);
    currentValues.insert(id + "_surface_current_imag", 1.25);
    scene.edges = {scene.makeBoundary("natural", natural,
                                      {{natural + "_real", 0.5}, {natural + "_imag", 0.25}}),
                   scene.makeBoundary("K", id + "_surface_current", currentValues),
                   scene.makeBoundary("Z", id + "_impedance", {{id + "_impedance", 50.0}}),
                   scene.none};
    scene.labels = {medium(scene, wave, mediumValues)};
    scene.linkScene();
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->weakForm()->updateExtField();
    const int offset =
        block->weakForm()->offsetInfo(static_cast<const Marker*>(nullptr), scene.labels[0]).quant;
    FormPointFixture point(coefficients, offset);
    auto values = point.values(*block->weakForm(), 0);
    scene.problem()->config()->setCoordinateType(CoordinateType_Planar);
    return values;
}

/// The values are the expected ones, and no more: each by its form's name without the family
/// and the wave's key (a right-hand side "rhs…" is a volume vector, a form on the impedance a
/// surface matrix, one on another boundary a surface vector, the rest volume matrices).
inline void expectValues(const std::map<std::string, double>& values, const TransverseWave& wave,
                         CoordinateType coordinate, const std::map<std::string, double>& expected)
{
    const std::string id = wave.id;
    const std::string c = coordinate == CoordinateType_Axisymmetric ? "axisymmetric" : "planar";
    EXPECT_EQ(values.size(), expected.size());
    for (const auto& [form, value] : expected) {
        const std::string family = form.rfind("rhs", 0) == 0 ? "volume_vector"
                                   : form.find(id + "_impedance") != std::string::npos
                                       ? "surface_matrix"
                                   : form.find(id + "_") != std::string::npos ? "surface_vector"
                                                                              : "volume_matrix";
        const std::string name =
            family + "_" + id + "_harmonic_" + c + "_linear_" + form + "<double>";
        SCOPED_TRACE(name);
        ASSERT_EQ(values.count(name), 1u);
        EXPECT_NEAR(values.at(name), value, 1e-13 * std::abs(value));
    }
}

/// Both coordinate types, the parameters of a one-point test.
inline const auto bothCoordinateTypes =
    ::testing::Values(CoordinateType_Planar, CoordinateType_Axisymmetric);

} // namespace WaveFormValues

/// A wave's one-point test in the coordinate type of its parameter, with the point's numbers as
/// FormPointFixture has them (r is its x) and the terms both waves' integrands are made of.
class WaveFormValuesTest : public ::testing::TestWithParam<CoordinateType>
{
protected:
    static constexpr double w = 0.5, r = 0.25, u = 2, ux = 3, uy = 5, v = 7, vx = 11, vy = 13;
    static constexpr double omega = WaveFormValues::omega;

    bool axi() const { return GetParam() == CoordinateType_Axisymmetric; }
    /// The measure's factor: r about the axis.
    double m() const { return axi() ? r : 1.0; }
    /// The curl term's integrand of the one component, without its divisor (about the axis the
    /// curl of u e_phi is expanded).
    double curl() const
    {
        return axi() ? -(r * ux * vx + r * uy * vy + u * v / r + u * vx + ux * v)
                     : -(ux * vx + uy * vy);
    }

    /// The values of the wave's forms in the scene of the literal integrands (see atOnePoint).
    template <typename Scene>
    std::map<std::string, double>
    valuesAtThePoint(const TransverseWave& wave, QMap<QString, Value> currentValues,
                     QMap<QString, Value> mediumValues, const std::vector<double>& coefficients)
    {
        Scene scene(1.0, 1.0, 1);
        return WaveFormValues::atOnePoint(scene, wave, GetParam(), std::move(currentValues),
                                          std::move(mediumValues), coefficients);
    }

    void expectValues(const std::map<std::string, double>& values, const TransverseWave& wave,
                      const std::map<std::string, double>& expected) const
    {
        WaveFormValues::expectValues(values, wave, GetParam(), expected);
    }
};

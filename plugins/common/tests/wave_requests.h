#pragma once

// What the two transverse waves' plug-ins (TE and TM) answer alike, over a scene of the wave's
// field: the curl, mass and loss forms, the impedance pair, the natural condition of the other
// field and the surface current, the essential condition of the field's own component, the
// medium's functions and the refusal of a medium that would divide the curl term by 0. Each
// wave's own test adds what its physics adds (its sources and its own divisors).

#include "field_requests.h"
#include "wave_names.h"

#include <QMap>
#include <QString>
#include <string>

class WaveRequests : public FieldRequests
{
protected:
    /// Opens the wave's scene with a boundary of each kind: the other field 1 + 0 j, a surface
    /// current 1 + 0 j (with the current boundary's further values), an impedance of 377 ohm.
    void openWave(const TransverseWave& of, std::unique_ptr<StripScene> opened,
                  QMap<QString, Value> currentValues = {})
    {
        wave = of;
        open(std::move(opened));
        natural = scene->makeBoundary(
            "natural", key(wave.naturalKind),
            {{key(wave.naturalKind) + "_real", 1.0}, {key(wave.naturalKind) + "_imag", 0.0}});
        currentValues.insert(key("surface_current_real"), 1.0);
        currentValues.insert(key("surface_current_imag"), 0.0);
        current = scene->makeBoundary("K", key("surface_current"), currentValues);
        impedance = scene->makeBoundary("Z", key("impedance"), {{key("impedance"), 377.0}});
    }

    /// The wave's key of the name: "rf_te_" + name.
    QString key(const char* name) const { return QString(wave.id) + "_" + name; }

    /// A medium of relative permittivity 2, relative permeability 1, without losses, with the
    /// further values.
    Marker* medium(QMap<QString, Value> values = {})
    {
        values.insert(key("permittivity"), 2.0);
        values.insert(key("permeability"), 1.0);
        values.insert(key("conductivity"), 0.0);
        return scene->makeMaterial("m", values);
    }

    /// A class name of the wave's harmonic linear forms: family + "_<id>_harmonic_<coordinate>_
    /// linear_" + rest.
    std::string named(const char* family, CoordinateType coordinate, const std::string& rest) const
    {
        return std::string(family) + "_" + wave.id + "_harmonic_" +
               (coordinate == CoordinateType_Axisymmetric ? "axisymmetric" : "planar") +
               "_linear_" + rest + "<double>";
    }

    void expectWaveTexts()
    {
        EXPECT_FALSE(plugin->hasForce(scene->field));
        EXPECT_EQ(plugin->localeName("Poynting vector"), "Poynting vector");
        EXPECT_EQ(plugin->localeDescription(),
                  QString("Solving %1 waves in RF field.").arg(wave.name));
        // Unsolved: the force is 0 and nothing is evaluated.
        const Point3 force = plugin->force(scene->field, 0, 0, SolutionMode_Normal, nullptr,
                                           nullptr, Point3{0.5, 2.0, 0.0}, Point3());
        EXPECT_EQ(force.x, 0.0);
        EXPECT_EQ(force.y, 0.0);
    }

    /// The forms and conditions both waves create, and what neither creates: harmonic linear
    /// requests only, boundary forms on their kinds only; the request carries no boundary, the
    /// form id alone chooses the essential condition.
    void expectWaveFactories()
    {
        using namespace RequestKeys;
        using namespace Slot;
        const auto planar = request(H, P, L), axi = request(H, A, L);
        Marker* neutral = medium();
        const std::string natural1 = std::string(wave.naturalForm) + "_1";
        const std::string natural2 = std::string(wave.naturalForm) + "_2";
        const std::string naturalKind = key(wave.naturalKind).toStdString();
        const std::string solved = key(wave.solvedField).toStdString();
        const std::string surfaceCurrent = key("surface_current").toStdString();
        const std::string impedanceKind = key("impedance").toStdString();
        expectCreated({
            {volumeMatrix, planar, "laplace_1_1", neutral,
             named("volume_matrix", P, "laplace_1_1_1_1")},
            {volumeMatrix, axi, "laplace_2_2", neutral,
             named("volume_matrix", A, "laplace_2_2_2_2")},
            {volumeMatrix, planar, "frequency_1_2", neutral,
             named("volume_matrix", P, "frequency_1_2_1_2")},
            {volumeMatrix, axi, "frequency_2_1", neutral,
             named("volume_matrix", A, "frequency_2_1_2_1")},
            {volumeMatrix, request(S, P, L), "laplace_1_1", neutral, "null"},
            {volumeMatrix, request(T, P, L), "laplace_1_1", neutral, "null"},
            {volumeMatrix, request(T, P, L), "frequency_1_1", neutral, "null"},
            {volumeMatrix, request(H, P, I), "laplace_1_1", neutral, "null"},
            {volumeMatrix, request(H, P, N), "laplace_1_1", neutral, "null"},
            {volumeMatrix, request(H, P, N), "frequency_1_1", neutral, "null"},
            {surfaceMatrix, planar, "impedance_1_2", impedance,
             named("surface_matrix", P, "impedance_1_2_1_2_" + impedanceKind)},
            {surfaceMatrix, axi, "impedance_2_1", impedance,
             named("surface_matrix", A, "impedance_2_1_2_1_" + impedanceKind)},
            {surfaceMatrix, planar, "impedance_1_2", natural, "null"},
            {surfaceVector, planar, natural1.c_str(), natural,
             named("surface_vector", P, natural1 + "_1_1_" + naturalKind)},
            {surfaceVector, axi, natural2.c_str(), natural,
             named("surface_vector", A, natural2 + "_2_2_" + naturalKind)},
            {surfaceVector, planar, "current_1", current,
             named("surface_vector", P, "current_1_1_1_" + surfaceCurrent)},
            {surfaceVector, planar, "current_2", current,
             named("surface_vector", P, "current_2_2_2_" + surfaceCurrent)},
            {surfaceVector, planar, natural1.c_str(), current, "null"},
            {surfaceVector, planar, "current_1", natural, "null"},
            {surfaceVector, request(S, P, L), natural1.c_str(), natural, "null"},
            {surfaceVector, request(T, P, L), "current_1", current, "null"},
            {essential, planar, "essential_1", nullptr,
             named("exact", P, "essential_1_1_0_" + solved)},
            {essential, axi, "essential_2", nullptr,
             named("exact", A, "essential_2_2_0_" + solved)},
            {essential, request(H, P, I), "essential_1", nullptr, "null"},
            {essential, request(H, P, N), "essential_1", nullptr, "null"},
            {essential, planar, natural1.c_str(), nullptr, "null"},
        });
    }

    /// The medium's functions both waves create (only as values of a harmonic linear request),
    /// and none for a boundary's quantity.
    void expectWaveFunctions(WeakFormZarvo<double>* wf)
    {
        using namespace RequestKeys;
        const QByteArray id = wave.id;
        const QByteArray permittivity = key("permittivity").toUtf8();
        const QByteArray permeability = key("permeability").toUtf8();
        const QByteArray conductivity = key("conductivity").toUtf8();
        const QByteArray impedanceKind = key("impedance").toUtf8();
        const std::string planarPermittivity = "ext_function_" + id.toStdString() +
                                               "_harmonic_linear_planar_" +
                                               permittivity.toStdString() + "_value";
        const std::string axiConductivity = "ext_function_" + id.toStdString() +
                                            "_harmonic_linear_axisymmetric_" +
                                            conductivity.toStdString() + "_value";
        expectFunctions(
            {
                {request(H, P, L), permittivity.constData(), false, false,
                 planarPermittivity.c_str()},
                {request(H, A, L), conductivity.constData(), false, false, axiConductivity.c_str()},
                {request(H, P, L), permittivity.constData(), true, false, "null"},
                {request(H, P, L), permeability.constData(), false, true, "null"},
                {request(S, P, L), permittivity.constData(), false, false, "null"},
                {request(H, P, L), impedanceKind.constData(), false, false, "null"},
            },
            wf);
    }

    /// The curl term divides by the medium's value: 0 is refused when the weak form is built.
    void expectZeroCurlDivisorRefused()
    {
        const QString divisor = key(wave.curlDivisor);
        scene->labels = {scene->makeMaterial("m", {{divisor, 0.0}})};
        EXPECT_EQ(functionRefusal(request(RequestKeys::H, RequestKeys::P, RequestKeys::L),
                                  divisor.toUtf8().constData(), weakForm()),
                  QString("The relative %1 of label 0 is 0: the field cannot be solved with it.")
                      .arg(wave.curlDivisor)
                      .toStdString());
    }

    TransverseWave wave{};
    Marker* natural = nullptr;
    Marker* current = nullptr;
    Marker* impedance = nullptr;
};

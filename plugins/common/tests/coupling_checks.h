#pragma once

// What every coupling plug-in's tests ask of it: its identity, the class its volume form
// factories create for a request (by demangled name, "null" for none), the answers of the
// operations a coupling does not offer, and one integration point to evaluate its integrands at.

#include "common/class_table.h"
#include "common/exceptions.h"
#include "common/form_point.h"
#include "module_xml.h"
#include "plugin_requests.h"
#include "util/global.h"
#include "vosmek2d/plugin_interface.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// The coupling plug-in's field id, and its coupling description's id and fields, are the id.
inline void expectCouplingIdentity(PluginInterface& plugin, const QString& id)
{
    EXPECT_EQ(plugin.fieldId(), id);
    ASSERT_NE(plugin.coupling(), nullptr);
    const auto& general = plugin.coupling()->general_coupling();
    EXPECT_EQ(QString::fromStdString(general.id()), id);
    EXPECT_EQ(QString::fromStdString(general.modules().source().id() + "-" +
                                     general.modules().target().id()),
              id);
    EXPECT_THROW(plugin.module(), Vosmek::Exceptions::Exception);
}

/// The coupling plug-in of the id, loaded from the data folder as the application loads it,
/// with its identity checked.
inline std::unique_ptr<PluginInterface> loadCoupling(const QString& id)
{
    std::unique_ptr<PluginInterface> plugin(Zarvo2D::loadPlugin(id));
    EXPECT_NE(plugin, nullptr);
    if (plugin)
        expectCouplingIdentity(*plugin, id);
    return plugin;
}

/// What the volume matrix or vector factory of the coupling creates for the form of the id
/// (row and column 1), by demangled name, or "null".
inline std::string createdCouplingForm(PluginInterface& plugin, bool matrix, AnalysisType source,
                                       AnalysisType target, CoordinateType coordinate,
                                       LinearityType linearity, CouplingType coupling,
                                       const char* form)
{
    const QStringList fields = plugin.fieldId().split('-');
    ProblemID id;
    id.sourceFieldId = fields.value(0);
    id.targetFieldId = fields.value(1);
    id.analysisTypeSource = source;
    id.analysisTypeTarget = target;
    id.coordinateType = coordinate;
    id.linearityType = linearity;
    id.couplingType = coupling;
    return createdClass(plugin, matrix ? Slot::volumeMatrix : Slot::volumeVector, id, form, nullptr,
                        nullptr);
}

/// The operations a coupling does not offer fail the check "0" in its interface header at their
/// lines; it has no coefficient functions and moves no particles.
inline void expectOnlyVolumeForms(PluginInterface& plugin, const QString& couplingId)
{
    const ProblemID id;
    FormInfo form("any", 1, 1);
    const std::vector<std::pair<int, std::function<void()>>> operations = {
        {48, [&] { plugin.matrixFormSurf(id, &form, nullptr, nullptr); }},
        {49, [&] { plugin.vectorFormSurf(id, &form, nullptr, nullptr); }},
        {51, [&] { plugin.exactSolution(id, &form, nullptr); }},
        {56,
         [&] { plugin.errorCalculator(nullptr, "h1", Vosmek::Vosmek2D::ErrorCalculationMode{}); }},
        {64,
         [&] {
             plugin.filter(nullptr, 0, 0, SolutionMode_Normal, {}, "x",
                           PhysicFieldVariableComp_Scalar);
         }},
        {67, [&] { plugin.localValue(nullptr, 0, 0, SolutionMode_Normal, Point()); }},
        {69, [&] { plugin.surfaceIntegral(nullptr, 0, 0, SolutionMode_Normal); }},
        {71, [&] { plugin.volumeIntegral(nullptr, 0, 0, SolutionMode_Normal); }},
        {76,
         [&] {
             plugin.force(nullptr, 0, 0, SolutionMode_Normal, nullptr, nullptr, Point3(), Point3());
         }},
        {80, [&] { plugin.localeName("name"); }},
        {83, [&] { plugin.localeDescription(); }},
    };
    for (const auto& [line, call] : operations) {
        const std::string expected =
            QString("Failed assertion: 0 in plugins\\%1\\%1_interface (%2)")
                .arg(couplingId)
                .arg(line)
                .toStdString();
        try {
            call();
            ADD_FAILURE() << "line " << line << " answered";
        } catch (const Vosmek::Exceptions::Exception& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
    EXPECT_EQ(plugin.extFunction(id, "heat_conductivity", false, false, nullptr), nullptr);
    EXPECT_FALSE(plugin.hasForce(nullptr));
}

/// One integration point for a coupling integrand, outside any assembly: the coefficient
/// functions and source solutions of the ext array, the iterates of the block, the trial and
/// test functions (value and derivatives, entry 0 of each) and the point's coordinates.
struct OnePoint {
    using Function = Vosmek::Vosmek2D::Func<double>;

    OnePoint() : ext(48, Function(1, 1)), iterates(8, Function(1, 1))
    {
        for (Function& f : ext) {
            f.val[0] = f.dx[0] = f.dy[0] = 0.0;
            extPointers.push_back(&f);
        }
        for (Function& f : iterates) {
            f.val[0] = f.dx[0] = f.dy[0] = 0.0;
            iteratePointers.push_back(&f);
        }
        for (Function* f : {&trial, &test})
            f->val[0] = f->dx[0] = f->dy[0] = 0.0;
        geometry.x = &x;
        geometry.y = &y;
    }
    ~OnePoint() { geometry.x = geometry.y = nullptr; }
    OnePoint(const OnePoint&) = delete;
    OnePoint& operator=(const OnePoint&) = delete;

    /// The point as a form sees it: the target's coefficient functions at ext[quantities], the
    /// source's at ext[sourceQuantities], its solution at ext[sourceSolutions], the iterate of
    /// the form's own component at iterates[j].
    Kit::FormPoint<double> point(int quantities, int sourceQuantities, int sourceSolutions,
                                 int j = 0, int sourceForms = 0)
    {
        Kit::FormPoint<double> p;
        p.ext = extPointers.data();
        p.solutions = iteratePointers.data();
        p.quantities = quantities;
        p.sourceQuantities = sourceQuantities;
        p.sourceSolutions = sourceSolutions;
        p.sourceForms = sourceForms;
        p.trial = &trial;
        p.test = &test;
        p.iterate = iteratePointers.at(static_cast<std::size_t>(j));
        p.geometry = &geometry;
        return p;
    }

    std::vector<Function> ext;
    std::vector<Function> iterates;
    std::vector<Function*> extPointers;
    std::vector<Function*> iteratePointers;
    Function trial{1, 1};
    Function test{1, 1};
    double x = 0.0;
    double y = 0.0;
    Vosmek::Vosmek2D::Geom<double> geometry;
};

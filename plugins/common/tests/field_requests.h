#pragma once

// The requests a field plug-in's own table tests ask of it, over a scene of its field
// (StripScene): the request of an analysis, coordinate type and linearity, the class each factory
// creates for a form at a marker, the condition a boundary's values give, the class of a
// coefficient function, and the refusal a call answers with. The checks every plug-in answers
// are the kit's table of plug-in checks; what stays in a plug-in's tests is its own table.

#include "plugin_requests.h"
#include "strip_scene.h"
#include "util/global.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QMap>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

/// Short names of the request keys for tables of cases.
namespace RequestKeys
{
constexpr AnalysisType S = AnalysisType_SteadyState, T = AnalysisType_Transient,
                       H = AnalysisType_Harmonic;
constexpr CoordinateType P = CoordinateType_Planar, A = CoordinateType_Axisymmetric;
constexpr LinearityType L = LinearityType_Linear, I = LinearityType_Picard,
                        N = LinearityType_Newton;
} // namespace RequestKeys

class FieldRequests : public ::testing::Test
{
protected:
    /// One request of a factory table: the slot's factory asked for the form of the id with
    /// row i and column j at the marker, and the class it creates or "null".
    struct FactoryRequest {
        int slot;
        ProblemID id;
        const char* form;
        Marker* marker;
        std::string expected;
        int i = 1;
        int j = 1;
    };

    /// One request of a coefficient-function table, and the class created or "null".
    struct FunctionRequest {
        ProblemID id;
        const char* quantity;
        bool derivative;
        bool linearized;
        const char* expected;
    };

    /// Takes the scene of the field and its plug-in.
    void open(std::unique_ptr<StripScene> opened)
    {
        scene = std::move(opened);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
    }
    /// Opens the unit square of the field of the id, its plug-in file and analysis.
    void open(const char* fieldId, const char* pluginFile, AnalysisType analysis)
    {
        open(std::make_unique<StripScene>(fieldId, pluginFile, analysis, 1.0, 1.0, 1));
    }

    ProblemID request(AnalysisType analysis, CoordinateType coordinate,
                      LinearityType linearity) const
    {
        ProblemID id;
        id.targetFieldId = scene->field->fieldId();
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }

    /// A boundary of each kind, named by its kind, with the values (each kind reads its own).
    void makeBoundaries(std::initializer_list<const char*> kinds,
                        const QMap<QString, Value>& values)
    {
        for (const char* kind : kinds)
            boundaries[kind] = scene->makeBoundary(kind, kind, values);
    }

    /// The label's material of the scene.
    Marker* label() const { return scene->labels.first(); }

    /// The class the slot's factory creates for the form of the id at the marker, or "null".
    std::string created(int slot, const ProblemID& id, const char* form, Marker* marker, int i = 1,
                        int j = 1)
    {
        return createdClass(*plugin, slot, id, form, marker, scene->field->initialMesh(), i, j);
    }

    void expectCreated(const std::vector<FactoryRequest>& requests)
    {
        for (const FactoryRequest& r : requests) {
            SCOPED_TRACE(testing::Message() << "slot " << r.slot << " " << r.form);
            EXPECT_EQ(created(r.slot, r.id, r.form, r.marker, r.i, r.j), r.expected);
        }
    }

    /// The essential condition of the form of the id (row i), bound to the boundary when one is
    /// given; null when the plug-in creates none.
    std::unique_ptr<ExactSolutionScalarZarvo<double>>
    condition(const ProblemID& id, const char* form, int i, Marker* boundary = nullptr)
    {
        FormInfo info(form, i, 0);
        std::unique_ptr<ExactSolutionScalarZarvo<double>> exact(
            plugin->exactSolution(id, &info, scene->field->initialMesh()));
        if (exact && boundary)
            exact->setMarkerTarget(boundary);
        return exact;
    }

    /// The weak form of the scene's block, its structure made from the scene's markers now.
    WeakFormZarvo<double>* weakForm()
    {
        scene->linkScene();
        scene->problem()->createStructure();
        return scene->problem()->blocks().first()->weakForm();
    }

    std::unique_ptr<ZarvoExtFunction> function(const ProblemID& id, const char* quantity,
                                               bool derivative, bool linearized,
                                               WeakFormZarvo<double>* wf)
    {
        return std::unique_ptr<ZarvoExtFunction>(
            plugin->extFunction(id, quantity, derivative, linearized, wf));
    }

    void expectFunctions(const std::vector<FunctionRequest>& requests, WeakFormZarvo<double>* wf)
    {
        for (const FunctionRequest& r : requests) {
            SCOPED_TRACE(r.expected);
            EXPECT_EQ(classOf(function(r.id, r.quantity, r.derivative, r.linearized, wf).get()),
                      r.expected)
                << r.quantity;
        }
    }

    /// The text of the ZarvoException the call throws, or "no refusal".
    template <typename Call> static std::string refusal(Call&& call)
    {
        try {
            call();
        } catch (const ZarvoException& e) {
            return e.toString().toStdString();
        }
        return "no refusal";
    }

    /// The refusal of the coefficient function of the quantity (its value) in the weak form.
    std::string functionRefusal(const ProblemID& id, const char* quantity,
                                WeakFormZarvo<double>* wf)
    {
        return refusal([&] { function(id, quantity, false, false, wf); });
    }

    std::unique_ptr<StripScene> scene;
    PluginInterface* plugin = nullptr;
    /// The boundaries makeBoundaries made, by kind.
    std::map<std::string, Marker*> boundaries;
};

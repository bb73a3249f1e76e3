#pragma once

// A field of the test plug-in "poisson" entered in the application's problem, meshed, with
// solutions put straight into the solution store at the time steps, adaptivity steps and types
// a test asks for; everything is taken back at the end of scope.

#include "../../vosmek/vosmek2d/tests/mesh_builder.h"
#include "function/constant_solution.h"
#include "function/solution.h"
#include "plugin_data_folder.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "store_block.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QSignalBlocker>
#include <memory>
#include <vector>

class StoredSolutions
{
public:
    /// @param fieldIds the fields to enter (each a copy of the test plug-in)
    explicit StoredSolutions(AnalysisType analysisType = AnalysisType_SteadyState,
                             const QStringList& fieldIds = {"poisson"})
    {
        Zarvo2D::problem()->clearFieldsAndConfig();
        for (const QString& id : fieldIds)
            if (id != "poisson")
                m_data.addPluginCopy(id);
        for (const QString& id : fieldIds) {
            auto* field = new FieldInfo(id, m_data.path());
            field->setAnalysisType(analysisType);
            Zarvo2D::problem()->addField(field);
            fields.push_back(field);
        }
        mesh();
        Zarvo2D::solutionStore()->clearAll();
    }

    ~StoredSolutions()
    {
        Zarvo2D::solutionStore()->clearAll();
        Zarvo2D::problem()->clearFieldsAndConfig();
    }

    /// Gives every field its mesh again (a cleared solution takes the meshes away).
    void mesh()
    {
        for (FieldInfo* field : fields)
            field->setInitialMesh(Vosmek::Vosmek2D::Testing::unit_square_2x2(true));
    }

    /// Time steps of equal length: the levels 0, length, 2 length, ...
    void defineTimeSteps(int count, double length)
    {
        {
            // A changed configuration would clear the meshes.
            const QSignalBlocker blocker(Zarvo2D::problem()->config());
            Zarvo2D::problem()->config()->setValue(ProblemConfig::TimeTotal, count * length);
        }
        for (int k = 0; k < count; k++)
            Zarvo2D::problem()->defineActualTimeStepLength(length);
    }

    /// Stores a solution of the field (the first one by default) under the key.
    void add(int timeStep, int adaptivityStep = 0, SolutionMode mode = SolutionMode_Normal,
             FieldInfo* field = nullptr)
    {
        using namespace Vosmek::Vosmek2D;
        if (!field)
            field = fields.front();
        StoreBlock block{{{field}}};
        MeshSharedPtr mesh = field->initialMesh();
        auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
        MeshFunctionSharedPtr<double> solution = std::make_shared<Solution<double>>();
        OGProjection<double>::project_global(
            space, std::make_shared<ConstantSolution<double>>(mesh, 1.0), solution);
        MultiArray<double> array;
        array.append(space, solution);
        Zarvo2D::solutionStore()->addSolution(
            FieldSolutionID(field, timeStep, adaptivityStep, mode).blockSolutionID(&block), array,
            SolutionStore::SolutionRunTimeDetails());
    }

    std::vector<FieldInfo*> fields;

private:
    PluginDataFolder m_data;
};

#pragma once

#include "common/class_table.h"
#include "vosmek2d/plugin_interface.h"

#include <QString>
#include <memory>

namespace XMLModule
{
class module;
}

/// What every plug-in object shares: finding its module file, answering the form, condition and
/// coefficient-function factories from its class table, and "nothing" for every operation that a
/// plug-in does not offer.
namespace Kit
{

/// The file of the shared object that holds `address` (any address inside it); empty when none.
QString libraryFileOf(const void* address);

/// The data folder a shared object was loaded from (<data>/libs/<library>); `address` is any
/// address inside it.
QString dataFolderOf(const void* address);

/// Reads <dataFolder>/resources/modules/<id>.xml (couplings: resources/couplings).
/// @throws ZarvoException as readModuleDocument does
std::unique_ptr<XMLModule::module> readDefinition(const QString& dataFolder, const QString& id,
                                                  bool coupling = false);

/// A plug-in object whose factories create the classes of a class table: the row of the request's
/// target analysis, coordinate type and linearity and the form's id, with the form's row and
/// column less one. Requests without a row get null. The coefficient functions belong to the
/// problem's field of the request's target id. Every other operation answers empty (null, no
/// force); a plug-in overrides what it offers.
class TablePlugin : public PluginInterface
{
public:
    explicit TablePlugin(const ClassTable& table) : m_table(table) {}

    MatrixFormVolZarvo<double>* matrixFormVol(const ProblemID problemId, FormInfo* form,
                                              WeakFormZarvo<double>* wfZarvo,
                                              Marker* marker) override;
    VectorFormVolZarvo<double>* vectorFormVol(const ProblemID problemId, FormInfo* form,
                                              WeakFormZarvo<double>* wfZarvo,
                                              Marker* marker) override;
    MatrixFormSurfZarvo<double>* matrixFormSurf(const ProblemID problemId, FormInfo* form,
                                                WeakFormZarvo<double>* wfZarvo,
                                                Marker* marker) override;
    VectorFormSurfZarvo<double>* vectorFormSurf(const ProblemID problemId, FormInfo* form,
                                                WeakFormZarvo<double>* wfZarvo,
                                                Marker* marker) override;
    ExactSolutionScalarZarvo<double>* exactSolution(const ProblemID problemId, FormInfo* form,
                                                    Vosmek::Vosmek2D::MeshSharedPtr mesh) override;
    ZarvoExtFunction* extFunction(const ProblemID problemId, QString id, bool derivative,
                                  bool linearized, WeakFormZarvo<double>* wfZarvo) override;

    Vosmek::Vosmek2D::ErrorCalculator<double>*
    errorCalculator(FieldInfo*, const QString&, Vosmek::Vosmek2D::ErrorCalculationMode) override
    {
        return nullptr;
    }
    Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
    filter(FieldInfo*, int, int, SolutionMode,
           std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>, const QString&,
           PhysicFieldVariableComp) override
    {
        return nullptr;
    }
    LocalValue* localValue(FieldInfo*, int, int, SolutionMode, const Point&) override
    {
        return nullptr;
    }
    IntegralValue* surfaceIntegral(FieldInfo*, int, int, SolutionMode) override { return nullptr; }
    IntegralValue* volumeIntegral(FieldInfo*, int, int, SolutionMode) override { return nullptr; }
    Point3 force(FieldInfo*, int, int, SolutionMode, Vosmek::Vosmek2D::Element*, Material*,
                 const Point3&, const Point3&) override
    {
        return Point3();
    }
    bool hasForce(FieldInfo*) override { return false; }
    QString localeName(const QString& name) override { return name; }

    const ClassTable& classTable() const { return m_table; }

private:
    const FormClass* form(FormFamily family, const ProblemID& problemId,
                          const FormInfo& form) const;

    const ClassTable& m_table;
};

} // namespace Kit

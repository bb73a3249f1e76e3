#pragma once

#include "common/table_plugin.h"

#include <QByteArray>
#include <QString>

/// What every coupling plug-in object shares.
namespace Kit
{

/// The plug-in object of a coupling: the volume form factories of its class table (rows matched
/// also on the source analysis and the coupling type), no coefficient functions and no particle
/// force. A coupling has no solution, materials, boundaries or results of its own: the library
/// asks it for its volume forms only, and every other operation fails the check "0" naming the
/// plug-in's interface header (plugins\<id>\<id>_interface) and the operation's line.
///
/// The coupling definition, <data folder>/resources/couplings/<id>.xml beside the folder libs/
/// the plug-in was loaded from, is read through the plug-in's cache by the first construction
/// that succeeds and kept for the life of the process.
class CouplingPlugin : public TablePlugin
{
public:
    /// @param id the coupling id, "<source>-<target>"
    /// @param cache the plug-in's definition cache (a coupling cache of the same id)
    /// @param address any address inside the plug-in's shared object
    /// @throws ZarvoException when the definition cannot be read (the next construction tries
    ///         again)
    CouplingPlugin(const ClassTable& table, const char* id, DefinitionCache& cache,
                   const void* address);

    QString fieldId() override { return m_id; }

    /// Lines of the checks that the operations a coupling does not offer fail.
    enum Line : int {
        line_matrix_surface = 48,
        line_vector_surface = 49,
        line_exact_solution = 51,
        line_error_calculator = 56,
        line_filter = 64,
        line_local_value = 67,
        line_surface_integral = 69,
        line_volume_integral = 71,
        line_force = 76,
        line_locale_name = 80,
        line_locale_description = 83
    };

    MatrixFormSurfZarvo<double>* matrixFormSurf(const ProblemID, FormInfo*, WeakFormZarvo<double>*,
                                                Marker*) override;
    VectorFormSurfZarvo<double>* vectorFormSurf(const ProblemID, FormInfo*, WeakFormZarvo<double>*,
                                                Marker*) override;
    ExactSolutionScalarZarvo<double>* exactSolution(const ProblemID, FormInfo*,
                                                    Vosmek::Vosmek2D::MeshSharedPtr) override;
    /// A coupling has no coefficient functions: null for every id.
    ZarvoExtFunction* extFunction(const ProblemID, QString, bool, bool,
                                  WeakFormZarvo<double>*) override
    {
        return nullptr;
    }
    Vosmek::Vosmek2D::ErrorCalculator<double>*
    errorCalculator(FieldInfo*, const QString&, Vosmek::Vosmek2D::ErrorCalculationMode) override;
    Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
    filter(FieldInfo*, int, int, SolutionMode,
           std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>, const QString&,
           PhysicFieldVariableComp) override;
    LocalValue* localValue(FieldInfo*, int, int, SolutionMode, const Point&) override;
    IntegralValue* surfaceIntegral(FieldInfo*, int, int, SolutionMode) override;
    IntegralValue* volumeIntegral(FieldInfo*, int, int, SolutionMode) override;
    Point3 force(FieldInfo*, int, int, SolutionMode, Vosmek::Vosmek2D::Element*, Material*,
                 const Point3&, const Point3&) override;
    /// A coupling moves no particles.
    bool hasForce(FieldInfo*) override { return false; }
    QString localeName(const QString&) override;
    QString localeDescription() override;

private:
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: 0 in <header> (<line>)"
    [[noreturn]] void unavailable(Line line) const;

    QString m_id;
    QByteArray m_header;
};

} // namespace Kit

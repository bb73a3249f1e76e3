#pragma once

#include "adapt/error_calculator.h"
#include "function/mesh_function.h"
#include "mesh/mesh.h"
#include "util/enums.h"
#include "util/point.h"

#include <QMap>
#include <QString>
#include <QtPlugin>
#include <vector>

class FieldInfo;
class Marker;
class Material;
struct FormInfo;

template <typename Scalar> class WeakFormZarvo;
template <typename Scalar> class MatrixFormVolZarvo;
template <typename Scalar> class VectorFormVolZarvo;
template <typename Scalar> class MatrixFormSurfZarvo;
template <typename Scalar> class VectorFormSurfZarvo;
template <typename Scalar> class ExactSolutionScalarZarvo;
class ZarvoExtFunction;

namespace XMLModule
{
class field;
class coupling;
} // namespace XMLModule

/// What every form and coefficient-function factory of a plug-in is told about the request. For
/// the forms of one field the source entries stay unset; coupling forms carry both fields.
struct ProblemID {
    QString sourceFieldId;
    QString targetFieldId;
    AnalysisType analysisTypeSource = AnalysisType_Undefined;
    AnalysisType analysisTypeTarget = AnalysisType_Undefined;
    CoordinateType coordinateType = static_cast<CoordinateType>(-1);
    LinearityType linearityType = static_cast<LinearityType>(-1);
    CouplingType couplingType = static_cast<CouplingType>(-1);
};

/// One entry of a point evaluation: a scalar variable's value or a vector variable's components,
/// and the field's material at the point (not owned; null outside the field).
struct LocalPointValue {
    LocalPointValue() = default;
    LocalPointValue(double scalar, const Point& vector, Material* material)
        : scalar(scalar), vector(vector), material(material)
    {
    }

    double scalar = 0.0;
    Point vector;
    Material* material = nullptr;
};

/// The local variables of a field at one point of a stored solution, computed by a plug-in.
class LocalValue
{
public:
    LocalValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
               const Point& point)
        : m_point(point), m_fieldInfo(fieldInfo), m_timeStep(timeStep),
          m_adaptivityStep(adaptivityStep), m_solutionType(solutionType)
    {
    }
    virtual ~LocalValue() = default;

    /// Recomputes the values (the map is cleared first).
    virtual void calculate() = 0;

    /// Local-variable id to value.
    QMap<QString, LocalPointValue> values() const { return m_values; }

protected:
    Point m_point;
    FieldInfo* m_fieldInfo;
    int m_timeStep;
    int m_adaptivityStep;
    SolutionMode m_solutionType;
    QMap<QString, LocalPointValue> m_values;
};

/// The surface or volume integrals of a field over the selected edges or labels of a stored
/// solution, computed by a plug-in's derived class in its constructor.
class IntegralValue
{
public:
    IntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType)
        : m_fieldInfo(fieldInfo), m_timeStep(timeStep), m_adaptivityStep(adaptivityStep),
          m_solutionType(solutionType)
    {
    }
    virtual ~IntegralValue() = default;

    /// Integral id to value: the integrals that could be computed.
    QMap<QString, double> values() const { return m_values; }
    /// Integral id to the reason why it cannot be computed for this selection; such an integral
    /// has no value (a force the field around the selection cannot give is never a number).
    QMap<QString, QString> failures() const { return m_failures; }
    /// Integral id to a warning: its value holds only under a condition that the selection does
    /// not meet (a stress integrated over edges that do not close around a body in free space).
    QMap<QString, QString> warnings() const { return m_warnings; }

protected:
    FieldInfo* m_fieldInfo;
    int m_timeStep;
    int m_adaptivityStep;
    SolutionMode m_solutionType;
    QMap<QString, double> m_values;
    QMap<QString, QString> m_failures;
    QMap<QString, QString> m_warnings;
};

/// A point or a vector in space: a particle's position, velocity or the force on it.
struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

/// What a physics or coupling plug-in offers the library. The library never holds code of a
/// particular field: it loads the plug-in by id (Zarvo2D::loadPlugin) and asks it, through these
/// operations, for the field's weak forms, essential conditions, coefficient functions, error
/// calculator, view filters, point values, integrals, particle force and translations.
///
/// The implementing class derives from QObject (first) and this interface, is declared under
/// the interface id "zarvo2d.PluginInterface/1.0" and has a Q_INVOKABLE default constructor (the
/// loader makes one object per holder with it). Its constructor parses its own definition file
/// once per process, keeps the tree for the life of the process and points m_module (physics
/// plug-ins) or m_coupling (coupling plug-ins) at its field or coupling element.
///
/// The holder (FieldInfo, CouplingInfo) owns the instance. The objects returned by the factories
/// and by localValue, surfaceIntegral and volumeIntegral belong to the caller. A coupling plug-in
/// answers fieldId and the volume form factories only; a factory returns null when the plug-in has
/// no form or function of that id for the request, which is not an error.
class PluginInterface
{
public:
    PluginInterface() = default;
    PluginInterface(const PluginInterface&) = default;
    PluginInterface& operator=(const PluginInterface&) = default;
    virtual ~PluginInterface() = default;

    /// The module id ("magnetic") or, in a coupling plug-in, the coupling id ("heat-elasticity").
    virtual QString fieldId() = 0;

    virtual MatrixFormVolZarvo<double>* matrixFormVol(const ProblemID problemId, FormInfo* form,
                                                      WeakFormZarvo<double>* wfZarvo,
                                                      Marker* marker) = 0;
    virtual VectorFormVolZarvo<double>* vectorFormVol(const ProblemID problemId, FormInfo* form,
                                                      WeakFormZarvo<double>* wfZarvo,
                                                      Marker* marker) = 0;
    virtual MatrixFormSurfZarvo<double>* matrixFormSurf(const ProblemID problemId, FormInfo* form,
                                                        WeakFormZarvo<double>* wfZarvo,
                                                        Marker* marker) = 0;
    virtual VectorFormSurfZarvo<double>* vectorFormSurf(const ProblemID problemId, FormInfo* form,
                                                        WeakFormZarvo<double>* wfZarvo,
                                                        Marker* marker) = 0;
    virtual ExactSolutionScalarZarvo<double>*
    exactSolution(const ProblemID problemId, FormInfo* form,
                  Vosmek::Vosmek2D::MeshSharedPtr mesh) = 0;
    /// @param derivative the derivative function of a nonlinear quantity
    /// @param linearized the linearized variant
    virtual ZarvoExtFunction* extFunction(const ProblemID problemId, QString id, bool derivative,
                                          bool linearized, WeakFormZarvo<double>* wfZarvo) = 0;

    virtual Vosmek::Vosmek2D::ErrorCalculator<double>*
    errorCalculator(FieldInfo* fieldInfo, const QString& calculator,
                    Vosmek::Vosmek2D::ErrorCalculationMode calculatedErrorType) = 0;
    virtual Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
    filter(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
           std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sln,
           const QString& variable, PhysicFieldVariableComp physicFieldVariableComp) = 0;

    virtual LocalValue* localValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                   SolutionMode solutionType, const Point& point) = 0;
    /// Over the selected edges.
    virtual IntegralValue* surfaceIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                           SolutionMode solutionType) = 0;
    /// Over the selected labels.
    virtual IntegralValue* volumeIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                          SolutionMode solutionType) = 0;

    /// The force on a particle (without its charge) at the point, moving with the velocity.
    virtual Point3 force(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                         SolutionMode solutionType, Vosmek::Vosmek2D::Element* element,
                         Material* material, const Point3& point, const Point3& velocity) = 0;
    /// Whether the field exerts a force on particles for its analysis and coordinate type.
    virtual bool hasForce(FieldInfo* fieldInfo) = 0;

    /// The solution components of the field (numbered from 1) whose level nothing in the problem
    /// fixes: only their gradient enters the equations and no boundary holds them (the pressure
    /// of a flow enclosed by walls). The solve holds each at one vertex and then moves it to a
    /// mean of zero over the domain. None unless the plug-in says so.
    virtual QList<int> levelFreeComponents(FieldInfo* fieldInfo)
    {
        Q_UNUSED(fieldInfo);
        return {};
    }

    /// The solution components of the field (numbered from 1) that, at a vertex where the edges
    /// of two essential conditions meet with different values, take the value nearest to 0
    /// instead of that of one of the edges: a velocity, so that a wall at rest stays no-slip where
    /// a moving lid or an inflow meets it. None unless the plug-in says so.
    virtual QList<int> nearestZeroCornerComponents(FieldInfo* fieldInfo)
    {
        Q_UNUSED(fieldInfo);
        return {};
    }

    /// Refuses, with the reason, a solve of the field that its equations cannot make sound (an
    /// order, a linearity or boundary data they cannot take), and logs what the chosen solve
    /// leaves out; called by each solve before the field's spaces are made. Nothing unless the
    /// plug-in says so.
    /// @throws ZarvoException with the reason
    virtual void checkSolve(FieldInfo* fieldInfo) { Q_UNUSED(fieldInfo); }

    /// Why the solution of a transient time step of the field cannot be accepted although its
    /// solve converged (it leaves a range that the field's equations keep it in with the initial
    /// and boundary values of the step's time), or empty. The step is then solved again shorter,
    /// as a step whose nonlinear solve failed. Accepted unless the plug-in says so.
    /// @param solutions the field's components at the step, in order
    /// @param time the step's time
    virtual QString
    timeStepRefusal(FieldInfo* fieldInfo,
                    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                    double time)
    {
        Q_UNUSED(fieldInfo);
        Q_UNUSED(solutions);
        Q_UNUSED(time);
        return QString();
    }

    /// The text translated into the user's language; a text the plug-in does not know comes
    /// back unchanged.
    virtual QString localeName(const QString& name) = 0;
    /// The module's description, translated.
    virtual QString localeDescription() = 0;

    /// The field description of a physics plug-in.
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_module ..." when there is none
    XMLModule::field* module() const;
    /// The coupling description of a coupling plug-in.
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_coupling ..." when there is none
    XMLModule::coupling* coupling() const;

protected:
    /// Not owned: the plug-in keeps the parsed document for the life of the process.
    XMLModule::field* m_module = nullptr;
    XMLModule::coupling* m_coupling = nullptr;
};

#define PluginInterface_iid "zarvo2d.PluginInterface/1.0"
Q_DECLARE_INTERFACE(PluginInterface, PluginInterface_iid)

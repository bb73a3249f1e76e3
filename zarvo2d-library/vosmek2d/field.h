#pragma once

#include "common/solvers/matrix_solver_type.h"
#include "mesh/mesh.h"
#include "util/enums.h"
#include "util/keyed_settings.h"
#include "value.h"
#include "vosmek2d/module.h"
#include "vosmek2d/module_records.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWeakPointer>
#include <memory>
#include <string>

class PluginInterface;
class SceneEdge;
class SceneLabel;

namespace XMLProblem
{
class field_config;
}

/// One physical field of the problem, bound for its whole life to the plug-in of its field id,
/// with the analysis and linearity the user chose. It answers the questions about the field's
/// module definition; none of the queries caches anything: each walks the definition anew for
/// the current analysis and the problem's coordinate type.
///
/// It also holds what the user chooses for the field: adaptivity, the linear solver, 32 typed
/// settings that travel in the problem file, refinements and polynomial orders of scene items,
/// and the initial mesh. No locks: the GUI thread and scripts write, a solve reads.
class FieldInfo : public QObject
{
    Q_OBJECT

public:
    /// The settings, named like their keys in the problem file; 0 names none. The type of a
    /// setting's default fixes its type.
    enum Type {
        Unknown = 0,
        NonlinearResidualNorm = 1,
        NonlinearRelativeChangeOfSolutions = 2,
        NonlinearDampingType = 3,
        NonlinearDampingCoeff = 4,
        NewtonReuseJacobian = 5,
        NewtonJacobianReuseRatio = 6,
        NonlinearDampingFactorDecreaseRatio = 7,
        NewtonMaxStepsReuseJacobian = 8,
        NonlinearStepsToIncreaseDampingFactor = 9,
        PicardAndersonAcceleration = 10,
        PicardAndersonBeta = 11,
        PicardAndersonNumberOfLastVectors = 12,
        SpaceNumberOfRefinements = 13,
        SpacePolynomialOrder = 14,
        AdaptivitySteps = 15,
        AdaptivityTolerance = 16,
        AdaptivityTransientBackSteps = 17,
        AdaptivityTransientRedoneEach = 18,
        AdaptivityStoppingCriterion = 19,
        AdaptivityThreshold = 20,
        AdaptivityErrorCalculator = 21,
        AdaptivityUseAniso = 22,
        AdaptivityFinerReference = 23,
        AdaptivityOrderIncrease = 24,
        AdaptivitySpaceRefinement = 25,
        TransientTimeSkip = 26,
        TransientInitialCondition = 27,
        LinearSolverIterMethod = 28,
        LinearSolverIterPreconditioner = 29,
        LinearSolverIterToleranceAbsolute = 30,
        LinearSolverIterIters = 31,
        TimeUnit = 32,
        NonlinearMaxIterations = 33
    };

    /// Loads the field's plug-in, takes the built-in settings and chooses the lowest analysis the
    /// module offers (whose module defaults then apply); takes the next number id.
    /// @param dataDir the data directory the plug-in comes from; datadir() when empty
    /// @throws ZarvoPluginException from Zarvo2D::loadPlugin, after the log's error "Cannot load
    ///         plugin" (module "Solver")
    /// @throws Vosmek::Exceptions::Exception for an empty id ("!fieldId.isEmpty()") or a plug-in
    ///         without the interface ("m_plugin")
    explicit FieldInfo(const QString& fieldId, const QString& dataDir = QString());
    /// Deletes the plug-in's interface object and gives back the number id.
    ~FieldInfo() override;

    FieldInfo(const FieldInfo&) = delete;
    FieldInfo& operator=(const FieldInfo&) = delete;

    QString fieldId() const { return m_fieldId; }
    PluginInterface* plugin() const { return m_plugin; }
    /// The number of solution components in the current analysis (0 until one is chosen).
    int numberOfSolutions() const { return m_numberOfSolutions; }

    AnalysisType analysisType() const { return m_analysisType; }
    /// Stores the analysis; the module's analysis element of that type gives the number of
    /// solutions, overrides defaults of settings by its own settings items and fixes the
    /// available linearity types. The current values stay, except those still at the previous
    /// analysis's default (settings, and the linearity, which takes the new analysis's default
    /// linearity). Emits nothing.
    void setAnalysisType(AnalysisType analysisType);
    LinearityType linearityType() const { return m_linearityType; }
    /// Stores the linearity and emits changed().
    void setLinearityType(LinearityType linearityType);
    /// The field's number among the fields alive (the first field 0); the weak form's per-field
    /// tables take numbers below 10.
    int numberId() const { return m_numberId; }

    /// The linearity types of the current analysis (kept from the last setAnalysisType).
    QList<LinearityType> availableLinearityTypes() const { return m_availableLinearityTypes; }

    AdaptivityType adaptivityType() const { return m_adaptivityType; }
    /// Stores the value and emits changed().
    void setAdaptivityType(AdaptivityType adaptivityType);
    Vosmek::MatrixSolverType matrixSolver() const { return m_matrixSolver; }
    /// Stores the value, marks it as named (isMatrixSolverNamed) and emits changed().
    void setMatrixSolver(Vosmek::MatrixSolverType matrixSolver);
    /// Leaves the choice of the solver to the solve again (the default one, not named) and emits
    /// changed().
    void setMatrixSolverAutomatic();

    /// @name Settings
    /// @{
    /// The current value; an invalid variant for a type that names no setting.
    QVariant value(Type type) const { return m_setting.value(type); }
    /// The default: the built-in one, or the module's for the analyses chosen so far.
    QVariant defaultValue(Type type) const { return m_settingDefault.value(type); }
    /// Stores the value with the argument's type. An integer emits changed() only when notify
    /// is set; every other kind emits it once, and once more when notify is set.
    void setValue(Type type, int value, bool notify = true);
    void setValue(Type type, double value, bool notify = true);
    void setValue(Type type, bool value, bool notify = true);
    void setValue(Type type, const QString& value, bool notify = true);
    void setValue(Type type, const QStringList& value, bool notify = true);
    void setValue(Type type, const std::string& value, bool notify = true);
    /// The key of a setting; empty for one that names none.
    QString typeToStringKey(Type type) const { return m_settingKey.value(type); }
    /// The setting of a key; Unknown for a key that names none.
    Type stringKeyToType(const QString& key) const { return m_settingKey.key(key, Unknown); }
    /// The 32 keys in the order of their numbers.
    QStringList stringKeys() const { return m_settingKey.values(); }
    /// @}

    /// @name Initial mesh and per-item refinements
    /// Plain map operations; they emit nothing.
    /// @{
    Vosmek::Vosmek2D::MeshSharedPtr initialMesh() const { return m_initialMesh; }
    void setInitialMesh(Vosmek::Vosmek2D::MeshSharedPtr mesh) { m_initialMesh = mesh; }
    void clearInitialMesh() { m_initialMesh.reset(); }

    QMap<SceneEdge*, int> edgesRefinement() const { return m_edgesRefinement; }
    void setEdgeRefinement(SceneEdge* edge, int refinement)
    {
        m_edgesRefinement[edge] = refinement;
    }
    void removeEdgeRefinement(SceneEdge* edge) { m_edgesRefinement.remove(edge); }
    QMap<SceneLabel*, int> labelsRefinement() const { return m_labelsRefinement; }
    void setLabelRefinement(SceneLabel* label, int refinement)
    {
        m_labelsRefinement[label] = refinement;
    }
    void removeLabelRefinement(SceneLabel* label) { m_labelsRefinement.remove(label); }
    QMap<SceneLabel*, int> labelsPolynomialOrder() const { return m_labelsPolynomialOrder; }
    void setLabelPolynomialOrder(SceneLabel* label, int order)
    {
        m_labelsPolynomialOrder[label] = order;
    }
    void removeLabelPolynomialOrder(SceneLabel* label) { m_labelsPolynomialOrder.remove(label); }
    /// @}

    /// @name Tables of a solve
    /// What the plug-ins' forms and coefficient functions read during assembly without touching
    /// the scene, built from the scene and the initial mesh (whose element markers are the
    /// labels' indices as text): per material quantity and label the label's value, per internal
    /// element marker the label, per label the area of its elements, and the problem's frequency.
    /// @{
    /// Builds the tables anew.
    /// @throws Vosmek::Exceptions::Exception (checks "intValid.valid", "intValid.marker <= num",
    ///         a marker of two labels, a quantity of two entries) when the initial mesh does not
    ///         carry the labels of the field's materials
    void createValuePointerTable();
    void deleteValuePointerTable();
    /// One entry per label, null where the label has no material of the field; empty for an id
    /// the table lacks.
    /// @throws Vosmek::Exceptions::Exception (check "!m_valuePointersTable.isEmpty()")
    QList<QWeakPointer<Value>> valuePointerTable(const QString& quantityId) const;
    /// The label of an internal element marker, or LABEL_OUTSIDE_FIELD.
    /// @throws Vosmek::Exceptions::Exception (check "m_vosmekMarkerToZarvoLabelConversion")
    ///         before the tables are built; Vosmek::Exceptions::ValueException for a marker
    ///         outside the table
    int vosmekMarkerToZarvoLabel(int internalMarker) const;
    /// The area of the label's elements; -10000 for a label without a material of the field.
    /// @throws as vosmekMarkerToZarvoLabel ("m_labelAreas")
    double labelArea(int labelIndex) const;
    /// The problem's frequency when the tables were built (0 before).
    double frequency() const { return m_frequency; }
    /// @}

    /// @name Mesh refinement
    /// @{
    /// The item's own count; 0 without one.
    int edgeRefinement(SceneEdge* edge) const { return m_edgesRefinement.value(edge, 0); }
    int labelRefinement(SceneLabel* label) const { return m_labelsRefinement.value(label, 0); }
    /// The label's own order, else the setting "SpacePolynomialOrder".
    int labelPolynomialOrder(SceneLabel* label) const;
    /// Refines the field's copy of the initial mesh: towards every edge with a count, then every
    /// label of the field's materials by its own count or else the field-wide count.
    /// @throws Vosmek::Exceptions::Exception from the mesh for an edge that no boundary element
    ///         carries; the mesh stays partly refined
    void refineMesh(Vosmek::Vosmek2D::MeshSharedPtr mesh) const;
    /// @}

    /// @name The settings in a problem file
    /// @{
    /// Settings back to the defaults (the module's for the current analysis included), then the
    /// items in file order; unknown keys are skipped, a boolean is true only for "1". Emits
    /// nothing.
    /// @throws ZarvoException naming the setting, its text and its range when a numeric item is
    ///         no number of its type, is not finite or is outside the setting's range
    void load(const XMLProblem::field_config* config);
    /// The numbers a numeric setting allows (any finite number for the others), from the one
    /// table of the settings: the polynomial order 1 - 10, an adaptivity tolerance greater than
    /// 0, a damping factor greater than 0 and at most 1, and so on.
    static KeyedSettings::Range range(Type type);
    /// Why the number cannot be the setting's ("Setting 'AdaptivityTolerance' is 0; allowed:
    /// greater than 0."), or an empty text: the check of the file reader, the script's setters,
    /// the field dialog and the solve.
    QString refusal(Type type, double number) const;
    /// The first refusal of a setting that a solve of the field in its analysis, linearity,
    /// adaptivity and matrix solver reads ("Field 'heat': Setting 'AdaptivityTolerance' is 0;
    /// allowed: greater than 0."), or an empty text.
    QString settingsRefusal() const;
    /// Refining more than this many times makes meshes no machine holds.
    static constexpr int maximumNumberOfRefinements = 5;
    static constexpr int minimumPolynomialOrder = 1;
    static constexpr int maximumPolynomialOrder = 10;
    /// One item per setting in the order of the numbers: booleans as 0 and 1, numbers with a
    /// point.
    void save(XMLProblem::field_config* config) const;
    /// @}

    /// The built-in state: no initial mesh, built-in defaults and settings, no refinements or
    /// orders, analysis undefined, linear, no adaptivity, MUMPS. Emits nothing.
    void clear();

    /// @name Module queries
    /// Every analysis of the module, by type, to its translated name.
    QMap<AnalysisType, QString> analyses() const;
    /// The linearity types of the analysis' volume weak forms, in document order.
    QList<LinearityType> availableLinearityTypes(AnalysisType analysisType) const;
    /// The linearity a new field of the analysis takes: the one its volume weak forms name as
    /// their default, else the linear one where the analysis offers it, else the first offered
    /// (linear for an analysis without forms).
    LinearityType defaultLinearityType(AnalysisType analysisType) const;
    /// The id of every material quantity of the module, whatever the analysis, in document order.
    QList<QString> allMaterialQuantities() const;
    /// The material quantities of the current analysis, in the order the analysis lists them,
    /// completed by the material dialog's attributes and the analysis' nonlinearity and time
    /// dependence.
    QList<Module::MaterialTypeVariable> materialTypeVariables() const;
    /// The kinds of boundary condition of the current analysis.
    QList<Module::BoundaryType> boundaryTypes() const;
    /// The layouts of the material and the boundary dialog (the first gui of type "volume",
    /// respectively "surface").
    /// @throws Vosmek::Exceptions::Exception (check "0") when the module has none
    Module::DialogUI materialUI() const;
    Module::DialogUI boundaryUI() const;
    /// The module's name and description, translated.
    QString name() const;
    QString description() const;
    /// Whether the module gives a deformed shape (a non-zero `deformed_shape`).
    bool hasDeformableShape() const;
    /// The equation of the current analysis' first volume weak form.
    /// @throws Vosmek::Exceptions::Exception (check "0") when the analysis has none
    QString equation() const;
    /// Always empty: the modules define no macros.
    QMap<QString, QString> macros() const { return QMap<QString, QString>(); }
    /// Every constant of the module, id to value.
    QMap<QString, double> constants() const;
    /// The spaces of the current analysis by component index; a later entry of an index wins.
    QMap<int, Module::Space> spaces() const;

    bool materialTypeVariableContains(const QString& id) const;
    /// @throws Vosmek::Exceptions::Exception (check "0") when the analysis has no such quantity
    Module::MaterialTypeVariable materialTypeVariable(const QString& id) const;
    /// Whether a volume weak form of the current analysis uses the function.
    bool functionUsedInAnalysis(const QString& id) const;

    bool boundaryTypeContains(const QString& id) const;
    /// @throws ZarvoModuleException "Boundary type %1 not found. Probably using corrupted z2d
    /// file or wrong version." when the current analysis has no such kind
    Module::BoundaryType boundaryType(const QString& id) const;
    /// The kind named `default` by the module's first surface weak form (whatever its analysis).
    /// @throws Vosmek::Exceptions::Exception (check "0") without any surface weak form; as
    /// boundaryType when the current analysis lacks that kind
    Module::BoundaryType boundaryTypeDefault() const;

    /// @name Post-processing
    /// Built for the current analysis and the problem's coordinate type.
    /// @{
    /// One entry per expression of the analysis (a variable with two is listed twice).
    QList<Module::LocalVariable> localPointVariables() const;
    QList<Module::LocalVariable> viewScalarVariables() const { return localPointVariables(); }
    /// The vector variables among localPointVariables().
    QList<Module::LocalVariable> viewVectorVariables() const;
    /// The first variable of the id; an empty variable (after a debug line) when none has it.
    Module::LocalVariable localVariable(const QString& id) const;
    /// The variable that the scalar (vector) view shows first in the current analysis.
    /// @throws Vosmek::Exceptions::Exception (check "0") when the module names none
    Module::LocalVariable defaultViewScalarVariable() const;
    Module::LocalVariable defaultViewVectorVariable() const;
    /// The integrals with an expression for the analysis (from its last matching expression).
    QList<Module::Integral> surfaceIntegrals() const;
    QList<Module::Integral> volumeIntegrals() const;
    /// @throws Vosmek::Exceptions::Exception (check "0") after a debug line when none has the id
    Module::Integral surfaceIntegral(const QString& id) const;
    Module::Integral volumeIntegral(const QString& id) const;
    /// One calculator per matching expression; names untranslated.
    QList<Module::ErrorCalculator> errorCalculators() const;
    /// The particle force of the first matching expression (ask the plug-in's hasForce first).
    /// @throws Vosmek::Exceptions::Exception (check "0") without one
    Module::Force force() const;
    /// @}

signals:
    void changed();

private:
    Module::DialogUI dialogUI(const char* type) const;
    void setStringKeys();
    void setDefaultValues();
    void storeAndNotify(Type type, const QVariant& value, bool notify);

    /// The number of fields alive: the next field's number id.
    static int numberIdNext;

    PluginInterface* m_plugin = nullptr;
    QString m_fieldId;
    Vosmek::Vosmek2D::MeshSharedPtr m_initialMesh;
    AnalysisType m_analysisType = AnalysisType_Undefined;
    int m_numberOfSolutions = 0;
    LinearityType m_linearityType = LinearityType_Linear;
    /// The default linearity of the current analysis.
    LinearityType m_linearityDefault = LinearityType_Linear;
    QList<LinearityType> m_availableLinearityTypes;
    AdaptivityType m_adaptivityType = AdaptivityType_None;
    Vosmek::MatrixSolverType m_matrixSolver = Vosmek::SolverMUMPS;

    QMap<SceneEdge*, int> m_edgesRefinement;
    QMap<SceneLabel*, int> m_labelsRefinement;
    QMap<SceneLabel*, int> m_labelsPolynomialOrder;

    QMap<Type, QVariant> m_setting;
    QMap<Type, QVariant> m_settingDefault;
    QMap<Type, QString> m_settingKey;

    int m_numberId = -1;

    QMap<QString, QList<QWeakPointer<Value>>> m_valuePointersTable;
    /// Both have one entry per label and one more; null until built.
    std::unique_ptr<int[]> m_vosmekMarkerToZarvoLabelConversion;
    std::unique_ptr<double[]> m_labelAreas;
    int m_labelCount = 0;
    double m_frequency = 0.0;
};

#pragma once

// The application's enumerations and their fixed string keys and display texts.
//
// Every enumeration that goes into problem files, module definitions, scripts or settings has one
// lower-case key per value; most also have a translatable display text. The key tables are filled
// once by initLists() (the application does it while it starts, before any other thread runs) and
// only read afterwards. Until then every key list is empty, every key converts to 0 and every
// value to the empty string.
//
// The four functions of each family:
//   xxxFromStringKey(key)  the value whose key equals key exactly (case-sensitive); 0 when none;
//   xxxStringKeys()        all keys in ascending order of their values;
//   xxxToStringKey(value)  the value's key, or an empty string when it has none;
//   xxxString(value)       the translated display text. A value without one writes a line to the
//                          standard error stream and throws ZarvoException with the same text.
//
// The application's enumerations have the underlying type int, so that a number read from a file
// or a setting stays a valid value even when it matches no enumerator.

#include "common/algebra/matrix_export_format.h"
#include "common/solvers/iter_solver.h"
#include "common/solvers/matrix_solver_type.h"
#include "common/solvers/precond.h"
#include "solver/butcher_table.h"
#include "space/space_type.h"
#include "weakform/norm_type.h"

#include <QString>
#include <QStringList>

enum CoordinateType : int { CoordinateType_Planar = 0, CoordinateType_Axisymmetric = 1 };

/// 0 is not an analysis type either: a key that matches none gives it.
enum AnalysisType : int {
    AnalysisType_Undefined = -1,
    AnalysisType_SteadyState = 1,
    AnalysisType_Transient = 2,
    AnalysisType_Harmonic = 3
};

enum CouplingType : int { CouplingType_None = 0, CouplingType_Weak = 1, CouplingType_Hard = 2 };

enum WeakFormKind : int {
    WeakForm_MatVol = 0,
    WeakForm_MatSurf = 1,
    WeakForm_VecVol = 2,
    WeakForm_VecSurf = 3
};

enum WeakFormVariant : int {
    WeakFormVariant_Normal = 0,
    WeakFormVariant_Residual = 1,
    WeakFormVariant_TimeResidual = 2
};

/// 7 to 10 run Triangle as an external program; they have no keys.
enum MeshType : int {
    MeshType_Triangle = 0,
    MeshType_Triangle_QuadFineDivision = 1,
    MeshType_Triangle_QuadRoughDivision = 2,
    MeshType_Triangle_QuadJoin = 3,
    MeshType_GMSH_Triangle = 4,
    MeshType_GMSH_Quad = 5,
    MeshType_GMSH_QuadDelaunay_Experimental = 6,
    MeshType_TriangleExternal = 7,
    MeshType_TriangleExternal_QuadFineDivision = 8,
    MeshType_TriangleExternal_QuadRoughDivision = 9,
    MeshType_TriangleExternal_QuadJoin = 10
};

enum TimeStepMethod : int {
    TimeStepMethod_Fixed = 0,
    TimeStepMethod_BDFTolerance = 1,
    TimeStepMethod_BDFNumSteps = 2
};

/// The component of a post-processed variable.
enum PhysicFieldVariableComp : int {
    PhysicFieldVariableComp_Undefined = -1,
    PhysicFieldVariableComp_Scalar = 0,
    PhysicFieldVariableComp_Magnitude = 1,
    PhysicFieldVariableComp_X = 2,
    PhysicFieldVariableComp_Y = 3
};

enum SceneViewPost3DMode : int {
    SceneViewPost3DMode_None = -1,
    SceneViewPost3DMode_ScalarView3D = 0,
    SceneViewPost3DMode_ScalarView3DSolid = 1,
    SceneViewPost3DMode_Model = 2
};

enum AdaptivityType : int {
    AdaptivityType_HP = 0,
    AdaptivityType_H = 1,
    AdaptivityType_P = 2,
    AdaptivityType_None = 3
};

enum AdaptivityStoppingCriterionType : int {
    AdaptivityStoppingCriterionType_Cumulative = 0,
    AdaptivityStoppingCriterionType_SingleElement = 1,
    AdaptivityStoppingCriterionType_Levels = 2
};

/// Which solution of an adaptivity step; Finer asks for the finer of the two where a query
/// allows it and has no key.
enum SolutionMode : int {
    SolutionMode_Normal = 0,
    SolutionMode_Reference = 1,
    SolutionMode_Finer = 100
};

enum LinearityType : int {
    LinearityType_Linear = 0,
    LinearityType_Picard = 1,
    LinearityType_Newton = 2
};

enum DampingType : int { DampingType_Automatic = 0, DampingType_Fixed = 1, DampingType_Off = 2 };

/// Palette_Cool has a display text but no key.
enum PaletteType : int {
    Palette_Zarvo2D = 0,
    Palette_Jet = 1,
    Palette_Copper = 2,
    Palette_Hot = 3,
    Palette_Cool = 4,
    Palette_Bone = 5,
    Palette_Pink = 6,
    Palette_Spring = 7,
    Palette_Summer = 8,
    Palette_Autumn = 9,
    Palette_Winter = 10,
    Palette_HSV = 11,
    Palette_BWAsc = 12,
    Palette_BWDesc = 13
};

/// The palettes of the order view: the same keys as PaletteType except for 0.
enum PaletteOrderType : int {
    PaletteOrder_Vosmek = 0,
    PaletteOrder_Jet = 1,
    PaletteOrder_Copper = 2,
    PaletteOrder_Hot = 3,
    PaletteOrder_Cool = 4,
    PaletteOrder_Bone = 5,
    PaletteOrder_Pink = 6,
    PaletteOrder_Spring = 7,
    PaletteOrder_Summer = 8,
    PaletteOrder_Autumn = 9,
    PaletteOrder_Winter = 10,
    PaletteOrder_HSV = 11,
    PaletteOrder_BWAsc = 12,
    PaletteOrder_BWDesc = 13
};

enum VectorType : int { VectorType_Arrow = 0, VectorType_Cone = 1 };

enum VectorCenter : int { VectorCenter_Tail = 0, VectorCenter_Head = 1, VectorCenter_Center = 2 };

enum DataTableType : int {
    DataTableType_CubicSpline = 0,
    DataTableType_PiecewiseLinear = 1,
    DataTableType_Constant = 2
};

enum SpecialFunctionType : int {
    SpecialFunctionType_Constant = 0,
    SpecialFunctionType_Function1D = 1
};

/// Fills the twenty-seven key tables. Inserting a value already present replaces its key, so a
/// second call leaves the tables as they were. Call it before any other thread reads them.
void initLists();

/// True exactly for the two PARALUTION solvers.
bool isMatrixSolverIterative(Vosmek::MatrixSolverType type);

CoordinateType coordinateTypeFromStringKey(const QString& key);
QStringList coordinateTypeStringKeys();
QString coordinateTypeToStringKey(CoordinateType value);
/// "Planar" for 0, "Axisymmetric" for any other value; never fails.
QString coordinateTypeString(CoordinateType value);

AnalysisType analysisTypeFromStringKey(const QString& key);
QStringList analysisTypeStringKeys();
QString analysisTypeToStringKey(AnalysisType value);
QString analysisTypeString(AnalysisType value);

CouplingType couplingTypeFromStringKey(const QString& key);
QStringList couplingTypeStringKeys();
QString couplingTypeToStringKey(CouplingType value);
QString couplingTypeString(CouplingType value);

WeakFormKind weakFormFromStringKey(const QString& key);
QStringList weakFormStringKeys();
QString weakFormToStringKey(WeakFormKind value);
QString weakFormString(WeakFormKind value);

WeakFormVariant weakFormVariantFromStringKey(const QString& key);
QStringList weakFormVariantStringKeys();
QString weakFormVariantToStringKey(WeakFormVariant value);
QString weakFormVariantString(WeakFormVariant value);

MeshType meshTypeFromStringKey(const QString& key);
QStringList meshTypeStringKeys();
QString meshTypeToStringKey(MeshType value);
QString meshTypeString(MeshType value);

TimeStepMethod timeStepMethodFromStringKey(const QString& key);
QStringList timeStepMethodStringKeys();
QString timeStepMethodToStringKey(TimeStepMethod value);
QString timeStepMethodString(TimeStepMethod value);

PhysicFieldVariableComp physicFieldVariableCompFromStringKey(const QString& key);
QStringList physicFieldVariableCompTypeStringKeys();
QString physicFieldVariableCompToStringKey(PhysicFieldVariableComp value);
/// "Scalar", "Magnitude", the axis names of the coordinate type for X and Y ("X"/"Y" planar,
/// "R"/"Z" axisymmetric, untranslated), "Undefined" for anything else; never fails.
QString physicFieldVariableCompString(PhysicFieldVariableComp value, CoordinateType coordinateType);

SceneViewPost3DMode sceneViewPost3DModeFromStringKey(const QString& key);
QStringList sceneViewPost3DModeStringKeys();
QString sceneViewPost3DModeToStringKey(SceneViewPost3DMode value);

AdaptivityType adaptivityTypeFromStringKey(const QString& key);
QStringList adaptivityTypeStringKeys();
QString adaptivityTypeToStringKey(AdaptivityType value);
QString adaptivityTypeString(AdaptivityType value);

AdaptivityStoppingCriterionType adaptivityStoppingCriterionFromStringKey(const QString& key);
QStringList adaptivityStoppingCriterionTypeStringKeys();
QString adaptivityStoppingCriterionTypeToStringKey(AdaptivityStoppingCriterionType value);
QString adaptivityStoppingCriterionTypeString(AdaptivityStoppingCriterionType value);

Vosmek::Vosmek2D::NormType adaptivityNormTypeFromStringKey(const QString& key);
QStringList adaptivityNormTypeStringKeys();
QString adaptivityNormTypeToStringKey(Vosmek::Vosmek2D::NormType value);
QString errorNormString(Vosmek::Vosmek2D::NormType value);

SolutionMode solutionTypeFromStringKey(const QString& key);
QStringList solutionTypeStringKeys();
QString solutionTypeToStringKey(SolutionMode value);
QString solutionTypeString(SolutionMode value);

LinearityType linearityTypeFromStringKey(const QString& key);
QStringList linearityTypeStringKeys();
QString linearityTypeToStringKey(LinearityType value);
QString linearityTypeString(LinearityType value);

DampingType dampingTypeFromStringKey(const QString& key);
QStringList dampingTypeStringKeys();
QString dampingTypeToStringKey(DampingType value);
QString dampingTypeString(DampingType value);

Vosmek::MatrixSolverType matrixSolverTypeFromStringKey(const QString& key);
QStringList matrixSolverTypeStringKeys();
QString matrixSolverTypeToStringKey(Vosmek::MatrixSolverType value);
QString matrixSolverTypeString(Vosmek::MatrixSolverType value);

Vosmek::Algebra::MatrixExportFormat dumpFormatFromStringKey(const QString& key);
QStringList dumpFormatStringKeys();
QString dumpFormatToStringKey(Vosmek::Algebra::MatrixExportFormat value);
QString dumpFormatString(Vosmek::Algebra::MatrixExportFormat value);

Vosmek::Vosmek2D::SpaceType spaceTypeFromStringKey(const QString& key);
QStringList spaceTypeStringKeys();
QString spaceTypeToStringKey(Vosmek::Vosmek2D::SpaceType value);

PaletteType paletteTypeFromStringKey(const QString& key);
QStringList paletteTypeStringKeys();
QString paletteTypeToStringKey(PaletteType value);
QString paletteTypeString(PaletteType value);

PaletteOrderType paletteOrderTypeFromStringKey(const QString& key);
QStringList paletteOrderTypeStringKeys();
QString paletteOrderTypeToStringKey(PaletteOrderType value);

VectorType vectorTypeFromStringKey(const QString& key);
QStringList vectorTypeStringKeys();
QString vectorTypeToStringKey(VectorType value);
QString vectorTypeString(VectorType value);

VectorCenter vectorCenterFromStringKey(const QString& key);
QStringList vectorCenterStringKeys();
QString vectorCenterToStringKey(VectorCenter value);
QString vectorCenterString(VectorCenter value);

DataTableType dataTableTypeFromStringKey(const QString& key);
QStringList dataTableTypeStringKeys();
QString dataTableTypeToStringKey(DataTableType value);
QString dataTableTypeString(DataTableType value);

SpecialFunctionType specialFunctionTypeFromStringKey(const QString& key);
QStringList specialFunctionTypeStringKeys();
QString specialFunctionTypeToStringKey(SpecialFunctionType value);
QString specialFunctionTypeString(SpecialFunctionType value);

Vosmek::ButcherTableType butcherTableTypeFromStringKey(const QString& key);
QStringList butcherTableTypeStringKeys();
QString butcherTableTypeToStringKey(Vosmek::ButcherTableType value);
QString butcherTableTypeString(Vosmek::ButcherTableType value);

Vosmek::Solvers::IterSolverType iterLinearSolverMethodFromStringKey(const QString& key);
QStringList iterLinearSolverMethodStringKeys();
QString iterLinearSolverMethodToStringKey(Vosmek::Solvers::IterSolverType value);
QString iterLinearSolverMethodString(Vosmek::Solvers::IterSolverType value);

Vosmek::Preconditioners::PreconditionerType
iterLinearSolverPreconditionerTypeFromStringKey(const QString& key);
QStringList iterLinearSolverPreconditionerTypeStringKeys();
QString
iterLinearSolverPreconditionerTypeToStringKey(Vosmek::Preconditioners::PreconditionerType value);
QString iterLinearSolverPreconditionerTypeString(Vosmek::Preconditioners::PreconditionerType value);

/*
 * Converts the program's enumerations to and from short text keys and, for most of them, to
 * translated display texts. The keys live in one shared set of tables, one per enumeration, which
 * initLists fills and the lookup helpers then read, so initLists has to run before the first key
 * conversion. The per-enumeration functions are thin wrappers that pick a table and a result type.
 * Display texts do not come from the tables: they are chosen by switches, so a value can have a
 * text without having a key. An unknown key turns into the value 0, an unknown value into a null
 * string, while most display functions throw for a value they do not know.
 */
#include "util/enums.h"

#include "util/global.h"

#include <QMap>
#include <QObject>
#include <array>
#include <iostream>
#include <utility>

namespace
{

/// One key table per enumeration, in the order initLists fills them.
enum Table {
    // The enumerators are used directly as array indexes, so they have to start at 0 and run
    // without gaps; no explicit values may be assigned here. A new enumeration gets its own entry
    // before TableCount and its rows in initLists.
    CoordinateTable,
    AnalysisTable,
    CouplingTable,
    WeakFormTable,
    WeakFormVariantTable,
    MeshTable,
    TimeStepMethodTable,
    VariableCompTable,
    Post3DModeTable,
    AdaptivityTable,
    StoppingCriterionTable,
    NormTable,
    SolutionModeTable,
    MatrixSolverTable,
    DumpFormatTable,
    SpaceTable,
    LinearityTable,
    DampingTable,
    PaletteTable,
    PaletteOrderTable,
    VectorTypeTable,
    VectorCenterTable,
    DataTableTypeTable,
    SpecialFunctionTable,
    ButcherTable,
    IterSolverTable,
    PreconditionerTable,
    // Has to stay last: its value is the number of tables before it (27 here) and sizes the array
    // in tables(). An entry placed after it would index past the end of that array.
    TableCount
};

/// Value to key, ordered by the signed value.
using KeyTable = QMap<int, QString>;

// Filled before other threads exist and only read afterwards.
std::array<KeyTable, TableCount>& tables()
{
    // A local static is built on the first call, so the tables exist whenever they are first asked
    // for, whatever the initialization order of other static objects. They start empty, and only
    // initLists puts rows in.
    static std::array<KeyTable, TableCount> keyTables;
    return keyTables;
}

// Reverse lookup from key to value. The maps are ordered by value, not by key, so this is a linear
// scan; with at most a few dozen rows a second index would gain little. The comparison is exact
// and case-sensitive: "planar" finds CoordinateType_Planar, "Planar" finds nothing. The caller
// names both the table and the enumeration, and nothing checks that the two belong together, so a
// mismatched pair compiles and yields a wrong value.
template <typename Enum> Enum fromKey(Table table, const QString& key)
{
    const KeyTable& keys = tables()[table];
    // Rows are visited in ascending order of value, so if two values of one table ever shared a
    // key, the smaller one would be returned and the larger could not be reached by key.
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (it.value() == key)
            return static_cast<Enum>(it.key());
    // No row matched: the result is the number 0 cast to the enumeration, whether or not an
    // enumerator has that value. It looks the same as a genuine match on 0, so a caller that must
    // tell the two apart has to check the key against the list from allKeys first.
    return static_cast<Enum>(0);
}

// Keys come out in ascending order of the enumeration's numeric values, not in the order the rows
// are written in initLists. Renumbering an enumeration therefore reorders this list. Before
// initLists has run the list is empty.
QStringList allKeys(Table table)
{
    return tables()[table].values();
}

// A value without a row gives a null QString, not an exception; Palette_Cool is one such value.
// QMap::value does not add the missing entry, so a lookup leaves the table unchanged and the
// tables stay read-only after initLists.
QString toKey(Table table, int value)
{
    return tables()[table].value(value);
}

// Adds rows to a table without clearing it, so several calls can build one table together, as the
// palettes do. A row whose value is already present replaces the earlier key. Repeating the same
// rows therefore changes nothing. The int in the pair takes the enumerators by implicit
// conversion, which works for unscoped enumerations only; a scoped one would need a cast at each
// row.
void insert(Table table, std::initializer_list<std::pair<int, const char*>> rows)
{
    // Has to be a reference: a copy would receive the rows and be dropped at the end of the call,
    // leaving the shared table empty.
    KeyTable& keys = tables()[table];
    for (const auto& [value, key] : rows)
        keys.insert(value, QString::fromLatin1(key));
}

/// A display function met a value without a display text: the diagnostic line goes to the
/// standard error stream and the caller gets no text.
[[noreturn]] void notImplemented(const char* opening, int value, const char* closing)
{
    // std::endl flushes the stream, so the line is out before the exception starts to unwind, even
    // if nobody catches it and the program ends.
    std::cerr << opening << value << closing << std::endl;
    // The exception carries the same text as the diagnostic line, with the value as a decimal
    // number between the two parts. It does not pass through tr(), so it reads the same in any
    // interface language.
    throw ZarvoException(QString::fromLatin1(opening) + QString::number(value) +
                         QString::fromLatin1(closing));
}

} // namespace

// Fills the tables and has to finish before the first conversion; until then a key lookup gives 0
// and a value lookup a null string. The strings are a contract between the two directions:
// changing one changes both what the matching FromStringKey function accepts and what ToStringKey
// returns, so text stored under the old key would no longer be recognised. Keys need to be unique
// within a table only. A new enumerator needs a row here to have a key and, separately, a case in
// its display switch to have a text.
void initLists()
{
    // A round trip through these rows: CoordinateType_Axisymmetric gives "axisymmetric", and that
    // key gives CoordinateType_Axisymmetric again. The same holds for any value that has a row
    // with a key of its own.
    insert(CoordinateTable,
           {{CoordinateType_Planar, "planar"}, {CoordinateType_Axisymmetric, "axisymmetric"}});
    insert(AnalysisTable, {{AnalysisType_SteadyState, "steadystate"},
                           {AnalysisType_Transient, "transient"},
                           {AnalysisType_Harmonic, "harmonic"}});
    insert(CouplingTable,
           {{CouplingType_None, "none"}, {CouplingType_Weak, "weak"}, {CouplingType_Hard, "hard"}});
    // The surface keys are spelled "matsur" and "vecsur", without the final f of the enumerators.
    // Matching is exact, so "matsurf" would not be found.
    insert(WeakFormTable, {{WeakForm_MatVol, "matvol"},
                           {WeakForm_MatSurf, "matsur"},
                           {WeakForm_VecVol, "vecvol"},
                           {WeakForm_VecSurf, "vecsur"}});
    insert(WeakFormVariantTable, {{WeakFormVariant_Normal, "normal"},
                                  {WeakFormVariant_Residual, "residual"},
                                  {WeakFormVariant_TimeResidual, "time_residual"}});
    // The MeshType_TriangleExternal values have no rows: they do not appear in the key list,
    // cannot be selected by a key and give a null string in meshTypeToStringKey, although
    // meshTypeString has texts for them.
    insert(MeshTable, {{MeshType_Triangle, "triangle"},
                       {MeshType_Triangle_QuadFineDivision, "triangle_quad_fine_division"},
                       {MeshType_Triangle_QuadRoughDivision, "triangle_quad_rough_division"},
                       {MeshType_Triangle_QuadJoin, "triangle_quad_join"},
                       {MeshType_GMSH_Triangle, "gmsh_triangle"},
                       {MeshType_GMSH_Quad, "gmsh_quad"},
                       {MeshType_GMSH_QuadDelaunay_Experimental, "gmsh_quad_delaunay"}});
    // "adaptive" is also the beginning of "adaptive_numsteps". That causes no mix-up because whole
    // keys are compared, never prefixes.
    insert(TimeStepMethodTable, {{TimeStepMethod_Fixed, "fixed"},
                                 {TimeStepMethod_BDFTolerance, "adaptive"},
                                 {TimeStepMethod_BDFNumSteps, "adaptive_numsteps"}});
    insert(VariableCompTable, {{PhysicFieldVariableComp_Scalar, "scalar"},
                               {PhysicFieldVariableComp_Magnitude, "magnitude"},
                               {PhysicFieldVariableComp_X, "x"},
                               {PhysicFieldVariableComp_Y, "y"}});
    insert(Post3DModeTable, {{SceneViewPost3DMode_None, "none"},
                             {SceneViewPost3DMode_ScalarView3D, "scalar"},
                             {SceneViewPost3DMode_ScalarView3DSolid, "scalarsolid"},
                             {SceneViewPost3DMode_Model, "model"}});
    // "disabled" stands for no adaptivity here and for no damping in DampingTable. The repeated
    // key is harmless because a lookup reads a single table.
    insert(AdaptivityTable, {{AdaptivityType_HP, "hp-adaptivity"},
                             {AdaptivityType_H, "h-adaptivity"},
                             {AdaptivityType_P, "p-adaptivity"},
                             {AdaptivityType_None, "disabled"}});
    insert(StoppingCriterionTable,
           {{AdaptivityStoppingCriterionType_Cumulative, "cumulative"},
            {AdaptivityStoppingCriterionType_SingleElement, "singleelement"},
            {AdaptivityStoppingCriterionType_Levels, "levels"}});
    // These three norms are the ones that can be chosen by key. NormHcurl, NormHdiv and NormUnset
    // have a display text in errorNormString but no row.
    insert(NormTable, {{Vosmek::Vosmek2D::NormL2, "l2_norm"},
                       {Vosmek::Vosmek2D::NormH1, "h1_norm"},
                       {Vosmek::Vosmek2D::NormH1Semi, "h1_seminorm"}});
    insert(SolutionModeTable,
           {{SolutionMode_Normal, "normal"}, {SolutionMode_Reference, "reference"}});
    // Only solvers with a row can be chosen by key. PETSc, SuperLU, Amesos and AztecOO are known
    // to matrixSolverTypeString but have none, so they are left out of matrixSolverTypeStringKeys
    // as well.
    insert(MatrixSolverTable, {{Vosmek::SolverUMFPACK, "umfpack"},
                               {Vosmek::SolverParalutionIterative, "paralution_iterative"},
                               {Vosmek::SolverParalutionAMG, "paralution_amg"},
                               {Vosmek::SolverMUMPS, "mumps"},
                               {Vosmek::SolverExternal, "external"},
                               {Vosmek::SolverEmpty, "empty"}});
    insert(DumpFormatTable, {{Vosmek::Algebra::FormatPlainAscii, "plain_ascii"},
                             {Vosmek::Algebra::FormatMatrixMarket, "matrix_market"},
                             {Vosmek::Algebra::FormatMatlabMat, "matlab_mat"}});
    // The markerwise constant L2 space has the short key "const", separate from "l2" for the
    // general L2 space.
    insert(SpaceTable, {{Vosmek::Vosmek2D::VOSMEK_H1_SPACE, "h1"},
                        {Vosmek::Vosmek2D::VOSMEK_HCURL_SPACE, "hcurl"},
                        {Vosmek::Vosmek2D::VOSMEK_HDIV_SPACE, "hdiv"},
                        {Vosmek::Vosmek2D::VOSMEK_L2_SPACE, "l2"},
                        {Vosmek::Vosmek2D::VOSMEK_L2_MARKERWISE_CONST_SPACE, "const"}});
    insert(LinearityTable, {{LinearityType_Linear, "linear"},
                            {LinearityType_Picard, "picard"},
                            {LinearityType_Newton, "newton"}});
    insert(DampingTable, {{DampingType_Automatic, "automatic"},
                          {DampingType_Fixed, "fixed"},
                          {DampingType_Off, "disabled"}});
    // Both palette tables share every key but the first; Cool (4) has none in either.
    const std::initializer_list<std::pair<int, const char*>> commonPalettes = {
        {Palette_Jet, "jet"},
        {Palette_Copper, "copper"},
        {Palette_Hot, "hot"},
        {Palette_Bone, "bone"},
        {Palette_Pink, "pink"},
        {Palette_Spring, "spring"},
        {Palette_Summer, "summer"},
        {Palette_Autumn, "autumn"},
        {Palette_Winter, "winter"},
        {Palette_HSV, "hsv"},
        {Palette_BWAsc, "bw_ascending"},
        {Palette_BWDesc, "bw_descending"}};
    // PaletteTable is built in two steps, its own first row and then the twelve shared ones, which
    // gives thirteen keys. The order of the two calls does not matter, since the map sorts by
    // value and the rows do not overlap.
    insert(PaletteTable, {{Palette_Zarvo2D, "zarvo2d"}});
    // Passing the list by value copies only a light view of it. The array behind it belongs to the
    // local commonPalettes and lives until initLists returns, so it can be used again for the
    // second table below.
    insert(PaletteTable, commonPalettes);
    insert(PaletteOrderTable, {{PaletteOrder_Vosmek, "vosmek"}});
    // The shared rows are numbered with PaletteType values but are looked up here with
    // PaletteOrderType values. This works only while both enumerations give the same palette the
    // same number; renumbering one of them alone would make keys and palette orders disagree
    // without a compile error.
    insert(PaletteOrderTable, commonPalettes);
    insert(VectorTypeTable, {{VectorType_Arrow, "arrow"}, {VectorType_Cone, "cone"}});
    insert(VectorCenterTable, {{VectorCenter_Tail, "tail"},
                               {VectorCenter_Head, "head"},
                               {VectorCenter_Center, "center"}});
    insert(DataTableTypeTable, {{DataTableType_CubicSpline, "cubic_spline"},
                                {DataTableType_PiecewiseLinear, "piecewise_linear"},
                                {DataTableType_Constant, "constant"}});
    insert(SpecialFunctionTable, {{SpecialFunctionType_Constant, "constant"},
                                  {SpecialFunctionType_Function1D, "function_1d"}});
    insert(ButcherTable, {{Vosmek::EmbeddedHeunEuler, "heun-euler"},
                          {Vosmek::EmbeddedBogackiShampine, "bogacki-shampine"},
                          {Vosmek::EmbeddedFehlberg, "fehlberg"},
                          {Vosmek::EmbeddedCashKarp, "cash-karp"},
                          {Vosmek::EmbeddedDormandPrince, "dormand-prince"}});
    // IDR has no row, so it is absent from the key list and cannot be selected by key, although
    // iterLinearSolverMethodString can name it.
    insert(IterSolverTable, {{Vosmek::Solvers::CG, "cg"},
                             {Vosmek::Solvers::GMRES, "gmres"},
                             {Vosmek::Solvers::BiCGStab, "bicgstab"},
                             {Vosmek::Solvers::CR, "cr"}});
    // AIChebyshev has no row. Its display text exists, but
    // iterLinearSolverPreconditionerTypeToStringKey gives a null string for it.
    insert(PreconditionerTable, {{Vosmek::Preconditioners::Jacobi, "jacobi"},
                                 {Vosmek::Preconditioners::MultiColoredSGS, "multicoloredsgs"},
                                 {Vosmek::Preconditioners::ILU, "ilu"},
                                 {Vosmek::Preconditioners::MultiColoredILU, "multicoloredilu"},
                                 {Vosmek::Preconditioners::IC, "ic"},
                                 {Vosmek::Preconditioners::MultiElimination, "multielimination"},
                                 {Vosmek::Preconditioners::SaddlePoint, "saddlepoint"}});
}

// Works from a fixed list of the two PARALUTION types, and any other value yields false. A solver
// type added to the library is therefore not treated as iterative until it is named here.
bool isMatrixSolverIterative(Vosmek::MatrixSolverType type)
{
    return type == Vosmek::SolverParalutionIterative || type == Vosmek::SolverParalutionAMG;
}

// CoordinateType

CoordinateType coordinateTypeFromStringKey(const QString& key)
{
    // The pattern for the wrappers that follow: the template argument fixes the result type, the
    // table constant chooses the rows. They have to be changed together. An unknown key gives the
    // value 0, as fromKey describes.
    return fromKey<CoordinateType>(CoordinateTable, key);
}
QStringList coordinateTypeStringKeys()
{
    return allKeys(CoordinateTable);
}
QString coordinateTypeToStringKey(CoordinateType value)
{
    return toKey(CoordinateTable, value);
}
// Has no error path, unlike most display functions here: whatever is not planar is shown as
// axisymmetric, so an out-of-range value gets that text and does not throw.
QString coordinateTypeString(CoordinateType value)
{
    return value == CoordinateType_Planar ? QObject::tr("Planar") : QObject::tr("Axisymmetric");
}

// AnalysisType

AnalysisType analysisTypeFromStringKey(const QString& key)
{
    return fromKey<AnalysisType>(AnalysisTable, key);
}
QStringList analysisTypeStringKeys()
{
    return allKeys(AnalysisTable);
}
QString analysisTypeToStringKey(AnalysisType value)
{
    return toKey(AnalysisTable, value);
}
// The text is looked up by tr() at each call, so it follows the translator installed at that
// moment; a caller that keeps the string will not see a later change of language. Display texts
// are for people only and cannot be passed to the FromStringKey functions: "Steady state" is the
// text, "steadystate" the key.
QString analysisTypeString(AnalysisType value)
{
    switch (value) {
    case AnalysisType_SteadyState:
        return QObject::tr("Steady state");
    case AnalysisType_Transient:
        return QObject::tr("Transient");
    case AnalysisType_Harmonic:
        return QObject::tr("Harmonic");
    default:
        // notImplemented never returns, which is why no return statement follows the switch. If it
        // were changed to return normally, control would run off the end of a function that has to
        // give back a QString. The same holds for the other switches that end this way.
        notImplemented("Analysis type '", value,
                       "' is not implemented. analysisTypeString(AnalysisType analysisType)");
    }
}

// CouplingType

CouplingType couplingTypeFromStringKey(const QString& key)
{
    return fromKey<CouplingType>(CouplingTable, key);
}
QStringList couplingTypeStringKeys()
{
    return allKeys(CouplingTable);
}
// For a value outside the table this quietly gives a null string, whereas couplingTypeString
// throws for the same value. Code that handles unchecked numbers has to expect both behaviours.
QString couplingTypeToStringKey(CouplingType value)
{
    return toKey(CouplingTable, value);
}
QString couplingTypeString(CouplingType value)
{
    switch (value) {
    case CouplingType_None:
        return QObject::tr("Not used");
    case CouplingType_Weak:
        return QObject::tr("Weak");
    case CouplingType_Hard:
        return QObject::tr("Hard");
    default:
        notImplemented("Coupling type '", value,
                       "' is not implemented. couplingTypeString(CouplingType couplingType)");
    }
}

// WeakFormKind

WeakFormKind weakFormFromStringKey(const QString& key)
{
    return fromKey<WeakFormKind>(WeakFormTable, key);
}
QStringList weakFormStringKeys()
{
    return allKeys(WeakFormTable);
}
QString weakFormToStringKey(WeakFormKind value)
{
    return toKey(WeakFormTable, value);
}
// The four kinds combine matrix or vector with volume or surface, in the same way as the keys:
// WeakForm_VecSurf has the key "vecsur" and the text "Vector surface".
QString weakFormString(WeakFormKind value)
{
    switch (value) {
    case WeakForm_MatVol:
        return QObject::tr("Matrix volume");
    case WeakForm_MatSurf:
        return QObject::tr("Matrix surface");
    case WeakForm_VecVol:
        return QObject::tr("Vector volume");
    case WeakForm_VecSurf:
        return QObject::tr("Vector surface");
    default:
        notImplemented("Weak form '", value,
                       "' is not implemented. weakFormString(WeakForm weakForm)");
    }
}

// WeakFormVariant

WeakFormVariant weakFormVariantFromStringKey(const QString& key)
{
    return fromKey<WeakFormVariant>(WeakFormVariantTable, key);
}
QStringList weakFormVariantStringKeys()
{
    return allKeys(WeakFormVariantTable);
}
QString weakFormVariantToStringKey(WeakFormVariant value)
{
    return toKey(WeakFormVariantTable, value);
}
// The texts differ from the keys in more than case: WeakFormVariant_TimeResidual is "Time
// residual" here but "time_residual" in the table, with an underscore.
QString weakFormVariantString(WeakFormVariant value)
{
    switch (value) {
    case WeakFormVariant_Normal:
        return QObject::tr("Normal");
    case WeakFormVariant_Residual:
        return QObject::tr("Residual");
    case WeakFormVariant_TimeResidual:
        return QObject::tr("Time residual");
    default:
        notImplemented(
            "Weak form variant '", value,
            "' is not implemented. weakFormVariantString(WeakFormVariant weakFormVariant)");
    }
}

// MeshType

MeshType meshTypeFromStringKey(const QString& key)
{
    return fromKey<MeshType>(MeshTable, key);
}
QStringList meshTypeStringKeys()
{
    return allKeys(MeshTable);
}
QString meshTypeToStringKey(MeshType value)
{
    return toKey(MeshTable, value);
}
// Covers more values than MeshTable has rows, so a mesh type that has no key can still be shown to
// the user. The first part of each text names the mesh generator, the second the shape of the
// elements.
QString meshTypeString(MeshType value)
{
    switch (value) {
    case MeshType_Triangle:
        return QObject::tr("Triangle - triangle");
    case MeshType_Triangle_QuadFineDivision:
        return QObject::tr("Triangle - quad fine div.");
    case MeshType_Triangle_QuadRoughDivision:
        return QObject::tr("Triangle - quad rough div.");
    case MeshType_Triangle_QuadJoin:
        return QObject::tr("Triangle - quad join");
    case MeshType_GMSH_Triangle:
        return QObject::tr("GMSH (exp.) - triangle");
    case MeshType_GMSH_Quad:
        return QObject::tr("GMSH (exp.) - quad");
    case MeshType_GMSH_QuadDelaunay_Experimental:
        return QObject::tr("GMSH (exp.) - quad Delaunay");
    // From here on the cases belong to types without a key. They mirror the four Triangle types
    // above with "ext." added, so a change to the wording of one group usually calls for the same
    // change in the other.
    case MeshType_TriangleExternal:
        return QObject::tr("Triangle ext. - triangle");
    case MeshType_TriangleExternal_QuadFineDivision:
        return QObject::tr("Triangle ext. - quad fine div.");
    case MeshType_TriangleExternal_QuadRoughDivision:
        return QObject::tr("Triangle ext. - quad rough div.");
    case MeshType_TriangleExternal_QuadJoin:
        return QObject::tr("Triangle ext. - quad join");
    default:
        notImplemented("Mesh type '", value,
                       "' is not implemented. meshTypeString(MeshType meshType)");
    }
}

// TimeStepMethod

TimeStepMethod timeStepMethodFromStringKey(const QString& key)
{
    return fromKey<TimeStepMethod>(TimeStepMethodTable, key);
}
QStringList timeStepMethodStringKeys()
{
    return allKeys(TimeStepMethodTable);
}
QString timeStepMethodToStringKey(TimeStepMethod value)
{
    return toKey(TimeStepMethodTable, value);
}
// Both adaptive methods share the word "Adaptive" and are told apart by the bracket: the tolerance
// variant has the plain key "adaptive", the step-count variant "adaptive_numsteps".
QString timeStepMethodString(TimeStepMethod value)
{
    switch (value) {
    case TimeStepMethod_Fixed:
        return QObject::tr("Fixed step");
    case TimeStepMethod_BDFTolerance:
        return QObject::tr("Adaptive (tolerance)");
    case TimeStepMethod_BDFNumSteps:
        return QObject::tr("Adaptive (num steps)");
    default:
        notImplemented("Time step method '", value,
                       "' is not implemented. timeStepMethodString(TimeStepMethod timeStepMethod)");
    }
}

// PhysicFieldVariableComp

PhysicFieldVariableComp physicFieldVariableCompFromStringKey(const QString& key)
{
    return fromKey<PhysicFieldVariableComp>(VariableCompTable, key);
}
QStringList physicFieldVariableCompTypeStringKeys()
{
    return allKeys(VariableCompTable);
}
QString physicFieldVariableCompToStringKey(PhysicFieldVariableComp value)
{
    return toKey(VariableCompTable, value);
}
// The only display function here that depends on a second argument. The component is the same in
// both coordinate systems and only its axis name changes: PhysicFieldVariableComp_X reads "X" in a
// planar problem and "R" in an axisymmetric one, PhysicFieldVariableComp_Y reads "Y" or "Z". The
// stored key stays "x" or "y" in either case.
QString physicFieldVariableCompString(PhysicFieldVariableComp value, CoordinateType coordinateType)
{
    // Anything other than planar counts as axisymmetric, the same rule as in coordinateTypeString.
    const bool planar = coordinateType == CoordinateType_Planar;
    switch (value) {
    case PhysicFieldVariableComp_Scalar:
        return QObject::tr("Scalar");
    case PhysicFieldVariableComp_Magnitude:
        return QObject::tr("Magnitude");
    // Axis names are symbols, never translated.
    case PhysicFieldVariableComp_X:
        return planar ? QStringLiteral("X") : QStringLiteral("R");
    case PhysicFieldVariableComp_Y:
        return planar ? QStringLiteral("Y") : QStringLiteral("Z");
    // An unknown component gets a text and no exception, so a caller cannot detect it by catching
    // ZarvoException as with most other display functions.
    default:
        return QObject::tr("Undefined");
    }
}

// SceneViewPost3DMode

SceneViewPost3DMode sceneViewPost3DModeFromStringKey(const QString& key)
{
    return fromKey<SceneViewPost3DMode>(Post3DModeTable, key);
}
QStringList sceneViewPost3DModeStringKeys()
{
    return allKeys(Post3DModeTable);
}
QString sceneViewPost3DModeToStringKey(SceneViewPost3DMode value)
{
    return toKey(Post3DModeTable, value);
}

// AdaptivityType

AdaptivityType adaptivityTypeFromStringKey(const QString& key)
{
    return fromKey<AdaptivityType>(AdaptivityTable, key);
}
QStringList adaptivityTypeStringKeys()
{
    return allKeys(AdaptivityTable);
}
QString adaptivityTypeToStringKey(AdaptivityType value)
{
    return toKey(AdaptivityTable, value);
}
// AdaptivityType_None is a regular value with its own text, so switching adaptivity off does not
// reach the default branch.
QString adaptivityTypeString(AdaptivityType value)
{
    switch (value) {
    case AdaptivityType_HP:
        return QObject::tr("hp-adaptivity");
    case AdaptivityType_H:
        return QObject::tr("h-adaptivity");
    case AdaptivityType_P:
        return QObject::tr("p-adaptivity");
    case AdaptivityType_None:
        return QObject::tr("Disabled");
    default:
        notImplemented("Adaptivity type '", value,
                       "' is not implemented. adaptivityTypeString(AdaptivityType adaptivityType)");
    }
}

// AdaptivityStoppingCriterionType

AdaptivityStoppingCriterionType adaptivityStoppingCriterionFromStringKey(const QString& key)
{
    // The enumeration has separate functions and a separate table from AdaptivityType: this one
    // selects the stopping criterion, not the kind of refinement, and its keys are not accepted by
    // adaptivityTypeFromStringKey.
    return fromKey<AdaptivityStoppingCriterionType>(StoppingCriterionTable, key);
}
QStringList adaptivityStoppingCriterionTypeStringKeys()
{
    return allKeys(StoppingCriterionTable);
}
QString adaptivityStoppingCriterionTypeToStringKey(AdaptivityStoppingCriterionType value)
{
    return toKey(StoppingCriterionTable, value);
}
QString adaptivityStoppingCriterionTypeString(AdaptivityStoppingCriterionType value)
{
    switch (value) {
    case AdaptivityStoppingCriterionType_Cumulative:
        return QObject::tr("Cumulative");
    case AdaptivityStoppingCriterionType_SingleElement:
        return QObject::tr("Single element");
    case AdaptivityStoppingCriterionType_Levels:
        return QObject::tr("Levels");
    default:
        notImplemented("Adaptivity stopping criterion type '", value,
                       "' is not implemented. adaptivityStoppingCriterionTypeString("
                       "AdaptivityStoppingCriterionType adaptivityStoppingCriterionType)");
    }
}

// NormType

Vosmek::Vosmek2D::NormType adaptivityNormTypeFromStringKey(const QString& key)
{
    return fromKey<Vosmek::Vosmek2D::NormType>(NormTable, key);
}
QStringList adaptivityNormTypeStringKeys()
{
    return allKeys(NormTable);
}
QString adaptivityNormTypeToStringKey(Vosmek::Vosmek2D::NormType value)
{
    return toKey(NormTable, value);
}
// Names three more norms than NormTable has keys for. NormUnset is shown as "Custom norm" and is
// not treated as an error.
QString errorNormString(Vosmek::Vosmek2D::NormType value)
{
    switch (value) {
    case Vosmek::Vosmek2D::NormL2:
        return QObject::tr("L2 norm");
    case Vosmek::Vosmek2D::NormH1:
        return QObject::tr("H1 norm");
    case Vosmek::Vosmek2D::NormH1Semi:
        return QObject::tr("H1 seminorm");
    case Vosmek::Vosmek2D::NormHcurl:
        return QObject::tr("Hcurl norm");
    case Vosmek::Vosmek2D::NormHdiv:
        return QObject::tr("Hdiv norm");
    case Vosmek::Vosmek2D::NormUnset:
        return QObject::tr("Custom norm");
    default:
        notImplemented("Norm '", value,
                       "' is not implemented. QString errorNormString(ProjNormType projNormType)");
    }
}

// SolutionMode

SolutionMode solutionTypeFromStringKey(const QString& key)
{
    return fromKey<SolutionMode>(SolutionModeTable, key);
}
QStringList solutionTypeStringKeys()
{
    return allKeys(SolutionModeTable);
}
QString solutionTypeToStringKey(SolutionMode value)
{
    return toKey(SolutionModeTable, value);
}
// SolutionMode_Finer has a text but no key. solutionTypeToStringKey returns a null string for it,
// so that mode cannot be carried through a key and back.
QString solutionTypeString(SolutionMode value)
{
    switch (value) {
    case SolutionMode_Normal:
        return QObject::tr("Normal");
    case SolutionMode_Reference:
        return QObject::tr("Reference");
    case SolutionMode_Finer:
        return QObject::tr("Finer");
    default:
        notImplemented("Solution mode '", value,
                       "' is not implemented. solutionTypeString(SolutionMode solutionMode)");
    }
}

// LinearityType

LinearityType linearityTypeFromStringKey(const QString& key)
{
    return fromKey<LinearityType>(LinearityTable, key);
}
QStringList linearityTypeStringKeys()
{
    return allKeys(LinearityTable);
}
QString linearityTypeToStringKey(LinearityType value)
{
    return toKey(LinearityTable, value);
}
QString linearityTypeString(LinearityType value)
{
    switch (value) {
    case LinearityType_Linear:
        return QObject::tr("Linear");
    case LinearityType_Picard:
        return QObject::tr("Picard's method");
    case LinearityType_Newton:
        return QObject::tr("Newton's method");
    default:
        notImplemented("Linearity type '", value,
                       "' is not implemented. linearityTypeString(LinearityType linearityType)");
    }
}

// DampingType

DampingType dampingTypeFromStringKey(const QString& key)
{
    return fromKey<DampingType>(DampingTable, key);
}
QStringList dampingTypeStringKeys()
{
    return allKeys(DampingTable);
}
QString dampingTypeToStringKey(DampingType value)
{
    return toKey(DampingTable, value);
}
// DampingType_Off is shown as "No damping" while its key is "disabled"; text and key are
// maintained in two places and need not resemble each other.
QString dampingTypeString(DampingType value)
{
    switch (value) {
    case DampingType_Automatic:
        return QObject::tr("Automatic");
    case DampingType_Fixed:
        return QObject::tr("Fixed");
    case DampingType_Off:
        return QObject::tr("No damping");
    default:
        notImplemented("Damping type '", value,
                       "' is not implemented. dampingTypeString(DampingType dampingType)");
    }
}

// MatrixSolverType

Vosmek::MatrixSolverType matrixSolverTypeFromStringKey(const QString& key)
{
    return fromKey<Vosmek::MatrixSolverType>(MatrixSolverTable, key);
}
QStringList matrixSolverTypeStringKeys()
{
    return allKeys(MatrixSolverTable);
}
QString matrixSolverTypeToStringKey(Vosmek::MatrixSolverType value)
{
    return toKey(MatrixSolverTable, value);
}
// Accepts the solver types without a key too, so a value obtained in some other way than by key
// can still be named. A type with neither a case here nor a row in the table throws here and gives
// a null string in matrixSolverTypeToStringKey.
QString matrixSolverTypeString(Vosmek::MatrixSolverType value)
{
    switch (value) {
    case Vosmek::SolverUMFPACK:
        return QObject::tr("UMFPACK");
    case Vosmek::SolverParalutionIterative:
        return QObject::tr("PARALUTION iter. (exp.)");
    case Vosmek::SolverParalutionAMG:
        return QObject::tr("PARALUTION AMG (exp.)");
    case Vosmek::SolverPETSc:
        return QObject::tr("PETSc");
    case Vosmek::SolverMUMPS:
        return QObject::tr("MUMPS");
    case Vosmek::SolverSuperLU:
        return QObject::tr("SuperLU");
    case Vosmek::SolverAmesos:
        return QObject::tr("Trilinos/Amesos");
    case Vosmek::SolverAztecOO:
        return QObject::tr("Trilinos/AztecOO");
    // The text does not follow the enumerator: the external solver is presented as MUMPS working
    // out of core. Its key remains "external", distinct from "mumps" for SolverMUMPS.
    case Vosmek::SolverExternal:
        return QObject::tr("MUMPS (out of core)");
    case Vosmek::SolverEmpty:
        return QObject::tr("EMPTY");
    default:
        notImplemented(
            "Matrix solver type '", value,
            "' is not implemented. matrixSolverTypeString(MatrixSolverType matrixSolverType)");
    }
}

// MatrixExportFormat

Vosmek::Algebra::MatrixExportFormat dumpFormatFromStringKey(const QString& key)
{
    return fromKey<Vosmek::Algebra::MatrixExportFormat>(DumpFormatTable, key);
}
QStringList dumpFormatStringKeys()
{
    return allKeys(DumpFormatTable);
}
QString dumpFormatToStringKey(Vosmek::Algebra::MatrixExportFormat value)
{
    return toKey(DumpFormatTable, value);
}
QString dumpFormatString(Vosmek::Algebra::MatrixExportFormat value)
{
    switch (value) {
    case Vosmek::Algebra::FormatPlainAscii:
        return QObject::tr("Plain ASCII");
    case Vosmek::Algebra::FormatMatrixMarket:
        return QObject::tr("Matrix Market");
    case Vosmek::Algebra::FormatMatlabMat:
        return QObject::tr("MATLAB MAT");
    default:
        notImplemented("Matrix dump format '", value,
                       "' is not implemented. dumpFormatString(Vosmek::Algebra::MatrixExportFormat "
                       "format)");
    }
}

// SpaceType

Vosmek::Vosmek2D::SpaceType spaceTypeFromStringKey(const QString& key)
{
    // Space types are handled by key only, in both directions; "hcurl" gives VOSMEK_HCURL_SPACE
    // and back.
    return fromKey<Vosmek::Vosmek2D::SpaceType>(SpaceTable, key);
}
QStringList spaceTypeStringKeys()
{
    return allKeys(SpaceTable);
}
QString spaceTypeToStringKey(Vosmek::Vosmek2D::SpaceType value)
{
    return toKey(SpaceTable, value);
}

// PaletteType

PaletteType paletteTypeFromStringKey(const QString& key)
{
    return fromKey<PaletteType>(PaletteTable, key);
}
QStringList paletteTypeStringKeys()
{
    return allKeys(PaletteTable);
}
QString paletteTypeToStringKey(PaletteType value)
{
    return toKey(PaletteTable, value);
}
// Palette_Cool can be shown but does not survive a trip through its key: paletteTypeToStringKey
// gives a null string, which matches no row, so paletteTypeFromStringKey returns the value 0
// instead.
QString paletteTypeString(PaletteType value)
{
    switch (value) {
    case Palette_Zarvo2D:
        return QObject::tr("Zarvo2D");
    case Palette_Jet:
        return QObject::tr("Jet");
    case Palette_Copper:
        return QObject::tr("Copper");
    case Palette_Hot:
        return QObject::tr("Hot");
    case Palette_Cool:
        return QObject::tr("Cool");
    case Palette_Bone:
        return QObject::tr("Bone");
    case Palette_Pink:
        return QObject::tr("Pink");
    case Palette_Spring:
        return QObject::tr("Spring");
    case Palette_Summer:
        return QObject::tr("Summer");
    case Palette_Autumn:
        return QObject::tr("Autumn");
    case Palette_Winter:
        return QObject::tr("Winter");
    case Palette_HSV:
        return QObject::tr("HSV");
    case Palette_BWAsc:
        return QObject::tr("B/W ascending");
    case Palette_BWDesc:
        return QObject::tr("B/W descending");
    default:
        notImplemented("Palette type '", value,
                       "' is not implemented. paletteTypeString(PaletteType paletteType)");
    }
}

// PaletteOrderType

PaletteOrderType paletteOrderTypeFromStringKey(const QString& key)
{
    // Reads the second palette table. "jet" is accepted here as well as by
    // paletteTypeFromStringKey and leads to the same number in both, but "vosmek" is known only
    // here and "zarvo2d" only there.
    return fromKey<PaletteOrderType>(PaletteOrderTable, key);
}
QStringList paletteOrderTypeStringKeys()
{
    return allKeys(PaletteOrderTable);
}
QString paletteOrderTypeToStringKey(PaletteOrderType value)
{
    return toKey(PaletteOrderTable, value);
}

// VectorType

VectorType vectorTypeFromStringKey(const QString& key)
{
    return fromKey<VectorType>(VectorTypeTable, key);
}
QStringList vectorTypeStringKeys()
{
    return allKeys(VectorTypeTable);
}
QString vectorTypeToStringKey(VectorType value)
{
    return toKey(VectorTypeTable, value);
}
QString vectorTypeString(VectorType value)
{
    switch (value) {
    case VectorType_Arrow:
        return QObject::tr("Arrow");
    case VectorType_Cone:
        return QObject::tr("Cone");
    default:
        notImplemented("Vector type '", value,
                       "' is not implemented. vectorTypeString(VectorType vectorType)");
    }
}

// VectorCenter

VectorCenter vectorCenterFromStringKey(const QString& key)
{
    return fromKey<VectorCenter>(VectorCenterTable, key);
}
QStringList vectorCenterStringKeys()
{
    return allKeys(VectorCenterTable);
}
QString vectorCenterToStringKey(VectorCenter value)
{
    return toKey(VectorCenterTable, value);
}
// The three values have both a key and a text, so the default branch is reached only by a number
// outside the enumeration's known values, such as one cast from an integer.
QString vectorCenterString(VectorCenter value)
{
    switch (value) {
    case VectorCenter_Tail:
        return QObject::tr("Tail");
    case VectorCenter_Head:
        return QObject::tr("Head");
    case VectorCenter_Center:
        return QObject::tr("Center");
    default:
        notImplemented("Vector center '", value,
                       "' is not implemented. vectorCenterString(VectorCenter vectorCenter)");
    }
}

// DataTableType

DataTableType dataTableTypeFromStringKey(const QString& key)
{
    return fromKey<DataTableType>(DataTableTypeTable, key);
}
QStringList dataTableTypeStringKeys()
{
    return allKeys(DataTableTypeTable);
}
QString dataTableTypeToStringKey(DataTableType value)
{
    return toKey(DataTableTypeTable, value);
}
// "Constant" and its key "constant" also occur for SpecialFunctionType. The key alone does not
// tell which enumeration is meant; the function that is called decides.
QString dataTableTypeString(DataTableType value)
{
    switch (value) {
    case DataTableType_CubicSpline:
        return QObject::tr("Cubic spline");
    case DataTableType_PiecewiseLinear:
        return QObject::tr("Piecewise linear");
    case DataTableType_Constant:
        return QObject::tr("Constant");
    default:
        notImplemented("Data table type '", value,
                       "' is not implemented. dataTableTypeString(DataTableType dataTableType)");
    }
}

// SpecialFunctionType

SpecialFunctionType specialFunctionTypeFromStringKey(const QString& key)
{
    return fromKey<SpecialFunctionType>(SpecialFunctionTable, key);
}
QStringList specialFunctionTypeStringKeys()
{
    return allKeys(SpecialFunctionTable);
}
QString specialFunctionTypeToStringKey(SpecialFunctionType value)
{
    return toKey(SpecialFunctionTable, value);
}
QString specialFunctionTypeString(SpecialFunctionType value)
{
    switch (value) {
    case SpecialFunctionType_Constant:
        return QObject::tr("Constant");
    case SpecialFunctionType_Function1D:
        return QObject::tr("1D function");
    default:
        notImplemented("Special function type '", value,
                       "' is not implemented. specialFunctionTypeString(SpecialFunctionType "
                       "specialFunctionType)");
    }
}

// ButcherTableType

Vosmek::ButcherTableType butcherTableTypeFromStringKey(const QString& key)
{
    return fromKey<Vosmek::ButcherTableType>(ButcherTable, key);
}
QStringList butcherTableTypeStringKeys()
{
    return allKeys(ButcherTable);
}
QString butcherTableTypeToStringKey(Vosmek::ButcherTableType value)
{
    return toKey(ButcherTable, value);
}
// The numbers in brackets are the orders of the two formulas in each embedded pair. They are part
// of the text only; neither the key nor any calculation here uses them.
QString butcherTableTypeString(Vosmek::ButcherTableType value)
{
    switch (value) {
    case Vosmek::EmbeddedHeunEuler:
        return QObject::tr("Heun-Euler (2,1)");
    case Vosmek::EmbeddedBogackiShampine:
        return QObject::tr("Bogacki-Shampine (2,3)");
    case Vosmek::EmbeddedFehlberg:
        return QObject::tr("Fehlberg (4,5)");
    case Vosmek::EmbeddedCashKarp:
        return QObject::tr("Cash-Karp (4,5)");
    case Vosmek::EmbeddedDormandPrince:
        return QObject::tr("Dormand-Prince (4,5)");
    default:
        notImplemented("Butcher table type'", value,
                       "' is not implemented. butcherTableTypeString(Vosmek::ButcherTableType "
                       "tableType)");
    }
}

// IterSolverType

Vosmek::Solvers::IterSolverType iterLinearSolverMethodFromStringKey(const QString& key)
{
    return fromKey<Vosmek::Solvers::IterSolverType>(IterSolverTable, key);
}
QStringList iterLinearSolverMethodStringKeys()
{
    return allKeys(IterSolverTable);
}
QString iterLinearSolverMethodToStringKey(Vosmek::Solvers::IterSolverType value)
{
    return toKey(IterSolverTable, value);
}
// One case more than IterSolverTable has rows: IDR can be named here but not chosen by key. The
// abbreviations go through tr() like the other texts, so a translation could replace them.
QString iterLinearSolverMethodString(Vosmek::Solvers::IterSolverType value)
{
    switch (value) {
    case Vosmek::Solvers::CG:
        return QObject::tr("CG");
    case Vosmek::Solvers::GMRES:
        return QObject::tr("GMRES");
    case Vosmek::Solvers::BiCGStab:
        return QObject::tr("BiCGStab");
    case Vosmek::Solvers::CR:
        return QObject::tr("CR");
    case Vosmek::Solvers::IDR:
        return QObject::tr("IDR");
    default:
        notImplemented("Iterative solver method '", value,
                       "' is not implemented. iterLinearSolverTypeString("
                       "Vosmek::Solvers::ParalutionSolverType type)");
    }
}

// PreconditionerType

Vosmek::Preconditioners::PreconditionerType
iterLinearSolverPreconditionerTypeFromStringKey(const QString& key)
{
    return fromKey<Vosmek::Preconditioners::PreconditionerType>(PreconditionerTable, key);
}
QStringList iterLinearSolverPreconditionerTypeStringKeys()
{
    return allKeys(PreconditionerTable);
}
QString
iterLinearSolverPreconditionerTypeToStringKey(Vosmek::Preconditioners::PreconditionerType value)
{
    return toKey(PreconditionerTable, value);
}
// The texts repeat the library's own names, whereas the keys are the same names in lower case:
// MultiColoredSGS is shown as written and has the key "multicoloredsgs". Since matching is
// case-sensitive, the displayed name is not a valid key.
QString iterLinearSolverPreconditionerTypeString(Vosmek::Preconditioners::PreconditionerType value)
{
    switch (value) {
    case Vosmek::Preconditioners::Jacobi:
        return QObject::tr("Jacobi");
    case Vosmek::Preconditioners::MultiColoredSGS:
        return QObject::tr("MultiColoredSGS");
    case Vosmek::Preconditioners::ILU:
        return QObject::tr("ILU");
    case Vosmek::Preconditioners::MultiColoredILU:
        return QObject::tr("MultiColoredILU");
    case Vosmek::Preconditioners::IC:
        return QObject::tr("IC");
    case Vosmek::Preconditioners::AIChebyshev:
        return QObject::tr("AIChebyshev");
    case Vosmek::Preconditioners::MultiElimination:
        return QObject::tr("MultiElimination");
    case Vosmek::Preconditioners::SaddlePoint:
        return QObject::tr("SaddlePoint");
    default:
        notImplemented("Iterative solver preconditioner '", value,
                       "' is not implemented. iterLinearSolverPreconditionerTypeString("
                       "Vosmek::Solvers::PreconditionerType type)");
    }
}

// Key tables of the application's enumerations: the keys, their order, the conversions both ways
// and the display texts, including the values that have none.

#include "util/enums.h"
#include "util/global.h"

#include <QStringList>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

namespace
{

// Why the tables are not as a process finds them before initLists, or nothing.
std::string filledBeforeInit()
{
    // A filled table would give keys here, so an empty list shows that nothing has been entered
    // yet. The first table found filled ends the function, and its name becomes the reason.
    if (!adaptivityTypeStringKeys().isEmpty())
        return "adaptivity keys";
    if (!matrixSolverTypeStringKeys().isEmpty())
        return "matrix solver keys";
    // An unfilled table answers 0, the value of planar. The question therefore has to use a key
    // with another value: axisymmetric gives 1 once the table is filled, while asking for planar
    // would give 0 either way and prove nothing.
    if (coordinateTypeFromStringKey("axisymmetric") != CoordinateType_Planar)
        return "coordinate key";
    // The same reasoning applies here: newton stands for 2 in the filled table, so 0 can only come
    // from a lookup that found no row.
    if (linearityTypeFromStringKey("newton") != 0)
        return "linearity key";
    // In the other direction a missing row gives an empty text. Transient has a key once the
    // tables are filled, so the comparison tells the two states apart.
    if (analysisTypeToStringKey(AnalysisType_Transient) != QString())
        return "analysis key";
    if (paletteTypeToStringKey(Palette_Jet) != QString())
        return "palette key";
    // The empty string means that no table was filled; the caller turns it into exit code 0 and
    // writes nothing.
    return {};
}

// The tables belong to the process and other cases fill them, so the check runs in a new
// process of this program that runs this case alone.
TEST(EnumTablesBeforeInit, AreEmpty)
{
    // The default fast style forks the running process, and the child would inherit tables that
    // earlier cases had already filled. The threadsafe style starts the program anew, so the child
    // begins with its own untouched statics.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both conditions must hold: exit code 0 and nothing on standard error. When a table is
    // filled, the child writes its name before leaving with 1, so the failure report shows which
    // table it was. The explicit exit is needed because a statement that merely ran to its end
    // would fail the death test.
    EXPECT_EXIT(
        {
            const std::string filled = filledBeforeInit();
            std::cerr << filled;
            std::exit(filled.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// One enumeration: its key list in value order and the values those keys stand for.
struct Family {
    // Becomes the last part of the test's name, so it must be unique among the families and hold
    // only letters, digits and underscores.
    std::string name;
    std::function<QStringList()> keys;
    // Works on plain int so that families of different enumerations fit in one vector; the casts
    // are made in family().
    std::function<int(const QString&)> fromKey;
    std::function<QString(int)> toKey;
    // Ascending by value, the order in which the key list is expected. The last row also serves
    // the upper-case check, so its value must not be 0, or a failed lookup would look like a
    // match. The key pointers refer to string literals and stay valid in copies.
    std::vector<std::pair<int, const char*>> rows;
};

// Hides the enumeration type E behind int. E is deduced from both conversion functions, so passing
// the functions of two different enumerations does not compile.
template <typename E>
Family family(std::string name, QStringList (*keys)(), E (*from)(const QString&), QString (*to)(E),
              std::vector<std::pair<int, const char*>> rows)
{
    // The lambdas capture the function pointers by value, because the parameters are gone by the
    // time a test calls them. Casting int to E lets a test also ask for numbers that no enumerator
    // has, such as 12345.
    return {std::move(name), keys, [from](const QString& k) { return static_cast<int>(from(k)); },
            [to](int v) { return to(static_cast<E>(v)); }, std::move(rows)};
}

// Only stores pointers to the conversion functions and calls none of them, so the list can be
// built while the tests are being registered, before initLists has filled a table. Values are
// written as numbers, which makes a renumbered enumerator show up as a failure.
std::vector<Family> families()
{
    using namespace Vosmek;
    // The rows that the palette and palette order tables share. Value 4 has no key, so the numbers
    // cannot be taken from the position in the list.
    const std::vector<std::pair<int, const char*>> palettes = {
        {1, "jet"},     {2, "copper"}, {3, "hot"},           {5, "bone"},
        {6, "pink"},    {7, "spring"}, {8, "summer"},        {9, "autumn"},
        {10, "winter"}, {11, "hsv"},   {12, "bw_ascending"}, {13, "bw_descending"}};
    // Puts the row for value 0, the only one in which the two palette tables differ, before the
    // twelve shared rows, giving 13 in all.
    auto withFirst = [&](const char* first) {
        std::vector<std::pair<int, const char*>> rows = {{0, first}};
        rows.insert(rows.end(), palettes.begin(), palettes.end());
        return rows;
    };
    // Gaps in the numbers are part of what is checked: the matrix solvers jump from 2 to 4, 8 and
    // 100, and the preconditioners leave out 5. The 3-D mode is the one family that starts below
    // 0.
    return {
        family("coordinate", coordinateTypeStringKeys, coordinateTypeFromStringKey,
               coordinateTypeToStringKey, {{0, "planar"}, {1, "axisymmetric"}}),
        family("analysis", analysisTypeStringKeys, analysisTypeFromStringKey,
               analysisTypeToStringKey, {{1, "steadystate"}, {2, "transient"}, {3, "harmonic"}}),
        family("coupling", couplingTypeStringKeys, couplingTypeFromStringKey,
               couplingTypeToStringKey, {{0, "none"}, {1, "weak"}, {2, "hard"}}),
        family("weakform", weakFormStringKeys, weakFormFromStringKey, weakFormToStringKey,
               {{0, "matvol"}, {1, "matsur"}, {2, "vecvol"}, {3, "vecsur"}}),
        family("variant", weakFormVariantStringKeys, weakFormVariantFromStringKey,
               weakFormVariantToStringKey, {{0, "normal"}, {1, "residual"}, {2, "time_residual"}}),
        family("mesh", meshTypeStringKeys, meshTypeFromStringKey, meshTypeToStringKey,
               {{0, "triangle"},
                {1, "triangle_quad_fine_division"},
                {2, "triangle_quad_rough_division"},
                {3, "triangle_quad_join"},
                {4, "gmsh_triangle"},
                {5, "gmsh_quad"},
                {6, "gmsh_quad_delaunay"}}),
        family("timestep", timeStepMethodStringKeys, timeStepMethodFromStringKey,
               timeStepMethodToStringKey,
               {{0, "fixed"}, {1, "adaptive"}, {2, "adaptive_numsteps"}}),
        family("comp", physicFieldVariableCompTypeStringKeys, physicFieldVariableCompFromStringKey,
               physicFieldVariableCompToStringKey,
               {{0, "scalar"}, {1, "magnitude"}, {2, "x"}, {3, "y"}}),
        family("post3d", sceneViewPost3DModeStringKeys, sceneViewPost3DModeFromStringKey,
               sceneViewPost3DModeToStringKey,
               {{-1, "none"}, {0, "scalar"}, {1, "scalarsolid"}, {2, "model"}}),
        family("adaptivity", adaptivityTypeStringKeys, adaptivityTypeFromStringKey,
               adaptivityTypeToStringKey,
               {{0, "hp-adaptivity"}, {1, "h-adaptivity"}, {2, "p-adaptivity"}, {3, "disabled"}}),
        family("stopping", adaptivityStoppingCriterionTypeStringKeys,
               adaptivityStoppingCriterionFromStringKey, adaptivityStoppingCriterionTypeToStringKey,
               {{0, "cumulative"}, {1, "singleelement"}, {2, "levels"}}),
        family("norm", adaptivityNormTypeStringKeys, adaptivityNormTypeFromStringKey,
               adaptivityNormTypeToStringKey, {{0, "l2_norm"}, {1, "h1_norm"}, {2, "h1_seminorm"}}),
        family("solutionmode", solutionTypeStringKeys, solutionTypeFromStringKey,
               solutionTypeToStringKey, {{0, "normal"}, {1, "reference"}}),
        family("linearity", linearityTypeStringKeys, linearityTypeFromStringKey,
               linearityTypeToStringKey, {{0, "linear"}, {1, "picard"}, {2, "newton"}}),
        family("damping", dampingTypeStringKeys, dampingTypeFromStringKey, dampingTypeToStringKey,
               {{0, "automatic"}, {1, "fixed"}, {2, "disabled"}}),
        family("matrixsolver", matrixSolverTypeStringKeys, matrixSolverTypeFromStringKey,
               matrixSolverTypeToStringKey,
               {{0, "umfpack"},
                {1, "paralution_iterative"},
                {2, "paralution_amg"},
                {4, "mumps"},
                {8, "external"},
                {100, "empty"}}),
        family("dump", dumpFormatStringKeys, dumpFormatFromStringKey, dumpFormatToStringKey,
               {{1, "plain_ascii"}, {3, "matrix_market"}, {4, "matlab_mat"}}),
        family("space", spaceTypeStringKeys, spaceTypeFromStringKey, spaceTypeToStringKey,
               {{0, "h1"}, {1, "hcurl"}, {2, "hdiv"}, {3, "l2"}, {4, "const"}}),
        family("palette", paletteTypeStringKeys, paletteTypeFromStringKey, paletteTypeToStringKey,
               withFirst("zarvo2d")),
        family("paletteorder", paletteOrderTypeStringKeys, paletteOrderTypeFromStringKey,
               paletteOrderTypeToStringKey, withFirst("vosmek")),
        family("vectortype", vectorTypeStringKeys, vectorTypeFromStringKey, vectorTypeToStringKey,
               {{0, "arrow"}, {1, "cone"}}),
        family("vectorcenter", vectorCenterStringKeys, vectorCenterFromStringKey,
               vectorCenterToStringKey, {{0, "tail"}, {1, "head"}, {2, "center"}}),
        family("datatable", dataTableTypeStringKeys, dataTableTypeFromStringKey,
               dataTableTypeToStringKey,
               {{0, "cubic_spline"}, {1, "piecewise_linear"}, {2, "constant"}}),
        family("special", specialFunctionTypeStringKeys, specialFunctionTypeFromStringKey,
               specialFunctionTypeToStringKey, {{0, "constant"}, {1, "function_1d"}}),
        family("butcher", butcherTableTypeStringKeys, butcherTableTypeFromStringKey,
               butcherTableTypeToStringKey,
               {{17, "heun-euler"},
                {18, "bogacki-shampine"},
                {19, "fehlberg"},
                {20, "cash-karp"},
                {21, "dormand-prince"}}),
        family("itersolver", iterLinearSolverMethodStringKeys, iterLinearSolverMethodFromStringKey,
               iterLinearSolverMethodToStringKey,
               {{0, "cg"}, {1, "gmres"}, {2, "bicgstab"}, {3, "cr"}}),
        family("precond", iterLinearSolverPreconditionerTypeStringKeys,
               iterLinearSolverPreconditionerTypeFromStringKey,
               iterLinearSolverPreconditionerTypeToStringKey,
               {{0, "jacobi"},
                {1, "multicoloredsgs"},
                {2, "ilu"},
                {3, "multicoloredilu"},
                {4, "ic"},
                {6, "multielimination"},
                {7, "saddlepoint"}}),
    };
}

class EnumKeys : public ::testing::TestWithParam<Family>
{
protected:
    // Runs before each case, so a case passes when it is run alone as well. Repeating the call in
    // one process relies on a second initLists changing nothing, which
    // SecondInitLeavesTablesAsTheyWere checks for two of the tables.
    void SetUp() override { initLists(); }
};

// Runs once for each family. It compares the whole key list first, then converts every row in both
// directions, and last tries inputs that have no row.
TEST_P(EnumKeys, ListConvertAndRoundTrip)
{
    const Family& f = GetParam();
    QStringList expected;
    for (const auto& [value, key] : f.rows)
        expected << key;
    // Comparing whole lists catches a missing key, an extra key and a changed order, which the
    // conversions row by row would not all notice.
    EXPECT_EQ(f.keys(), expected);

    for (const auto& [value, key] : f.rows) {
        EXPECT_EQ(f.fromKey(key), value) << key;
        EXPECT_EQ(f.toKey(value), QString(key)) << value;
    }
    // A key that matches no row, a case variant and the empty text all give 0.
    EXPECT_EQ(f.fromKey("no such key"), 0);
    // Where a family has no row for 0, the result is a value without a key: the analysis types
    // start at 1, so an unknown key gives a number that analysisTypeString refuses with an
    // exception.
    EXPECT_EQ(f.fromKey(""), 0);
    // The match is case-sensitive: "axisymmetric" gives 1, but "AXISYMMETRIC" gives 0.
    EXPECT_EQ(f.fromKey(QString(f.rows.back().second).toUpper()), 0);
    // A value outside the table has no key.
    EXPECT_EQ(f.toKey(12345), QString());
}

// The generated names read like AllTables/EnumKeys.ListConvertAndRoundTrip/palette, so a filter
// can pick out a single table.
INSTANTIATE_TEST_SUITE_P(AllTables, EnumKeys, ::testing::ValuesIn(families()),
                         [](const auto& info) { return info.param.name; });

class EnumEdges : public ::testing::Test
{
protected:
    void SetUp() override { initLists(); }
};

// The same text stands for different numbers in different tables: "disabled" is 3 for adaptivity
// and 2 for damping, "constant" is 2 for data tables and 0 for special functions, and "none" is -1
// for the 3-D mode and 0 for coupling. One lookup shared by all tables would mix them up.
TEST_F(EnumEdges, KeysShownInSeveralTablesAnswerPerTable)
{
    EXPECT_EQ(adaptivityTypeFromStringKey("disabled"), AdaptivityType_None);
    EXPECT_EQ(dampingTypeFromStringKey("disabled"), DampingType_Off);
    EXPECT_EQ(dataTableTypeFromStringKey("constant"), DataTableType_Constant);
    EXPECT_EQ(specialFunctionTypeFromStringKey("constant"), SpecialFunctionType_Constant);
    EXPECT_EQ(timeStepMethodFromStringKey("fixed"), TimeStepMethod_Fixed);
    EXPECT_EQ(dampingTypeFromStringKey("fixed"), DampingType_Fixed);
    EXPECT_EQ(sceneViewPost3DModeFromStringKey("none"), SceneViewPost3DMode_None);
    EXPECT_EQ(couplingTypeFromStringKey("none"), CouplingType_None);
    // Each palette table is asked for the first key of the other one. Neither has it, so both fall
    // back to 0, which is their own first entry.
    EXPECT_EQ(paletteOrderTypeFromStringKey("zarvo2d"), PaletteOrder_Vosmek);
    EXPECT_EQ(paletteTypeFromStringKey("vosmek"), Palette_Zarvo2D);
    // An unknown 3-D mode is "scalar" (0), not "none" (-1).
    EXPECT_EQ(sceneViewPost3DModeFromStringKey("bogus"), SceneViewPost3DMode_ScalarView3D);
}

// Keys and display texts are separate: a value can be left out of the key table, giving an empty
// key, and still have a text to show.
TEST_F(EnumEdges, ValuesWithTextButNoKey)
{
    EXPECT_EQ(meshTypeToStringKey(MeshType_TriangleExternal), QString());
    EXPECT_EQ(meshTypeString(MeshType_TriangleExternal), QString("Triangle ext. - triangle"));
    EXPECT_EQ(solutionTypeToStringKey(SolutionMode_Finer), QString());
    EXPECT_EQ(solutionTypeString(SolutionMode_Finer), QString("Finer"));
    EXPECT_EQ(paletteTypeToStringKey(Palette_Cool), QString());
    EXPECT_EQ(paletteTypeString(Palette_Cool), QString("Cool"));
    EXPECT_EQ(errorNormString(Vosmek::Vosmek2D::NormHcurl), QString("Hcurl norm"));
    EXPECT_EQ(iterLinearSolverMethodString(Vosmek::Solvers::IDR), QString("IDR"));
    EXPECT_EQ(matrixSolverTypeString(Vosmek::SolverExternal), QString("MUMPS (out of core)"));
}

TEST_F(EnumEdges, SecondInitLeavesTablesAsTheyWere)
{
    // A copy taken before the second call, so it keeps the earlier state whatever initLists does
    // to the table.
    const QStringList before = matrixSolverTypeStringKeys();
    initLists();
    EXPECT_EQ(matrixSolverTypeStringKeys(), before);
    // "zarvo2d" and the twelve shared palettes; a list that was appended to a second time would
    // hold 26.
    EXPECT_EQ(paletteTypeStringKeys().size(), 13);
}

// Has no fixture that calls initLists, so when this case runs alone the key tables are still empty
// and the texts have to come without them.
TEST(EnumDisplay, TextsThatNeverFail)
{
    EXPECT_EQ(coordinateTypeString(CoordinateType_Planar), QString("Planar"));
    // A number outside the enumeration is not refused here, unlike in the displays below that
    // throw; 7 reads as axisymmetric.
    EXPECT_EQ(coordinateTypeString(static_cast<CoordinateType>(7)), QString("Axisymmetric"));

    struct Row {
        PhysicFieldVariableComp comp;
        const char* planar;
        const char* axisymmetric;
    };
    // Only the two directions depend on the coordinates: X and Y become R and Z in the
    // axisymmetric case. The number 4, one past the last component with a key, reads the same as
    // the undefined value.
    for (const Row& row :
         {Row{PhysicFieldVariableComp_Scalar, "Scalar", "Scalar"},
          Row{PhysicFieldVariableComp_Magnitude, "Magnitude", "Magnitude"},
          Row{PhysicFieldVariableComp_X, "X", "R"}, Row{PhysicFieldVariableComp_Y, "Y", "Z"},
          Row{PhysicFieldVariableComp_Undefined, "Undefined", "Undefined"},
          Row{static_cast<PhysicFieldVariableComp>(4), "Undefined", "Undefined"}}) {
        EXPECT_EQ(physicFieldVariableCompString(row.comp, CoordinateType_Planar),
                  QString(row.planar));
        EXPECT_EQ(physicFieldVariableCompString(row.comp, CoordinateType_Axisymmetric),
                  QString(row.axisymmetric));
    }
}

// Covers both answers, so a function that returned the same for every solver would fail one half.
TEST(EnumDisplay, IterativeSolversAreTheParalutionOnes)
{
    using namespace Vosmek;
    for (MatrixSolverType t : {SolverUMFPACK, SolverPETSc, SolverMUMPS, SolverSuperLU, SolverAmesos,
                               SolverAztecOO, SolverExternal, SolverEmpty})
        EXPECT_FALSE(isMatrixSolverIterative(t)) << t;
    EXPECT_TRUE(isMatrixSolverIterative(SolverParalutionIterative));
    EXPECT_TRUE(isMatrixSolverIterative(SolverParalutionAMG));
}

// A value without display text: the diagnostic line on standard error, then an exception.
struct MissingText {
    std::string name;
    std::function<QString()> call;
    // Without the line break: the text on standard error ends with one, the exception's text does
    // not.
    std::string line;
};

class EnumDisplayFailure : public ::testing::TestWithParam<MissingText>
{
};

// The first call checks the exception's type and the captured line. EXPECT_THROW keeps the
// exception to itself, so a second call is needed to read its text; by then the capture has ended
// and the line goes to the real standard error. If nothing is thrown, the first check has already
// failed.
TEST_P(EnumDisplayFailure, WritesLineAndThrows)
{
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(GetParam().call(), ZarvoException);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), GetParam().line + "\n");

    try {
        GetParam().call();
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString().toStdString(), GetParam().line);
    }
}

// The expected lines are compared character for character, including the function signatures and
// spacing inside them, so rewording a message means changing it here too. Several values are ones
// the key tables skip: dump format 2 lies between the keyed 1 and 3, and Butcher table 0 lies
// below the keyed 17 to 21.
INSTANTIATE_TEST_SUITE_P(
    Displays, EnumDisplayFailure,
    ::testing::Values(
        MissingText{"analysis_undefined", [] { return analysisTypeString(AnalysisType_Undefined); },
                    "Analysis type '-1' is not implemented. analysisTypeString(AnalysisType "
                    "analysisType)"},
        MissingText{"analysis_zero",
                    [] { return analysisTypeString(static_cast<AnalysisType>(0)); },
                    "Analysis type '0' is not implemented. analysisTypeString(AnalysisType "
                    "analysisType)"},
        MissingText{"norm_six",
                    [] { return errorNormString(static_cast<Vosmek::Vosmek2D::NormType>(6)); },
                    "Norm '6' is not implemented. QString errorNormString(ProjNormType "
                    "projNormType)"},
        MissingText{"dump_bson", [] { return dumpFormatString(Vosmek::Algebra::FormatBson); },
                    "Matrix dump format '2' is not implemented. "
                    "dumpFormatString(Vosmek::Algebra::MatrixExportFormat format)"},
        MissingText{"butcher_euler", [] { return butcherTableTypeString(Vosmek::ExplicitEuler); },
                    "Butcher table type'0' is not implemented. "
                    "butcherTableTypeString(Vosmek::ButcherTableType tableType)"},
        MissingText{"special",
                    [] { return specialFunctionTypeString(static_cast<SpecialFunctionType>(5)); },
                    "Special function type '5' is not implemented. "
                    "specialFunctionTypeString(SpecialFunctionType specialFunctionType)"},
        MissingText{"mesh", [] { return meshTypeString(static_cast<MeshType>(11)); },
                    "Mesh type '11' is not implemented. meshTypeString(MeshType meshType)"},
        MissingText{"solution", [] { return solutionTypeString(static_cast<SolutionMode>(2)); },
                    "Solution mode '2' is not implemented. solutionTypeString(SolutionMode "
                    "solutionMode)"}),
    [](const auto& info) { return info.param.name; });

} // namespace

// The named classes of the flow field: the 316 names the pattern of every family gives for the
// module's analyses, coordinate types, linearities and ids (the golden lists of 88 steady and 120
// transient forms, 48 essential conditions, 48 coefficient functions and 12 norm forms, written
// out here from the module's catalogue), each class reporting its name at run time, and the
// dispatch finding each row by its request and nothing else.
#include "flow/flow_forms.h"
#include "plugin_requests.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

QString demangled(const std::type_info& type)
{
    return QString::fromStdString(demangledName(type));
}

// The spelling and case are those inside the class names; the norm names use capitalised forms and
// so have their own lists.
const QStringList coordinates = {"planar", "axisymmetric"};
const QStringList linearities = {"linear", "picard", "newton"};

/// The forms of one analysis: "<family> <suffix>" per linearity.
QStringList goldenForms(const QString& analysis)
{
    // These six blocks occur in every linearity: viscosity on the velocity's diagonal, and the
    // pressure coupling in both directions between component 3 and components 1 and 2.
    const QStringList stokes = {"viscosity_1_1_1_1", "viscosity_2_2_2_2", "pressure_1_3_1_3",
                                "pressure_2_3_2_3",  "pressure_3_1_3_1",  "pressure_3_2_3_2"};
    QStringList names;
    for (const QString& c : coordinates)
        for (const QString& l : linearities) {
            // Both lists start afresh for each coordinate type and linearity, so the additions
            // below do not leak into the next combination.
            QStringList matrix = stokes, vector = {"rhs_1_1_1", "rhs_2_2_2"};
            if (l == "picard")
                matrix << "convection_picard_1_1_1"
                       << "convection_picard_2_2_2";
            if (l == "newton") {
                matrix << "convection_jacobian_1_1_1_1"
                       << "convection_jacobian_1_2_1_2"
                       << "convection_jacobian_2_1_2_1"
                       << "convection_jacobian_2_2_2_2";
                // Newton's right-hand side is a residual, so the Stokes terms appear there too,
                // evaluated at the iterate. The same suffixes give different class names because
                // the prefix is volume_vector instead of volume_matrix.
                vector << stokes << "convection_residual_1_1_1"
                       << "convection_residual_2_2_2";
            }
            // The steady counts per coordinate type are 10 linear, 12 Picard and 22 Newton, 44 in
            // all, hence 88 for both. The time terms raise them to 16, 16 and 28, which is 60,
            // hence 120.
            if (analysis == "transient") {
                matrix << "time_mat_1_1_1_1"
                       << "time_mat_2_2_2_2";
                vector << "time_vec_1_1_1_1"
                       << "time_vec_2_2_2_2";
                // Only the transient linear step needs these: Picard and Newton carry their
                // convection in the forms added above, and the steady linear field has none.
                if (l == "linear")
                    matrix << "convection_time_linearisation_1_1_1"
                           << "convection_time_linearisation_2_2_2";
                // The residual also holds the time derivative of the iterate, so the time matrix
                // terms return on the vector side.
                if (l == "newton")
                    vector << "time_mat_1_1_1_1"
                           << "time_mat_2_2_2_2";
            }
            for (const QString& s : matrix)
                names << QString("volume_matrix_flow_%1_%2_%3_%4<double>").arg(analysis, c, l, s);
            // For example, transient, planar, linear and rhs_1_1_1 give
            // volume_vector_flow_transient_planar_linear_rhs_1_1_1<double>.
            for (const QString& s : vector)
                names << QString("volume_vector_flow_%1_%2_%3_%4<double>").arg(analysis, c, l, s);
            // The traction forms are the surface forms of the list, two for every combination, and
            // carry the boundary id flow_pressure at the end of the name.
            for (const char* s : {"pressure_traction_1_1_1", "pressure_traction_2_2_2"})
                names << QString("surface_vector_flow_%1_%2_%3_%4_flow_pressure<double>")
                             .arg(analysis, c, l, s);
        }
    return names;
}

// Two analyses, two coordinate types, three linearities and four conditions make 48 names. The
// symmetry condition appears for component 1 only.
QStringList goldenEssentials()
{
    QStringList names;
    for (const char* a : {"steadystate", "transient"})
        for (const QString& c : coordinates)
            for (const QString& l : linearities)
                for (const char* s :
                     {"velocity_1_1_0_flow_velocity", "velocity_2_2_0_flow_velocity",
                      "pressure_3_3_0_flow_pressure", "zero_velocity_1_1_0_flow_symmetry"})
                    names << QString("exact_flow_%1_%2_%3_%4<double>").arg(a, c, l, s);
    return names;
}

// Here the linearity stands before the coordinate type, the reverse of the form names, and the
// names end without <double>. The product 2 * 3 * 2 * 4 gives 48.
QStringList goldenFunctions()
{
    QStringList names;
    for (const char* a : {"steadystate", "transient"})
        for (const QString& l : linearities)
            for (const QString& c : coordinates)
                for (const char* q :
                     {"flow_viscosity", "flow_density", "flow_force_x", "flow_force_y"})
                    names << QString("ext_function_flow_%1_%2_%3_%4_value").arg(a, l, c, q);
    return names;
}

// Only steady names are listed, since a transient field has no norms: 2 * 3 * 2 = 12.
QStringList goldenNorms()
{
    QStringList names;
    for (const char* c : {"Planar", "Axisymmetric"})
        for (const char* l : {"Linear", "Picard", "Newton"})
            for (const char* norm : {"l2", "h1"})
                names << QString("FlowErrorCalculatorNorm_CoordinateType_%1_LinearityType_%2_"
                                 "AnalysisType_SteadyState_%3<double>")
                             .arg(c, l, norm);
    return names;
}

// Works for any row type with a type and a name. It returns the names taken from the run-time
// types, not the stored strings, so the golden lists are compared with the classes themselves; the
// suffix supplies the template argument the stored name omits.
template <typename Rows> QStringList names(const Rows& rows, const char* suffix)
{
    QStringList result;
    for (const auto& row : rows) {
        EXPECT_EQ(demangled(row.type), QString(row.name) + suffix);
        result << demangled(row.type);
    }
    return result;
}

// Sets make the comparison independent of the table's order, but they also drop duplicates, so the
// caller must check the list sizes as well.
QSet<QString> asSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}

TEST(FlowClassTable, NamesEqualTheGoldenLists)
{
    const Kit::ClassTable& table = Flow::classTable();
    QStringList steady, transient;
    for (const Kit::FormClass& row : table.forms) {
        // A row of any analysis other than steady state lands in the transient list, where it
        // would upset both the count and the names.
        EXPECT_EQ(demangled(row.type), QString(row.name) + "<double>");
        (row.analysis == AnalysisType_SteadyState ? steady : transient) << demangled(row.type);
    }
    const QStringList essentials = names(table.essentials, "<double>");
    const QStringList functions = names(table.functions, "");
    const QStringList norms = names(table.norms, "<double>");
    struct Family {
        const char* what;
        QStringList names;
        QStringList golden;
        int count;
    };
    for (const Family& f : {Family{"steady forms", steady, goldenForms("steadystate"), 88},
                            Family{"transient forms", transient, goldenForms("transient"), 120},
                            Family{"essentials", essentials, goldenEssentials(), 48},
                            Family{"functions", functions, goldenFunctions(), 48},
                            Family{"norms", norms, goldenNorms(), 12}}) {
        SCOPED_TRACE(f.what);
        // Equal sizes together with equal sets rule out a row entered twice: the golden names are
        // distinct, so a duplicate would either raise the count or push out another name.
        EXPECT_EQ(f.names.size(), f.count);
        EXPECT_EQ(f.golden.size(), f.count);
        EXPECT_EQ(asSet(f.names), asSet(f.golden));
    }
}

// Looks each row up by its own keys and compares addresses, so the lookup must return that very
// row. If two rows shared the same request, a single answer could match only one of them and the
// other would fail. The loops take rows by reference because a copy would have another address.
TEST(FlowClassTable, DispatchFindsEachRowByItsRequestOnly)
{
    const Kit::ClassTable& table = Flow::classTable();
    for (const Kit::FormClass& row : table.forms)
        EXPECT_EQ(Kit::findForm(table, row.family, row.analysis, row.coordinate, row.linearity,
                                row.formId, row.i, row.j, row.boundary),
                  &row)
            << row.name;
    for (const Kit::EssentialClass& row : table.essentials)
        EXPECT_EQ(Kit::findEssential(table, row.analysis, row.coordinate, row.linearity, row.formId,
                                     row.i),
                  &row)
            << row.name;
    for (const Kit::FunctionClass& row : table.functions)
        EXPECT_EQ(Kit::findFunction(table, row.analysis, row.coordinate, row.linearity, row.id,
                                    row.derivative, row.linearized),
                  &row)
            << row.name;
}

} // namespace

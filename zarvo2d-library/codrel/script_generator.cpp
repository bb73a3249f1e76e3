/*
 * Turns the open problem and scene into the text of a Python script that builds them again. The
 * model is only read: small helpers write numbers, flags, quoted texts and dictionaries, and block
 * and line functions join these into Python statements. The order of the blocks matters, because a
 * later statement uses what an earlier one made: the problem comes first, then the fields with
 * their boundaries and materials, then the couplings, and last the geometry, whose edges and
 * labels name fields, boundaries and materials. The outermost function returns the text as a
 * standard string and turns the library's exception into a standard one.
 */
#include "codrel/script_generator.h"

#include "datatable.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/enums.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QLocale>
#include <QObject>
#include <stdexcept>

namespace
{

// The shortest text that Python reads back as the same double.
QString number(double value)
{
    // A whole value comes out without a decimal point: 2.0 gives 2 and 0.1 gives 0.1.
    // QString::number ignores the locale, so the separator stays a point, as Python needs.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString integer(const QVariant& value)
{
    // A variant that cannot be converted gives 0 here, with no error raised.
    return QString::number(value.toInt());
}

QString flag(bool value)
{
    // Python's literals are capitalised; lower-case true or false would be read as an undefined
    // name.
    return value ? "True" : "False";
}

// The text between double quotes of a Python literal.
QString quoted(const QString& text)
{
    QString escaped = text;
    // The backslash has to be replaced first. For the text a"b the result is a\"b; if backslashes
    // were doubled after the quotes, the one just added would be doubled too, and the bare quote
    // left behind would end the literal early. Line breaks are escaped because a literal in single
    // double quotes cannot span lines.
    escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n").replace('\r', "\\r");
    return "\"" + escaped + "\"";
}

// Gives only the items, so the caller adds the brackets: 1 and 2.5 become 1,2.5, and an empty
// vector becomes an empty string.
QString list(const std::vector<double>& values)
{
    QStringList items;
    for (double value : values)
        items.append(number(value));
    return items.join(",");
}

// Entries each end in ", "; the last separator is dropped.
QString dictionary(const QStringList& entries)
{
    // The entries "a" : 1, and "b" : 2, become {"a" : 1, "b" : 2}. Without entries the text is
    // just the opening brace, nothing is cut, and the result is the valid empty dictionary {}.
    QString text = "{" + entries.join("");
    if (text.endsWith(", "))
        text.chop(2);
    return text + "}";
}

// A coordinate that is not a plain number is put in as Value::toString() gives it, without passing
// through quoted().
QString coordinate(const Value& value)
{
    return value.isNumber() ? number(value.number()) : value.toString();
}

// Builds the dictionary argument of add_boundary(). The variables of the boundary's type choose
// the keys, not the values the boundary holds, so a value stored under an id that the type lacks
// is left out, and so is a variable without a value.
QString boundaryValues(const FieldInfo* field, const SceneBoundary* boundary)
{
    QStringList entries;
    const Module::BoundaryType type = field->boundaryType(boundary->type());
    for (const Module::BoundaryTypeVariable& variable : type.variables()) {
        // The id is looked up on the boundary and may have no value; the check below has to come
        // before the first use of the pointer.
        const QSharedPointer<Value> value = boundary->value(variable.id());
        if (!value)
            continue;
        // Only a plain number goes unquoted: a text in the coordinates that the value has not
        // yet been evaluated for would otherwise be read as Python names.
        if (!value->isTimeDependent() && !value->isCoordinateDependent() && value->isNumber() &&
            (!value->hasTable() || field->linearityType() == LinearityType_Linear))
            entries.append(quoted(variable.id()) + " : " + value->text() + ", ");
        else
            entries.append(quoted(variable.id()) +
                           " : { \"expression\" : " + quoted(value->text()) + " }, ");
    }
    return dictionary(entries);
}

// Builds the dictionary argument of add_material(). Each quantity takes one of three forms: a
// dictionary with the table's points, a bare number, or a dictionary with an expression.
QString materialValues(const FieldInfo* field, const SceneMaterial* material)
{
    // Every value the material holds, those of the other analyses too (the permittivity that a
    // harmonic analysis of a steady field would read).
    QStringList entries;
    for (const QString& quantity : field->allMaterialQuantities()) {
        // A quantity that the material does not hold gives a null pointer and is skipped, so it
        // has no key in the script.
        const QSharedPointer<Value> value = material->values().value(quantity);
        if (!value)
            continue;
        const QString id = quoted(quantity);
        // The table is tested first and whatever the field's linearity, unlike for boundaries, so
        // the points are kept for a linear field too. A value of 1 with points 0, 1 and values 5,
        // 6 starts as { "value" : 1, "x" : [0,1], "y" : [5,6], followed by the three interpolation
        // settings. With an expression in place of the number, only x and y follow it.
        if (value->hasTable()) {
            const DataTable table = value->table();
            const QString points = "[" + list(table.points()) + "]";
            const QString values = "[" + list(table.values()) + "]";
            if (!value->isNumber())
                entries.append(id + " : { \"expression\" : " + quoted(value->text()) +
                               ", \"x\" : " + points + ", \"y\" : " + values + " }, ");
            else
                entries.append(
                    id + " : { \"value\" : " + number(value->number()) + ", \"x\" : " + points +
                    ", \"y\" : " + values + ", \"interpolation\" : " +
                    quoted(dataTableTypeToStringKey(table.type())) + ", \"extrapolation\" : " +
                    quoted(table.extrapolateConstant() ? "constant" : "linear") +
                    ", \"derivative_at_endpoints\" : " +
                    quoted(table.splineFirstDerivatives() ? "first" : "second") + " }, ");
        } else if (!value->isTimeDependent() && !value->isCoordinateDependent() &&
                   value->isNumber()) {
            entries.append(id + " : " + value->toString() + ", ");
        } else {
            // Reached by a value without a table that depends on time or coordinates or is not a
            // number; its text is quoted so that Python does not evaluate it while the script is
            // being read.
            entries.append(id + " : { \"expression\" : " + quoted(value->text()) + " }, ");
        }
    }
    return dictionary(entries);
}

// Every setting of the problem, those that the analysis does not read too: the problem that the
// script builds saves the same file.
QString problemBlock(const Problem* problem)
{
    const ProblemConfig* config = problem->config();
    auto value = [config](ProblemConfig::Type type) { return config->value(type); };
    QString text = "# problem\n";
    // Has to stay the first statement of the block, since it binds the Python name problem that
    // the lines below and the coupling lines assign to or call.
    text += "problem = z2d.problem(clear = True)\n";
    text +=
        "problem.coordinate_type = " + quoted(coordinateTypeToStringKey(config->coordinateType())) +
        "\n";
    text += "problem.mesh_type = " + quoted(meshTypeToStringKey(config->meshType())) + "\n";
    text += "problem.frequency = " + number(value(ProblemConfig::Frequency).toDouble()) + "\n";
    // The configuration stores the method as an integer, which is cast back to the enumeration so
    // that the script holds the readable key and not a number.
    const auto method = static_cast<TimeStepMethod>(value(ProblemConfig::TimeMethod).toInt());
    text += "problem.time_step_method = " + quoted(timeStepMethodToStringKey(method)) + "\n";
    text += "problem.time_method_order = " + integer(value(ProblemConfig::TimeOrder)) + "\n";
    text += "problem.time_total = " + number(value(ProblemConfig::TimeTotal).toDouble()) + "\n";
    text += "problem.time_method_tolerance = " +
            number(value(ProblemConfig::TimeMethodTolerance).toDouble()) + "\n";
    text += "problem.time_steps = " + integer(value(ProblemConfig::TimeSteps)) + "\n";
    text += "problem.time_initial_time_step = " +
            number(value(ProblemConfig::TimeInitialStepSize).toDouble()) + "\n";
    return text;
}

// The type of every coupling; a coupling exists once both of its fields do.
QString couplingBlock(const Problem* problem)
{
    // Only the lines are collected here; the heading is added at the end if there are any, so a
    // problem without couplings gets no empty section.
    QString text;
    for (const CouplingInfo* coupling : problem->couplingInfos())
        text += "problem.set_coupling_type(" + quoted(coupling->sourceField()->fieldId()) + ", " +
                quoted(coupling->targetField()->fieldId()) + ", " +
                quoted(couplingTypeToStringKey(coupling->couplingType())) + ")\n";
    return text.isEmpty() ? text : "# couplings\n" + text + "\n";
}

// Writes one field as a run of assignments followed by its boundaries and materials. The field id
// serves both as the quoted argument of z2d.field() and as the name of the Python variable, so it
// must be a valid Python identifier.
QString fieldBlock(const FieldInfo* field)
{
    const QString id = field->fieldId();
    auto value = [field](FieldInfo::Type type) { return field->value(type); };
    // The helpers below all end in this one. For a field with the id abc, adaptivity("steps",
    // "10") gives abc.adaptivity_parameters['steps'] = 10. The text must already be a Python
    // expression: numbers go in as they are, names through quoted().
    auto line = [&id](const QString& target, const QString& text) {
        return id + target + " = " + text + "\n";
    };
    auto adaptivity = [&](const char* key, const QString& text) {
        return line(QString(".adaptivity_parameters['%1']").arg(key), text);
    };
    auto solver = [&](const char* key, const QString& text) {
        return line(QString(".solver_parameters['%1']").arg(key), text);
    };

    auto matrix = [&](const char* key, const QString& text) {
        return line(QString(".matrix_solver_parameters['%1']").arg(key), text);
    };
    // Reads an enumeration stored as an integer and writes its quoted key. The converter is a
    // plain function pointer, so the lambdas passed in must capture nothing; each casts the
    // integer to its own enumeration.
    auto key = [&](FieldInfo::Type type, QString (*toKey)(int)) {
        return quoted(toKey(value(type).toInt()));
    };

    // Every setting of the field, those that its solver or adaptivity does not read too.
    QString text = "# " + id + "\n";
    text += id + " = z2d.field(" + quoted(id) + ")\n";
    text += line(".analysis_type", quoted(analysisTypeToStringKey(field->analysisType())));
    // The solver's name is the one setting here written under a condition. The iterative
    // parameters that follow are written whether or not the name was.
    if (isMatrixSolverNamed(field))
        text += line(".matrix_solver", quoted(matrixSolverTypeToStringKey(field->matrixSolver())));
    text += matrix("method", key(FieldInfo::LinearSolverIterMethod, [](int v) {
                       return iterLinearSolverMethodToStringKey(
                           static_cast<Vosmek::Solvers::IterSolverType>(v));
                   }));
    text += matrix("preconditioner", key(FieldInfo::LinearSolverIterPreconditioner, [](int v) {
                       return iterLinearSolverPreconditionerTypeToStringKey(
                           static_cast<Vosmek::Preconditioners::PreconditionerType>(v));
                   }));
    text +=
        matrix("tolerance", number(value(FieldInfo::LinearSolverIterToleranceAbsolute).toDouble()));
    text += matrix("iterations", integer(value(FieldInfo::LinearSolverIterIters)));
    text += line(".transient_initial_condition",
                 number(value(FieldInfo::TransientInitialCondition).toDouble()));
    text += line(".transient_time_skip", number(value(FieldInfo::TransientTimeSkip).toDouble()));
    text += line(".number_of_refinements", integer(value(FieldInfo::SpaceNumberOfRefinements)));
    text += line(".polynomial_order", integer(value(FieldInfo::SpacePolynomialOrder)));
    text += line(".adaptivity_type", quoted(adaptivityTypeToStringKey(field->adaptivityType())));
    text += adaptivity("steps", integer(value(FieldInfo::AdaptivitySteps)));
    text += adaptivity("tolerance", number(value(FieldInfo::AdaptivityTolerance).toDouble()));
    text += adaptivity("threshold", number(value(FieldInfo::AdaptivityThreshold).toDouble()));
    text += adaptivity("stopping_criterion", key(FieldInfo::AdaptivityStoppingCriterion, [](int v) {
                           return adaptivityStoppingCriterionTypeToStringKey(
                               static_cast<AdaptivityStoppingCriterionType>(v));
                       }));
    // This setting is stored as text already, so it is quoted directly and needs no conversion
    // from an enumeration.
    text += adaptivity("error_calculator",
                       quoted(value(FieldInfo::AdaptivityErrorCalculator).toString()));
    text +=
        adaptivity("anisotropic_refinement", flag(value(FieldInfo::AdaptivityUseAniso).toBool()));
    text += adaptivity("finer_reference_solution",
                       flag(value(FieldInfo::AdaptivityFinerReference).toBool()));
    text +=
        adaptivity("space_refinement", flag(value(FieldInfo::AdaptivitySpaceRefinement).toBool()));
    text += adaptivity("order_increase", integer(value(FieldInfo::AdaptivityOrderIncrease)));
    text +=
        adaptivity("transient_back_steps", integer(value(FieldInfo::AdaptivityTransientBackSteps)));
    text += adaptivity("transient_redone_steps",
                       integer(value(FieldInfo::AdaptivityTransientRedoneEach)));
    text += line(".solver", quoted(linearityTypeToStringKey(field->linearityType())));
    text += solver("residual", number(value(FieldInfo::NonlinearResidualNorm).toDouble()));
    text += solver("relative_change_of_solutions",
                   number(value(FieldInfo::NonlinearRelativeChangeOfSolutions).toDouble()));
    text += solver("maximum_iterations", integer(value(FieldInfo::NonlinearMaxIterations)));
    text += solver("damping", key(FieldInfo::NonlinearDampingType, [](int v) {
                       return dampingTypeToStringKey(static_cast<DampingType>(v));
                   }));
    text += solver("damping_factor", number(value(FieldInfo::NonlinearDampingCoeff).toDouble()));
    text += solver("damping_factor_increase_steps",
                   integer(value(FieldInfo::NonlinearStepsToIncreaseDampingFactor)));
    text += solver("damping_factor_decrease_ratio",
                   number(value(FieldInfo::NonlinearDampingFactorDecreaseRatio).toDouble()));
    text += solver("jacobian_reuse", flag(value(FieldInfo::NewtonReuseJacobian).toBool()));
    text += solver("jacobian_reuse_ratio",
                   number(value(FieldInfo::NewtonJacobianReuseRatio).toDouble()));
    text += solver("jacobian_reuse_steps", integer(value(FieldInfo::NewtonMaxStepsReuseJacobian)));
    text += solver("anderson_acceleration",
                   flag(value(FieldInfo::PicardAndersonAcceleration).toBool()));
    text += solver("anderson_beta", number(value(FieldInfo::PicardAndersonBeta).toDouble()));
    text += solver("anderson_last_vectors",
                   integer(value(FieldInfo::PicardAndersonNumberOfLastVectors)));

    // Boundaries and materials come from the scene and not from the field; filter(field) picks
    // those that belong to this one. They are written before the geometry because edges and labels
    // refer to them by name.
    const Scene* scene = Zarvo2D::scene();
    text += "\n\n# boundaries\n";
    for (const SceneBoundary* boundary : scene->boundaries->filter(field).items())
        text += id + ".add_boundary(" + quoted(boundary->name()) + ", " + quoted(boundary->type()) +
                ", " + boundaryValues(field, boundary) + ")\n";
    text += "\n\n# materials\n";
    for (const SceneMaterial* material : scene->materials->filter(field).items())
        text += id + ".add_material(" + quoted(material->name()) + ", " +
                materialValues(field, material) + ")\n";
    text += "\n";
    return text;
}

// Writes one add_edge() call. The end points are given by their coordinates and not by node
// indices, and each optional argument is added only when it has something to say.
QString edgeLine(const QList<FieldInfo*>& fields, SceneEdge* edge)
{
    QString text = "geometry.add_edge(" + coordinate(edge->nodeStart()->pointValue().x()) + ", " +
                   coordinate(edge->nodeStart()->pointValue().y()) + ", " +
                   coordinate(edge->nodeEnd()->pointValue().x()) + ", " +
                   coordinate(edge->nodeEnd()->pointValue().y());
    // A straight edge has the angle 0 and gets none of the three arc arguments. An arc of 90
    // degrees with 4 segments adds angle = 90, segments = 4, while a count of 3 or less is left
    // out.
    if (edge->angle() > 0.0) {
        text += ", angle = " + number(edge->angle());
        if (edge->segments() > 3)
            text += ", segments = " + QString::number(edge->segments());
        if (!edge->isCurvilinear())
            text += ", curvilinear = False";
    }
    if (!fields.isEmpty()) {
        QStringList refinements;
        QStringList boundaries;
        // Both dictionaries are keyed by field id, so one edge can carry a different refinement
        // and boundary for each field. A refinement of 0 is not written.
        for (const FieldInfo* field : fields) {
            if (field->edgeRefinement(edge) > 0)
                refinements.append(quoted(field->fieldId()) + " : " +
                                   QString::number(field->edgeRefinement(edge)) + ", ");
            // A field for which the edge has no marker, or the container's none marker, gets no
            // entry. If this holds for every field, the whole boundaries argument is dropped.
            const SceneBoundary* boundary = edge->marker(field);
            if (boundary && boundary != SceneBoundaryContainer::noneMarker(field))
                boundaries.append(quoted(field->fieldId()) + " : " + quoted(boundary->name()) +
                                  ", ");
        }
        if (!refinements.isEmpty())
            text += ", refinements = " + dictionary(refinements);
        if (!boundaries.isEmpty())
            text += ", boundaries = " + dictionary(boundaries);
    }
    return text + ")\n";
}

// Writes one add_label() call in the manner of edgeLine(), but with an entry in the materials for
// each field.
QString labelLine(const QList<FieldInfo*>& fields, SceneLabel* label)
{
    QString text = "geometry.add_label(" + coordinate(label->pointValue().x()) + ", " +
                   coordinate(label->pointValue().y());
    if (label->area() > 0.0)
        text += ", area = " + number(label->area());
    if (!fields.isEmpty()) {
        QStringList refinements;
        QStringList orders;
        QStringList materials;
        for (const FieldInfo* field : fields) {
            if (field->labelRefinement(label) > 0)
                refinements.append(quoted(field->fieldId()) + " : " +
                                   QString::number(field->labelRefinement(label)) + ", ");
            // Only an order that differs from the field's own is written. With a field order of 2,
            // a label of order 3 gives an entry and a label of order 2 gives none, so it goes on
            // following the field if polynomial_order is edited in the script.
            if (field->labelPolynomialOrder(label) !=
                field->value(FieldInfo::SpacePolynomialOrder).toInt())
                orders.append(quoted(field->fieldId()) + " : " +
                              QString::number(field->labelPolynomialOrder(label)) + ", ");
            // A missing material is written as "none" and not skipped, unlike a missing boundary
            // on an edge.
            const SceneMaterial* material = label->marker(field);
            materials.append(quoted(field->fieldId()) + " : " +
                             quoted(material ? material->name() : QString("none")) + ", ");
        }
        if (!refinements.isEmpty())
            text += ", refinements = " + dictionary(refinements);
        if (!orders.isEmpty())
            text += ", orders = " + dictionary(orders);
        // Needs no check for an empty dictionary: the loop above adds one material for each field,
        // and there is at least one field here.
        text += ", materials = " + dictionary(materials);
    }
    return text + ")\n";
}

} // namespace

QString createPythonFromModel()
{
    const Problem* problem = Zarvo2D::problem();
    const Scene* scene = Zarvo2D::scene();
    QString text = "import zarvo2d as z2d\n\n";

    const QString startup =
        problem->setting()->value(ProblemSetting::Problem_StartupScript).toString();
    // Trimming serves only the test for a blank script. The text itself is copied unchanged and
    // unescaped, because it is code and its indentation has meaning in Python.
    if (!startup.trimmed().isEmpty())
        text += "# startup script\n" + startup + "\n\n";

    text += problemBlock(problem);
    text += "\n# fields\n";
    // A QMap walks its fields in ascending order of the ids.
    const QList<FieldInfo*> fields = problem->fieldInfos().values();
    for (const FieldInfo* field : fields)
        text += fieldBlock(field);

    // Has to follow the loop over the fields: set_coupling_type() names two fields, and both must
    // have been created by then.
    text += couplingBlock(problem);

    // The nodes first, in the order of the problem: the edges find them by their points, and
    // the mesh (and every script that names a node by its index) depends on that order.
    text += "# geometry\n";
    // Binds the short name that the add_node(), add_edge() and add_label() lines below are called
    // on.
    text += "geometry = z2d.geometry\n";
    for (const SceneNode* node : scene->nodes->items())
        text += "geometry.add_node(" + coordinate(node->pointValue().x()) + ", " +
                coordinate(node->pointValue().y()) + ")\n";
    if (!scene->nodes->isEmpty())
        text += "\n";
    for (SceneEdge* edge : scene->edges->items())
        text += edgeLine(fields, edge);
    if (!scene->edges->isEmpty())
        text += "\n";
    for (SceneLabel* label : scene->labels->items())
        text += labelLine(fields, label);
    // The last statement, after the whole geometry has been added; the script ends without a line
    // break.
    text += "z2d.view.zoom_best_fit()";
    return text;
}

std::string getScriptFromModel()
{
    // Callers need to know only the standard exception: a ZarvoException raised while the model is
    // read is thrown on as a std::runtime_error that carries its message. Exceptions of other
    // types pass through unchanged.
    try {
        return createPythonFromModel().toStdString();
    } catch (const ZarvoException& e) {
        throw std::runtime_error(QObject::tr("The script cannot be written from the model: %1")
                                     .arg(e.toString())
                                     .toStdString());
    }
}

// The stored solutions of a script's field: which one a request means, what is known of its
// meshes and solver runs, and its local values and integrals.
#include "codrel/pyfield.h"
#include "codrel/pythonengine_zarvo.h"
#include "scene.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "sceneview_post2d.h"
#include "util/global.h"
#include "util/point.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>
#include <memory>
#include <stdexcept>

// A request after it has been resolved: the field and the full store key. A key built by
// selectSolution has no -1 left in it and was present in the store when it was built.
struct PyField::Selection {
    FieldInfo* field;
    FieldSolutionID id;
};

namespace
{

// The texts of this file, in the translation context "PyField".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PyField)
};

// Asks for the store on each call, so nothing here keeps a pointer to it between two requests.
SolutionStore* store()
{
    return Zarvo2D::solutionStore();
}

// Takes the field, so that a field the problem no longer has (PyField::fieldInfo refuses it) is
// said before a problem without a solution.
void requireSolved(const FieldInfo*)
{
    if (!Zarvo2D::problem()->isSolved())
        throw std::logic_error(Text::tr("Problem is not solved.").toStdString());
}

// The stored key, or a refusal that says which solution is missing: a field without any
// solution of the mode (the store's -999), or a step that was never computed.
void requireStored(const FieldSolutionID& id)
{
    // Tested before the lookup, so that a field without any solution of the mode gets the plain
    // message instead of one that prints the marker as a step number.
    if (id.timeStep == NOT_FOUND_SO_FAR || id.adaptivityStep == NOT_FOUND_SO_FAR)
        throw std::logic_error(Text::tr("Field '%1' has no %2 solution.")
                                   .arg(id.group->fieldId())
                                   .arg(solutionTypeToStringKey(id.solutionType))
                                   .toStdString());
    if (!store()->contains(id))
        throw std::logic_error(
            Text::tr("Field '%1' has no %2 solution at time step %3 and adaptivity step %4.")
                .arg(id.group->fieldId())
                .arg(solutionTypeToStringKey(id.solutionType))
                .arg(id.timeStep)
                .arg(id.adaptivityStep)
                .toStdString());
}

// One number for the whole solution: the count is taken over the list of its spaces, not over the
// first one alone.
int totalDOFs(const MultiArray<double>& solution)
{
    return Vosmek::Vosmek2D::Space<double>::get_num_dofs(solution.spaces());
}

} // namespace

// Turns the script's key into a mode in two stages: the text must be a known key, then the mode
// must make sense for this field. An unknown key is an invalid argument, while a reference
// solution of a field without adaptivity is a logic error.
SolutionMode PyField::getSolutionMode(const QString& solutionType) const
{
    const QStringList keys = solutionTypeStringKeys();
    // Must come before the conversion, so that solutionTypeFromStringKey only ever gets a key from
    // the list.
    if (!keys.contains(solutionType))
        throw std::invalid_argument(Text::tr("Invalid argument. Valid keys: %1")
                                        .arg(stringListToString(keys))
                                        .toStdString());
    const SolutionMode mode = solutionTypeFromStringKey(solutionType);
    if (mode == SolutionMode_Reference && fieldInfo()->adaptivityType() == AdaptivityType_None)
        throw std::logic_error(Text::tr("Reference solution does not exist.").toStdString());
    return mode;
}

// -1 stands for the last step stored for this mode. That answer is passed on unchecked and can be
// the store's marker for "nothing found", which requireStored turns into a message later. Any
// other number is only checked against the range, not against what is stored.
int PyField::getTimeStep(int timeStep, SolutionMode solutionMode) const
{
    if (timeStep == -1)
        return store()->lastTimeStep(fieldInfo(), solutionMode);
    // The upper end is included, because step 0 is counted besides the steps that have a length:
    // with 10 step lengths, 0 to 10 are accepted and 11 throws.
    const int last = Zarvo2D::problem()->timeStepLengths().count();
    if (timeStep < 0 || timeStep > last)
        throw std::out_of_range(
            Text::tr("Time step is out of range (0 - %1).").arg(last).toStdString());
    return timeStep;
}

// As with the time step, -1 asks the store. The last one depends on the mode and the time step, so
// timeStep must already be resolved when it gets here.
int PyField::getAdaptivityStep(int adaptivityStep, SolutionMode solutionMode, int timeStep) const
{
    FieldInfo* field = fieldInfo();
    if (adaptivityStep == -1)
        return store()->lastAdaptiveStep(field, solutionMode, timeStep);
    // The limit comes from the field's setting, not from the steps really computed: a setting of 5
    // accepts 0 to 4. If the adaptivity stopped after step 2, a request for 4 passes here and is
    // refused by requireStored.
    const int last = field->value(FieldInfo::AdaptivitySteps).toInt() - 1;
    if (adaptivityStep < 0 || adaptivityStep > last)
        throw std::out_of_range(
            Text::tr("Adaptivity step is out of range. (0 to %1).").arg(last).toStdString());
    return adaptivityStep;
}

// Resolves a request in the order its parts depend on each other: the mode first, since the last
// time step is looked up per mode, then the time step, then the adaptivity step within it. Each
// stage throws by itself, so a Selection is returned only for a key the store contains.
PyField::Selection PyField::selectSolution(int timeStep, int adaptivityStep,
                                           const std::string& solutionType) const
{
    FieldInfo* field = fieldInfo();
    const SolutionMode mode = getSolutionMode(QString::fromStdString(solutionType));
    const int chosenTimeStep = getTimeStep(timeStep, mode);
    const int chosenAdaptivityStep = getAdaptivityStep(adaptivityStep, mode, chosenTimeStep);
    const FieldSolutionID id(field, chosenTimeStep, chosenAdaptivityStep, mode);
    requireStored(id);
    return {field, id};
}

// Copies the solver's record of one solution into the caller's variables. Everything that can be
// refused is refused before the first value is written, so a wrong request leaves the outputs as
// they were.
void PyField::solverInfo(int timeStep, int adaptivityStep, const std::string& solutionType,
                         std::vector<double>& solutionsChange, std::vector<double>& residual,
                         std::vector<double>& dampingCoeff, int& jacobianCalculations) const
{
    requireSolved(fieldInfo());
    const Selection selection = selectSolution(timeStep, adaptivityStep, solutionType);
    const SolutionStore::SolutionRunTimeDetails record =
        store()->multiSolutionRunTimeDetail(selection.id);
    // The three lists are appended to and not cleared first, so a caller that wants this
    // solution's values alone passes empty vectors. The number of Jacobian calculations is
    // overwritten.
    for (double value : record.relativeChangeOfSolutions())
        solutionsChange.push_back(value);
    for (double value : record.newtonResidual())
        residual.push_back(value);
    for (double value : record.newtonDamping())
        dampingCoeff.push_back(value);
    jacobianCalculations = record.jacobianCalculations();
}

// Collects the history of one time step: entry i of error and of dofs belongs to adaptivity step
// i, provided the vectors come in empty. There is no adaptivity step to choose, because the steps
// from 0 to the last stored one are all reported.
void PyField::adaptivityInfo(int timeStep, const std::string& solutionType,
                             std::vector<double>& error, std::vector<int>& dofs,
                             bool& converged) const
{
    requireSolved(fieldInfo());
    FieldInfo* field = fieldInfo();
    if (field->adaptivityType() == AdaptivityType_None)
        throw std::logic_error(Text::tr("Solution is not adaptive.").toStdString());
    const SolutionMode mode = getSolutionMode(QString::fromStdString(solutionType));
    const int chosenTimeStep = getTimeStep(timeStep, mode);
    // When the store finds no step, its negative marker lands here and the loop below does not run
    // at all.
    const int last = store()->lastAdaptiveStep(field, mode, chosenTimeStep);
    for (int step = 0; step <= last; ++step) {
        const FieldSolutionID id(field, chosenTimeStep, step, mode);
        // Checked for every step, so that no record is read for a key the store does not contain.
        requireStored(id);
        const SolutionStore::SolutionRunTimeDetails record =
            store()->multiSolutionRunTimeDetail(id);
        error.push_back(record.adaptivityError());
        dofs.push_back(record.DOFs());
    }
    // The emptiness test protects back(), which is undefined on an empty vector. The comparison is
    // strict: with a tolerance of 1, a last error of 0.8 counts as converged and exactly 1 does
    // not.
    converged =
        !error.empty() && error.back() < field->value(FieldInfo::AdaptivityTolerance).toDouble();
}

// Needs a mesh but no solution, so it asks isMeshed and does not call requireSolved. The "dofs"
// entry is therefore optional: it is written only if the store holds the field's first normal
// solution, and a reader of the map must expect it to be missing.
void PyField::initialMeshInfo(std::map<std::string, int>& info) const
{
    FieldInfo* field = fieldInfo();
    if (!Zarvo2D::problem()->isMeshed())
        throw std::logic_error(Text::tr("Problem is not meshed.").toStdString());
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = field->initialMesh();
    info["nodes"] = mesh->get_num_vertex_nodes();
    info["elements"] = mesh->get_num_active_elements();
    // The first solution's DOFs, when this field has one (another field may be solved alone).
    const FieldSolutionID first(field, 0, 0, SolutionMode_Normal);
    // isSolved speaks for the problem, not for this field, hence the second test. The solution is
    // loaded only after contains has confirmed the key.
    if (Zarvo2D::problem()->isSolved() && store()->contains(first))
        info["dofs"] = totalDOFs(store()->multiArray(first));
}

// Describes the mesh of a stored solution, which adaptivity may have changed from the initial one.
// All three entries are written on success.
void PyField::solutionMeshInfo(int timeStep, int adaptivityStep, const std::string& solutionType,
                               std::map<std::string, int>& info) const
{
    requireSolved(fieldInfo());
    const Selection selection = selectSolution(timeStep, adaptivityStep, solutionType);
    const MultiArray<double> solution = store()->multiArray(selection.id);
    // front() on an empty list is undefined, so this has to stay ahead of the mesh access.
    if (solution.solutions().empty())
        throw std::out_of_range(Text::tr("The solution has no components.").toStdString());
    // Nodes and elements are those of the first component's mesh, while the DOFs are counted over
    // all spaces. For a field with several components the numbers need not describe the same mesh.
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = solution.solutions().front()->get_mesh();
    info["nodes"] = mesh->get_num_vertex_nodes();
    info["elements"] = mesh->get_num_active_elements();
    info["dofs"] = totalDOFs(solution);
}

// Finds the file in the problem's cache folder that holds a matrix or right-hand side. The mode is
// always the normal one, and the stored solutions are consulted only to resolve -1: whether a
// request succeeds is decided by the files present. The missing text arrives untranslated and is
// translated where it is thrown.
std::string PyField::dumpFileName(int timeStep, int adaptivityStep, const char* kind,
                                  const char* missing) const
{
    FieldInfo* field = fieldInfo();
    const int chosenTimeStep = timeStep == -1 ? store()->lastTimeStep(field, SolutionMode_Normal)
                                              : getTimeStep(timeStep, SolutionMode_Normal);
    const int chosenAdaptivityStep =
        adaptivityStep == -1
            ? store()->lastAdaptiveStep(field, SolutionMode_Normal, chosenTimeStep)
            : getAdaptivityStep(adaptivityStep, SolutionMode_Normal, chosenTimeStep);
    const QDir folder(cacheProblemDir());
    // For a field id "heat", time step 0, adaptivity step 2 and the kind "Matrix" this gives
    // "heat_0_2_Matrix". It has to match the names under which the solver writes its files.
    const QString name = QString("%1_%2_%3_%4")
                             .arg(field->fieldId())
                             .arg(chosenTimeStep)
                             .arg(chosenAdaptivityStep)
                             .arg(kind);
    // A file without an iteration number takes precedence; the numbered ones are searched only if
    // it is absent.
    if (QFile::exists(folder.filePath(name)))
        return folder.filePath(name).toStdString();
    // The solver numbers the files of its iterations ("<name>_1", "<name>_2", ...): the last
    // one holds the system it solved last.
    int last = 0;
    // The filter also lets through names whose ending is no number, so each ending is parsed.
    // Comparing as numbers matters: by text "_10" sorts before "_9", while here 10 is the larger.
    for (const QString& entry : folder.entryList({name + "_*"}, QDir::Files)) {
        bool isNumber = false;
        // Skips the name and the underscore after it, leaving the bare ending. For
        // "heat_0_2_Matrix_12" that is "12".
        const int iteration = entry.mid(name.length() + 1).toInt(&isNumber);
        if (isNumber && iteration > last)
            last = iteration;
    }
    // Numbers start at 1, so 0 can serve as the sign that no numbered file was found.
    if (last == 0)
        throw std::logic_error(Text::tr(missing).toStdString());
    return folder.filePath(QString("%1_%2").arg(name).arg(last)).toStdString();
}

std::string PyField::filenameMatrix(int timeStep, int adaptivityStep) const
{
    // The macro only marks the text for the translation tools and returns it unchanged; the
    // context named here must stay equal to that of Text, through which dumpFileName looks it up.
    return dumpFileName(timeStep, adaptivityStep, "Matrix",
                        QT_TRANSLATE_NOOP("PyField", "Matrix file does not exist."));
}

std::string PyField::filenameRHS(int timeStep, int adaptivityStep) const
{
    return dumpFileName(timeStep, adaptivityStep, "RHS",
                        QT_TRANSLATE_NOOP("PyField", "RHS file does not exist."));
}

// Gives the field's values at one point under their short names. A scalar makes one entry, a
// vector three: its length under the plain name and each component under the name with the axis
// letter added.
void PyField::localValues(double x, double y, int timeStep, int adaptivityStep,
                          const std::string& solutionType,
                          std::map<std::string, double>& results) const
{
    requireSolved(fieldInfo());
    const Selection selection = selectSolution(timeStep, adaptivityStep, solutionType);
    FieldInfo* field = selection.field;
    // The plug-in hands over an object that is owned here; the unique_ptr frees it also when one
    // of the checks below throws.
    const std::unique_ptr<LocalValue> value(
        field->plugin()->localValue(field, selection.id.timeStep, selection.id.adaptivityStep,
                                    selection.id.solutionType, Point(x, y)));

    // The plug-in finds no values where the field has no element with a material: an empty map
    // would leave the script with a bare KeyError.
    if (!value || value->values().isEmpty())
        throw std::out_of_range(Text::tr("Field '%1' has no area with a material at the point "
                                         "[%2, %3].")
                                    .arg(field->fieldId())
                                    .arg(x)
                                    .arg(y)
                                    .toStdString());
    // Filled apart from the caller's map, which is replaced in one go at the end and keeps its old
    // contents if anything throws before that.
    std::map<std::string, double> values;
    {
        const ProblemConfig* config = Zarvo2D::problem()->config();
        const QString axisX = config->labelX().toLower();
        const QString axisY = config->labelY().toLower();
        // Kept in a variable so that cbegin and cend belong to the same map.
        const QMap<QString, LocalPointValue> computed = value->values();
        for (auto it = computed.cbegin(); it != computed.cend(); ++it) {
            const Module::LocalVariable variable = field->localVariable(it.key());
            const QString name = variable.shortname();
            const LocalPointValue& point = it.value();
            if (variable.isScalar()) {
                values[name.toStdString()] = point.scalar;
            } else {
                // With a short name B, axes x and y and a vector (3, 4), the entries are B = 5, Bx
                // = 3 and By = 4.
                values[name.toStdString()] = std::hypot(point.vector.x, point.vector.y);
                values[(name + axisX).toStdString()] = point.vector.x;
                values[(name + axisY).toStdString()] = point.vector.y;
            }
        }
    }
    results = values;
}

namespace
{
// Shows the items a script integrates over in the 2-D post-processing view, unless the window is
// not shown or a solve is running.
void showIntegrationSelection()
{
    if (silentMode() || Zarvo2D::problem()->isSolving())
        return;
    // hasViews is asked first, so that an engine without a window is not asked for a view. Both
    // the engine and the view may be null.
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo(); engine && engine->hasViews())
        if (SceneViewPost2D* view = engine->sceneViewPost2D())
            view->updateGL();
}

// The integrals of a plug-in's value under the short names of their ids (integralOf gives an id's
// integral): the values, the reasons of those that cannot be computed and the warnings of those
// that hold only in part. An integral that overflows (values so large that their squares exceed the
// numbers, 1e300 as a potential) is no result either: it fails with the reason instead of giving
// inf.
template <typename Integral>
void keyedResults(const IntegralValue* value, const FieldInfo* field, const Integral& integralOf,
                  std::map<std::string, double>& results,
                  std::map<std::string, std::string>& failures,
                  std::map<std::string, std::string>& warnings)
{
    // Scripts see short names, while the plug-in's maps are keyed by ids. The lookup comes in as
    // integralOf because surface and volume integrals are found by different methods of the field.
    const auto name = [&integralOf](const QString& id) {
        return integralOf(id).shortname.toStdString();
    };
    std::map<std::string, double> values;
    std::map<std::string, std::string> failed, warned;
    // Without a value object the three maps end up empty, which is not treated as an error.
    if (value) {
        const QMap<QString, double> computed = value->values();
        for (auto it = computed.cbegin(); it != computed.cend(); ++it) {
            // A double ends near 1.8e308: a potential of 1e300 squared would be 1e600 and turns
            // into inf. Such an entry goes to the failures alone and never to the values.
            if (!std::isinf(it.value())) {
                values[name(it.key())] = it.value();
                continue;
            }
            // The three texts are filled in by one call, so that a percent sign in a name is not
            // taken for the place of the next text.
            failed[name(it.key())] =
                Text::tr("The integral '%1' (%2) of field '%3' is %4, not a finite number: "
                         "the field's values are too large for its numbers to hold.")
                    .arg(integralOf(it.key()).name, integralOf(it.key()).shortname,
                         field->fieldId())
                    .arg(it.value())
                    .toStdString();
        }
        // Written after the overflow reasons, so for the same short name the plug-in's own reason
        // replaces the general one.
        const QMap<QString, QString> reasons = value->failures();
        for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
            failed[name(it.key())] = it.value().toStdString();
        // A warning does not remove the integral: the name can stand in the values and in the
        // warnings at once.
        const QMap<QString, QString> texts = value->warnings();
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            warned[name(it.key())] = it.value().toStdString();
    }
    results = values;
    failures = failed;
    warnings = warned;
}
} // namespace

// The plug-in's call has no parameter for the edges; they are handed over as the selection of the
// scene. The call thus replaces whatever was selected before and leaves its own selection behind.
// An empty list means every edge.
void PyField::surfaceIntegrals(const std::vector<int>& edges, int timeStep, int adaptivityStep,
                               const std::string& solutionType,
                               std::map<std::string, double>& results,
                               std::map<std::string, std::string>& failures,
                               std::map<std::string, std::string>& warnings) const
{
    requireSolved(fieldInfo());
    Scene* scene = Zarvo2D::scene();
    scene->selectNone();
    if (edges.empty()) {
        scene->selectAll(SceneGeometryMode_Edges);
    } else {
        const int count = scene->edges->count();
        for (int index : edges) {
            // A wrong index stops the loop with the edges before it already selected, but before
            // anything is computed, and the result maps are untouched.
            if (index < 0 || index >= count)
                throw std::out_of_range(Text::tr("Edge index must be between 0 and '%1'.")
                                            .arg(count - 1)
                                            .toStdString());
            // Selecting is a flag on the edge, so an index given twice does not count the edge
            // twice.
            scene->edges->at(index)->setSelected(true);
        }
        showIntegrationSelection();
    }

    const Selection selection = selectSolution(timeStep, adaptivityStep, solutionType);
    FieldInfo* field = selection.field;
    const std::unique_ptr<IntegralValue> value(field->plugin()->surfaceIntegral(
        field, selection.id.timeStep, selection.id.adaptivityStep, selection.id.solutionType));
    const auto integralOf = [field](const QString& id) { return field->surfaceIntegral(id); };
    keyedResults(value.get(), field, integralOf, results, failures, warnings);
}

// Works like surfaceIntegrals, with the areas named by their labels. The field is needed before
// the selection here, since whether a label may be used depends on the field's own material.
void PyField::volumeIntegrals(const std::vector<int>& labels, int timeStep, int adaptivityStep,
                              const std::string& solutionType,
                              std::map<std::string, double>& results,
                              std::map<std::string, std::string>& failures,
                              std::map<std::string, std::string>& warnings) const
{
    requireSolved(fieldInfo());
    FieldInfo* field = fieldInfo();
    Scene* scene = Zarvo2D::scene();
    scene->selectNone();
    // With an empty list all labels are selected without the test for a material that explicitly
    // named ones go through.
    if (labels.empty()) {
        scene->selectAll(SceneGeometryMode_Labels);
    } else {
        const int count = scene->labels->count();
        for (int index : labels) {
            if (index < 0 || index >= count)
                throw std::out_of_range(Text::tr("Label index must be between 0 and '%1'.")
                                            .arg(count - 1)
                                            .toStdString());
            SceneLabel* label = scene->labels->at(index);
            // The marker is looked up per field: a label with a material in another field is still
            // refused if it has none in this one. Naming such a label is an error rather than a
            // silent gap in the result.
            if (label->marker(field) == SceneMaterialContainer::noneMarker(field))
                throw std::out_of_range(
                    Text::tr("Label with index '%1' is 'none'.").arg(index).toStdString());
            label->setSelected(true);
        }
        showIntegrationSelection();
    }

    const Selection selection = selectSolution(timeStep, adaptivityStep, solutionType);
    const std::unique_ptr<IntegralValue> value(field->plugin()->volumeIntegral(
        field, selection.id.timeStep, selection.id.adaptivityStep, selection.id.solutionType));
    const auto integralOf = [field](const QString& id) { return field->volumeIntegral(id); };
    keyedResults(value.get(), field, integralOf, results, failures, warnings);
}

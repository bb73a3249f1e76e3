// The road of a mesh or solve request: the entry points, the meshing step, the solve step with
// its refusals and failure reports, and the solve loop over time steps, blocks and adaptivity
// steps.

#include "common/api.h"
#include "common/console_output.h"
#include "common/exceptions.h"
#include "gui/chart_functions.h"
#include "gui/logdialogproblem.h"
#include "loopsinfo.h"
#include "mesh/mesh.h"
#include "mesh/mesh_reader_v2d_xml.h"
#include "meshgenerator/meshgenerator_gmsh.h"
#include "meshgenerator/meshgenerator_triangle.h"
#include "pythonengine.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/conf.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"
#include "util/system_utils.h"
#include "util/util.h"
#include "value.h"
#include "vosmek2d/block.h"
#include "vosmek2d/calculationthread.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/solutionstore.h"
#include "vosmek2d/solvercontainer.h"
#include "vosmek2d/timesteprule.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

Log* log()
{
    return Zarvo2D::log();
}

/// What the progress dialog of a GUI request asks of the problem.
class ProblemProgress : public LogDialogProblem
{
public:
    explicit ProblemProgress(Problem* problem) : m_problem(problem)
    {
        connect(problem, &Problem::meshed, this, &LogDialogProblem::meshed);
        connect(problem, &Problem::solved, this, &LogDialogProblem::solved);
    }

    bool isMeshing() const override { return m_problem->isMeshing(); }
    bool isSolving() const override { return m_problem->isSolving(); }
    bool isTransient() const override { return m_problem->isTransient(); }
    bool isNonlinear() const override { return m_problem->determineIsNonlinear(); }
    int numAdaptiveFields() const override { return m_problem->numAdaptiveFields(); }
    QList<double> timeStepLengths() const override { return m_problem->timeStepLengths(); }
    double totalTime() const override
    {
        return m_problem->config()->value(ProblemConfig::TimeTotal).toDouble();
    }
    int adaptivitySteps(const FieldInfo* fieldInfo) const override
    {
        return fieldInfo->value(FieldInfo::AdaptivitySteps).toInt();
    }
    AdaptivityStepDetail adaptivityStepDetail(const FieldInfo* fieldInfo, int timeStep,
                                              int adaptivityStep) const override
    {
        const auto record = Zarvo2D::solutionStore()->multiSolutionRunTimeDetail(FieldSolutionID(
            const_cast<FieldInfo*>(fieldInfo), timeStep, adaptivityStep, SolutionMode_Normal));
        AdaptivityStepDetail detail;
        detail.error = record.adaptivityError();
        detail.dofs = record.DOFs();
        return detail;
    }

public slots:
    void doAbortSolve() override { m_problem->doAbortSolve(); }

private:
    Problem* m_problem;
};

/// Shows the progress dialog of a GUI request; it deletes itself when closed.
void showProgressDialog(Problem* problem, const QString& title)
{
    auto* progress = new ProblemProgress(problem);
    QDialog* dialog =
        charts().createLogDialog(log(), progress, QApplication::activeWindow(), title);
    progress->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

Problem::MessageBoxRunner& messageBoxRunner()
{
    static Problem::MessageBoxRunner runner;
    return runner;
}

/// A critical message box on the active window, shown from the GUI thread.
void showCriticalMessage(const QString& title, const QString& text)
{
    if (messageBoxRunner()) {
        messageBoxRunner()(title, text);
        return;
    }
    auto* application = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(application))
        return;
    QMetaObject::invokeMethod(application, [title, text] {
        QMessageBox::critical(QApplication::activeWindow(), title, text, QMessageBox::Ok);
    });
}

/// The Python callbacks count as True unless they evaluate to a number that is 0 (below
/// callbackZeroTolerance in magnitude). A failed evaluation is logged under the module and counts
/// as True.
bool evaluateCallback(const QString& expression, const QString& module)
{
    // A callback's number below this is the round-off of a 0 it computed: it stops the run.
    constexpr double callbackZeroTolerance = 1e-10;
    PythonEngine* engine = currentPythonEngine();
    if (!engine)
        return true;
    double value = 1.0;
    if (!engine->runExpression(expression, &value, QString())) {
        log()->printError(module, engine->parseError().error());
        return true;
    }
    return std::fabs(value) >= callbackZeroTolerance;
}

/// The Python time callback after the time step; the step is bound to a name, so that the text
/// of the call, compiled once, is the same at every step.
bool evaluateTimeCallback(int timeStep)
{
    PythonEngine* engine = currentPythonEngine();
    if (!engine)
        return true;
    engine->setInteger("time_step_codrel", timeStep);
    return evaluateCallback("(zarvo2d.problem().time_callback(time_step_codrel) if "
                            "(zarvo2d.problem().time_callback is not None and "
                            "hasattr(zarvo2d.problem().time_callback, '__call__')) else True)",
                            Problem::tr("Transient callback"));
}

/// The "initial.msh" that a generator wrote: kept across the clearing of the cache directory,
/// because reading a stored solution loads it again.
class InitialMeshFile
{
public:
    InitialMeshFile() : m_fileName(cacheProblemDir() + "/initial.msh")
    {
        QFile file(m_fileName);
        if (file.open(QIODevice::ReadOnly))
            m_content = file.readAll();
    }
    void restore() const
    {
        if (m_content.isNull())
            return;
        QFile file(cacheProblemDir() + "/initial.msh");
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(m_content);
    }

private:
    QString m_fileName;
    QByteArray m_content;
};

/// An engine message meant for the console, as a debug line of the log.
void engineMessageToLog(char, const char* text)
{
    if (Log* log = Zarvo2D::log())
        log->printDebug(QCoreApplication::translate("Problem", "Solver"), QString::fromUtf8(text));
}

/// What a field's initial mesh was made with beyond the geometry (whose edits clear the meshes):
/// its refinements and which edges and labels carry its conditions and materials, as one text.
QString meshRefinements(const Problem& problem, const FieldInfo* field)
{
    QStringList parts{field->value(FieldInfo::SpaceNumberOfRefinements).toString()};
    // The meshing also checks that every outer edge has a boundary condition.
    const QList<Marker*> boundaries = problem.edgeBoundaries(field);
    const QList<SceneEdge*> edges = problem.sceneEdges();
    for (int i = 0; i < edges.count(); i++)
        parts.append(QString("%1%2")
                         .arg(field->edgeRefinement(edges[i]))
                         .arg(boundaries.value(i) && !boundaries.value(i)->isNone() ? "b" : ""));
    parts.append("|");
    const QList<Marker*> materials = problem.labelMaterials(field);
    const QList<SceneLabel*> labels = problem.sceneLabels();
    for (int i = 0; i < labels.count(); i++)
        parts.append(QString("%1%2")
                         .arg(field->labelRefinement(labels[i]))
                         .arg(materials.value(i) && !materials.value(i)->isNone() ? "m" : ""));
    return parts.join(",");
}

/// Refuses a solve of a field by a linearity its module has no forms for in the field's analysis
/// (a Richards field in the steady state by Picard): it would be solved into nothing.
/// @throws ZarvoSolverException naming the field, its analysis and the linearities it offers
void checkLinearities(const Problem& problem)
{
    for (const FieldInfo* field : problem.fieldInfos()) {
        const QList<LinearityType> offered = field->availableLinearityTypes(field->analysisType());
        if (offered.contains(field->linearityType()))
            continue;
        QStringList names;
        for (LinearityType linearity : offered)
            names.append(linearityTypeString(linearity));
        throw ZarvoSolverException(
            QCoreApplication::translate("Problem",
                                        "The %1 analysis of field '%2' cannot be solved by %3; "
                                        "choose: %4.")
                .arg(analysisTypeString(field->analysisType()))
                .arg(field->fieldId())
                .arg(linearityTypeString(field->linearityType()))
                .arg(names.join(", ")));
    }
}

/// Refuses a boundary value in the coordinates that is not finite at an end of one of its edges:
/// the quadrature never reads it there, and what it reads nearby (0.002 / z on an edge from the
/// axis, z = 0) grows with every refinement instead of converging.
/// @throws ZarvoSolverException naming the boundary, the value, the edge and the point
void checkBoundaryValuesAtEdgeEnds(const FieldInfo* field)
{
    const Scene* scene = Zarvo2D::scene();
    if (!scene)
        return;
    const QList<SceneEdge*> edges = scene->edges->items();
    for (int i = 0; i < edges.count(); i++) {
        const SceneBoundary* boundary = edges[i]->marker(field);
        if (!boundary || boundary->isNone())
            continue;
        for (const Module::BoundaryType& type : field->boundaryTypes()) {
            if (type.id() != boundary->type())
                continue;
            for (const Module::BoundaryTypeVariable& variable : type.variables()) {
                const QSharedPointer<Value> value = boundary->values().value(variable.id());
                if (!value || !value->isCoordinateDependent())
                    continue;
                for (const SceneNode* node : {edges[i]->nodeStart(), edges[i]->nodeEnd()}) {
                    double number = 0.0;
                    const bool evaluated =
                        value->tryNumberAtTimeAndPoint(0.0, node->point(), number);
                    if (evaluated && std::isfinite(number))
                        continue;
                    Value at(*value);
                    at.evaluateAtPoint(node->point());
                    const QString reason =
                        evaluated ? QString::number(number) : at.evaluationError();
                    throw ZarvoSolverException(
                        QCoreApplication::translate(
                            "Problem",
                            "Boundary condition '%1' of field '%2': value '%3' of '%4' is not "
                            "finite at the point (%5, %6), an end of edge %7 (%8): a boundary "
                            "value must be finite on the whole of its edges.")
                            .arg(boundary->name())
                            .arg(field->fieldId())
                            .arg(value->text())
                            .arg(variable.id())
                            .arg(node->point().x)
                            .arg(node->point().y)
                            .arg(i)
                            .arg(reason));
                }
            }
        }
    }
}

/// Refuses a solve whose boundaries or materials hold values the fields cannot use as typed,
/// and tables of nonlinear quantities in a field that a linear solver solves (it would not read
/// them).
/// @throws ZarvoSolverException with the reason
void checkMarkerValues(const Problem& problem)
{
    for (const FieldInfo* field : problem.fieldInfos()) {
        QSet<const Marker*> markers;
        for (const Marker* marker : problem.edgeBoundaries(field) + problem.labelMaterials(field))
            if (marker && !marker->isNone())
                markers.insert(marker);
        // The field's coefficients come from its areas' materials: without one it has none.
        const QList<Marker*> materials = problem.labelMaterials(field);
        if (std::none_of(materials.cbegin(), materials.cend(),
                         [](const Marker* m) { return m && !m->isNone(); }))
            throw ZarvoSolverException(
                QCoreApplication::translate("Problem",
                                            "Field '%1' has no area with a material: give at "
                                            "least one label a material of the field.")
                    .arg(field->fieldId()));
        for (const Marker* marker : markers) {
            const QString refusal = Module::markerValuesRefusal(marker);
            if (!refusal.isEmpty())
                throw ZarvoSolverException(refusal);
        }
        checkBoundaryValuesAtEdgeEnds(field);
        if (field->linearityType() != LinearityType_Linear)
            continue;
        for (const Module::MaterialTypeVariable& quantity : field->materialTypeVariables()) {
            if (quantity.expressionNonlinear().isEmpty())
                continue;
            for (const Marker* marker : markers) {
                const QSharedPointer<Value> value = marker->values().value(quantity.id());
                if (value && value->hasTable() && !dynamic_cast<const Boundary*>(marker))
                    throw ZarvoSolverException(
                        QCoreApplication::translate(
                            "Problem", "Material '%1' gives '%2' as a table, which a linear "
                                       "solver does not use: choose the Picard or Newton solver "
                                       "for field '%3'.")
                            .arg(marker->name())
                            .arg(quantity.id())
                            .arg(field->fieldId()));
            }
        }
    }
}

/// Why a nonlinear solve failed, in the words of the log.
QString nonlinearFailureText(const Vosmek::Exceptions::NonlinearException& e)
{
    const auto* failure = dynamic_cast<const NonlinearSolverFailure*>(&e);
    const QString name = failure ? failure->solverName() : QStringLiteral("Newton");
    if (failure && !failure->text().isEmpty())
        return failure->text();
    switch (e.get_state()) {
    case 1:
        // Picard ends so when its change stops falling.
        if (failure && name == QLatin1String("Picard"))
            return Problem::tr("Picard solver stagnates: the change of the solution no longer "
                               "falls. Newton's method or Anderson acceleration of Picard's may "
                               "converge.");
        return Problem::tr("%1 solver did not converge.").arg(name);
    case 2:
        return Problem::tr("Damping coefficient below minimum.");
    case 3:
        return Problem::tr("Residual norm exceeded limit.");
    case 4:
        return Problem::tr("Number of iterations exceeded limit.");
    case 5:
        return Problem::tr("An error occurred in %1 solver.").arg(name);
    default:
        return Problem::tr("%1 solver failed from unknown reason.").arg(name);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Requests

void Problem::setMessageBoxRunner(const MessageBoxRunner& runner)
{
    messageBoxRunner() = runner;
}

void Problem::mesh()
{
    if (!isPreparedForAction())
        return;
    m_calculationThread->setMode(CalculationThread::Mode_Mesh);
    m_calculationThread->start(QThread::TimeCriticalPriority);
}

void Problem::solve()
{
    // Starting the thread while it still runs the mesh would do nothing: the solve follows it.
    if (m_calculationThread->isRunning() &&
        m_calculationThread->mode() == CalculationThread::Mode_Mesh) {
        m_solveAfterMesh = true;
        return;
    }
    if (!isPreparedForAction())
        return;
    m_calculationThread->setMode(CalculationThread::Mode_Solve);
    m_calculationThread->start(QThread::TimeCriticalPriority);
}

void Problem::doMeshWithGUI()
{
    if (!isPreparedForAction())
        return;
    showProgressDialog(this, tr("Mesh"));
    mesh();
}

void Problem::doSolveWithGUI()
{
    const bool meshing = m_calculationThread->isRunning() &&
                         m_calculationThread->mode() == CalculationThread::Mode_Mesh;
    if (!isPreparedForAction() && !meshing)
        return;
    showProgressDialog(this, tr("Solver"));
    solve();
}

void Problem::doAbortSolve()
{
    m_isAborted = true;
    log()->printError(tr("Solver"), tr("Aborting calculation..."));
}

// ---------------------------------------------------------------------------------------------
// Meshing

bool Problem::mesh(bool emitMeshed)
{
    if (m_fieldInfos.isEmpty()) {
        log()->printError(tr("Mesh"), tr("No fields defined"));
        return false;
    }

    m_isMeshing = true;
    bool result = false;
    try {
        result = meshAction(emitMeshed);
    } catch (const ZarvoGeometryException& e) {
        reportFailure(tr("Geometry"), e);
    } catch (const ZarvoException& e) {
        reportFailure(tr("Mesh"), e);
    } catch (const Vosmek::Exceptions::Exception& e) {
        log()->printWarning(tr("Mesh"), engineMessage(e));
    } catch (...) {
        log()->printWarning(tr("Mesh"), tr("An unknown exception occurred and has been ignored"));
        qDebug() << "Mesh: An unknown exception occurred and has been ignored";
    }
    m_isMeshing = false;
    return result;
}

void Problem::reportFailure(const QString& module, const ZarvoException& e)
{
    log()->printError(module, e.text());
    if (!e.fault().isEmpty())
        emit geometryFaultFound(e.fault());
}

bool Problem::meshAction(bool emitMeshed)
{
    // Nothing is cleared before the new meshes are known to be good: a failed mesh leaves the
    // previous meshes and solutions as they were.
    log()->printMessage(tr("Mesh Generator"), tr("Initial mesh generation"));
    Zarvo2D::scene()->checkGeometryResult();
    Zarvo2D::scene()->checkGeometryAssignement();

    const MeshType meshType = m_config->meshType();
    QSharedPointer<MeshGenerator> generator;
    switch (meshType) {
    case MeshType_Triangle:
    case MeshType_Triangle_QuadFineDivision:
    case MeshType_Triangle_QuadRoughDivision:
    case MeshType_Triangle_QuadJoin:
        generator.reset(new MeshGeneratorTriangle());
        break;
    case MeshType_GMSH_Triangle:
    case MeshType_GMSH_Quad:
    case MeshType_GMSH_QuadDelaunay_Experimental:
        generator.reset(new MeshGeneratorGMSH());
        break;
    case MeshType_TriangleExternal:
    case MeshType_TriangleExternal_QuadFineDivision:
    case MeshType_TriangleExternal_QuadRoughDivision:
    case MeshType_TriangleExternal_QuadJoin:
        generator.reset(new MeshGeneratorTriangleExternal());
        break;
    default: {
        // A value outside the table has no display name; the number stands for it.
        const QString text =
            QString("Mesh generator '%1' is not supported.").arg(static_cast<int>(meshType));
        log()->printError(tr("Mesh Generator"), text);
        showCriticalMessage("Mesh generator error", text);
        return false;
    }
    }

    log()->addIcon(icon("scene-meshgen"), tr("Mesh generator\n%1").arg(meshTypeString(meshType)));
    // Which mesher runs: the program a path of the options names is used by its mesh types only.
    if (generator.dynamicCast<MeshGeneratorTriangle>())
        log()->printMessage(tr("Mesh Generator"),
                            tr("Meshing with the built-in triangulation (mesh type '%1')")
                                .arg(meshTypeString(meshType)));
    else
        log()->printMessage(
            tr("Mesh Generator"),
            tr("Meshing with the program '%1'")
                .arg(MeshGenerator::programPath(
                    generator.dynamicCast<MeshGeneratorGMSH>() ? "gmsh" : "triangle")));
    if (!generator)
        return false;
    if (!generator->mesh()) {
        log()->printError(tr("Mesh Generator"), tr("Mesh generation failed"));
        return false;
    }

    try {
        const QList<MeshSharedPtr> meshes = initialMeshes(generator);
        checkBoundaryConditions(meshes);
        const InitialMeshFile meshFile;
        clearSolution();
        meshFile.restore();
        installInitialMeshes(meshes);
    } catch (const ZarvoMeshException&) {
        throw;
    } catch (const ZarvoException& e) {
        throw ZarvoMeshException(e.toString(), e.fault());
    } catch (const Vosmek::Exceptions::Exception& e) {
        throw ZarvoMeshException(engineMessage(e));
    }
    if (emitMeshed)
        emit meshed();
    return true;
}

void Problem::readInitialMeshesFromFile(bool emitMeshed, QSharedPointer<MeshGenerator> generator)
{
    const QList<MeshSharedPtr> meshes = initialMeshes(generator);
    checkBoundaryConditions(meshes);
    installInitialMeshes(meshes);
    if (emitMeshed)
        emit meshed();
}

QList<Problem::MeshSharedPtr> Problem::initialMeshes(QSharedPointer<MeshGenerator> generator) const
{
    QList<MeshSharedPtr> meshes;
    if (generator) {
        const auto generated = generator->meshes();
        for (int i = 0; i < m_fieldInfos.count(); i++)
            meshes.append(generated.at(static_cast<std::size_t>(i)));
        return meshes;
    }

    std::vector<MeshSharedPtr> read;
    for (int i = 0; i < m_fieldInfos.count(); i++) {
        read.push_back(std::make_shared<Vosmek::Vosmek2D::Mesh>());
        meshes.append(read.back());
    }
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::InitialMeshCheck, 0);
    log()->printMessage(tr("Problem"), tr("Loading initial mesh from disk"));
    Vosmek::Vosmek2D::MeshReaderV2DXML reader;
    reader.set_validation(false);
    reader.load(QString(cacheProblemDir() + "/initial.msh").toUtf8().constData(), read);
    return meshes;
}

namespace
{

/// True when the boundary's kind prescribes the field's values (has essential forms).
bool prescribesValues(const FieldInfo* field, const Marker* boundary)
{
    if (!boundary || boundary->isNone())
        return false;
    const auto* condition = dynamic_cast<const Boundary*>(boundary);
    return condition && field->boundaryTypeContains(condition->type()) &&
           !field->boundaryType(condition->type()).essential().isEmpty();
}

} // namespace

void Problem::checkBoundaryConditions(const QList<MeshSharedPtr>& meshes) const
{
    int i = 0;
    for (FieldInfo* field : m_fieldInfos) {
        const MeshSharedPtr mesh = meshes.at(i++);
        const QList<Marker*> boundaries = edgeBoundaries(field);
        const int edgeCount = sceneEdges().isEmpty() ? boundaries.count() : sceneEdges().count();

        QSet<int> withoutCondition;
        QSet<int> innerPrescribed;
        for (int id = 0; id < mesh->get_max_node_id(); id++) {
            const Vosmek::Vosmek2D::Node* node = mesh->get_node(id);
            if (!node->used || node->type != Vosmek::Vosmek2D::VOSMEK_TYPE_EDGE)
                continue;
            const int index = std::atoi(mesh->get_boundary_markers_conversion()
                                            .get_user_marker(node->marker)
                                            .marker.c_str());
            if (node->ref >= 2) {
                if (index >= 0 && prescribesValues(field, boundaries.value(index)))
                    innerPrescribed.insert(index);
                continue;
            }
            if (index >= edgeCount)
                throw ZarvoException(tr("Marker index is out of range."));
            if (index < 0)
                continue;
            const Marker* boundary = boundaries.value(index);
            if (!boundary || boundary->isNone())
                withoutCondition.insert(index);
        }
        // The spaces hold prescribed values on the domain's outer boundary only: a user who
        // fixes a value on an edge between two areas must hear that it is not held there.
        if (!innerPrescribed.isEmpty()) {
            log()->printWarning(
                tr("Mesh"),
                tr("The edges '%1' lie between two areas of the field '%2': the values that "
                   "their boundary conditions prescribe are held on the outer boundary only, "
                   "not there.")
                    .arg(GeometryFault::indexes(innerPrescribed.values()), field->fieldId()));
        }

        if (!withoutCondition.isEmpty()) {
            const QList<int> edges = withoutCondition.values();
            const QString indices = GeometryFault::indexes(edges);
            // An area left out of the field's mesh for want of a material has those edges
            // around it: the label is what the user has to mend, not the boundaries.
            const QList<int> labels = labelsWithoutMaterialBoundedBy(field, edges);
            if (!labels.isEmpty())
                throw ZarvoException(
                    tr("Label %1 has no material in the field '%2', so its area is left out of "
                       "the mesh and the edges '%3' around it have no boundary condition. Give "
                       "the label a material, or the edges a boundary condition.")
                        .arg(GeometryFault::indexes(labels), field->fieldId(), indices),
                    GeometryFault{{}, {}, labels, {}});
            // The geometry is what the user mends (the mesh is right): name the edges, which
            // the editor then selects, and say how they get a condition.
            throw ZarvoException(
                tr("Edges without a boundary condition in the field '%2': %1. They are selected "
                   "in the geometry editor: press Space (Object properties) and choose a "
                   "boundary condition of the field for them; New boundary condition (Alt+B) "
                   "makes a new one.")
                    .arg(indices, field->fieldId()),
                GeometryFault{{}, edges, {}, {}});
        }
    }
}

QList<int> Problem::labelsWithoutMaterialBoundedBy(const FieldInfo* field,
                                                   const QList<int>& edges) const
{
    QList<int> found;
    const QList<SceneLabel*> labels = sceneLabels();
    const QList<Marker*> materials = labelMaterials(field);
    const QMap<SceneLabel*, QList<int>> labelLoops = Zarvo2D::scene()->loopsInfo()->labelLoops();
    const QList<QList<LoopsInfo::NodeEdge>> loops = Zarvo2D::scene()->loopsInfo()->loops();
    for (int i = 0; i < labels.count(); ++i) {
        const Marker* material = materials.value(i);
        if (material && !material->isNone())
            continue;
        for (int loop : labelLoops.value(labels[i]))
            for (const LoopsInfo::NodeEdge& entry : loops.value(loop))
                if (edges.contains(entry.edge) && !found.contains(i))
                    found.append(i);
    }
    return found;
}

void Problem::installInitialMeshes(const QList<MeshSharedPtr>& meshes)
{
    int i = 0;
    m_meshRefinements.clear();
    for (FieldInfo* field : m_fieldInfos) {
        const MeshSharedPtr mesh = meshes.at(i++);
        field->refineMesh(mesh);
        field->setInitialMesh(mesh);
        m_meshRefinements[field] = meshRefinements(*this, field);
    }
}

bool Problem::meshesAreCurrent() const
{
    if (!isMeshed())
        return false;
    for (const FieldInfo* field : m_fieldInfos)
        if (m_meshRefinements.value(field) != meshRefinements(*this, field))
            return false;
    return true;
}

void Problem::clearSolutionBeforeSolve()
{
    if (!meshesAreCurrent()) {
        clearSolution();
        return;
    }
    QMap<FieldInfo*, MeshSharedPtr> meshes;
    for (FieldInfo* field : m_fieldInfos)
        meshes[field] = field->initialMesh();
    const InitialMeshFile meshFile;
    clearSolution();
    meshFile.restore();
    for (auto it = meshes.cbegin(); it != meshes.cend(); ++it)
        it.key()->setInitialMesh(it.value());
}

// ---------------------------------------------------------------------------------------------
// Solving

void Problem::solve(bool silent)
{
    if (!isPreparedForAction())
        return;
    clearSolutionBeforeSolve();

    const QString solver = tr("Solver");
    const bool adaptiveTime = isTransient() && m_config->isTransientAdaptive();
    if (m_fieldInfos.count() > 1 && isTransient() && numAdaptiveFields() > 0) {
        log()->printError(solver,
                          tr("Space adaptivity for transient coupled problems not possible at "
                             "the moment."));
        return;
    }
    if (adaptiveTime && numAdaptiveFields() > 0) {
        log()->printError(
            solver,
            tr("Both space and time adaptivity at the same time not possible at the moment."));
        return;
    }
    if (adaptiveTime && m_config->value(ProblemConfig::TimeOrder).toInt() == 1) {
        log()->printError(solver, tr("Select higher order of time method to use adaptivity."));
        return;
    }
    if (m_fieldInfos.isEmpty()) {
        log()->printError(solver, tr("No fields defined"));
        return;
    }

    if (Zarvo2D::configComputer()->value(Config::Config_LinearSystemSave).toBool())
        log()->printWarning(solver,
                            tr("Matrix and RHS will be saved on the disk and this will slow down "
                               "the calculation. You may disable it in application settings."));
    Vosmek::VosmekCommonApi.set_integral_param_value(
        Vosmek::ThreadCount,
        Zarvo2D::configComputer()->value(Config::Config_NumberOfThreads).toInt());
    // The engine's reports (the linear solvers' among them) go to the log, never to the standard
    // output of the program or of a script.
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::PrintSolverObjects, 0);
    Vosmek::Mixins::set_console_callback(&engineMessageToLog);

    m_timeElapsed = QTime();
    QElapsedTimer timer;
    timer.start();
    m_isSolving = true;
    try {
        try {
            solveAction();
        } catch (...) {
            // Whatever stops the solve once the user has asked it to is the user's abort.
            if (!m_isAborted)
                throw;
            log()->printError(solver, tr("The solve was aborted by the user."));
            m_isAborted = false;
            m_isSolving = false;
            return;
        }

        m_timeElapsed = milisecondsToTime(static_cast<int>(timer.elapsed()));
        log()->printMessage(solver,
                            tr("Elapsed time: %1 s").arg(m_timeElapsed.toString("mm:ss.zzz")));
        // A solve that stopped between its steps keeps the steps solved before.
        if (m_isAborted)
            log()->printError(solver, tr("The solve was aborted by the user; the results are "
                                         "those of the steps solved before."));
        const QString temporaryFile = tempProblemFileName() + ".z2d";
        if (m_config->fileName() == temporaryFile) {
            QFile::remove(temporaryFile);
            m_config->setFileName(QString());
        }

        m_isAborted = false;
        m_isSolving = false;
        if (!silent) {
            emit solved();
            Indicator::closeProgress();
        }
        return;
    } catch (const Vosmek::Exceptions::NonlinearException& e) {
        // Reported under the solver that failed.
        const auto* failure = dynamic_cast<const NonlinearSolverFailure*>(&e);
        const QString name = failure ? failure->solverName() : QStringLiteral("Newton");
        log()->printError(tr("Solver (%1)").arg(name), nonlinearFailureText(e));
    } catch (const Vosmek::Exceptions::Exception& e) {
        log()->printError(solver, engineMessage(e));
    } catch (const ZarvoGeometryException& e) {
        reportFailure(tr("Geometry"), e);
    } catch (const ZarvoException& e) {
        reportFailure(solver, e);
    } catch (...) {
        log()->printError(solver,
                          tr("An unknown exception occurred in solver and has been ignored"));
        qDebug() << "Solver: An unknown exception occurred and has been ignored";
    }
    m_isSolving = false;
}

void Problem::solveInit(bool reCreateStructure)
{
    m_timeStepLengths.clear();
    m_actualTime = 0.0;
    m_timeHistory.clear();

    if (m_fieldInfos.isEmpty()) {
        log()->printError(tr("Solver"), tr("No fields defined"));
        throw ZarvoSolverException(tr("No field defined"));
    }
    if (isTransient()) {
        if (m_config->value(ProblemConfig::TimeTotal).toDouble() == 0.0)
            throw ZarvoSolverException(tr("Total time is zero"));
        if (m_config->value(ProblemConfig::TimeMethodTolerance).toDouble() == 0.0)
            throw ZarvoSolverException(tr("Time method tolerance is zero"));
        if (m_config->value(ProblemConfig::TimeInitialStepSize).toDouble() < 0.0)
            throw ZarvoSolverException(tr("Initial step size is negative"));
    }
    // The other settings the analyses read, checked as a problem file and a script check them (a
    // problem editor's field lets a frequency of 0 through, say).
    QList<ProblemConfig::Type> settings;
    for (const FieldInfo* field : m_fieldInfos)
        if (field->analysisType() == AnalysisType_Harmonic)
            settings = {ProblemConfig::Frequency};
    if (isTransient())
        settings += {ProblemConfig::TimeMethod,          ProblemConfig::TimeMethodTolerance,
                     ProblemConfig::TimeInitialStepSize, ProblemConfig::TimeOrder,
                     ProblemConfig::TimeSteps,           ProblemConfig::TimeTotal};
    for (ProblemConfig::Type setting : settings) {
        const QString refusal = m_config->refusal(setting, m_config->value(setting).toDouble());
        if (!refusal.isEmpty())
            throw ZarvoSolverException(refusal);
    }
    for (const FieldInfo* field : m_fieldInfos) {
        const QString refusal = field->settingsRefusal();
        if (!refusal.isEmpty())
            throw ZarvoSolverException(refusal);
    }

    // A hard coupling is solved as a weak one, and every solve says so.
    for (const CouplingInfo* coupling : m_couplingInfos)
        if (coupling->chosenCouplingType() == CouplingType_Hard)
            log()->printWarning(tr("Solver"),
                                CouplingInfo::hardCouplingWarning(coupling->couplingId()));

    Indicator::openProgress();
    Zarvo2D::scene()->checkGeometryResult();
    Zarvo2D::scene()->checkGeometryAssignement();
    checkLinearities(*this);
    checkMarkerValues(*this);

    try {
        Zarvo2D::scene()->writeToFile(tempProblemFileName() + ".z2d",
                                      /* saveLastProblemDir = */ false);
    } catch (const ZarvoException& e) {
        log()->printError(tr("Problem"), e.toString());
    }

    if (!meshesAreCurrent() && !mesh(/* emitMeshed = */ false))
        throw ZarvoSolverException(tr("Could not create mesh"));
    if (reCreateStructure || m_blocks.isEmpty())
        createStructure();
}

void Problem::solveAction()
{
    const SolutionStore::RecordScope record(Zarvo2D::solutionStore());
    clearSolutionBeforeSolve();
    solveInit(/* reCreateStructure = */ true);

    QMap<Block*, QSharedPointer<ProblemSolver<double>>> solvers;
    for (Block* block : m_blocks) {
        QSharedPointer<ProblemSolver<double>> solver = block->prepareSolver();
        if (!solver)
            throw ZarvoSolverException(tr("Cannot create solver."));
        solvers.insert(block, solver);
        solver->init();
    }

    SolutionStore* store = Zarvo2D::solutionStore();
    double nextTimeStepLength = m_config->initialTimeStepLength();
    bool refused = false;
    while (true) {
        Block* solving = nullptr;
        try {
            for (Block* block : m_blocks) {
                solving = block;
                ProblemSolver<double>* solver = solvers.value(block).data();
                if (block->isTransient() && actualTimeStep() == 0) {
                    solver->solveInitialTimeStep();
                    continue;
                }
                if (m_actualTime != 0.0 &&
                    store->lastTime(block) + block->timeSkip() > m_actualTime)
                    continue;

                stepMessage(block);
                if (block->adaptivityType() == AdaptivityType_None)
                    solver->solveSimple(actualTimeStep(), 0);
                else
                    solveAdaptive(block, solver);

                if (block->isTransient() && actualTimeStep() > 0) {
                    // Fixed steps need no estimate: their length is the constant one, reached
                    // again step by step after a step that had to be shortened.
                    const TimeStepEstimate estimate =
                        m_config->value(ProblemConfig::TimeMethod).toInt() == TimeStepMethod_Fixed
                            ? TimeStepEstimate{TimeStepRule::regrownLength(
                                                   actualTimeStepLength(),
                                                   m_config->constantTimeStepLength()),
                                               false}
                            : solver->estimateTimeStepLength(actualTimeStep(), 0);
                    nextTimeStepLength = estimate.length;
                    refused = estimate.refuse;
                    m_timeHistory.append({m_actualTime, refused});
                }
            }
        } catch (const Vosmek::Exceptions::Exception& e) {
            // A time level that some blocks reached and others did not is no solution: the store
            // keeps the time steps before the one that failed.
            if (actualTimeStep() > 0)
                store->removeTimeStep(actualTimeStep());
            if (!retryShorterTimeStep(solving, e))
                throw;
            continue;
        } catch (const ZarvoTimeStepRefusal& e) {
            if (actualTimeStep() > 0)
                store->removeTimeStep(actualTimeStep());
            if (!solving || solving->linearityType() == LinearityType_Linear ||
                !retryShorterTimeStep(solving, e.toString()))
                throw;
            continue;
        } catch (...) {
            if (actualTimeStep() > 0)
                store->removeTimeStep(actualTimeStep());
            throw;
        }

        if (numTransientFields() == 0)
            break;

        if (refused) {
            log()->printDebug(tr("Solver"),
                              tr("Removing solutions on time step %1").arg(actualTimeStep()));
            store->removeTimeStep(actualTimeStep());
            refuseLastTimeStepLength();
        } else if (actualTimeStep() > 0 && !evaluateTimeCallback(actualTimeStep())) {
            break;
        }

        if (!defineActualTimeStepLength(nextTimeStepLength))
            break;
        if (m_isAborted) {
            // The step just appended will not be solved: keep the lengths those of the solved
            // steps.
            refuseLastTimeStepLength();
            break;
        }
    }
    // The solve has succeeded once the files of its last solutions are written.
    store->finishWrites();
}

bool Problem::retryShorterTimeStep(const Block* block, const Vosmek::Exceptions::Exception& failure)
{
    // A nonlinear iteration that fails in a time step (it diverges, stalls or meets a singular
    // Jacobian) may converge from the previous level over a shorter step; a linear solve would
    // fail again.
    const bool nonlinearFailure =
        dynamic_cast<const Vosmek::Exceptions::NonlinearException*>(&failure) ||
        dynamic_cast<const Vosmek::Exceptions::LinearMatrixSolverException*>(&failure);
    if (!block || block->linearityType() == LinearityType_Linear || !nonlinearFailure)
        return false;
    const auto* nonlinear = dynamic_cast<const Vosmek::Exceptions::NonlinearException*>(&failure);
    return retryShorterTimeStep(block, nonlinear ? nonlinearFailureText(*nonlinear)
                                                 : engineMessage(failure));
}

bool Problem::retryShorterTimeStep(const Block* block, const QString& why)
{
    if (!block || !block->isTransient() || actualTimeStep() == 0)
        return false;

    const double failed = actualTimeStepLength();
    const double shorter =
        TimeStepRule::retryLength(failed, m_config->value(ProblemConfig::TimeTotal).toDouble());
    QStringList ids;
    for (const Field* field : block->fields())
        ids.append(field->fieldInfo()->fieldId());
    const QString module = tr("Solver (%1)").arg(ids.join(", "));
    if (shorter == 0.0) {
        log()->printError(module, tr("Time step %1 fails at the shortest step length %2 s.")
                                      .arg(actualTimeStep())
                                      .arg(failed));
        return false;
    }
    log()->printMessage(module, tr("Time step %1 of %2 s failed (%3): solved again with %4 s")
                                    .arg(actualTimeStep())
                                    .arg(failed)
                                    .arg(why)
                                    .arg(shorter));
    refuseLastTimeStepLength();
    defineActualTimeStepLength(shorter);
    return true;
}

void Problem::solveAdaptive(Block* block, ProblemSolver<double>* solver)
{
    for (int step = 1; step <= block->adaptivitySteps() && !m_isAborted; step++) {
        solver->solveReferenceAndProject(actualTimeStep(), step - 1);
        bool adapted = solver->createAdaptedSpace(actualTimeStep(), step);
        for (const Field* field : block->fields()) {
            const QString expression =
                QString("(zarvo2d.field(\"%1\").adaptivity_callback(%2) if "
                        "(zarvo2d.field(\"%1\").adaptivity_callback is not None and "
                        "hasattr(zarvo2d.field(\"%1\").adaptivity_callback, '__call__')) else "
                        "True)")
                    .arg(field->fieldInfo()->fieldId())
                    .arg(step - 1);
            if (!evaluateCallback(expression, tr("Adaptivity callback")))
                adapted = false;
        }
        if (!adapted)
            return;
    }
    if (m_isAborted)
        return;
    // The steps ran out: a field still above its tolerance says so.
    for (const Field* field : block->fields()) {
        FieldInfo* fieldInfo = field->fieldInfo();
        const double error =
            Zarvo2D::solutionStore()
                ->multiSolutionRunTimeDetail(FieldSolutionID(
                    fieldInfo, actualTimeStep(), block->adaptivitySteps() - 1, SolutionMode_Normal))
                .adaptivityError();
        if (error >= block->adaptivityTolerance())
            log()->printWarning(
                tr("Solver (%1)").arg(fieldInfo->fieldId()),
                tr("Adaptivity ended at its limit of %1 steps with the error %2 % above the "
                   "tolerance %3 %.")
                    .arg(block->adaptivitySteps())
                    .arg(error)
                    .arg(block->adaptivityTolerance()));
    }
}

void Problem::stepMessage(Block* block)
{
    QStringList ids;
    for (const Field* field : block->fields()) {
        const FieldInfo* fieldInfo = field->fieldInfo();
        log()->addIcon(icon("fields/" + fieldInfo->fieldId()),
                       QString("%1\n%2\n%3")
                           .arg(fieldInfo->name())
                           .arg(analysisTypeString(fieldInfo->analysisType()))
                           .arg(linearityTypeString(fieldInfo->linearityType())));
        ids.append(fieldInfo->fieldId());
    }
    const QString module = tr("Solver (%1)").arg(ids.join(", "));

    if (block->isTransient()) {
        QString text;
        if (m_config->isTransientAdaptive())
            text = tr("Transient step %1 (actual time: %3 s, %2 %)")
                       .arg(actualTimeStep())
                       .arg(static_cast<int>(m_actualTime * 100.0 /
                                             m_config->value(ProblemConfig::TimeTotal).toDouble()))
                       .arg(m_actualTime);
        else
            text = tr("Transient step %1/%2 (actual time: %3 s)")
                       .arg(actualTimeStep())
                       .arg(m_config->value(ProblemConfig::TimeSteps).toInt())
                       .arg(m_actualTime);
        log()->printMessage(module, text);
        log()->updateTransientChartInfo(m_actualTime);
    } else {
        log()->printMessage(module, block->fields().count() == 1
                                        ? tr("Field solving (single analysis)")
                                        : tr("Fields solving (coupled analysis)"));
    }
}

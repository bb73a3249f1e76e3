/*
 * Turns a stored solution into display data for the result views and keeps the choice of field,
 * time step, adaptivity step and solution mode that picks it. Signals of the scene and the problem
 * set or drop that choice, while refresh throws the old data away and builds anew what the view
 * settings switch on. A quantity travels from the solution store through the active field's filter
 * into a linearizer, which may also be given a displacement to draw the deformed shape. Build
 * steps run inside guarded, so an engine failure there costs one view; what is thrown outside it
 * reaches refresh and ends the rebuild.
 */
#include "postvosmek.h"

#include "scene.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"
#include "vosmek2d/solutionstore.h"

#include <algorithm>
#include <cmath>
#include <common/exceptions.h>
#include <function/mag_filter.h>
#include <function/zero_solution.h>
#include <mesh/mesh.h>
#include <stdexcept>

using namespace Vosmek::Vosmek2D;

namespace
{

ProblemSetting* setting()
{
    return Zarvo2D::problem()->setting();
}

QVariant value(ProblemSetting::Type type)
{
    return setting()->value(type);
}

// Sets the problem's post-processing flag for the guard's lifetime, on every way out.
class PostprocessingRunning
{
public:
    // The flag is a plain on/off value, not a count, so guards must not be nested: the end of an
    // inner one would clear the flag while the outer one is still alive.
    PostprocessingRunning() { Zarvo2D::problem()->setIsPostprocessingRunning(true); }
    ~PostprocessingRunning() { Zarvo2D::problem()->setIsPostprocessingRunning(false); }
    // A copy would clear the flag in its own destructor, before the original guard is done.
    PostprocessingRunning(const PostprocessingRunning&) = delete;
    PostprocessingRunning& operator=(const PostprocessingRunning&) = delete;
};

// Runs one linearization; an engine failure drops the data object and is logged.
template <typename Data, typename Work>
void guarded(std::unique_ptr<Data>& data, const QString& module, const QString& failure, Work work)
{
    // The data comes in as a reference to the owning pointer because the work may create the
    // object itself, as the contour, scalar and vector passes do. Whatever stands there when the
    // work throws is dropped, so the views find null and not half-built data. An exception of a
    // type not caught here, such as std::out_of_range, passes on to the caller.
    try {
        work();
    } catch (const Vosmek::Exceptions::Exception& e) {
        data.reset();
        Zarvo2D::log()->printError(module, failure.arg(QString::fromUtf8(e.what())));
    } catch (const ZarvoException& e) {
        // A value in the coordinates that cannot be evaluated at a point of the view.
        data.reset();
        Zarvo2D::log()->printError(module, failure.arg(e.toString()));
    }
}

template <typename Linearizer> std::unique_ptr<Linearizer> newLinearizer(int level)
{
    // The mesh views ask for level 0, as they draw a zero function, and the views of a quantity
    // for level 1.
    auto linearizer = std::make_unique<Linearizer>(Views::DisplayOutput);
    linearizer->set_refinement_criterion(Views::LinearizationCriterion(level));
    return linearizer;
}

} // namespace

PostVosmek::PostVosmek()
{
    // The active field is a plain pointer that this object does not own, so a cleared scene or a
    // changed field list must drop it together with the data. A cleared solution drops only the
    // data, and the chosen field and steps survive it.
    connect(Zarvo2D::scene(), &Scene::cleared, this, &PostVosmek::clear);
    Problem* problem = Zarvo2D::problem();
    connect(problem, &Problem::clearedSolution, this, &PostVosmek::clearView);
    connect(problem, &Problem::fieldsChanged, this, &PostVosmek::clear);
    connect(problem, &Problem::meshed, this, &PostVosmek::problemMeshed);
    connect(problem, &Problem::solved, this, &PostVosmek::problemSolved);
}

PostVosmek::~PostVosmek()
{
    clear();
}

void PostVosmek::clear()
{
    clearView();
    m_activeViewField = nullptr;
    // The value -999 stands for "no step chosen"; problemSolved tests for it and then takes the
    // last stored step.
    m_activeTimeStep = -999;
    m_activeAdaptivityStep = -999;
    m_activeSolutionMode = -1;
}

void PostVosmek::clearView()
{
    // Pointers handed out earlier by the getters are dangling once the resets below have run, so a
    // view must fetch them again after each refresh.
    m_isProcessed = false;
    m_deformationScale = 0.0;
    m_initialMeshLinearizer.reset();
    m_solutionMeshLinearizer.reset();
    m_orderizer.reset();
    m_contourLinearizer.reset();
    m_scalarLinearizer.reset();
    m_vectorizer.reset();
}

void PostVosmek::refresh()
{
    // The guard lives to the end of the function, so slots connected directly to processed still
    // run with the flag set.
    const PostprocessingRunning running;
    clearView();
    try {
        // Mesh and solution are asked for separately: a problem that is meshed but not yet solved
        // still gets its initial mesh view.
        if (Zarvo2D::problem()->isMeshed())
            processInitialMesh();
        if (Zarvo2D::problem()->isSolved())
            processSolved();
    } catch (const Vosmek::Exceptions::Exception& e) {
        Zarvo2D::log()->printError(tr("Post View"), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        Zarvo2D::log()->printError(tr("Post View"), QString::fromUtf8(e.what()));
    } catch (const ZarvoException& e) {
        Zarvo2D::log()->printError(tr("Post View"), e.toString());
    }
    // Set after a failure too. It says that a refresh has run through, not that a given piece of
    // data exists, so readers still have to test the pointers for null.
    m_isProcessed = true;
    emit processed();
}

void PostVosmek::setActiveTimeStep(int timeStep)
{
    m_activeTimeStep = timeStep;
    Zarvo2D::problem()->setActualTimePostprocessing(Zarvo2D::problem()->timeStepToTime(timeStep));
}

void PostVosmek::setActiveViewField(FieldInfo* fieldInfo)
{
    // Choosing the active field again changes nothing, which keeps its steps and variables.
    if (fieldInfo == m_activeViewField)
        return;
    m_activeViewField = fieldInfo;
    // Goes through the setter and not the member, so that the problem's post-processing time is
    // changed along with the step.
    setActiveTimeStep(-999);
    m_activeAdaptivityStep = -999;
    m_activeSolutionMode = SolutionMode_Normal;
    // Without a field there are no variables to choose from, and the view settings stay as they
    // are.
    if (fieldInfo == nullptr)
        return;

    const Module::LocalVariable scalar = fieldInfo->defaultViewScalarVariable();
    const Module::LocalVariable vector = fieldInfo->defaultViewVectorVariable();
    QString scalarId = scalar.id();
    // A variable that is not scalar needs a component to be drawn as one number; the magnitude is
    // the default.
    int scalarComp =
        scalar.isScalar() ? PhysicFieldVariableComp_Scalar : PhysicFieldVariableComp_Magnitude;
    QString contourId = scalar.id();
    QString vectorId = vector.id();

    // A stored variable is kept when the new field has one of that id.
    const QString storedScalar = value(ProblemSetting::View_ScalarVariable).toString();
    const QString storedContour = value(ProblemSetting::View_ContourVariable).toString();
    const QString storedVector = value(ProblemSetting::View_VectorVariable).toString();
    for (const Module::LocalVariable& variable : fieldInfo->viewScalarVariables()) {
        // The component is taken over together with its variable. If the stored id is unknown to
        // the new field, the default id keeps the default component chosen above.
        if (storedScalar == variable.id()) {
            scalarId = storedScalar;
            scalarComp = value(ProblemSetting::View_ScalarVariableComp).toInt();
        }
        if (storedContour == variable.id())
            contourId = storedContour;
        if (storedVector == variable.id())
            vectorId = storedVector;
    }

    // Written after the loop, since the stored values read above would otherwise be overwritten
    // before they are compared.
    setting()->setValue(ProblemSetting::View_ScalarVariable, scalarId);
    setting()->setValue(ProblemSetting::View_ScalarVariableComp, scalarComp);
    setting()->setValue(ProblemSetting::View_ContourVariable, contourId);
    setting()->setValue(ProblemSetting::View_VectorVariable, vectorId);
    // Components count from 1 and the build steps subtract 1 to get an index. A number kept from a
    // field with more components could lie beyond the new field's lists.
    setting()->setValue(ProblemSetting::View_OrderComponent, 1);
}

void PostVosmek::problemMeshed()
{
    // Takes the first field only when none is chosen, so meshing again does not change the user's
    // choice.
    if (m_activeViewField == nullptr && !Zarvo2D::problem()->fieldInfos().isEmpty())
        setActiveViewField(Zarvo2D::problem()->fieldInfos().first());
}

void PostVosmek::problemSolved()
{
    if (m_activeViewField == nullptr && !Zarvo2D::problem()->fieldInfos().isEmpty())
        setActiveViewField(Zarvo2D::problem()->fieldInfos().first());
    if (m_activeViewField == nullptr)
        return;

    SolutionStore* store = Zarvo2D::solutionStore();
    const int last = store->lastTimeStep(m_activeViewField, SolutionMode_Normal);
    // Keeps the chosen step while it still exists. With a last step of 10, a choice of 4 stays,
    // while 15 or no choice becomes 10.
    if (m_activeTimeStep == -999 || m_activeTimeStep > last)
        setActiveTimeStep(last);
    // Asked for after the time step is settled, because the last adaptivity step is looked up for
    // that time step. The mode is set to normal to match the mode used in both lookups.
    m_activeAdaptivityStep =
        store->lastAdaptiveStep(m_activeViewField, SolutionMode_Normal, m_activeTimeStep);
    m_activeSolutionMode = SolutionMode_Normal;
}

MultiArray<double> PostVosmek::activeMultiArray() const
{
    // The four parts of the choice form the key of the store. A field must be active and the mode
    // chosen; processSolved checks that the key is stored before the build steps come here.
    return Zarvo2D::solutionStore()->multiArray(
        FieldSolutionID(m_activeViewField, m_activeTimeStep, m_activeAdaptivityStep,
                        static_cast<SolutionMode>(m_activeSolutionMode)));
}

MeshFunctionSharedPtr<double>
PostVosmek::viewFilter(const Module::LocalVariable& variable,
                       PhysicFieldVariableComp physicFieldVariableComp) const
{
    // The filter may read time-dependent marker values, so these are brought to the active step's
    // time before it is made. The active field is used without a test and must not be null.
    if (Zarvo2D::problem()->isTransient())
        updateTimeFunctions();
    const MultiArray<double> multiArray = activeMultiArray();
    std::vector<MeshFunctionSharedPtr<double>> solutions;
    // The checked access throws when the store holds fewer solutions than the field has, and no
    // filter is made from an incomplete list.
    for (int i = 0; i < m_activeViewField->numberOfSolutions(); ++i)
        solutions.push_back(multiArray.solutions().at(i));
    return m_activeViewField->plugin()->filter(m_activeViewField, m_activeTimeStep,
                                               m_activeAdaptivityStep,
                                               static_cast<SolutionMode>(m_activeSolutionMode),
                                               solutions, variable.id(), physicFieldVariableComp);
}

double PostVosmek::activeTime() const
{
    return m_activeViewField && m_activeViewField->analysisType() == AnalysisType_Transient
               ? Zarvo2D::problem()->timeStepToTotalTime(m_activeTimeStep)
               : 0.0;
}

void PostVosmek::updateTimeFunctions() const
{
    Module::updateTimeFunctions(Zarvo2D::problem()->timeStepToTotalTime(m_activeTimeStep));
}

void PostVosmek::processMeshed()
{
    processInitialMesh();
}

void PostVosmek::processSolved()
{
    if (m_activeViewField == nullptr)
        return;
    // Marker values must belong to the shown step before the filters below evaluate them; after
    // solving or another view they may stand at a different time.
    if (Zarvo2D::problem()->isTransient())
        updateTimeFunctions();
    const FieldSolutionID key(m_activeViewField, m_activeTimeStep, m_activeAdaptivityStep,
                              static_cast<SolutionMode>(m_activeSolutionMode));
    // A choice without a stored solution is a normal case, not an error, and leaves the data null.
    if (!Zarvo2D::solutionStore()->contains(key))
        return;
    const MultiArray<double> multiArray = Zarvo2D::solutionStore()->multiArray(key);
    if (multiArray.spaces().empty() || multiArray.solutions().empty())
        return;
    Zarvo2D::log()->addIcon(icon("scene-post2d"), "Postprocessor");
    // The order matters when something throws outside guarded: the steps after it are skipped. An
    // order component out of range, for example, is met in the first step if the solution mesh is
    // shown, and then no contour, scalar or vector data is built.
    processSolutionMesh();
    processOrder();
    processRangeContour();
    processRangeScalar();
    processRangeVector();
}

bool PostVosmek::solvedWithActiveField() const
{
    // The build steps use the active field without a further test, so each of those that need a
    // solution begins with this check.
    return Zarvo2D::problem()->isSolved() && m_activeViewField != nullptr;
}

void PostVosmek::processInitialMesh()
{
    if (!Zarvo2D::problem()->isMeshed() || m_activeViewField == nullptr ||
        !value(ProblemSetting::View_ShowInitialMeshView).toBool())
        return;
    const MeshSharedPtr mesh = m_activeViewField->initialMesh();
    Zarvo2D::log()->printMessage(
        tr("Mesh View"),
        tr("Initial mesh with %1 elements").arg(mesh ? mesh->get_num_active_elements() : 0));
    m_initialMeshLinearizer = newLinearizer<ScalarLinearizer>(0);
    guarded(m_initialMeshLinearizer, tr("Mesh View"),
            tr("Linearizer (initial mesh) processing failed: %1"), [&]() {
                // Thrown inside the guarded work on purpose of the same route as an engine
                // failure: the linearizer made above is dropped and the message is logged, after
                // the count of 0 elements.
                if (!mesh)
                    throw Vosmek::Exceptions::Exception("The field has no initial mesh.");
                // The function is zero everywhere, so the output carries the shape of the elements
                // and no quantity.
                m_initialMeshLinearizer->process_solution(
                    MeshFunctionSharedPtr<double>(new ZeroSolution<double>(mesh)), V2D_VAL_0);
            });
}

void PostVosmek::processSolutionMesh()
{
    if (!solvedWithActiveField() || !value(ProblemSetting::View_ShowSolutionMeshView).toBool())
        return;
    const int component = value(ProblemSetting::View_OrderComponent).toInt();
    // Component 1 is index 0. A stored component of 0 gives -1, which the cast turns into a huge
    // index, so the checked access throws and does not read before the list.
    const MeshFunctionSharedPtr<double> solution =
        activeMultiArray().solutions().at(static_cast<std::size_t>(component - 1));
    const MeshSharedPtr mesh = solution->get_mesh();
    Zarvo2D::log()->printMessage(
        tr("Mesh View"), tr("Solution mesh with %1 elements").arg(mesh->get_num_active_elements()));
    m_solutionMeshLinearizer = newLinearizer<ScalarLinearizer>(0);
    guarded(m_solutionMeshLinearizer, tr("Mesh View"),
            tr("Linearizer (solution mesh) processing failed: %1"), [&]() {
                m_solutionMeshLinearizer->process_solution(
                    MeshFunctionSharedPtr<double>(new ZeroSolution<double>(mesh)), V2D_VAL_0);
            });
}

void PostVosmek::processOrder()
{
    if (!solvedWithActiveField() || !value(ProblemSetting::View_ShowOrderView).toBool())
        return;
    Zarvo2D::log()->printMessage(tr("Mesh View"), tr("Polynomial order"));
    const int component = value(ProblemSetting::View_OrderComponent).toInt();
    // Made before the space is looked up, so a failing lookup leaves an empty orderizer behind,
    // while a failure in process_space resets it.
    m_orderizer = std::make_unique<Orderizer>();
    const SpaceSharedPtr<double> space =
        activeMultiArray().spaces().at(static_cast<std::size_t>(component - 1));
    guarded(m_orderizer, tr("Order View"), tr("Orderizer processing failed: %1"),
            [&]() { m_orderizer->process_space(space, false); });
}

void PostVosmek::processRangeContour()
{
    if (!solvedWithActiveField() || !value(ProblemSetting::View_ShowContourView).toBool())
        return;
    const QString id = value(ProblemSetting::View_ContourVariable).toString();
    Zarvo2D::log()->printMessage(tr("Post View"), tr("Contour view (%1)").arg(id));
    const Module::LocalVariable variable = m_activeViewField->localVariable(id);
    // Contours have no component setting of their own, so a vector variable is always drawn by its
    // magnitude. The filter is made outside guarded, and its failure ends the rebuild in refresh.
    const MeshFunctionSharedPtr<double> function =
        viewFilter(variable, variable.isScalar() ? PhysicFieldVariableComp_Scalar
                                                 : PhysicFieldVariableComp_Magnitude);
    guarded(m_contourLinearizer, tr("Mesh View"),
            tr("Linearizer (contour view) processing failed: %1"), [&]() {
                readingPoints({function}, [&]() {
                    // Created inside the pass because the pass may run twice, first dry to collect
                    // points and then for real; each run has to start with a fresh linearizer.
                    m_contourLinearizer = newLinearizer<ScalarLinearizer>(1);
                    applyDeformation(*m_contourLinearizer,
                                     value(ProblemSetting::View_DeformContour).toBool());
                    m_contourLinearizer->process_solution(function, V2D_VAL_0);
                });
            });
}

void PostVosmek::processRangeScalar()
{
    // The 3D scalar view draws the same data, so it is built for that mode even when the flat
    // scalar view is off.
    if (!solvedWithActiveField() ||
        !(value(ProblemSetting::View_ShowScalarView).toBool() ||
          value(ProblemSetting::View_ScalarView3DMode).toInt() == SceneViewPost3DMode_ScalarView3D))
        return;
    const QString id = value(ProblemSetting::View_ScalarVariable).toString();
    Zarvo2D::log()->printMessage(tr("Post View"), tr("Scalar view (%1)").arg(id));
    const MeshFunctionSharedPtr<double> function =
        viewFilter(m_activeViewField->localVariable(id),
                   static_cast<PhysicFieldVariableComp>(
                       value(ProblemSetting::View_ScalarVariableComp).toInt()));
    guarded(m_scalarLinearizer, tr("Mesh View"),
            tr("Linearizer (scalar view) processing failed: %1"), [&]() {
                readingPoints({function}, [&]() {
                    m_scalarLinearizer = newLinearizer<ScalarLinearizer>(1);
                    applyDeformation(*m_scalarLinearizer,
                                     value(ProblemSetting::View_DeformScalar).toBool());
                    m_scalarLinearizer->process_solution(function, V2D_VAL_0);
                });
                // Runs after the final pass, when the linearizer holds real values. With a fixed
                // range the return leaves just this work, and the user's limits stay untouched.
                if (!value(ProblemSetting::View_ScalarRangeAuto).toBool())
                    return;
                // Without a single finite value the data has no range (the linearizer reports
                // an inverted one); the range shown stays as it was.
                const double min = m_scalarLinearizer->min_value();
                const double max = m_scalarLinearizer->max_value();
                if (min > max) {
                    Zarvo2D::log()->printWarning(
                        tr("Post View"), tr("Scalar view (%1) has no finite values.").arg(id));
                    return;
                }
                setting()->setValue(ProblemSetting::View_ScalarRangeMin, min);
                setting()->setValue(ProblemSetting::View_ScalarRangeMax, max);
            });
}

void PostVosmek::processRangeVector()
{
    if (!solvedWithActiveField() || !value(ProblemSetting::View_ShowVectorView).toBool())
        return;
    const QString id = value(ProblemSetting::View_VectorVariable).toString();
    Zarvo2D::log()->printMessage(tr("Post View"), tr("Vector view (%1)").arg(id));
    const Module::LocalVariable variable = m_activeViewField->localVariable(id);
    // The arrows need both components at the same points, so the two filters go together through
    // one pass and one linearizer.
    const std::vector<MeshFunctionSharedPtr<double>> functions = {
        viewFilter(variable, PhysicFieldVariableComp_X),
        viewFilter(variable, PhysicFieldVariableComp_Y)};
    const int items[2] = {V2D_VAL_0, V2D_VAL_0};
    guarded(m_vectorizer, tr("Mesh View"), tr("Vectorizer processing failed: %1"), [&]() {
        readingPoints(functions, [&]() {
            m_vectorizer = newLinearizer<VectorLinearizer>(1);
            applyDeformation(*m_vectorizer, value(ProblemSetting::View_DeformVector).toBool());
            m_vectorizer->process_solution(functions, items);
        });
    });
}

template <typename Linearizer>
void PostVosmek::applyDeformation(Linearizer& linearizer, bool deform)
{
    // Must be called before process_solution, so that the linearizer has its displacement while it
    // builds the data. Null functions with factor 1 mean the undeformed shape.
    if (!(m_activeViewField->hasDeformableShape() && deform)) {
        linearizer.set_displacement(nullptr, nullptr, 1.0);
        return;
    }
    const MultiArray<double> multiArray = activeMultiArray();
    // The first two solutions of a deformable field are its displacements in x and y; the checked
    // access throws if one is missing.
    const MeshFunctionSharedPtr<double> dx = multiArray.solutions().at(0);
    const MeshFunctionSharedPtr<double> dy = multiArray.solutions().at(1);
    const auto magnitude =
        std::make_shared<MagFilter<double>>(std::vector<MeshFunctionSharedPtr<double>>{dx, dy});
    const double a = magnitude->get_approx_max_value(V2D_VAL_0);
    const double b = magnitude->get_approx_min_value(V2D_VAL_0);
    // Both values are magnitudes, so a is at least b and b is not negative. A difference above the
    // limit therefore also means that a is above zero, and the division below is defined.
    if (std::abs(a - b) > 1e-10) {
        const RectPoint box = Zarvo2D::scene()->boundingBox();
        const double w = std::abs(box.end.x - box.start.x);
        const double h = std::abs(box.end.y - box.start.y);
        // Scales the largest displacement to a fifteenth of the longer side of the model. For a
        // box of 0.3 by 0.1 and a largest displacement of 0.0002 the factor is 0.3 / 0.0002 / 15 =
        // 100, and the drawn displacement is 0.02.
        m_deformationScale = std::max(w, h) / a / 15.0;
        linearizer.set_displacement(dx, dy, m_deformationScale);
    }
}

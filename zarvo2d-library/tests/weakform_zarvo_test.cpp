/*
 * Checks how a block's weak form collects its forms, coefficient functions and earlier solutions,
 * and that solving with it gives the expected temperature. createStructure registers the forms of
 * the marked edges and labels and sets the forms offset; updateExtField then fills the function
 * and solution lists with their offsets, and the solver works on the result. The PositionInfo
 * entries, one per field number, tie these stages together, so tests read them after a stage to
 * see what is set and what is not. ConductionScene supplies a bar of two labels, 1 x 1 and 2 x 1;
 * the last test draws the same bar in the application's scene.
 */
#include "app_environment.h"
#include "conduction_scene.h"
#include "debug_capture.h"
#include "function/constant_solution.h"
#include "function/solution.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "solver/linear_solver.h"
#include "space/space_h1.h"
#include "util/xml_document.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

// Turns the engine's exception into its message so that a test can compare it. Exceptions of other
// types pass through and fail the test. "no failure" stands for a normal return, and the range
// checks compare against it when the wording does not matter.
std::string failureText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    }
    return "no failure";
}

// rfind with position 0 tries a match at the very start only. It serves the assertion messages, of
// which only the beginning is compared.
bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Copies the form's markers into a vector so that they can be compared and printed. A marker is
// the index of a label or an edge written as text, such as "0".
std::vector<std::string> areas(const Vosmek::Vosmek2D::Form<double>* form)
{
    return std::vector<std::string>(form->areas.begin(), form->areas.end());
}

// The engine's lists hold its own form types, so the application's part is reached by a dynamic
// cast. It gives nullptr for a form without that part, and callers use the result directly, so
// they may pass only forms that have it.
template <typename F> const FormZarvoInterface<double>* zarvoPart(const F* form)
{
    return dynamic_cast<const FormZarvoInterface<double>*>(form);
}

} // namespace

// The block is built by hand and createStructure has not run, so no form has been registered when
// the entries are read.
TEST(WeakFormZarvo, NewWeakFormAndItsClonesHaveEveryEntryUnset)
{
    ConductionScene scene;
    Block block({scene.field}, {});
    WeakFormZarvo<double> wf(&block);
    // One equation, as the block holds a single field.
    EXPECT_EQ(wf.get_neq(), 1u);

    for (int index = 0; index < MAX_FIELDS; index++) {
        const PositionInfo* info = wf.positionInfo(index);
        EXPECT_EQ(info->formsOffset, POSITION_UNSET);
        EXPECT_EQ(info->quantAndSpecOffset, POSITION_UNSET);
        EXPECT_EQ(info->previousSolutionsOffset, POSITION_UNSET);
        EXPECT_EQ(info->numQuantAndSpec, 0);
        EXPECT_EQ(info->numPreviousSolutions, 0);
        EXPECT_FALSE(info->isSource);
    }
    // Each check names the first entry it finds unset. The basic one stops at the forms here; once
    // forms are registered it stops at the quantities instead.
    EXPECT_EQ(failureText([&] { wf.positionInfoBasicCheck(3); }),
              "Unset form offset in positionInfo #3.");
    EXPECT_EQ(failureText([&] { wf.positionInfoSourceFieldInfoCheck(3); }),
              "Unset previous solutions offset in positionInfo #3.");
    // Field numbers index a table of MAX_FIELDS entries: nothing is read outside it.
    EXPECT_NE(failureText([&] { wf.positionInfo(MAX_FIELDS); }), "no failure");
    EXPECT_NE(failureText([&] { wf.positionInfo(-1); }), "no failure");
    // The cast selects the overload: a plain nullptr would fit both the field and the marker
    // version. Only the start of the message is compared.
    EXPECT_TRUE(startsWith(
        failureText([&] { wf.offsetInfo(static_cast<const FieldInfo*>(nullptr), nullptr); }),
        "Failed assertion: targetFieldInfo != nullptr"));
    EXPECT_TRUE(startsWith(
        failureText([&] { wf.offsetInfo(static_cast<const Marker*>(nullptr), nullptr); }),
        "Failed assertion: targetMarker"));

    // A clone of a filled weak form starts empty.
    scene.problem()->createStructure();
    WeakFormZarvo<double>* filled = scene.problem()->blocks().first()->weakForm();
    // Gives the original its functions and offsets too, so that the clone has something it could
    // wrongly carry over.
    filled->updateExtField();
    // clone returns a raw pointer that belongs to the caller.
    std::unique_ptr<Vosmek::Vosmek2D::WeakForm<double>> clone(filled->clone());
    auto* zarvoClone = dynamic_cast<WeakFormZarvo<double>*>(clone.get());
    ASSERT_NE(zarvoClone, nullptr);
    EXPECT_FALSE(filled->get_forms().empty());
    EXPECT_TRUE(clone->get_forms().empty());
    EXPECT_EQ(zarvoClone->positionInfo(scene.field->numberId())->formsOffset, POSITION_UNSET);
    // The clone has a time table of its own, so setting the order or steps of one weak form does
    // not reach the other.
    EXPECT_NE(zarvoClone->bdf2Table(), filled->bdf2Table());
}

TEST(WeakFormZarvo, RegistersTheFormsOfEveryEdgeAndLabelOfTheField)
{
    ConductionScene scene;
    scene.problem()->createStructure();
    ASSERT_EQ(scene.problem()->blocks().count(), 1);
    WeakFormZarvo<double>* wf = scene.problem()->blocks().first()->weakForm();

    // One laplace and one source form per label, each restricted to its label and knowing its
    // area; one flux form on the insulated edge; nothing on the none edge, and the temperature
    // edges have only essential conditions.
    ASSERT_EQ(wf->get_mfvol().size(), 2u);
    ASSERT_EQ(wf->get_vfvol().size(), 2u);
    ASSERT_EQ(wf->get_vfsurf().size(), 1u);
    EXPECT_TRUE(wf->get_mfsurf().empty());
    // The bar is 1 high and divided at x = 1, with its right end at x = 3: the labels cover 1 x 1
    // and 2 x 1.
    const double labelAreas[] = {1.0, 2.0};
    for (int label = 0; label < 2; label++) {
        SCOPED_TRACE(label);
        const auto* matrix = wf->get_mfvol()[label];
        // Forms are registered in label order, so the form's position in the list is also its
        // label's index.
        EXPECT_EQ(areas(matrix), std::vector<std::string>{std::to_string(label)});
        EXPECT_NEAR(zarvoPart(matrix)->markerVolume(), labelAreas[label], 1e-12);
        EXPECT_EQ(matrix->sym, Vosmek::Vosmek2D::SYM);
        EXPECT_EQ(zarvoPart(matrix)->markerTarget(), scene.labels[label]);
        // The form points back to the weak form that holds it.
        EXPECT_EQ(zarvoPart(matrix)->weakForm(), wf);
        // Steady forms get no time table.
        EXPECT_EQ(zarvoPart(matrix)->timeDiscretisationTable(), nullptr);
        EXPECT_EQ(areas(wf->get_vfvol()[label]), std::vector<std::string>{std::to_string(label)});
    }
    // Edge 3 is the insulated one. Its flux form carries that edge's index and, below, that edge's
    // marker as target.
    EXPECT_EQ(areas(wf->get_vfsurf()[0]), std::vector<std::string>{"3"});
    EXPECT_EQ(zarvoPart(wf->get_vfsurf()[0])->markerTarget(), scene.edges[3]);

    // Registration sets where the field's components start, nothing else.
    const int number = scene.field->numberId();
    // No source is given, so the entries about a source stay unset along with those that only
    // updateExtField fills.
    const Offset offset = wf->offsetInfo(nullptr, scene.field);
    EXPECT_EQ(offset.forms, 0);
    for (int value : {offset.quant, offset.prevSol, offset.sourceForms, offset.sourceQuant,
                      offset.sourcePrevSol})
        EXPECT_EQ(value, POSITION_UNSET);
    // The forms offset is set by now, so the check passes it and stops at the next entry.
    EXPECT_EQ(failureText([&] { wf->positionInfoBasicCheck(number); }),
              "Unset quantAndSpec offset in positionInfo #" + std::to_string(number) + ".");
    // The same lookup through the markers.
    const Offset byMarker = wf->offsetInfo(nullptr, scene.labels[0]);
    EXPECT_EQ(byMarker.forms, offset.forms);
    EXPECT_EQ(byMarker.quant, offset.quant);
}

TEST(WeakFormZarvo, NoneMarkersAndTransientFieldsChangeWhatIsRegistered)
{
    {
        SCOPED_TRACE("label 1 without material, edge 3 without boundary");
        ConductionScene scene;
        // The markers are exchanged before createStructure, because that is where the forms are
        // registered.
        scene.labels[1] = scene.noneMaterial;
        scene.edges[3] = scene.noneBoundary;
        scene.problem()->createStructure();
        const WeakFormZarvo<double>* wf = scene.problem()->blocks().first()->weakForm();
        // Only label 0 still has a material, so one matrix form is left. Edge 3 carried the only
        // surface form, so none remains.
        ASSERT_EQ(wf->get_mfvol().size(), 1u);
        EXPECT_EQ(areas(wf->get_mfvol()[0]), std::vector<std::string>{"0"});
        EXPECT_TRUE(wf->get_vfsurf().empty());
        // The label outside the field has no label of its own in the field's tables.
        EXPECT_EQ(scene.field->labelArea(1), LABEL_OUTSIDE_FIELD);
        EXPECT_NEAR(scene.field->labelArea(0), 1.0, 1e-12);
    }
    {
        SCOPED_TRACE("transient field");
        ConductionScene scene(AnalysisType_Transient);
        scene.problem()->createStructure();
        WeakFormZarvo<double>* wf = scene.problem()->blocks().first()->weakForm();
        // laplace and capacity on both labels, all holding the weak form's table.
        ASSERT_EQ(wf->get_mfvol().size(), 4u);
        for (const auto* form : wf->get_mfvol())
            EXPECT_NE(zarvoPart(form)->timeDiscretisationTable(), nullptr);
        // The form stores the address of a table pointer, so one dereference gives the table that
        // can be compared.
        EXPECT_EQ(*zarvoPart(wf->get_mfvol()[0])->timeDiscretisationTable(), wf->bdf2Table());
    }
}

// A function's slot number must not depend on the analysis: the steady field keeps an empty
// placeholder in slot 3 where a transient one has the capacity.
TEST(WeakFormZarvo, CoefficientFunctionsKeepTheirSlotsInEveryAnalysis)
{
    ConductionScene scene;
    scene.problem()->createStructure();
    WeakFormZarvo<double>* wf = scene.problem()->blocks().first()->weakForm();
    wf->updateExtField();

    // conductivity, its derivative (nonlinear in the transient analysis only), volume heat and
    // the capacity, which the steady analysis does not use.
    const auto& functions = wf->get_u_ext_fn();
    ASSERT_EQ(functions.size(), 4u);
    const bool empty[] = {false, false, false, true};
    // The cast succeeds only for the placeholder, so the comparison with nullptr says whether the
    // slot is empty.
    for (int slot = 0; slot < 4; slot++)
        EXPECT_EQ(dynamic_cast<ZarvoEmptyExtFunction*>(functions[slot].get()) != nullptr,
                  empty[slot])
            << "slot " << slot;
    // Neither earlier time levels nor source fields exist here, so there are no outside solutions.
    EXPECT_TRUE(wf->get_ext().empty());

    const PositionInfo* info = wf->positionInfo(scene.field->numberId());
    EXPECT_EQ(info->formsOffset, 0);
    EXPECT_EQ(info->quantAndSpecOffset, 0);
    // The count includes the empty slot, so whatever follows the functions starts at 4 in any
    // analysis.
    EXPECT_EQ(info->numQuantAndSpec, 4);
    EXPECT_EQ(info->previousSolutionsOffset, POSITION_UNSET);
    EXPECT_EQ(info->numPreviousSolutions, 0);
    EXPECT_FALSE(info->isSource);
    // With forms and quantities both set, the check that failed before updateExtField now passes.
    EXPECT_NO_THROW(wf->positionInfoBasicCheck(scene.field->numberId()));

    // A second update gives the same layout.
    wf->updateExtField();
    // The lists are rebuilt and not extended: appending would give eight functions.
    EXPECT_EQ(wf->get_u_ext_fn().size(), 4u);
    EXPECT_EQ(wf->positionInfo(scene.field->numberId())->quantAndSpecOffset, 0);

    QMap<QString, int> order;
    QMap<QString, bool> nonlinear;
    QMap<QString, int> functionOrder;
    // The module reports the slots by quantity name. Conductivity has slot 0 and its derivative
    // slot 1, which is why the volume heat comes at 2 and the capacity at 3.
    Module::volumeQuantityProperties(scene.field->plugin()->module(), order, nonlinear,
                                     functionOrder);
    EXPECT_EQ(order.value("conduction_lambda"), 0);
    EXPECT_EQ(order.value("conduction_volume_heat"), 2);
    EXPECT_EQ(order.value("conduction_capacity"), 3);
    EXPECT_TRUE(nonlinear.value("conduction_lambda"));
    EXPECT_FALSE(nonlinear.value("conduction_capacity"));
}

TEST(WeakFormZarvo, OutputsThePositionsOfTheBlocksFields)
{
    ConductionScene scene;
    scene.problem()->createStructure();
    WeakFormZarvo<double>* wf = scene.problem()->blocks().first()->weakForm();
    wf->updateExtField();

    // Has to exist before the output is made, since it collects only what is written while it is
    // in place.
    DebugCapture capture;
    wf->outputPositionInfos();
    const QString number = QString::number(scene.field->numberId());
    // The previous solutions show a count of 0 with the unset offset printed as a plain number.
    // The doubled blanks arise because qDebug adds a space between the parts it is given.
    EXPECT_EQ(DebugCapture::lines(),
              QStringList({"*************Block************************", "weak coupling sources:",
                           "block members:", "fieldInfo  \"conduction\" ,  " + number,
                           "field offset  0 , is source  false", "quantities num  4 , offset  0",
                           "previous solutions num  0 , offset  -223344",
                           "**************End*************************"}));
}

// d/dx (lambda dT/dx) = 0 on the bar with T = 1 on the left side, T = 4 on the right side and
// no flux elsewhere: T is linear in each label, and the heat flux lambda dT/dx is the same in
// both. With conductivities 2 and 2, T = 1 + x; with 2 and 1, the flux is 1.2 and T rises by 0.6
// per unit in label 0 and by 1.2 in label 1.
TEST(WeakFormZarvo, SolvesASteadyConductionBarExactly)
{
    // For conductivities 2 and 1 the two labels resist with 1 / 2 and 2 / 1, together 2.5. The
    // temperature rises by 3, so the flux is 3 / 2.5 = 1.2 and the slopes are 0.6 and 1.2. That
    // gives 1.6 at x = 1 and 1.6 + 1.2 * 2 = 4 at the right end.
    struct Case {
        double lambda1;
        std::function<double(double)> temperature;
    };
    const Case cases[] = {
        {2.0, [](double x) { return 1.0 + x; }},
        {1.0, [](double x) { return x <= 1.0 ? 1.0 + 0.6 * x : 1.6 + 1.2 * (x - 1.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "conductivity of label 1: " << c.lambda1);
        ConductionScene scene;
        // Even with equal conductivities label 1 gets a material of its own, so both cases take
        // their coefficients from two markers.
        scene.labels[1] = scene.makeMaterial("second", {{"conduction_lambda", c.lambda1}});
        scene.linkScene();
        // The border between the labels stays an element border after refinement. The bend in T at
        // x = 1 can therefore be represented exactly, and only rounding remains for the tolerance
        // of 1e-10.
        scene.field->setInitialMesh(ConductionScene::barMesh(/* refinements = */ 1));
        scene.problem()->createStructure();
        Block* block = scene.problem()->blocks().first();
        // The conditions must exist before the space is built from them, and the functions before
        // the solver evaluates the forms.
        block->createBoundaryConditions();
        block->weakForm()->updateExtField();

        auto space = std::make_shared<Vosmek::Vosmek2D::H1Space<double>>(
            scene.field->initialMesh(), block->bcs()[0], /* p_init = */ 2);
        Vosmek::Vosmek2D::LinearSolver<double> solver;
        solver.set_verbose_output(false);
        solver.set_space(space);
        solver.set_weak_formulation(block->weakForm());
        solver.solve();

        auto solution = std::make_shared<Vosmek::Vosmek2D::Solution<double>>();
        Vosmek::Vosmek2D::Solution<double>::vector_to_solution(solver.get_sln_vector(), space,
                                                               solution);
        // The points include both ends, the border at x = 1 and the inside of each label. Three
        // heights show that T does not vary with y.
        for (double x : {0.0, 0.3, 1.0, 1.7, 2.5, 3.0})
            for (double y : {0.0, 0.45, 1.0}) {
                SCOPED_TRACE(testing::Message() << "x = " << x << ", y = " << y);
                EXPECT_NEAR(solution->get_pt_value(x, y)->val[0], c.temperature(x), 1e-10);
            }
    }
}

// The previous time levels of a transient field follow the coefficient functions, the most
// recent level first.
TEST(WeakFormZarvo, PreviousTimeLevelsFollowTheCoefficientFunctions)
{
    ConductionScene scene(AnalysisType_Transient);
    Problem* problem = scene.problem();
    problem->config()->setValue(ProblemConfig::TimeTotal, 1.0);
    scene.field->setInitialMesh(ConductionScene::barMesh());
    problem->createStructure();
    Block* block = problem->blocks().first();
    WeakFormZarvo<double>* wf = block->weakForm();

    // Solutions of the time steps 0 to 2, each a constant of its step's number.
    SolutionStore* store = Zarvo2D::solutionStore();
    // Keeps the stored pointers, so that the weak form's solutions can be compared by identity and
    // not just by value.
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> stored;
    for (int step = 0; step <= 2; step++) {
        // Step 0 is the initial state and has no length. Steps 1 and 2 enter one each, and with
        // that of step 3 below there are three lengths of 0.1.
        if (step > 0)
            problem->defineActualTimeStepLength(0.1);
        // The store wants a space next to each solution. Order 1 without boundary conditions is
        // enough, since nothing is solved here.
        auto space = std::make_shared<Vosmek::Vosmek2D::H1Space<double>>(scene.field->initialMesh(),
                                                                         nullptr, 1);
        stored.push_back(std::make_shared<Vosmek::Vosmek2D::ConstantSolution<double>>(
            scene.field->initialMesh(), double(step)));
        store->addSolution(BlockSolutionID(block, step, 0, SolutionMode_Normal),
                           MultiArray<double>({space}, {stored.back()}),
                           SolutionStore::SolutionRunTimeDetails(0.1));
    }
    // Solving step 3: its length is entered before the weak form is prepared.
    problem->defineActualTimeStepLength(0.1);
    // Order 2 reaches back over two time levels, so the weak form must find the solutions of steps
    // 2 and 1 for step 3.
    wf->bdf2Table()->setOrderAndPreviousSteps(2, problem->timeStepLengths());
    wf->updateExtField();

    const PositionInfo* info = wf->positionInfo(scene.field->numberId());
    EXPECT_EQ(info->quantAndSpecOffset, 0);
    EXPECT_EQ(info->numQuantAndSpec, 4);
    // The functions fill positions 0 to 3, so the earlier solutions start at 4.
    EXPECT_EQ(info->previousSolutionsOffset, 4);
    EXPECT_EQ(info->numPreviousSolutions, 2);
    ASSERT_EQ(wf->get_ext().size(), 2u);
    // Step 2 comes first and step 1 second. Step 0 is stored as well but lies outside the two
    // levels that order 2 uses.
    EXPECT_EQ(wf->get_ext()[0], stored[2]);
    EXPECT_EQ(wf->get_ext()[1], stored[1]);
    // The store is shared by the whole application and its entries are keyed by this block, so
    // they are removed while the block still exists.
    store->clearAll();
}

// A field "heat" (a copy of the test field plug-in) acts on the bar through a weak coupling
// whose plug-in has no forms; heat has a material on label 0 only.
TEST(WeakFormZarvo, CouplingFormsAreAskedOfTheCouplingPluginWhereTheSourceHasAMaterial)
{
    ConductionScene scene;
    const PluginDataFolder& data = scene.data();
    data.addPluginCopy("heat");
    QFile source(ZARVO_TEST_DATA "/coupling/alpha-beta.xml");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile coupling(data.path() + "/resources/couplings/heat-conduction.xml");
    ASSERT_TRUE(coupling.open(QIODevice::WriteOnly));
    // The template's placeholders become the schema's location and the names of the two fields,
    // which turns it into a coupling from heat to conduction.
    coupling.write(
        source.readAll()
            .replace("SCHEMA", XmlDocument::schemaDirectory().toUtf8() + "/module_xml.xsd")
            .replace("alpha", "heat")
            .replace("beta", "conduction"));
    // Closing writes out what is still buffered, so that the complete description is on disk when
    // the coupling is looked up.
    coupling.close();
    // The library's name carries the same "heat-conduction" as the description, so that both
    // belong to one coupling.
    ASSERT_TRUE(QFile::copy(ZARVO_TEST_COUPLING_PLUGIN,
                            data.librariesFolder() + "/libzarvo2d_plugin_heat-conduction.so"));

    auto* heat = new FieldInfo("heat", data.path());
    scene.problem()->addField(heat);
    ASSERT_TRUE(scene.problem()->hasCoupling("heat", "conduction"));
    // Both fields get the bar, as the area of the source's label is computed from its own mesh.
    scene.field->setInitialMesh(ConductionScene::barMesh());
    heat->setInitialMesh(ConductionScene::barMesh());
    Material heatMaterial(heat, "heat source", {});
    Material heatNone(heat, "none", {});
    heatNone.setNone();

    Problem::SceneLinks links;
    // Heat has no boundaries at all, and on label 1 its material is the none one. The lambdas
    // refer to locals of the test, so the links may be used only while it runs.
    links.edgeBoundaries = [&](const FieldInfo* f) {
        return f == scene.field ? scene.edges : QList<Marker*>();
    };
    links.labelMaterials = [&](const FieldInfo* f) {
        return f == scene.field ? scene.labels : QList<Marker*>{&heatMaterial, &heatNone};
    };
    scene.problem()->setSceneLinks(links);

    // The messages about missing forms are written during createStructure, so the capture has to
    // start before it.
    DebugCapture capture;
    scene.problem()->createStructure();
    ASSERT_EQ(scene.problem()->blocks().count(), 2);
    // The source field's block comes first and the block it acts on second.
    const Block* target = scene.problem()->blocks()[1];
    EXPECT_EQ(target->fieldInfos(), QList<FieldInfo*>{scene.field});
    EXPECT_EQ(target->sourceFieldInfosCoupling(), QList<FieldInfo*>{heat});
    // The linear weak coupling has one bilinear and two linear forms, asked for on label 0
    // only; the field's own forms are all there.
    EXPECT_EQ(DebugCapture::lines().count("No such coupling form found"), 3);
    // A form the plug-in does not supply adds nothing, so the counts equal those of the field
    // without a coupling.
    EXPECT_EQ(target->weakForm()->get_mfvol().size(), 2u);
    EXPECT_EQ(target->weakForm()->get_vfvol().size(), 2u);
    // The source's tables were built with the block's.
    EXPECT_NEAR(heat->labelArea(0), 1.0, 1e-12);
}

// The bar drawn in the application's scene: seven edges (the sixth, between the labels, lies
// inside the mesh) and two labels. The left edge is at temperature 1, the right one at 4, the
// top edges insulated and the bottom edges have no boundary: T = 1 + x.
TEST(WeakFormZarvo, RegistersAndSolvesTheBarOfTheApplicationsScene)
{
    // Without the fixture's own links, the markers come from the application's scene that is
    // filled below.
    ConductionScene conduction(AnalysisType_SteadyState, /* linked = */ false);
    FieldInfo* field = conduction.field;
    Scene* scene = Zarvo2D::scene();

    auto* left = new SceneBoundary(field, "left", "conduction_temperature",
                                   {{"conduction_temperature", 1.0}});
    auto* right = new SceneBoundary(field, "right", "conduction_temperature",
                                    {{"conduction_temperature", 4.0}});
    auto* insulated = new SceneBoundary(field, "insulated", "conduction_heat_flux",
                                        {{"conduction_heat_flux", 0.0}});
    auto* copper = new SceneMaterial(field, "copper", {{"conduction_lambda", 2.0}});
    for (SceneBoundary* boundary : {left, right, insulated})
        scene->addBoundary(boundary);
    scene->addMaterial(copper);

    auto node = [&](double x, double y) { return scene->addNode(new SceneNode(Point(x, y))); };
    // The nodes run around the outline starting at (0, 0), unlike the mesh vertices further down.
    SceneNode* n[] = {node(0, 0), node(1, 0), node(3, 0), node(3, 1), node(1, 1), node(0, 1)};
    // The position in this table is the edge's index and therefore its marker in the mesh. The
    // last pair joins (1, 0) and (1, 1), the border between the labels.
    const std::pair<int, int> ends[] = {{0, 5}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {1, 4}};
    SceneBoundary* boundaries[] = {left, nullptr, nullptr, right, insulated, insulated, nullptr};
    for (int k = 0; k < 7; k++) {
        SceneEdge* edge =
            scene->addEdge(new SceneEdge(n[ends[k].first], n[ends[k].second], Value(0.0), 3, true));
        // The two bottom edges and the border between the labels have no boundary and get no
        // marker.
        if (boundaries[k])
            edge->addMarker(boundaries[k]);
    }
    // The points lie in the left and the right part of the bar. The order of adding makes them
    // labels 0 and 1.
    for (const Point& point : {Point(0.5, 0.5), Point(2.0, 0.5)})
        scene->addLabel(new SceneLabel(point, 0.0))->addMarker(copper);

    // The mesh as the generators write it: edge and label indices as markers.
    field->setInitialMesh(ConductionScene::barMesh(1, [](int p1, int p2) -> std::string {
        // The mesh numbers its vertices row by row, 0 to 2 at the bottom and 3 to 5 at the top.
        // Vertices 0 and 3 thus span the left side, which is edge 0 in the scene, and 2 and 5 the
        // right side, edge 3.
        const std::map<std::pair<int, int>, std::string> markers = {{{0, 3}, "0"}, {{0, 1}, "1"},
                                                                    {{1, 2}, "2"}, {{2, 5}, "3"},
                                                                    {{4, 5}, "4"}, {{3, 4}, "5"}};
        // at throws for a pair that is not listed, so an unexpected edge or a reversed pair fails
        // the test instead of getting an empty marker.
        return markers.at({p1, p2});
    }));
    Problem* problem = Zarvo2D::problem();
    problem->createStructure();
    ASSERT_EQ(problem->blocks().count(), 1);
    Block* block = problem->blocks().first();
    WeakFormZarvo<double>* wf = block->weakForm();

    ASSERT_EQ(wf->get_mfvol().size(), 2u);
    EXPECT_EQ(areas(wf->get_mfvol()[0]), std::vector<std::string>{"0"});
    EXPECT_EQ(areas(wf->get_mfvol()[1]), std::vector<std::string>{"1"});
    EXPECT_NEAR(zarvoPart(wf->get_mfvol()[1])->markerVolume(), 2.0, 1e-12);
    // The two insulated top edges, 4 and 5, have one flux form each. The temperature edges and the
    // bottom edges without a boundary have none.
    ASSERT_EQ(wf->get_vfsurf().size(), 2u);
    EXPECT_EQ(areas(wf->get_vfsurf()[0]), std::vector<std::string>{"4"});
    EXPECT_EQ(areas(wf->get_vfsurf()[1]), std::vector<std::string>{"5"});
    EXPECT_EQ(wf->offsetInfo(nullptr, field).forms, 0);

    block->createBoundaryConditions();
    std::vector<std::string> markers;
    // The field has one component, hence the single set of conditions. Only the edges with a fixed
    // temperature, 0 and 3, appear in it.
    for (const auto* condition : *block->bcs()[0])
        markers.push_back(condition->markers.at(0));
    EXPECT_EQ(markers, (std::vector<std::string>{"0", "3"}));

    // Needed before solving, as the forms take the conductivity from the functions set up here.
    wf->updateExtField();
    auto space = std::make_shared<Vosmek::Vosmek2D::H1Space<double>>(field->initialMesh(),
                                                                     block->bcs()[0], 2);
    Vosmek::Vosmek2D::LinearSolver<double> solver;
    solver.set_verbose_output(false);
    solver.set_space(space);
    solver.set_weak_formulation(wf);
    solver.solve();
    auto solution = std::make_shared<Vosmek::Vosmek2D::Solution<double>>();
    Vosmek::Vosmek2D::Solution<double>::vector_to_solution(solver.get_sln_vector(), space,
                                                           solution);
    // Both labels are copper, so T rises evenly from 1 at x = 0 to 4 at x = 3 and x = 1 shows no
    // bend.
    for (double x : {0.0, 0.6, 1.0, 2.2, 3.0})
        EXPECT_NEAR(solution->get_pt_value(x, 0.3)->val[0], 1.0 + x, 1e-10) << "x = " << x;

    // Removing the field takes its markers out of the scene.
    problem->removeField(field);
    EXPECT_TRUE(scene->boundaries->filter("conduction").isEmpty());
    EXPECT_FALSE(scene->edges->at(0)->hasMarker(field));
    delete field;
    // The scene belongs to the application and outlives the test, so its nodes, edges and labels
    // are cleared for the tests that follow.
    scene->clear();
}

// Blocks: the components and offsets of their fields, the solver settings combined from the
// fields', and the essential conditions built from the scene's edges.
#include "app_environment.h"
#include "boundary_conditions/default_essential_bc_non_const.h"
#include "common/exceptions.h"
#include "conduction_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/weakform_zarvo.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// Runs the call and hands back the message of a Vosmek exception. The fixed text for a call that
// throws nothing makes a missing check show up as a failed comparison; exceptions of other types
// pass through to the test framework.
std::string failureText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    }
    return "no failure";
}

// Three fields of one component (copies of the test field plug-in), deleted at the end.
class ThreeFields
{
public:
    ThreeFields()
    {
        // Each plug-in copy is added to the folder before the field that is constructed from that
        // folder's path.
        for (const QString id : {"f1", "f2", "f3"}) {
            m_data.addPluginCopy(id);
            m_fields.push_back(std::make_unique<FieldInfo>(id, m_data.path()));
        }
    }
    // The pointer stays owned by this object, so blocks built from it must not be used after the
    // fields are gone.
    FieldInfo* operator[](int index) const { return m_fields[index].get(); }
    QList<FieldInfo*> all() const { return {(*this)[0], (*this)[1], (*this)[2]}; }

private:
    // Declared before the fields because members are destroyed in reverse order: the fields go
    // first, while the folder object still exists.
    PluginDataFolder m_data;
    std::vector<std::unique_ptr<FieldInfo>> m_fields;
};

} // namespace

TEST(Block, NumbersTheComponentsOfItsFieldsInOrder)
{
    ThreeFields fields;
    // With one component per field the offsets are running counts: the first field starts at 0,
    // the second at 1, and the block has 2 components in all.
    Block block({fields[0], fields[1]}, {});
    EXPECT_EQ(block.numSolutions(), 2);
    EXPECT_EQ(block.offset(block.field(fields[0])), 0);
    EXPECT_EQ(block.offset(block.field(fields[1])), 1);
    EXPECT_TRUE(block.contains(fields[1]));
    EXPECT_FALSE(block.contains(fields[2]));
    EXPECT_EQ(block.field(fields[2]), nullptr);

    // This wraps a field the block doesn't hold, so its offset can't be found and the request
    // fails an assertion. Calling rfind with position 0 matches only at the start of the message,
    // so a result of 0 means the message has this prefix, whatever file path follows it.
    Field foreign(fields[2]);
    EXPECT_EQ(failureText([&] { block.offset(&foreign); }).rfind("Failed assertion: 0 in ", 0), 0u);

    WeakFormZarvo<double> wf(&block);
    // The weak form takes its number of equations from the block, one for each component.
    EXPECT_EQ(wf.get_neq(), 2u);
    EXPECT_EQ(block.projNormTypes(), (std::vector<Vosmek::Vosmek2D::NormType>{
                                         Vosmek::Vosmek2D::NormH1, Vosmek::Vosmek2D::NormH1}));
}

TEST(Block, CombinesTheSettingsOfItsFields)
{
    ThreeFields fields;
    using Setter = std::function<void(FieldInfo*, double)>;
    auto setting = [](FieldInfo::Type type) {
        return Setter([type](FieldInfo* field, double value) { field->setValue(type, value); });
    };
    // Converts the table's double before storing, so that count settings are stored as integers.
    auto intSetting = [](FieldInfo::Type type) {
        return Setter(
            [type](FieldInfo* field, double value) { field->setValue(type, int(value)); });
    };
    // One row of the table: the k-th value goes to the k-th field, and the number of values
    // decides how many fields the block gets.
    struct Case {
        const char* name;
        Setter set;
        std::vector<double> values;
        std::function<double(const Block&)> result;
        double expected;
    };
    // The time skip rows also pin the order of the fields: 5, 0 gives 0 while 0, 5 gives 5, so a
    // plain minimum would not pass.
    const Case cases[] = {
        // The first non-zero time skip, then the smallest.
        {"time skip 3, 0, 2",
         setting(FieldInfo::TransientTimeSkip),
         {3, 0, 2},
         [](const Block& b) { return b.timeSkip(); },
         2},
        {"time skip 5, 0",
         setting(FieldInfo::TransientTimeSkip),
         {5, 0},
         [](const Block& b) { return b.timeSkip(); },
         0},
        {"time skip 0, 5",
         setting(FieldInfo::TransientTimeSkip),
         {0, 5},
         [](const Block& b) { return b.timeSkip(); },
         5},
        // No tolerance given means none.
        {"residual norm 0, 0",
         setting(FieldInfo::NonlinearResidualNorm),
         {0, 0},
         [](const Block& b) { return b.nonlinearResidualNorm(); },
         1e20},
        {"relative change 0.5, 0.2",
         setting(FieldInfo::NonlinearRelativeChangeOfSolutions),
         {0.5, 0.2},
         [](const Block& b) { return b.nonlinearRelativeChangeOfSolutions(); },
         0.2},
        // The start values bound the results.
        {"damping coefficient 3, 2",
         setting(FieldInfo::NonlinearDampingCoeff),
         {3, 2},
         [](const Block& b) { return b.nonlinearDampingCoeff(); },
         1},
        {"reuse steps 30, 20",
         intSetting(FieldInfo::NewtonMaxStepsReuseJacobian),
         {30, 20},
         [](const Block& b) { return b.newtonMaxStepsReuseJacobian(); },
         10},
        {"Anderson vectors 2, 5",
         intSetting(FieldInfo::PicardAndersonNumberOfLastVectors),
         {2, 5},
         [](const Block& b) { return b.picardAndersonNumberOfLastVectors(); },
         5},
        {"adaptivity tolerance 2, 0.5",
         setting(FieldInfo::AdaptivityTolerance),
         {2, 0.5},
         [](const Block& b) { return b.adaptivityTolerance(); },
         0.5},
        {"iterations 100, 300",
         intSetting(FieldInfo::LinearSolverIterIters),
         {100, 300},
         [](const Block& b) { return b.iterLinearSolverIters(); },
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are shared by all rows and keep earlier settings. That does no harm because
        // each row writes its setting on every field of its block before reading it: the third
        // field still has time skip 2 during the two-field rows, but it is not in their blocks.
        QList<FieldInfo*> blockFields;
        for (std::size_t k = 0; k < c.values.size(); k++) {
            c.set(fields[int(k)], c.values[k]);
            blockFields.append(fields[int(k)]);
        }
        const Block block(blockFields, {});
        EXPECT_DOUBLE_EQ(c.result(block), c.expected);
    }
}

TEST(Block, SettingsThatMustAgreeFailWithTheirCondition)
{
    ThreeFields fields;
    // The block is built before the settings are made to differ, so each getter has to compare the
    // fields' current values when it is called. Changing one field of the pair is enough to break
    // the agreement, and each getter is checked for its own condition, so the earlier
    // disagreements can stay in place.
    const Block block({fields[0], fields[1]}, {});

    fields[1]->setValue(FieldInfo::AdaptivitySteps, 3);
    // The expected prefix contains the condition as written in the block's source, so rewording
    // that condition means changing this text too.
    EXPECT_EQ(failureText([&] { block.adaptivitySteps(); })
                  .rfind("Failed assertion: "
                         "field->fieldInfo()->value(FieldInfo::AdaptivitySteps).toInt() == as",
                         0),
              0u);
    fields[1]->setMatrixSolver(Vosmek::SolverUMFPACK);
    EXPECT_EQ(failureText([&] {
                  block.matrixSolver();
              }).rfind("Failed assertion: field->fieldInfo()->matrixSolver() == mt", 0),
              0u);
    fields[1]->setValue(FieldInfo::NonlinearDampingType, 1);
    EXPECT_EQ(failureText([&] {
                  block.nonlinearDampingType();
              }).rfind("Failed assertion: blockDt == dt", 0),
              0u);
}

TEST(Block, LinearityOfMixedFields)
{
    ThreeFields fields;
    // One block serves all the cases: the linearity types are changed on its fields afterwards,
    // and the block must work out its answer anew on each call.
    const Block block(fields.all(), {});
    struct Case {
        LinearityType types[3];
        LinearityType expected;
    };
    const Case cases[] = {
        {{LinearityType_Linear, LinearityType_Linear, LinearityType_Linear}, LinearityType_Linear},
        // One linear field makes the block linear.
        {{LinearityType_Newton, LinearityType_Linear, LinearityType_Newton}, LinearityType_Linear},
        {{LinearityType_Newton, LinearityType_Picard, LinearityType_Picard}, LinearityType_Newton},
        {{LinearityType_Picard, LinearityType_Picard, LinearityType_Picard}, LinearityType_Picard},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 3; k++)
            fields[k]->setLinearityType(c.types[k]);
        EXPECT_EQ(block.linearityType(), c.expected);
    }
    // One field of each kind is the refused mixture, as no factor of the product in the condition
    // is then zero. The cases above each lack at least one kind, which keeps the product at 0.
    fields[0]->setLinearityType(LinearityType_Linear);
    fields[1]->setLinearityType(LinearityType_Newton);
    fields[2]->setLinearityType(LinearityType_Picard);
    EXPECT_EQ(failureText([&] {
                  block.linearityType();
              }).rfind("Failed assertion: linear * newton * picard == 0", 0),
              0u);
}

TEST(Block, TransientWhenAnyFieldIsAndSkipsOnlyOnSteadyFields)
{
    ThreeFields fields;
    fields[0]->setAnalysisType(AnalysisType_Transient);
    // The transient field has the smaller skip, 1, so the expected 4 shows that its value is left
    // out; a minimum over both fields would give 1.
    fields[0]->setValue(FieldInfo::TransientTimeSkip, 1.0);
    fields[1]->setValue(FieldInfo::TransientTimeSkip, 4.0);
    const Block block({fields[0], fields[1]}, {});
    EXPECT_TRUE(block.isTransient());
    EXPECT_DOUBLE_EQ(block.timeSkip(), 4.0);
    // The steady field alone makes a steady block, so the result above comes from the first field.
    EXPECT_FALSE(Block({fields[1]}, {}).isTransient());
}

// Edge 1 has no boundary: it gets no condition, and the edges after it keep their indices.
TEST(Block, EssentialConditionsCarryTheIndicesOfTheirEdges)
{
    ConductionScene scene;
    // The blocks exist only after the structure is created, and the conditions are then built
    // explicitly before they are read.
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    ASSERT_EQ(block->bcs().size(), 1u);
    std::vector<std::string> markers;
    std::vector<double> values;
    for (const auto* condition : *block->bcs()[0]) {
        // The marker is the edge's index as text, which ties a condition to its edge even where
        // indices are skipped.
        markers.push_back(condition->markers.at(0));
        // The container yields base class pointers; the cast reaches the value function and also
        // checks that this kind of condition was created.
        const auto* function =
            dynamic_cast<const Vosmek::Vosmek2D::DefaultEssentialBCNonConst<double>*>(condition);
        ASSERT_NE(function, nullptr);
        values.push_back(function->value(0.5, 0.5, 0, 0, 0, 0));
    }
    EXPECT_EQ(markers, (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(values, (std::vector<double>{1.0, 4.0}));

    // A boundary given a new value object (a time step's values) reaches the condition once the
    // functions take their boundaries again.
    scene.edges[2]->setValue("conduction_temperature", Value(7.0));
    block->updateExactSolutionFunctions();
    // Conditions follow the order of the edges, so the last one belongs to edge 2, whose value was
    // changed from 4 to 7.
    const auto* last = dynamic_cast<const Vosmek::Vosmek2D::DefaultEssentialBCNonConst<double>*>(
        *(block->bcs()[0]->end() - 1));
    EXPECT_DOUBLE_EQ(last->value(0.5, 0.5, 0, 0, 0, 0), 7.0);
}

// The Dirichlet data of a transient field is that of the time of the step about to be solved.
TEST(Block, TransientDirichletDataTakesTheStepsTime)
{
    ConductionScene scene(AnalysisType_Transient);
    // The replaced boundary must be linked into the scene before the structure and the conditions
    // are built from it.
    scene.edges[0] = scene.makeBoundary("ramp", "conduction_temperature",
                                        {{"conduction_temperature", Value(QString("1 + 2*time"))}});
    scene.linkScene();
    scene.problem()->config()->setValue(ProblemConfig::TimeTotal, 1.0);
    scene.field->setInitialMesh(ConductionScene::barMesh());
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    // Fetched once before the loop, so the update has to change this existing condition; building
    // a new one would leave the pointer behind.
    const auto* ramp = dynamic_cast<const Vosmek::Vosmek2D::DefaultEssentialBCNonConst<double>*>(
        *block->bcs()[0]->begin());
    ASSERT_NE(ramp, nullptr);

    for (double length : {0.25, 0.5}) {
        // The step length is set first because the update takes the time that results from it. At
        // time 0.25, for example, the ramp has to give 1 + 2 * 0.25 = 1.5. The second length moves
        // the time, so a condition that kept the first step's value would fail.
        scene.problem()->defineActualTimeStepLength(length);
        block->updateExactSolutionFunctions();
        SCOPED_TRACE(scene.problem()->actualTime());
        EXPECT_DOUBLE_EQ(ramp->value(0.0, 0.5, 0, 0, 0, 0),
                         1.0 + 2.0 * scene.problem()->actualTime());
    }
}

// The problem: fields and couplings, the blocks and their order, time-step bookkeeping, and the
// links the solution store reads the problem through.
#include "app_environment.h"
#include "common/exceptions.h"
#include "plugin_data_folder.h"
#include "util/xml_document.h"
#include "vosmek2d/block.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

Problem* problem()
{
    return Zarvo2D::problem();
}

// A data folder with the fields "heat" and "elasticity" (copies of the test field plug-in) and a
// weak coupling from heat into elasticity served by the test coupling plug-in.
class HeatElasticityFolder : public PluginDataFolder
{
public:
    HeatElasticityFolder()
    {
        addPluginCopy("heat");
        addPluginCopy("elasticity");
        QFile source(ZARVO_TEST_DATA "/coupling/alpha-beta.xml");
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray text =
            source.readAll()
                .replace("SCHEMA", XmlDocument::schemaDirectory().toUtf8() + "/module_xml.xsd")
                .replace("alpha", "heat")
                .replace("beta", "elasticity");
        QFile coupling(path() + "/resources/couplings/heat-elasticity.xml");
        EXPECT_TRUE(coupling.open(QIODevice::WriteOnly));
        coupling.write(text);
        EXPECT_TRUE(QFile::copy(ZARVO_TEST_COUPLING_PLUGIN,
                                librariesFolder() + "/libzarvo2d_plugin_heat-elasticity.so"));
    }
};

// The problem of the test, emptied at the end of scope.
class ProblemScope
{
public:
    explicit ProblemScope(const QString& dataDir = QString()) { problem()->setDataDir(dataDir); }
    ~ProblemScope()
    {
        problem()->clearFieldsAndConfig();
        problem()->setDataDir(QString());
    }
};

} // namespace

TEST(Problem, WithoutFieldsHasNoMeshNoBlocksAndSeconds)
{
    ProblemScope scope;
    EXPECT_FALSE(problem()->isMeshed());
    EXPECT_EQ(problem()->timeUnit(), "s");
    problem()->createStructure();
    EXPECT_TRUE(problem()->blocks().isEmpty());
    EXPECT_FALSE(problem()->isTransient());
}

TEST(Problem, HeatIsSolvedBeforeTheElasticityItActsOn)
{
    HeatElasticityFolder data;
    ProblemScope scope(data.path());
    auto* elasticity = new FieldInfo("elasticity", data.path());
    auto* heat = new FieldInfo("heat", data.path());
    QSignalSpy couplingsChanged(problem(), &Problem::couplingsChanged);
    problem()->addField(elasticity);
    problem()->addField(heat);
    EXPECT_EQ(couplingsChanged.count(), 1);
    ASSERT_TRUE(problem()->hasCoupling("heat", "elasticity"));
    EXPECT_FALSE(problem()->hasCoupling("elasticity", "heat"));
    CouplingInfo* coupling = problem()->couplingInfo(heat, elasticity);

    for (CouplingType type : {CouplingType_Weak, CouplingType_Hard}) {
        SCOPED_TRACE(couplingTypeToStringKey(type).toStdString());
        // A hard coupling acts as a weak one: still two blocks in the same order.
        coupling->setCouplingType(type);
        problem()->createStructure();
        ASSERT_EQ(problem()->blocks().count(), 2);
        const Block* first = problem()->blocks()[0];
        const Block* second = problem()->blocks()[1];
        EXPECT_EQ(first->fieldInfos(), QList<FieldInfo*>{heat});
        EXPECT_EQ(second->fieldInfos(), QList<FieldInfo*>{elasticity});
        EXPECT_EQ(second->fields().first()->couplingSources(), QList<CouplingInfo*>{coupling});
        EXPECT_EQ(second->sourceFieldInfosCoupling(), QList<FieldInfo*>{heat});
        EXPECT_TRUE(first->sourceFieldInfosCoupling().isEmpty());
        EXPECT_EQ(problem()->blockOfField(elasticity), second);
    }

    // The coupling leaves with its field.
    problem()->removeField(heat);
    delete heat;
    EXPECT_FALSE(problem()->hasCoupling("heat", "elasticity"));
    EXPECT_EQ(couplingsChanged.count(), 2);
}

TEST(Problem, AFieldOfAPresentIdReplacesIt)
{
    PluginDataFolder data;
    ProblemScope scope(data.path());
    auto* first = new FieldInfo("poisson", data.path());
    auto* second = new FieldInfo("poisson", data.path());
    problem()->addField(first);
    QSignalSpy fieldsChanged(problem(), &Problem::fieldsChanged);
    problem()->addField(second);
    EXPECT_EQ(fieldsChanged.count(), 2);
    EXPECT_EQ(problem()->fieldInfo("poisson"), second);
    EXPECT_EQ(problem()->fieldInfos().count(), 1);
    delete first;
}

TEST(Problem, KeepsTheLengthsAndTimesOfItsTimeSteps)
{
    ProblemScope scope;
    problem()->config()->setValue(ProblemConfig::TimeTotal, 1.0);
    problem()->config()->setValue(ProblemConfig::TimeSteps, 10);
    EXPECT_DOUBLE_EQ(problem()->actualTimeStepLength(), 0.1);

    EXPECT_TRUE(problem()->defineActualTimeStepLength(0.1));
    EXPECT_TRUE(problem()->defineActualTimeStepLength(0.2));
    EXPECT_EQ(problem()->actualTimeStep(), 2);
    EXPECT_EQ(problem()->numTimeLevels(), 3);
    EXPECT_DOUBLE_EQ(problem()->timeStepToTime(2), 0.3);
    EXPECT_DOUBLE_EQ(problem()->timeStepToTotalTime(2), 0.3);
    EXPECT_DOUBLE_EQ(problem()->timeStepToTime(-999), 0.0);
    EXPECT_EQ(problem()->timeToTimeStep(0.3), 2);
    // Between two accumulated times.
    EXPECT_EQ(problem()->timeToTimeStep(0.2), 0);
    EXPECT_DOUBLE_EQ(problem()->actualTimeStepLength(), 0.2);
    // A step that was never taken.
    EXPECT_THROW(problem()->timeStepToTotalTime(3), Vosmek::Exceptions::ValueException);
    EXPECT_THROW(problem()->timeStepToTotalTime(-1), Vosmek::Exceptions::ValueException);

    problem()->refuseLastTimeStepLength();
    EXPECT_EQ(problem()->timeStepLengths(), QList<double>{0.1});
    EXPECT_DOUBLE_EQ(problem()->actualTime(), 0.1);

    // The last step is cut to the time left; then the run is over.
    for (int step = 0; step < 8; step++)
        problem()->defineActualTimeStepLength(0.1);
    EXPECT_NEAR(problem()->actualTime(), 0.9, 1e-12);
    EXPECT_TRUE(problem()->defineActualTimeStepLength(0.25));
    EXPECT_NEAR(problem()->timeStepLengths().last(), 0.1, 1e-12);
    EXPECT_FALSE(problem()->defineActualTimeStepLength(0.25));
    EXPECT_EQ(problem()->actualTimeStep(), 10);

    // Short of the end by less than the total time times 1e-9 counts as the end.
    problem()->clearSolution();
    EXPECT_TRUE(problem()->defineActualTimeStepLength(1.0 - 1e-10));
    EXPECT_FALSE(problem()->defineActualTimeStepLength(0.1));

    problem()->clearSolution();
    EXPECT_TRUE(problem()->timeStepLengths().isEmpty());
    EXPECT_THROW(problem()->refuseLastTimeStepLength(), Vosmek::Exceptions::Exception);
}

// The magnetic plug-in as the application loads it: its identity, the module file read once, the
// translated labels, which fields move particles, and every request to its factories, answered by
// the class the naming pattern gives (or null).
#include "app_environment.h"
#include "magnetic_golden_classes.h"
#include "magnetic_scene.h"
#include "module_xml.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem_config.h"

#include <QPluginLoader>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace MagneticGolden;

// The position of a key is the integer that request() casts to AnalysisType, so the loops index
// this list directly with the entries of analysisValues. A value added there needs a key here, or
// the lookup runs past the end. The last entry gives the out-of-range analysis 4 a text for the
// names that are looked up.
const QStringList analysisKeys = {"undefined", "steadystate", "transient", "harmonic", "4"};
// Requests for analyses, coordinate types and linearities outside the enumerations get null.
const QList<int> analysisValues = {0, 1, 2, 3, 4};
// 0 and 1 have an entry in the coordinates table; 2 lies past it and turns into "other" in the
// names.
const QList<int> coordinateValues = {0, 1, 2};
// 0 to 2 have an entry in the table named all; 3 is the value past its end.
const QList<int> linearityValues = {0, 1, 2, 3};

// The bound keeps the out-of-range value 2 from reading past the table, so coordinateKey(2) is
// "other". There is no lower bound: a negative value must not be passed.
QString coordinateKey(int coordinate)
{
    return coordinate < 2 ? coordinates[coordinate] : QString("other");
}
// Same scheme as coordinateKey with three table entries: linearityKey(3) is "other", and a
// negative value must not be passed.
QString linearityKey(int linearity)
{
    return linearity < 3 ? all[linearity] : QString("other");
}

// Builds the problem id a factory is asked with. The casts check nothing, which is what lets
// integers outside the enumerations reach the factories. Members of ProblemID not set here keep
// their defaults.
ProblemID request(int analysis, int coordinate, int linearity)
{
    ProblemID id;
    id.targetFieldId = "magnetic";
    id.analysisTypeTarget = static_cast<AnalysisType>(analysis);
    id.coordinateType = static_cast<CoordinateType>(coordinate);
    id.linearityType = static_cast<LinearityType>(linearity);
    return id;
}

// Takes over the object a factory returned, reads its dynamic class through typeid on the
// dereferenced pointer and deletes it on return. The caller must not use or delete the pointer
// afterwards. Null gives an empty string, which is how a refused request compares equal to an
// empty expected name.
template <typename T> QString classOf(T* object)
{
    std::unique_ptr<T> owned(object);
    return owned ? demangled(typeid(*owned)) : QString();
}

// Drops order and repeats, so a list of created names can be compared with a golden list even when
// several requests lead to the same class.
QSet<QString> asSet(const QStringList& names)
{
    return QSet<QString>(names.begin(), names.end());
}

// A data folder with the plug-in and its module file.
class DataFolder
{
public:
    // The folders are made first because QFile::copy does not create missing directories. The
    // checks are EXPECT, not ASSERT, since a fatal assertion returns from the function and cannot
    // be used in a constructor; after a failed copy the test therefore goes on.
    DataFolder()
    {
        QDir().mkpath(m_dir.path() + "/libs");
        QDir().mkpath(m_dir.path() + "/resources/modules");
        EXPECT_TRUE(QFile::copy(ZARVO_MAGNETIC_TEST_PLUGIN, library()));
        EXPECT_TRUE(QFile::copy(datadir() + "/resources/modules/magnetic.xml", moduleFile()));
    }
    QString library() const { return m_dir.path() + "/libs/libzarvo2d_plugin_magnetic.so"; }
    // A copy private to the test, so that a test can delete it without touching the module file in
    // the application's data directory.
    QString moduleFile() const { return m_dir.path() + "/resources/modules/magnetic.xml"; }
    QString path() const { return m_dir.path(); }

private:
    // Removes the whole folder when it is destroyed. Tests declare their DataFolder before the
    // loader or plug-in, so it is destroyed after them.
    QTemporaryDir m_dir;
};

TEST(MagneticInterface, LoadsFromADataFolderAndReadsItsModuleFileOnce)
{
    DataFolder data;
    QPluginLoader loader(data.library());
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    // The metadata is stored in the library itself, so the identifier and class name can be read
    // before an instance exists.
    EXPECT_EQ(loader.metaData().value("IID").toString(), "org.kolvy.zarvo2d.MagneticInterface");
    EXPECT_EQ(loader.metaData().value("className").toString(), "MagneticInterface");

    // The loader owns this root object, so it is held as a plain pointer and not deleted here,
    // unlike the instances made further down.
    QObject* root = loader.instance();
    ASSERT_NE(root, nullptr);
    auto* plugin = qobject_cast<PluginInterface*>(root);
    ASSERT_NE(plugin, nullptr);
    // qt_metacast returns the address of the requested base. The interface is another base than
    // QObject and may sit at another address, so its result is compared with plugin and the other
    // two with root. An unknown name gives null.
    EXPECT_EQ(root->qt_metacast("MagneticInterface"), static_cast<void*>(root));
    EXPECT_EQ(root->qt_metacast(PluginInterface_iid), static_cast<void*>(plugin));
    EXPECT_EQ(root->qt_metacast("QObject"), static_cast<void*>(root));
    EXPECT_EQ(root->qt_metacast("Other"), nullptr);
    EXPECT_EQ(plugin->fieldId(), "magnetic");
    EXPECT_EQ(plugin->module()->general_field().id(), "magnetic");

    // Later instances (the application makes one per field) share the tree read first: the file
    // is not read again, so its removal goes unnoticed.
    ASSERT_TRUE(QFile::remove(data.moduleFile()));
    // The class is instantiated through its meta-object, which works only for a constructor marked
    // as invokable and otherwise gives null. The new object belongs to the caller.
    std::unique_ptr<QObject> second(root->metaObject()->newInstance());
    ASSERT_NE(second, nullptr);
    // Compares addresses, not contents: a second tree with equal contents would fail.
    EXPECT_EQ(qobject_cast<PluginInterface*>(second.get())->module(), plugin->module());
    // One instance is destroyed before the next is made, so the shared tree has to outlive the
    // instances that use it. A tree released together with its instance would show up in the
    // comparison below.
    second.reset();
    std::unique_ptr<QObject> third(root->metaObject()->newInstance());
    EXPECT_EQ(qobject_cast<PluginInterface*>(third.get())->module(), plugin->module());
}

TEST(MagneticInterface, LabelsOfTheModuleAreTranslatedAndOtherTextsComeBackUnchanged)
{
    DataFolder data;
    // The caller owns the plug-in. It is given the root of the data folder, not the path of the
    // library.
    std::unique_ptr<PluginInterface> plugin(Zarvo2D::loadPlugin("magnetic", data.path()));
    // Without a translation loaded every label is its English text.
    for (const char* text :
         {"Magnetic field", "Permeability", "Current - velocity - real", "Surface", ""})
        EXPECT_EQ(plugin->localeName(text), QString(text));
    // Texts the module does not use, also near misses, come back as they are.
    for (const char* text : {"permeability", "Magnetic field ", "Current - velocity - imag",
                             "Elasticity", "Permeability\n"})
        EXPECT_EQ(plugin->localeName(text), QString(text));
    EXPECT_EQ(plugin->localeDescription(), "Magnetic field ...");
}

TEST(MagneticInterface, OnlySteadyFieldsMoveParticles)
{
    MagneticScene scene(AnalysisType_SteadyState, 1.0, 1.0, 1);
    PluginInterface* plugin = scene.field->plugin();
    for (CoordinateType coordinate : {CoordinateType_Planar, CoordinateType_Axisymmetric})
        for (AnalysisType analysis :
             {AnalysisType_SteadyState, AnalysisType_Transient, AnalysisType_Harmonic}) {
            // The same scene and plug-in serve all six combinations, so hasForce has to follow the
            // field's current analysis type instead of a value remembered from an earlier call.
            scene.problem()->config()->setCoordinateType(coordinate);
            scene.field->setAnalysisType(analysis);
            EXPECT_EQ(plugin->hasForce(scene.field), analysis == AnalysisType_SteadyState)
                << analysis << " " << coordinate;
        }
    // The loop ends with the axisymmetric type, so the planar one is put back in the problem's
    // configuration, as the loop changed it in place.
    scene.problem()->config()->setCoordinateType(CoordinateType_Planar);
}

// Every form request a weak form can make: each family, analysis, coordinate type, linearity and
// form id of the module (and one in another case), on both boundary kinds. A material in which
// every conditioned form has something to add (a moving conductor with remanence) gets exactly
// the classes of the golden list; surface forms only on a surface-current boundary; boundary
// matrix forms never.
TEST(MagneticInterface, FormFactoriesGiveTheNamedClassOfEveryRequestOrNull)
{
    MagneticScene scene(AnalysisType_SteadyState, 1.0, 1.0, 1);
    PluginInterface* plugin = scene.field->plugin();
    // Conductivity and velocity are both set because steady_velocity needs the two together; the
    // remanence brings in the remanence terms. With one of them missing, golden names would be
    // answered by null and the comparison would fail.
    Marker* moving = scene.makeMaterial("moving magnet", {{"magnetic_conductivity", 5.7e7},
                                                          {"magnetic_velocity_x", 1.0},
                                                          {"magnetic_remanence", 1.2}});
    Marker* current = scene.makeBoundary("current", "magnetic_surface_current", {});
    Marker* potential = scene.makeBoundary("potential", "magnetic_potential", {});

    // Keyed by form id, so a row that repeats an id replaces the earlier pair of numbers and each
    // id is requested once per combination.
    QMap<QString, std::pair<int, int>> ids;
    for (const FormRow& row : goldenFormRows())
        ids[row.id] = {row.i, row.j};
    // Differs from steady_laplace only in its first letter. Set lookup is case-sensitive, so a
    // factory that ignored case would return a class where none is expected.
    ids["Steady_laplace"] = {1, 1};
    const QSet<QString> golden = asSet(goldenForms());

    // Collects the expected names, not the returned ones. The checks in the loop compare the
    // classes; this list shows afterwards whether the requests reached every golden name.
    QStringList created;
    int requests = 0;
    for (const QString family : {"volume_matrix", "volume_vector", "surface_vector"})
        for (int analysis : analysisValues)
            for (int coordinate : coordinateValues)
                for (int linearity : linearityValues)
                    for (auto id = ids.cbegin(); id != ids.cend(); ++id) {
                        FormInfo info(id.key(), id->first, id->second);
                        const ProblemID problemId = request(analysis, coordinate, linearity);
                        // A name is composed for every request, even an impossible one: analysis
                        // 4, coordinate type 2 and linearity 3 contribute "4", "other" and
                        // "other". Only a name found in the golden set is then expected as a
                        // class.
                        const QString expected = formName(
                            {family, analysisKeys[analysis], id.key(), id->first, id->second, {}},
                            coordinateKey(coordinate), linearityKey(linearity));
                        const QString want = golden.contains(expected) ? expected : QString();
                        // Names the request in a failure message, because the expected value
                        // itself is often empty.
                        SCOPED_TRACE(expected.toStdString());
                        ++requests;
                        if (family == "volume_matrix") {
                            EXPECT_EQ(
                                classOf(plugin->matrixFormVol(problemId, &info, nullptr, moving)),
                                want);
                            EXPECT_EQ(
                                classOf(plugin->matrixFormSurf(problemId, &info, nullptr, current)),
                                QString());
                        } else if (family == "volume_vector") {
                            EXPECT_EQ(
                                classOf(plugin->vectorFormVol(problemId, &info, nullptr, moving)),
                                want);
                        } else {
                            EXPECT_EQ(
                                classOf(plugin->vectorFormSurf(problemId, &info, nullptr, current)),
                                want);
                            EXPECT_EQ(classOf(plugin->vectorFormSurf(problemId, &info, nullptr,
                                                                     potential)),
                                      QString());
                        }
                        if (!want.isEmpty())
                            created << want;
                    }
    EXPECT_EQ(asSet(created), golden);
    // Guards against loops that run over too few ids. Three families, five analyses, three
    // coordinate types and four linearities make 180 requests per id, so 17 ids (3060 requests)
    // are the least that pass; 16 give 2880.
    EXPECT_GT(requests, 3000);

    // A form gets the block row and column counted from 0.
    FormInfo laplace("steady_laplace", 1, 1);
    // Held here instead of being passed to classOf, which would delete the form before its indices
    // can be read.
    std::unique_ptr<MatrixFormVolZarvo<double>> form(plugin->matrixFormVol(
        request(AnalysisType_SteadyState, CoordinateType_Planar, LinearityType_Linear), &laplace,
        nullptr, moving));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->i, 0u);
    EXPECT_EQ(form->j, 0u);
}

// The forms of terms that a material's values make zero are left out.
TEST(MagneticInterface, FormsOfTermsTheMaterialLacksAreLeftOut)
{
    MagneticScene scene(AnalysisType_SteadyState, 1.0, 1.0, 1);
    PluginInterface* plugin = scene.field->plugin();
    // One request with the material values that decide it. The analysis is an integer as in
    // analysisValues (1 steady, 2 transient, 3 harmonic), i and j count from 1, vector selects the
    // vector factory instead of the matrix one, and created says whether a form must come back.
    struct Case {
        int analysis;
        const char* form;
        int i, j;
        bool vector;
        QMap<QString, Value> values;
        bool created;
    };
    // NaN differs from 0, so a plain "not equal to zero" condition would create the remanence
    // form; the case below expects none, while -1.2 must still create it.
    const double nan = std::nan("");
    // The rows pin down how conditions combine. steady_velocity needs conductivity and a velocity
    // together, whereas harmonic_velocity forms appear with either one alone and vanish only
    // without both. Signs do not matter: conductivity -1.0 with angular velocity 3.0 still gives a
    // form.
    const QList<Case> cases = {
        {1, "steady_velocity", 1, 1, false, {{"magnetic_conductivity", 5.7e7}}, false},
        {1,
         "steady_velocity",
         1,
         1,
         false,
         {{"magnetic_conductivity", 5.7e7}, {"magnetic_velocity_x", 1.0}},
         true},
        {1, "steady_velocity", 1, 1, false, {{"magnetic_velocity_x", 1.0}}, false},
        {2,
         "steady_velocity",
         1,
         1,
         false,
         {{"magnetic_conductivity", -1.0}, {"magnetic_velocity_angular", 3.0}},
         true},
        {3, "harmonic_velocity_1_1", 1, 1, false, {{"magnetic_conductivity", 5.7e7}}, true},
        {3, "harmonic_velocity_2_2", 2, 2, false, {{"magnetic_velocity_angular", 100.0}}, true},
        {3, "harmonic_velocity_1_1", 1, 1, false, {}, false},
        {3, "harmonic_gamma_1_2", 1, 2, false, {{"magnetic_conductivity", -2.0}}, true},
        {3, "harmonic_gamma_2_1", 2, 1, false, {}, false},
        {2, "transient_mat_1_2", 1, 2, false, {}, false},
        {2, "transient_mat_1_2", 1, 2, false, {{"magnetic_conductivity", 1.0}}, true},
        {1, "steady_rhs_remanence", 1, 1, true, {{"magnetic_remanence", 0.0}}, false},
        {1, "steady_rhs_remanence", 1, 1, true, {{"magnetic_remanence", 1.2}}, true},
        {1, "steady_rhs_remanence", 1, 1, true, {{"magnetic_remanence", -1.2}}, true},
        {1, "steady_rhs_remanence", 1, 1, true, {{"magnetic_remanence", nan}}, false},
        {3, "harmonic_rhs_1_1_remanence", 1, 1, true, {}, false},
        {3, "harmonic_rhs_1_1_remanence", 1, 1, true, {{"magnetic_remanence", 0.5}}, true},
        // Terms without a condition are always there.
        {1, "steady_laplace", 1, 1, false, {}, true},
        {3, "harmonic_rhs_1_1_current", 1, 1, true, {}, true},
    };
    for (const Case& c : cases) {
        Marker* material = scene.makeMaterial("material", c.values);
        FormInfo info(c.form, c.i, c.j);
        // Both linearities share one expected result, since the presence of a term hangs on the
        // material's values alone.
        for (int linearity : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.form << " " << c.analysis << " " << linearity
                                            << " " << c.values.size());
            const ProblemID id = request(c.analysis, 0, linearity);
            const QString name = c.vector
                                     ? classOf(plugin->vectorFormVol(id, &info, nullptr, material))
                                     : classOf(plugin->matrixFormVol(id, &info, nullptr, material));
            // Only presence is compared here; the exact class names are checked by the factory
            // test above. The name is printed to show which form appeared unasked.
            EXPECT_EQ(!name.isEmpty(), c.created) << name.toStdString();
        }
    }
}

TEST(MagneticInterface, EssentialConditionsByFormIdOnly)
{
    MagneticScene scene(AnalysisType_SteadyState, 1.0, 1.0, 1);
    PluginInterface* plugin = scene.field->plugin();
    const QSet<QString> golden = asSet(goldenEssentials());
    QStringList created;
    for (const auto& [form, i] : QList<std::pair<QString, int>>{{"steady_essential", 1},
                                                                {"harmonic_essential_1", 1},
                                                                {"harmonic_essential_2", 2},
                                                                {"Steady_essential", 1}})
        for (int analysis : analysisValues)
            for (int coordinate : coordinateValues)
                for (int linearity : linearityValues) {
                    // An essential condition has a row but no column, so the second number is 0,
                    // matching the fixed "_0_" in the name.
                    FormInfo info(form, i, 0);
                    // The four-argument call fills %1 to %4 at once and the second call fills the
                    // remaining %5. Analysis 1, coordinate type 2, linearity 3 and
                    // steady_essential with i = 1 give
                    // exact_magnetic_steadystate_other_other_steady_essential_1_0_magnetic_potential<double>.
                    const QString expected =
                        QString("exact_magnetic_%1_%2_%3_%4_%5_0_magnetic_potential<double>")
                            .arg(analysisKeys[analysis], coordinateKey(coordinate),
                                 linearityKey(linearity), form)
                            .arg(i);
                    const QString want = golden.contains(expected) ? expected : QString();
                    EXPECT_EQ(
                        classOf(plugin->exactSolution(request(analysis, coordinate, linearity),
                                                      &info, scene.field->initialMesh())),
                        want)
                        << expected.toStdString();
                    if (!want.isEmpty())
                        created << want;
                }
    EXPECT_EQ(asSet(created), golden);
}

// Every coefficient-function request: each quantity and derived-function id (and one in another
// case) with each pair of flags. A quantity has the variants value (no flag), derivative and
// value_linearized (the permeability only); a derived function reads only the linearized flag.
TEST(MagneticInterface, CoefficientFunctionFactoryGivesTheNamedClassOfEveryRequestOrNull)
{
    MagneticScene scene(AnalysisType_SteadyState, 1.0, 1.0, 1);
    // Has to come before the requests: derived functions are built from the field's value tables
    // and cannot be made without them.
    scene.field->createValuePointerTable();
    PluginInterface* plugin = scene.field->plugin();

    const QStringList quantities = {"magnetic_permeability",
                                    "magnetic_conductivity",
                                    "magnetic_remanence",
                                    "magnetic_remanence_angle",
                                    "magnetic_velocity_x",
                                    "magnetic_velocity_y",
                                    "magnetic_velocity_angular",
                                    "magnetic_current_density_external_real",
                                    "magnetic_current_density_external_imag",
                                    "magnetic_total_current_prescribed",
                                    "magnetic_total_current_real",
                                    "magnetic_total_current_imag",
                                    "Magnetic_permeability"};
    // Maps the id a request uses to the part of the class name it leads to. The last entry changes
    // the case in both, so the name looked up differs from that of the real sine function.
    const QMap<QString, QString> derived = {
        {"magnetic_func_current_density_external_real_complete", "ma_Jer_compl"},
        {"magnetic_func_current_density_external_imag_complete", "ma_Jei_compl"},
        {"magnetic_func_current_density_is_variable", "ma_JVariable"},
        {"magnetic_func_one_over_mu", "ma_one_over_mu"},
        {"magnetic_func_one_over_norm_a", "ma_one_over_norm_a"},
        {"magnetic_func_sin_Bra", "ma_sin_Bra"},
        {"magnetic_func_cos_Bra", "ma_cos_Bra"},
        {"magnetic_func_Sin_Bra", "ma_Sin_Bra"}};
    const QSet<QString> goldenQuantities = asSet(goldenMaterialFunctions());
    const QSet<QString> goldenDerived = asSet(goldenDerivedFunctions());

    QStringList created;
    // 60 combinations with four pairs of flags make 240 rounds, each asking for 13 quantities and
    // 8 derived functions: 5040 requests.
    for (int analysis : analysisValues)
        for (int coordinate : coordinateValues)
            for (int linearity : linearityValues)
                for (bool derivative : {false, true})
                    for (bool linearized : {false, true}) {
                        const ProblemID id = request(analysis, coordinate, linearity);
                        const QString a = analysisKeys[analysis], c = coordinateKey(coordinate),
                                      l = linearityKey(linearity);
                        // Both flags together give "both", a variant quantities do not have, so
                        // the name is not found in the golden set and null is expected.
                        const QString variant = derivative
                                                    ? (linearized ? "both" : "derivative")
                                                    : (linearized ? "value_linearized" : "value");
                        for (const QString& quantity : quantities) {
                            // Linearity comes before the coordinate type in these names, the
                            // reverse of the derived functions below; swapping the arguments would
                            // make valid names miss the golden set.
                            const QString expected = QString("ext_function_magnetic_%1_%2_%3_%4_%5")
                                                         .arg(a, l, c, quantity, variant);
                            const QString want =
                                goldenQuantities.contains(expected) ? expected : QString();
                            EXPECT_EQ(classOf(plugin->extFunction(id, quantity, derivative,
                                                                  linearized, nullptr)),
                                      want)
                                << expected.toStdString();
                            if (!want.isEmpty())
                                created << want;
                        }
                        for (auto function = derived.cbegin(); function != derived.cend();
                             ++function) {
                            // The derivative flag is not part of the name, so requests with and
                            // without it must give the same class. The linearized flag adds a
                            // suffix, or nothing.
                            const QString expected = QString("magnetic_ext_function_%1_%2_%3_%4%5")
                                                         .arg(a, c, l, function.value(),
                                                              linearized ? "_linearized" : "");
                            const QString want =
                                goldenDerived.contains(expected) ? expected : QString();
                            // The message adds the derivative flag because two requests share each
                            // name and could not be told apart otherwise.
                            EXPECT_EQ(classOf(plugin->extFunction(id, function.key(), derivative,
                                                                  linearized, nullptr)),
                                      want)
                                << expected.toStdString() << " derivative " << derivative;
                            if (!want.isEmpty())
                                created << want;
                        }
                    }
    // The plus sign forms the union of the two sets. Derived names were appended once per
    // derivative flag, and asSet removes those repeats before the comparison.
    EXPECT_EQ(asSet(created), goldenQuantities + goldenDerived);
}

} // namespace

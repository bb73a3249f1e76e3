// The script written from each shipped example rebuilds it: the rebuilt problem saves the file
// the example saves (but for the start-up script, which the script runs as code of its own and
// does not set, and coordinates typed as expressions, which the script gives as their numbers),
// and it solves to the same numbers.
#include "app_environment.h"
#include "python_statements.h"
#include "scene.h"
#include "scenelabel.h"
#include "util/util.h"
#include "vosmek2d/problem.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Python that compares two saved problem files and the numbers of two solved problems.
//
// same_file: the two trees hold the same elements in the same order with the same attributes;
// an attribute that reads as a number in both is compared as a number ("57e6" is 5.7e+07). The
// start-up script is left out.
//
// results: every field's local values at every label's point, its volume integrals over every
// label with a material of the field and its surface integrals over every edge.
//
// The solves run on one thread, which keeps the many solves light on a shared machine (the
// assembly gives the same numbers on any number of threads).
const char* const helpers = R"(
def _number(text):
    try:
        return float(text)
    except ValueError:
        return None

def _differences(first, second, path, found):
    if first.tag != second.tag:
        found.append('{0}: {1} against {2}'.format(path, first.tag, second.tag))
        return
    here = path + '/' + first.tag
    for key in sorted(set(first.attrib) | set(second.attrib)):
        a, b = first.attrib.get(key), second.attrib.get(key)
        if a == b:
            continue
        if a is not None and b is not None and _number(a) is not None and _number(a) == _number(b):
            continue
        found.append('{0}@{1}: {2!r} against {3!r}'.format(here, key, a, b))
    skip = lambda item: item.attrib.get('config_key') == 'Problem_StartupScript'
    a = [item for item in first if not skip(item)]
    b = [item for item in second if not skip(item)]
    if len(a) != len(b):
        found.append('{0}: {1} children against {2}'.format(here, len(a), len(b)))
    for x, y in zip(a, b):
        _differences(x, y, here, found)

def file_differences(first, second):
    import xml.etree.ElementTree as ElementTree
    found = []
    _differences(ElementTree.parse(first).getroot(), ElementTree.parse(second).getroot(), '',
                 found)
    return found

def results(fields, labels, edges):
    import zarvo2d
    values = {}
    for field_id in fields:
        field = zarvo2d.field(field_id)
        for index, (x, y) in enumerate(labels):
            try:
                values[(field_id, 'point', index)] = field.local_values(x, y)
            except IndexError:
                pass
        with_material = [i for i, (x, y) in enumerate(labels)
                         if (field_id, 'point', i) in values]
        if with_material:
            values[(field_id, 'volume')] = field.volume_integrals(with_material)
        values[(field_id, 'surface')] = field.surface_integrals(list(range(edges)))
    return values

def result_differences(first, second, tolerance):
    found = []
    for key in sorted(set(first) | set(second), key=repr):
        a, b = first.get(key, {}), second.get(key, {})
        for name in sorted(set(a) | set(b)):
            x, y = a.get(name), b.get(name)
            if x is None or y is None or not (abs(x - y) <= tolerance * max(abs(x), abs(y)) or
                                             abs(x - y) < 1e-300):
                found.append('{0} {1}: {2!r} against {3!r}'.format(key, name, x, y))
    return found
)";

// The shipped examples, by their path below the examples folder.
const char* const examples[] = {"Acoustics/expansion_muffler.z2d",
                                "Current field/busbar_bend.z2d",
                                "Electrostatic field/capacitor_dielectric.z2d",
                                "Heat transfer/fuse_heating.z2d",
                                "Heat transfer/heat_sink.z2d",
                                "Heat transfer/heated_channel.z2d",
                                "Heat transfer/induction_heating_billet.z2d",
                                "Heat transfer/transient_cooling.z2d",
                                "Incompressible flow/cylinder_channel.z2d",
                                "Magnetic field/eddy_currents_plate.z2d",
                                "Magnetic field/inductor_iron_core.z2d",
                                "Magnetic field/permanent_magnet_yoke.z2d",
                                "Magnetic field/solenoid_actuator.z2d",
                                "Richard's equation/ditch_infiltration.z2d",
                                "Structural analysis/plate_with_hole.z2d",
                                "Structural analysis/thermal_stress_plate.z2d",
                                "TE waves/waveguide_iris.z2d",
                                "TM waves/dielectric_window.z2d"};

// A path as a Python literal (the folder of the Richards example holds an apostrophe).
std::string quotedPath(const QString& path)
{
    return "r\"\"\"" + path.toStdString() + "\"\"\"";
}

class ScriptGeneratorExamples : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(py(helpers), "None");
        ASSERT_EQ(py("threads = zarvo2d.options.number_of_threads\n"
                     "zarvo2d.options.number_of_threads = 1"),
                  "None");
    }
    void TearDown() override
    {
        py("zarvo2d.problem(clear = True)\nzarvo2d.options.number_of_threads = threads");
    }
};

TEST(ScriptGeneratorExampleList, EveryShippedExampleIsTested)
{
    QStringList shipped;
    const QDir folder(datadir() + "/resources/examples");
    QDirIterator it(folder.path(), {"*.z2d"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        shipped.append(folder.relativeFilePath(it.next()));
    shipped.sort();
    QStringList tested;
    for (const char* example : examples)
        tested.append(example);
    EXPECT_EQ(shipped, tested);
}

TEST_P(ScriptGeneratorExamples, RebuildsTheFileAndItsNumbers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString example = datadir() + "/resources/examples/" + QString(GetParam());
    const std::string original = quotedPath(folder.filePath("original.z2d"));
    const std::string rebuilt = quotedPath(folder.filePath("rebuilt.z2d"));

    // The example as it opens, saved and solved.
    ASSERT_EQ(py("zarvo2d.open_file(" + quotedPath(example) +
                 ")\n"
                 "zarvo2d.save_file(" +
                 original +
                 ")\n"
                 "script = zarvo2d.get_script_from_model()\n"
                 "g = zarvo2d.geometry\n"),
              "None");
    // The points of the labels and the fields, taken from the problem as it opened.
    std::string points;
    for (const SceneLabel* label : Zarvo2D::scene()->labels->items())
        points += "(" + QString::number(label->point().x, 'g', 17).toStdString() + ", " +
                  QString::number(label->point().y, 'g', 17).toStdString() + "), ";
    std::string fields;
    for (const QString& id : Zarvo2D::problem()->fieldInfos().keys())
        fields += "'" + id.toStdString() + "', ";
    ASSERT_EQ(py("fields = [" + fields + "]\nlabels = [" + points +
                 "]\n"
                 "edges = g.edges_count()\n"
                 "zarvo2d.problem().solve()\n"
                 "before = results(fields, labels, edges)"),
              "None");

    // The problem the script builds, saved and solved.
    ASSERT_EQ(py("exec(script)\n"
                 "zarvo2d.save_file(" +
                 rebuilt +
                 ")\n"
                 "zarvo2d.problem().solve()\n"
                 "after = results(fields, labels, edges)"),
              "None");

    EXPECT_EQ(py("found = file_differences(" + original + ", " + rebuilt +
                 ")\n"
                 "assert not found, '\\n'.join(found)"),
              "None");
    EXPECT_EQ(py("assert before\n"
                 "found = result_differences(before, after, 1e-12)\n"
                 "assert not found, '\\n'.join(found[:20])"),
              "None");
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ScriptGeneratorExamples, ::testing::ValuesIn(examples), [](const auto& info) {
        QString name = QFileInfo(info.param).completeBaseName();
        return name.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

} // namespace

// A problem file solved again from a script, on one thread or on several, gives the same numbers
// to the last bit: the assembly adds the elements' contributions in an order that depends on the
// problem alone.
#include "app_environment.h"
#include "common/parallel_team.h"
#include "python_statements.h"
#include "scene.h"
#include "util/util.h"
#include "vosmek2d/problem.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Python that solves the open problem on a number of threads and reads its numbers: every
// field's local values on a grid of 15 x 15 points over the box (those inside the field's
// areas) and its surface integrals over every edge, each number as its exact hexadecimal text.
// The fields and the box are given by the test.
const char* const helpers = R"(
def solved_numbers(threads):
    import zarvo2d
    zarvo2d.options.number_of_threads = threads
    zarvo2d.problem().solve()
    g = zarvo2d.geometry
    numbers = {}
    for field_id in fields:
        field = zarvo2d.field(field_id)
        for i in range(15):
            for j in range(15):
                x = box[0] + (box[2] - box[0]) * (i + 0.5) / 15
                y = box[1] + (box[3] - box[1]) * (j + 0.5) / 15
                try:
                    values = field.local_values(x, y)
                except (IndexError, ValueError):
                    continue
                for name, value in values.items():
                    numbers[(field_id, x, y, name)] = float(value).hex()
        for name, value in field.surface_integrals(list(range(g.edges_count()))).items():
            numbers[(field_id, 'surface', name)] = float(value).hex()
    return numbers

def differences(first, second):
    keys = sorted(set(first) | set(second), key=repr)
    return ['{0}: {1} against {2}'.format(key, first.get(key), second.get(key))
            for key in keys if first.get(key) != second.get(key)]
)";

class SolveRepeatability : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(py(helpers), "None");
        ASSERT_EQ(py("threads = zarvo2d.options.number_of_threads"), "None");
    }
    void TearDown() override
    {
        py("zarvo2d.problem(clear = True)\nzarvo2d.options.number_of_threads = threads");
    }
};

TEST_P(SolveRepeatability, SameNumbersOnAnyThreads)
{
    // Every assembly takes all the threads it is given, however small.
    const Vosmek::Testing::FullTeams full_teams;
    const std::string example =
        (datadir() + "/resources/examples/" + QString(GetParam())).toStdString();
    ASSERT_EQ(py("zarvo2d.open_file(r'''" + example + "''')"), "None");
    RectPoint box = Zarvo2D::scene()->boundingBox();
    std::string fields;
    for (const QString& id : Zarvo2D::problem()->fieldInfos().keys())
        fields += "'" + id.toStdString() + "', ";
    ASSERT_EQ(py("fields = [" + fields + "]\nbox = (" +
                 QString::number(box.start.x, 'g', 17).toStdString() + ", " +
                 QString::number(box.start.y, 'g', 17).toStdString() + ", " +
                 QString::number(box.end.x, 'g', 17).toStdString() + ", " +
                 QString::number(box.end.y, 'g', 17).toStdString() +
                 ")\n"
                 "first = solved_numbers(4)\n"
                 "again = solved_numbers(4)\n"
                 "one = solved_numbers(1)\n"
                 "three = solved_numbers(3)\n"
                 "assert len(first) > 20, first"),
              "None");
    for (const char* run : {"again", "one", "three"})
        EXPECT_EQ(py(std::string("found = differences(first, ") + run +
                     ")\n"
                     "assert not found, '%d numbers differ:\\n' % len(found) + "
                     "'\\n'.join(found[:10])"),
                  "None")
            << run;
}

// A harmonic field of two components, a coupled problem (fields on meshes of their own, the
// heat field nonlinear), and an elasticity field of two components.
INSTANTIATE_TEST_SUITE_P(
    Shipped, SolveRepeatability,
    ::testing::Values("TM waves/dielectric_window.z2d",
                      "Heat transfer/induction_heating_billet.z2d",
                      "Structural analysis/plate_with_hole.z2d"),
    [](const auto& info) {
        QString name = QFileInfo(info.param).completeBaseName();
        return name.replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
    });

} // namespace

// Fuzz smoke runs of the readers of outside files: a small sound input of each kind, written
// here, is mutated a fixed number of times with a fixed seed (bytes changed, cut, repeated,
// numbers replaced by hostile ones), and every mutant is read. The reader may accept it or
// refuse it with its documented exception; anything else (another exception, a crash, a hang,
// a report of the sanitizers) is a fault. The counts keep the whole run to seconds.
#include "material_xml.h"
#include "scene_fixture.h"
#include "square_problem.h"
#include "util/dxf_filter.h"
#include "util/log.h"
#include "util/material_document.h"
#include "util/solution_archive.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/problem.h"
#include "zip_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <random>
#include <xsd/cxx/tree/exceptions.hxx>

namespace
{

// Mutants per reader: enough to pass every mutation kind over every part of the seeds many
// times, few enough for seconds under the sanitizers.
constexpr int mutantsPerSeed = 150;
// The seed of the mutations: the same mutants in every run.
constexpr std::uint32_t mutationSeed = 55;

// Texts that readers have stumbled over: integer limits, numbers beyond the doubles, names of
// non-finite values, empty and non-numeric texts, markup that nests.
const std::array<const char*, 16> hostileTokens = {
    "-2147483648", "2147483647", "4294967296", "1e400", "-1e400", "nan", "NaN",       "inf",
    "INF",         "1e17",       "-1",         "0",     "",       "x",   "<a><a><a>", "1e-320"};

/// Deterministic mutations of a seed text.
class Mutator
{
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    QByteArray mutate(QByteArray text)
    {
        const int steps = 1 + below(4);
        for (int i = 0; i < steps; ++i) {
            switch (below(5)) {
            case 0: // one byte changed
                if (!text.isEmpty())
                    text[below(text.size())] = static_cast<char>(below(256));
                break;
            case 1: { // a piece cut out
                const int at = below(text.size() + 1);
                text.remove(at, 1 + below(16));
                break;
            }
            case 2: { // a piece repeated
                const int at = below(text.size() + 1);
                const QByteArray piece = text.mid(at, 1 + below(64));
                text.insert(at, piece.repeated(1 + below(8)));
                break;
            }
            case 3: // a number replaced
                text = replaceNumber(text);
                break;
            default: // a hostile text put in
                text.insert(below(text.size() + 1), hostileTokens[below(hostileTokens.size())]);
                break;
            }
        }
        return text;
    }

private:
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    QByteArray replaceNumber(QByteArray text)
    {
        QList<std::pair<int, int>> numbers;
        for (int i = 0; i < text.size();) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
                ++i;
                continue;
            }
            int end = i;
            while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                         text[end] == '.' || text[end] == 'e'))
                ++end;
            numbers.append({i, end - i});
            i = end;
        }
        if (numbers.isEmpty())
            return text;
        const auto [at, length] = numbers[below(numbers.size())];
        return text.replace(at, length, hostileTokens[below(hostileTokens.size())]);
    }

    std::mt19937 m_random;
};

void writeAll(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(fileName);
    file.write(text);
}

/// Reads every mutant of the seeds through the reader, which throws only the kinds it may.
template <typename Read>
void runMutants(const QString& fileName, const QList<QByteArray>& seeds, Read read)
{
    Mutator mutator(mutationSeed);
    for (int seed = 0; seed < seeds.size(); ++seed) {
        for (int i = 0; i < mutantsPerSeed; ++i) {
            const QByteArray mutant = mutator.mutate(seeds[seed]);
            writeAll(fileName, mutant);
            SCOPED_TRACE(QString("seed %1, mutant %2").arg(seed).arg(i).toStdString());
            read(fileName);
        }
    }
}

// The documented failure of most readers; any other exception fails the test.
template <typename F> void expectOnlyZarvoException(F read)
{
    try {
        read();
    } catch (const ZarvoException&) {
    }
}

/// A problem file of the installed field: the unit square, every value at the default of its
/// dialog, no space refinement, two time steps.
QByteArray fieldProblem(const QString& id)
{
    const FieldInfo field(id);
    SquareProblem content;
    content.fieldConfig = R"(<field_item field_key="SpaceNumberOfRefinements" field_value="0"/>)";
    content.problemConfig = R"(<problem_item problem_key="TimeSteps" problem_value="2"/>)";
    return squareProblemFile(field, content).toUtf8();
}

class FuzzSmoke : public SceneTest
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(FuzzSmoke, DxfDrawings)
{
    const QByteArray entities =
        "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0\n 20\n0\n 30\n0\n"
        "  3\nB\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n0\n  0\nINSERT\n  8\n0\n  2\nB\n"
        " 10\n1\n 20\n1\n 30\n0\n  0\nENDBLK\n  8\n0\n  0\nENDSEC\n"
        "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n5\n 20\n5\n 11\n6\n 21\n6\n"
        "  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 40\n1\n 50\n0\n 51\n90\n"
        "  0\nCIRCLE\n  8\n0\n 10\n3\n 20\n3\n 40\n0.5\n"
        "  0\nLWPOLYLINE\n  8\n0\n 90\n3\n 70\n1\n 10\n0\n 20\n2\n 42\n0.5\n 10\n1\n 20\n2\n"
        " 10\n1\n 20\n3\n"
        "  0\nSPLINE\n  8\n0\n 70\n8\n 71\n1\n 72\n4\n 73\n2\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n"
        " 10\n7\n 20\n0\n 30\n0\n 10\n8\n 20\n1\n 30\n0\n"
        "  0\nINSERT\n  8\n0\n  2\nB\n 10\n2\n 20\n2\n 30\n0\n 70\n3\n 71\n2\n 44\n2\n 45\n2\n"
        "  0\nPOLYLINE\n  8\n0\n 66\n1\n 70\n0\n  0\nVERTEX\n  8\n0\n 10\n9\n 20\n9\n"
        "  0\nVERTEX\n  8\n0\n 10\n10\n 20\n9\n  0\nSEQEND\n  8\n0\n"
        "  0\nENDSEC\n  0\nEOF\n";
    runMutants(path("drawing.dxf"), {entities}, [](const QString& fileName) {
        expectOnlyZarvoException([&] { DxfFilter::readSegments(fileName); });
    });
}

TEST_F(FuzzSmoke, MaterialFiles)
{
    const QByteArray material =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<material:material xmlns:material=\"XMLMaterial\">\n"
        "  <material:general name=\"Copper\" description=\"pure\"/>\n"
        "  <material:properties>\n"
        "    <material:property independent_shortname=\"T\" independent_unit=\"K\" "
        "name=\"Conductivity\" nonlinearity_kind=\"function\" shortname=\"lambda\" "
        "source=\"\" unit=\"W/m.K\">\n"
        "      <material:constant value=\"385.5\"/>\n"
        "      <material:nonlinearity>\n"
        "        <material:table keys=\"300\n400\" values=\"385\n380\"/>\n"
        "        <material:function body=\"def zarvo2d_material(x):\n    return 1\" "
        "interval_from=\"0\" interval_to=\"1000\"/>\n"
        "      </material:nonlinearity>\n"
        "    </material:property>\n"
        "  </material:properties>\n"
        "</material:material>\n";
    runMutants(path("copper.mat"), {material}, [](const QString& fileName) {
        try {
            MaterialDocument::read(fileName);
        } catch (const ZarvoException&) {
        } catch (const xsd::cxx::tree::exception<char>&) {
        }
    });
}

TEST_F(FuzzSmoke, ModuleFiles)
{
    QFile source(ZARVO_TEST_DATA "/plugin/poisson.xml");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray module = source.readAll();
    runMutants(path("poisson.xml"), {module}, [](const QString& fileName) {
        for (const bool validate : {false, true})
            expectOnlyZarvoException(
                [&] { readModuleDocument(fileName, validate, ModuleDocumentKind::Field); });
    });
}

TEST_F(FuzzSmoke, ProblemFiles)
{
    Zarvo2D::problem()->setDataDir(data.path());
    const QByteArray geometry =
        "  <geometry>\n    <nodes>\n"
        "      <node id=\"0\" valuex=\"0\" valuey=\"0\" x=\"0\" y=\"0\"/>\n"
        "      <node id=\"1\" valuex=\"1\" valuey=\"0\" x=\"1\" y=\"0\"/>\n"
        "      <node id=\"2\" valuex=\"1\" valuey=\"1\" x=\"1\" y=\"1\"/>\n"
        "    </nodes>\n    <edges>\n"
        "      <edge angle=\"0\" end=\"1\" id=\"0\" is_curvilinear=\"1\" segments=\"3\" "
        "start=\"0\" "
        "valueangle=\"0\"/>\n"
        "      <edge angle=\"45\" end=\"2\" id=\"1\" segments=\"4\" start=\"1\"/>\n"
        "      <edge angle=\"0\" end=\"0\" id=\"2\" start=\"2\" valueangle=\"0\"/>\n"
        "    </edges>\n    <labels>\n"
        "      <label area=\"0.05\" id=\"0\" valuex=\"0.7\" valuey=\"0.2\" x=\"0.7\" y=\"0.2\"/>\n"
        "    </labels>\n  </geometry>\n";
    const QByteArray physics =
        "  <problem coordinate_type=\"planar\" mesh_type=\"triangle\">\n    <fields>\n"
        "      <field adaptivity_type=\"disabled\" analysis_type=\"steadystate\" "
        "field_id=\"poisson\" linearity_type=\"linear\" matrix_solver=\"umfpack\">\n"
        "        <refinement_edges><refinement_edge refinement_edge_id=\"1\" "
        "refinement_edge_number=\"2\"/></refinement_edges>\n"
        "        <refinement_labels/>\n        <polynomial_orders/>\n        <boundaries>\n"
        "          <boundary id=\"1\" name=\"ground\" type=\"poisson_potential\">\n"
        "            <boundary_edges><boundary_edge id=\"0\"/></boundary_edges>\n"
        "            <boundary_types><boundary_type key=\"poisson_potential\" value=\"1\"/>"
        "</boundary_types>\n          </boundary>\n        </boundaries>\n"
        "        <materials>\n          <material id=\"1\" name=\"air\">\n"
        "            <material_labels><material_label id=\"0\"/></material_labels>\n"
        "            <material_types><material_type key=\"poisson_epsilon\" value=\"2\"/>"
        "</material_types>\n          </material>\n        </materials>\n"
        "        <field_config><field_item field_key=\"SpacePolynomialOrder\" "
        "field_value=\"2\"/></field_config>\n"
        "      </field>\n    </fields>\n    <couplings/>\n"
        "    <problem_config><problem_item problem_key=\"TimeSteps\" problem_value=\"2\"/>"
        "</problem_config>\n  </problem>\n  <config/>\n";
    const auto document = [&](const char* version) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<problem:document xmlns:problem=\"XMLProblem\" version=\"") +
               version + "\">\n" + geometry + physics + "</problem:document>\n";
    };
    const QByteArray legacy =
        "<document version=\"2.1\">\n  <geometry>\n    <nodes>\n"
        "      <node x=\"0\" y=\"0\"/><node x=\"1\" y=\"0\"/><node x=\"1\" y=\"1\"/>\n"
        "    </nodes>\n    <edges>\n      <edge start=\"0\" end=\"1\" angle=\"0\"/>\n"
        "      <edge start=\"1\" end=\"2\" angle=\"30\"/><edge start=\"2\" end=\"0\"/>\n"
        "    </edges>\n    <labels><label x=\"0.7\" y=\"0.2\" area=\"0.1\"/></labels>\n"
        "  </geometry>\n  <problem coordinate_type=\"planar\" time_steps=\"3\">\n"
        "    <fields>\n      <field field_id=\"poisson\" polynomial_order=\"2\">\n"
        "        <boundaries><boundary name=\"g\" type=\"poisson_potential\" "
        "poisson_potential=\"1\"><edge edge=\"0\"/></boundary></boundaries>\n"
        "        <materials><material name=\"m\" poisson_epsilon=\"3\"><label label=\"0\"/>"
        "</material></materials>\n      </field>\n    </fields>\n  </problem>\n"
        "</document>\n";

    runMutants(path("p.z2d"), {document("3.1")}, [this](const QString& fileName) {
        expectOnlyZarvoException([&] { scene->readFromFile(fileName); });
    });
    // The upgrade runs a stylesheet per mutant: fewer of them.
    Mutator mutator(mutationSeed);
    for (int i = 0; i < mutantsPerSeed / 5; ++i) {
        SCOPED_TRACE(i);
        writeAll(path("old.z2d"), mutator.mutate(document("3.0")));
        expectOnlyZarvoException([&] { scene->readFromFile(path("old.z2d")); });
    }
    Scene::setConversionQuestion([](const QString&) { return false; });
    runMutants(path("legacy.z2d"), {legacy}, [this](const QString& fileName) {
        expectOnlyZarvoException([&] { scene->readFromFile21(fileName); });
    });
    Scene::setConversionQuestion({});
    Zarvo2D::problem()->setDataDir(QString());
}

// A problem file of every shipped field (a square, a boundary of the field's first kind and a
// material, every value at its default), mutated: a mutant opens or is refused, and the first
// mutants of each field that open are solved, whose messages never name a source file.
TEST_F(FuzzSmoke, ProblemFilesOfEveryField)
{
    constexpr int mutantsPerField = 40;
    constexpr int solvesPerField = 2;
    QStringList messages;
    const auto collect = [&](const QString& module, const QString& text) {
        messages << module + ": " + text;
    };
    const QMetaObject::Connection errors =
        QObject::connect(Zarvo2D::log(), &Log::errorMsg, collect);
    const QMetaObject::Connection warnings =
        QObject::connect(Zarvo2D::log(), &Log::warningMsg, collect);
    Mutator mutator(mutationSeed);
    // The installed modules by their files: the module list of the process may hold another
    // folder's.
    const QStringList files =
        QDir(datadir() + "/resources/modules").entryList({"*.xml"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10);
    for (const QString& file : files) {
        const QString id = QFileInfo(file).completeBaseName();
        const QByteArray seed = fieldProblem(id);
        int solved = 0;
        for (int i = 0; i < mutantsPerField; ++i) {
            SCOPED_TRACE(QString("%1, mutant %2").arg(id).arg(i).toStdString());
            writeAll(path("field.z2d"), i == 0 ? seed : mutator.mutate(seed));
            QString refusal;
            try {
                scene->readFromFileChecked(path("field.z2d"));
            } catch (const ZarvoException& e) {
                refusal = e.toString();
            }
            const bool opened = refusal.isNull();
            if (i == 0)
                ASSERT_TRUE(opened) << "the seed of " << id.toStdString()
                                    << " does not open: " << refusal.toStdString();
            if (!opened || solved >= solvesPerField)
                continue;
            ++solved;
            messages.clear();
            Zarvo2D::problem()->solve(/* silent = */ true);
            for (const QString& message : messages)
                EXPECT_FALSE(message.contains(QRegularExpression("\\.(cpp|h) \\(\\d+\\)")))
                    << message.toStdString();
        }
        scene->clear();
    }
    QObject::disconnect(errors);
    QObject::disconnect(warnings);
}

TEST_F(FuzzSmoke, SolutionArchives)
{
    // An archive as the program writes one: the record, a mesh, a solution and a folder.
    const QString archive = path("seed.sol");
    writeZip(archive, {{"runtime.xml", "<?xml version=\"1.0\"?>\n<structure:structure "
                                       "xmlns:structure=\"XMLStructure\"/>\n"},
                       {"initial.msh", "<mesh:mesh xmlns:mesh=\"XMLMesh\"><vertices/></mesh:mesh>"},
                       {"poisson_0_0_normal_0.sln", QByteArray(300, 's')},
                       {"nested/space.spc", QByteArray("\0\1\2\3", 4)}});
    QFile seedFile(archive);
    ASSERT_TRUE(seedFile.open(QIODevice::ReadOnly));
    const QByteArray seed = seedFile.readAll();
    seedFile.close();

    const QString folder = path("unpacked");
    runMutants(path("p.sol"), {seed}, [&](const QString& fileName) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        QStringList refused;
        SolutionArchive::unpack(fileName, folder, &refused);
        // Nothing lands beside the folder.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 3);
    });
    // The whole road of an opened problem: the scene logs what fails, and throws nothing.
    runMutants(path("p.sol"), {seed},
               [this](const QString&) { scene->readSolutionFromFile(path("p.z2d")); });
    QDir(cacheProblemDir()).removeRecursively();
    QDir().mkpath(cacheProblemDir());
}

} // namespace

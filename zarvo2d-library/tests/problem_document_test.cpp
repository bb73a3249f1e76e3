// The problem file's tree as the system writes it: a two-field document that the schema accepts
// and that is rewritten byte for byte, the version read as text, the application's messages for
// the bindings' failures, and reading and writing on two threads at once.
#include "problem_z2d_31_xml.h"
#include "util/global.h"
#include "util/problem_document.h"
#include "util/runtime_record.h"
#include "util/xml_document.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace
{

const QString schemaDir = XmlDocument::schemaDirectory();

QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

void writeAll(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The schema's verdict on a written file, as an outside validator gives it.
QString schemaErrors(const QString& fileName, const QString& schema)
{
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", "--schema", schemaDir + "/" + schema, fileName});
    if (!xmllint.waitForFinished(30000))
        return "xmllint did not run: " + xmllint.errorString();
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return QString();
    return QString::fromUtf8(xmllint.readAllStandardError());
}

// Two fields on a square with an arc: magnetic (steady, Newton, its own solver) and heat
// (transient, with an empty boundary list), a weak coupling, configuration and settings as the
// problem writes them, expressions kept beside their numbers.
XMLProblem::document twoFieldDocument()
{
    using namespace XMLProblem;
    nodes ns;
    const double xs[] = {0.0, 0.1, 0.1, 0.0};
    const double ys[] = {0.0, 0.0, 0.2, 0.2};
    for (int i = 0; i < 4; i++)
        ns.node().push_back(node(i, xs[i], ys[i]));
    ns.node()[1].valuex("r1 / 2");
    ns.node()[1].valuey("0");
    edges es;
    for (int i = 0; i < 4; i++) {
        edge e(i, i, (i + 1) % 4, i == 1 ? 90.0 : 0.0);
        e.segments(3);
        e.is_curvilinear(i == 1 ? 1 : 0);
        es.edge().push_back(e);
    }
    es.edge()[1].valueangle("45 * 2");
    labels ls;
    ls.label().push_back(label(0, 0.05, 0.1, 0.0005));

    fields fs;
    field magnetic(refinement_edges(), refinement_labels(), polynomial_orders(), boundaries(),
                   materials(), field_config(), "magnetic", "steadystate", "hp-adaptivity",
                   "newton");
    magnetic.matrix_solver("paralution_amg");
    magnetic.refinement_edges().refinement_edge().push_back(refinement_edge(1, 2));
    magnetic.refinement_labels().refinement_label().push_back(refinement_label(0, 1));
    magnetic.polynomial_orders().polynomial_order().push_back(polynomial_order(0, 3));
    boundary a0(boundary_edges(), boundary_types(), "magnetic_potential", 1, "A = 0 & \"<zero>\"");
    for (int i : {0, 2, 3})
        a0.boundary_edges().boundary_edge().push_back(boundary_edge(i));
    a0.boundary_types().boundary_type().push_back(boundary_type("magnetic_potential_real", "0"));
    magnetic.boundaries().boundary().push_back(a0);
    material iron(material_labels(), material_types(), 1, "Železo");
    iron.material_labels().material_label().push_back(material_label(0));
    iron.material_types().material_type().push_back(
        material_type("magnetic_permeability", "1000 + 0.5*x"));
    iron.material_types().material_type().push_back(material_type("magnetic_conductivity", "0"));
    magnetic.materials().material().push_back(iron);
    magnetic.field_config().field_item().push_back(field_item("AdaptivitySteps", "5"));
    magnetic.field_config().field_item().push_back(
        field_item("LinearSolverIterPreconditioner", "2"));
    fs.field().push_back(magnetic);

    field heat(refinement_edges(), refinement_labels(), polynomial_orders(), boundaries(),
               materials(), field_config(), "heat", "transient", "disabled", "linear");
    material copper(material_labels(), material_types(), 1, "Copper");
    copper.material_labels().material_label().push_back(material_label(0));
    copper.material_types().material_type().push_back(material_type("heat_conductivity", "385"));
    heat.materials().material().push_back(copper);
    fs.field().push_back(heat);

    couplings cs;
    cs.coupling().push_back(coupling("magnetic-heat", "weak", "magnetic", "heat"));

    problem physics(fs, cs, problem_config(), "axisymmetric", "triangle_quad_join");
    ProblemConfig configuration;
    configuration.setValue(ProblemConfig::TimeTotal, 0.1 + 0.2);
    configuration.save(&physics.problem_config());

    ProblemSetting setting;
    setting.setValue(ProblemSetting::Problem_StartupScript, QString("r1 = 0.2\nprint(r1 < 1)"));
    setting.setValue(ProblemSetting::View_SolidViewHide, QStringList{"iron", "air"});
    config general;
    setting.save(&general);

    return document(geometry(ns, es, ls), physics, general, ProblemDocument::currentVersion);
}

class ProblemDocuments : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(ProblemDocuments, TwoFieldTreeIsValidAndRewrittenByteForByte)
{
    ASSERT_TRUE(ProblemDocument::write(path("first.z2d"), twoFieldDocument()));
    EXPECT_EQ(schemaErrors(path("first.z2d"), ProblemDocument::schemaFile), QString());

    const auto back = ProblemDocument::read(path("first.z2d"));
    ASSERT_TRUE(ProblemDocument::write(path("second.z2d"), *back));
    EXPECT_EQ(readAll(path("second.z2d")), readAll(path("first.z2d")));

    // What the readers of the tree get back.
    const XMLProblem::problem& physics = back->problem();
    ASSERT_EQ(physics.fields().field().size(), 2u);
    EXPECT_EQ(*physics.fields().field()[0].matrix_solver(), "paralution_amg");
    EXPECT_FALSE(physics.fields().field()[1].matrix_solver().present());
    EXPECT_TRUE(physics.fields().field()[1].boundaries().boundary().empty());
    EXPECT_EQ(physics.fields().field()[0].boundaries().boundary()[0].name(), "A = 0 & \"<zero>\"");
    EXPECT_EQ(QString::fromStdString(physics.fields().field()[0].materials().material()[0].name()),
              QString("Železo"));

    ProblemConfig configuration;
    configuration.load(&physics.problem_config());
    EXPECT_EQ(configuration.value(ProblemConfig::TimeTotal).toDouble(), 0.1 + 0.2);
    ProblemSetting setting;
    setting.load(&back->config());
    EXPECT_EQ(setting.value(ProblemSetting::Problem_StartupScript).toString(),
              "r1 = 0.2\nprint(r1 < 1)");
    EXPECT_EQ(setting.value(ProblemSetting::View_SolidViewHide).toStringList(),
              (QStringList{"iron", "air"}));
}

TEST_F(ProblemDocuments, KeysOfStandInLibrariesAndAnEmptyMeshType)
{
    initLists();
    // Files keep naming the solvers and meshers that others stand in for now.
    for (const char* key : {"triangle", "triangle_quad_fine_division",
                            "triangle_quad_rough_division", "triangle_quad_join"})
        EXPECT_EQ(meshTypeToStringKey(meshTypeFromStringKey(key)), key);
    for (const char* key : {"paralution_iterative", "paralution_amg"})
        EXPECT_EQ(matrixSolverTypeToStringKey(matrixSolverTypeFromStringKey(key)), key);
    EXPECT_EQ(meshTypeFromStringKey(""), MeshType_Triangle);

    XMLProblem::document doc = twoFieldDocument();
    doc.problem().mesh_type("");
    ASSERT_TRUE(ProblemDocument::write(path("p.z2d"), doc));
    const auto back = ProblemDocument::read(path("p.z2d"));
    EXPECT_EQ(meshTypeFromStringKey(QString::fromStdString(back->problem().mesh_type())),
              MeshType_Triangle);
}

TEST_F(ProblemDocuments, VersionIsTheAttributesTextAsADouble)
{
    ASSERT_TRUE(ProblemDocument::write(path("written.z2d"), twoFieldDocument()));
    // The binding holds the version as a double, as every real of the file.
    EXPECT_EQ(ProblemDocument::read(path("written.z2d"))->version(), 3.2);
    EXPECT_EQ(ProblemDocument::fileVersion(path("written.z2d")), 3.2);

    struct Case {
        const char* text;
        double version;
    };
    for (const Case& c : {Case{"<document version=\"3.10\"/>", 3.1},
                          Case{"<?xml version=\"1.0\"?>\n<!-- a note -->\n"
                               "<problem:document xmlns:problem=\"XMLProblem\" version=\" 2.1 \"/>",
                               2.1},
                          Case{"<document version=\"3.0\"/>", 3.0}, Case{"<document/>", 0.0},
                          Case{"<document version=\"new\"/>", 0.0}, Case{"not xml at all", 0.0}}) {
        writeAll(path("v.z2d"), c.text);
        EXPECT_EQ(ProblemDocument::fileVersion(path("v.z2d")), c.version) << c.text;
    }
    EXPECT_EQ(ProblemDocument::fileVersion(path("missing.z2d")), 0.0);
}

TEST_F(ProblemDocuments, FailuresReachTheCallerAsApplicationMessages)
{
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"linearity_type=\"linear\"", "", "expected attribute not encountered: linearity_type"},
        {"<field_config/>", "", "expected element not encountered: field_config"},
        {"<problem:document", "<problem:documentx", "instance document parsing failed"},
        {"xmlns:problem=\"XMLProblem\"", "xmlns:problem=\"XMLOther\"",
         "unexpected element encountered"},
    };
    ASSERT_TRUE(ProblemDocument::write(path("good.z2d"), twoFieldDocument()));
    const QString good = QString::fromUtf8(readAll(path("good.z2d")));
    for (const Case& c : cases) {
        QString text = good;
        ASSERT_TRUE(text.contains(c.from)) << c.from;
        text.replace(text.indexOf(c.from), QString(c.from).size(), c.to);
        writeAll(path("bad.z2d"), text.toUtf8());
        try {
            ProblemDocument::read(path("bad.z2d"));
            ADD_FAILURE() << "read without failure: " << c.from;
        } catch (const ZarvoException& e) {
            EXPECT_EQ(e.toString(), c.message);
        }
    }

    // A file that cannot be written: the earlier one stays.
    ASSERT_FALSE(ProblemDocument::write(path("no/such/folder/p.z2d"), twoFieldDocument()));
    const QString locked = path("locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    writeAll(locked + "/p.z2d", "earlier");
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(locked).isWritable()) {
        EXPECT_FALSE(ProblemDocument::write(locked + "/p.z2d", twoFieldDocument()));
        EXPECT_EQ(readAll(locked + "/p.z2d"), "earlier");
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Reading and writing problem files and run-time records on two threads at once, as the GUI
// thread and a solve do; each thread checks that every file reads back as it wrote it.
TEST_F(ProblemDocuments, TwoThreadsParseAndWriteForTenSeconds)
{
    const XMLProblem::document tree = twoFieldDocument();
    ASSERT_TRUE(ProblemDocument::write(path("reference.z2d"), tree));
    const QByteArray reference = readAll(path("reference.z2d"));

    std::atomic<bool> failed{false};
    std::atomic<int> rounds{0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto work = [&](int id) {
        const QString problemFile = path(QString("thread%1.z2d").arg(id));
        const QString recordFile = path(QString("runtime%1.xml").arg(id));
        RunTimeRecord::Entry entry;
        entry.fieldId = "magnetic";
        entry.files = {{"a.msh", "a.spc", "a.sln"}};
        entry.newtonResiduals = {1e-3, 1e-6};
        while (std::chrono::steady_clock::now() < until && !failed) {
            try {
                if (!ProblemDocument::write(problemFile,
                                            *ProblemDocument::read(path("reference.z2d"))) ||
                    readAll(problemFile) != reference)
                    failed = true;
                entry.timeStep = rounds;
                QList<RunTimeRecord::Entry> back;
                if (!RunTimeRecord::write(recordFile, {entry}) ||
                    !RunTimeRecord::read(recordFile, &back) || back.size() != 1 ||
                    back[0].timeStep != entry.timeStep)
                    failed = true;
            } catch (...) {
                failed = true;
            }
            rounds++;
        }
    };
    std::thread first(work, 1), second(work, 2);
    first.join();
    second.join();
    EXPECT_FALSE(failed);
    EXPECT_GT(rounds, 2);
}

} // namespace

// Couplings: the catalogue of the installed coupling definitions, the coupling of two fields
// with its plug-in, the hard type that answers weak, and the selection of the coupling's forms.
#include "app_environment.h"
#include "common/exceptions.h"
#include "debug_capture.h"
#include "module_xml.h"
#include "plugin_data_folder.h"
#include "util/log.h"
#include "util/xml_document.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/document_summary_cache.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/plugin_interface.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace
{

const QString couplingData = QStringLiteral(ZARVO_TEST_DATA "/coupling");
// The test definitions carry the placeholder SCHEMA where this path belongs; definition() puts it
// in, so that a definition copied into another folder still finds its schema.
const QString schema = XmlDocument::schemaDirectory() + "/module_xml.xsd";

// Reads one of the test definitions by its id and makes it ready for use. A file that does not
// open fails the running test but does not stop it: the text is then empty.
QByteArray definition(const QString& id)
{
    QFile file(couplingData + "/" + id + ".xml");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().replace("SCHEMA", schema.toUtf8());
}

// A data folder with the fields alpha and beta (copies of the test field plug-in), the two
// coupling definitions and, for alpha-beta, the test coupling plug-in.
class CouplingFolder : public PluginDataFolder
{
public:
    // Lays the folder out in full before a test reads it. Library names follow one pattern,
    // libzarvo2d_plugin_ plus the id, so the same test library serves as alpha and as beta under
    // two names.
    CouplingFolder()
    {
        for (const QString id : {"alpha", "beta"}) {
            addModule(id, QStringLiteral(ZARVO_TEST_DATA "/plugin/poisson.xml"));
            EXPECT_TRUE(QFile::copy(ZARVO_TEST_PLUGIN,
                                    librariesFolder() + "/libzarvo2d_plugin_" + id + ".so"));
        }
        // Both directions get a definition, but the library copied below is for alpha-beta alone.
        // AMissingPluginIsLoggedAndThrown needs beta-alpha to stay without one.
        for (const QString id : {"alpha-beta", "beta-alpha"})
            writeCoupling(id + ".xml", definition(id));
        EXPECT_TRUE(QFile::copy(ZARVO_TEST_COUPLING_PLUGIN,
                                librariesFolder() + "/libzarvo2d_plugin_alpha-beta.so"));
    }

    QString couplingsFolder() const { return path() + "/resources/couplings"; }
    // Opening for writing truncates, so an existing definition of that name is replaced; the
    // catalogue tests break alpha-beta this way. The file is closed on return, so a catalogue
    // built afterwards reads the full text.
    void writeCoupling(const QString& name, const QByteArray& text) const
    {
        QFile file(couplingsFolder() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

// Runs the call and turns either family of exception into its text. A call that throws nothing
// gives "no exception", which matches no expected message, so a missing failure shows up in the
// comparison. Exceptions of other types pass through to the test framework.
std::string failureText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    } catch (const ZarvoException& e) {
        return e.toString().toStdString();
    }
    return "no exception";
}

// ---------------------------------------------------------------------------------------------
// Catalogue

TEST(CouplingCatalogue, ItemsIdsAndAvailability)
{
    CouplingFolder data;
    const CouplingList list(data.path());
    ASSERT_EQ(list.items().size(), 4);
    const CouplingList::Item first = list.items()[0];
    EXPECT_EQ(first.sourceField, "alpha");
    EXPECT_EQ(first.targetField, "beta");
    EXPECT_EQ(first.sourceAnalysisType, AnalysisType_SteadyState);
    EXPECT_EQ(first.targetAnalysisType, AnalysisType_SteadyState);
    EXPECT_EQ(first.couplingType, CouplingType_Hard);
    EXPECT_EQ(list.items()[3].couplingType, CouplingType_Weak);
    // Three weak forms of one pair: one id.
    EXPECT_EQ(list.availableCouplings(), QList<QString>({"alpha-beta", "beta-alpha"}));

    FieldInfo alpha("alpha", data.path());
    FieldInfo beta("beta", data.path());
    struct Case {
        AnalysisType alphaAnalysis;
        AnalysisType betaAnalysis;
        bool alphaIntoBeta;
        bool betaIntoAlpha;
    };
    // Availability depends on direction and on both analysis types. A steady-state alpha feeds a
    // steady-state or a transient beta, a transient alpha feeds neither way, and with both
    // harmonic it is beta that feeds alpha. The same two fields are altered from case to case, so
    // the list has to go by their present types at each call.
    for (const Case& c : {Case{AnalysisType_SteadyState, AnalysisType_SteadyState, true, false},
                          Case{AnalysisType_SteadyState, AnalysisType_Transient, true, false},
                          Case{AnalysisType_Transient, AnalysisType_Transient, false, false},
                          Case{AnalysisType_Harmonic, AnalysisType_Harmonic, false, true}}) {
        alpha.setAnalysisType(c.alphaAnalysis);
        beta.setAnalysisType(c.betaAnalysis);
        EXPECT_EQ(list.isCouplingAvailable(&alpha, &beta), c.alphaIntoBeta)
            << c.alphaAnalysis << " " << c.betaAnalysis;
        EXPECT_EQ(list.isCouplingAvailable(&beta, &alpha), c.betaIntoAlpha)
            << c.alphaAnalysis << " " << c.betaAnalysis;
    }
    // Both arguments are the same field, still harmonic from the last case; no definition couples
    // alpha with itself.
    EXPECT_FALSE(list.isCouplingAvailable(&alpha, &alpha));
}

TEST(CouplingCatalogue, EmptyOrMissingFolderOffersNothing)
{
    PluginDataFolder data;
    EXPECT_TRUE(CouplingList(data.path()).items().isEmpty());
    // Here the folder itself is gone, not just empty. The catalogue still has to be built and to
    // answer with an empty list.
    QDir(data.path() + "/resources/couplings").removeRecursively();
    EXPECT_TRUE(CouplingList(data.path()).availableCouplings().isEmpty());
}

// A file that does not read costs its coupling, not the catalogue: it is left out with its reason.
TEST(CouplingCatalogue, DefinitionsThatDoNotReadAreLeftOutWithTheirReason)
{
    // One way to spoil a definition: edit takes the good text and returns the bad one, message is
    // the start of the reason expected in the catalogue, and debugLine is a piece of text expected
    // somewhere in the debug output.
    struct Case {
        const char* name;
        std::function<QByteArray(QByteArray)> edit;
        const char* message;
        const char* debugLine;
    };
    const Case cases[] = {
        {"NotWellFormed", [](QByteArray t) { return t.replace("</module:coupling>", ""); },
         "instance document parsing failed", ", position "},
        {"AgainstTheSchema",
         [](QByteArray t) { return t.replace(" name=\"Alpha into beta\"", ""); },
         "instance document parsing failed", "name"},
        {"AFieldAmongTheCouplings",
         [](QByteArray) {
             // The given text is ignored in favour of a field's document. Its schema reference is
             // made absolute like that of the couplings, so that reading gets as far as the
             // missing coupling element instead of failing on the schema.
             QFile file(QStringLiteral(ZARVO_TEST_DATA "/plugin/poisson.xml"));
             file.open(QIODevice::ReadOnly);
             return file.readAll().replace("module_xml.xsd", schema.toUtf8());
         },
         "expected element not encountered: coupling", "expected element not encountered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CouplingFolder data;
        data.writeCoupling("alpha-beta.xml", c.edit(definition("alpha-beta")));
        // The capture has to start before the list is built, since the files are read, and their
        // faults reported, in the constructor.
        DebugCapture debug;
        const CouplingList list(data.path());
        ASSERT_EQ(list.brokenFiles().count(), 1);
        EXPECT_EQ(list.brokenFiles()[0].fileName, data.couplingsFolder() + "/alpha-beta.xml");
        EXPECT_TRUE(list.brokenFiles()[0].reason.startsWith(c.message))
            << list.brokenFiles()[0].reason.toStdString();
        // The untouched beta-alpha must still be offered: one broken file does not take its
        // neighbours with it.
        EXPECT_EQ(list.availableCouplings(), QList<QString>{"beta-alpha"});
        if (*c.debugLine) {
            EXPECT_TRUE(debug.lines().join("\n").contains(c.debugLine))
                << debug.lines().join("\n").toStdString();
        }
    }
}

// The catalogue keeps what it read of each file for the next run of the program; a file changed
// since, broken ones included, is read again and left out with its reason.
TEST(CouplingCatalogue, ReadFilesAreKeptForTheNextRunUntilTheyChange)
{
    CouplingFolder data;
    // This first reading fills the cache as a side effect. Its items are the reference for those
    // that come from the cache later.
    const QList<CouplingList::Item> items = CouplingList(data.path()).items();
    ASSERT_FALSE(items.isEmpty());

    // A new run finds both files in the cache file and takes their items from there.
    DocumentSummaryCache::reload();
    for (const QString id : {"alpha-beta", "beta-alpha"}) {
        // A summary is looked up by the kind of reader and by the content of the file, not by its
        // name, so an altered file no longer matches the summary kept for its old text. A null
        // answer means nothing was kept.
        const QByteArray content =
            DocumentSummaryCache::content(data.couplingsFolder() + "/" + id + ".xml");
        EXPECT_FALSE(DocumentSummaryCache::summary("coupling catalogue", content).isNull())
            << id.toStdString();
    }
    const QList<CouplingList::Item> kept = CouplingList(data.path()).items();
    ASSERT_EQ(kept.count(), items.count());
    for (int i = 0; i < items.count(); i++) {
        EXPECT_EQ(kept[i].sourceField, items[i].sourceField);
        EXPECT_EQ(kept[i].targetField, items[i].targetField);
        EXPECT_EQ(kept[i].sourceAnalysisType, items[i].sourceAnalysisType);
        EXPECT_EQ(kept[i].targetAnalysisType, items[i].targetAnalysisType);
        EXPECT_EQ(kept[i].couplingType, items[i].couplingType);
    }

    // Same file name, new content: without its name attribute the definition no longer fits the
    // schema. The summary kept for the good text must not be used for it.
    data.writeCoupling("alpha-beta.xml",
                       definition("alpha-beta").replace(" name=\"Alpha into beta\"", ""));
    // The first run meets the changed file, the second a file that was already broken the run
    // before. Both must report it, so a failed reading may not turn into a kept, empty result.
    for (int run = 0; run < 2; run++) {
        DocumentSummaryCache::reload();
        DebugCapture debug;
        const CouplingList list(data.path());
        ASSERT_EQ(list.brokenFiles().count(), 1) << run;
        EXPECT_TRUE(list.brokenFiles()[0].reason.startsWith("instance document parsing failed"))
            << run;
    }
}

// ---------------------------------------------------------------------------------------------
// Form selection

class CouplingForms : public ::testing::Test
{
protected:
    // The data folder lasts for this function only. The tests work on the parsed document, which
    // stays in memory after the folder object is gone.
    void SetUp() override
    {
        CouplingFolder data;
        document = readModuleDocument(data.couplingsFolder() + "/alpha-beta.xml", true);
        volume = &document->coupling()->volume();
    }

    std::unique_ptr<XMLModule::module> document;
    // Points into the tree owned by document and is valid only as long as that is.
    const XMLModule::volume* volume = nullptr;
};

TEST_F(CouplingForms, TheFirstMatchingWeakFormWithItsTemplates)
{
    const QList<FormInfo> matrix = CouplingInfo::wfMatrixVolumeSeparated(
        volume, AnalysisType_SteadyState, AnalysisType_SteadyState, CouplingType_Weak,
        LinearityType_Linear);
    ASSERT_EQ(matrix.size(), 1);
    EXPECT_EQ(matrix[0].id, "transfer");
    EXPECT_EQ(matrix[0].i, 1);
    EXPECT_EQ(matrix[0].j, 1);
    EXPECT_EQ(matrix[0].symPlanar, Vosmek::Vosmek2D::SYM);
    EXPECT_EQ(matrix[0].exprPlanar, "K*uval*vval");
    EXPECT_EQ(matrix[0].condition, "K > 0");

    // The residual use with coefficient -1: its trial symbols rewritten and the expression
    // scaled.
    const QList<FormInfo> vector = CouplingInfo::wfVectorVolumeSeparated(
        volume, AnalysisType_SteadyState, AnalysisType_SteadyState, CouplingType_Weak,
        LinearityType_Linear);
    // Compare the second form with matrix[0]: K*uval*vval has become K*upval*vval, and the
    // coefficient stands before a bracket, giving -1*(K*upval*vval), so that it scales the
    // expression as a whole.
    ASSERT_EQ(vector.size(), 2);
    EXPECT_EQ(vector[0].exprPlanar, "L*source1*vval");
    EXPECT_EQ(vector[1].id, "residual");
    EXPECT_EQ(vector[1].exprPlanar, "-1*(K*upval*vval)");
    EXPECT_EQ(vector[1].exprAxi, "-1*(r*K*upval*vval)");

    const QList<FormInfo> transient = CouplingInfo::wfVectorVolumeSeparated(
        volume, AnalysisType_SteadyState, AnalysisType_Transient, CouplingType_Weak,
        LinearityType_Linear);
    // For a transient beta the matching weak form has one vector form and no matrix form. An empty
    // list is therefore a proper answer, unlike the case of no match at all, which fails an
    // assertion (see NoMatchFailsTheCheck).
    ASSERT_EQ(transient.size(), 1);
    EXPECT_TRUE(CouplingInfo::wfMatrixVolumeSeparated(volume, AnalysisType_SteadyState,
                                                      AnalysisType_Transient, CouplingType_Weak,
                                                      LinearityType_Linear)
                    .isEmpty());
}

TEST_F(CouplingForms, NoMatchFailsTheCheck)
{
    struct Case {
        AnalysisType source, target;
        CouplingType type;
        LinearityType linearity;
    };
    for (const Case& c :
         {Case{AnalysisType_SteadyState, AnalysisType_SteadyState, CouplingType_Hard,
               LinearityType_Linear}, // matches but lacks the linearity: passed over
          Case{AnalysisType_Harmonic, AnalysisType_SteadyState, CouplingType_Weak,
               LinearityType_Linear},
          Case{AnalysisType_SteadyState, AnalysisType_SteadyState, CouplingType_Weak,
               LinearityType_Newton}}) {
        // Both selectors share one signature, so each case runs through the matrix and the vector
        // selection alike.
        for (auto select :
             {&CouplingInfo::wfMatrixVolumeSeparated, &CouplingInfo::wfVectorVolumeSeparated})
            EXPECT_EQ(failureText([&] {
                          // rfind with start 0 finds the text at the very beginning or not at all,
                          // so this compares the prefix and leaves the rest of the message open.
                          select(volume, c.source, c.target, c.type, c.linearity);
                      }).rfind("Failed assertion: 0 in ", 0),
                      0u);
    }
    // The counterpart of the first case: the hard form is there for Newton, so it was the
    // linearity alone that made the linear request fail.
    EXPECT_EQ(CouplingInfo::wfMatrixVolumeSeparated(volume, AnalysisType_SteadyState,
                                                    AnalysisType_SteadyState, CouplingType_Hard,
                                                    LinearityType_Newton)
                  .size(),
              1);
}

// ---------------------------------------------------------------------------------------------
// A coupling of two fields

class CouplingOfTwoFields : public ::testing::Test
{
protected:
    // Declared before the fields because they are built from its path; members are made in this
    // order and destroyed in reverse, so the folder outlasts both fields.
    CouplingFolder data;
    FieldInfo alpha{"alpha", data.path()};
    FieldInfo beta{"beta", data.path()};
};

TEST_F(CouplingOfTwoFields, DefinitionThroughThePlugin)
{
    CouplingInfo coupling(&alpha, &beta, CouplingType_Weak, data.path());
    EXPECT_EQ(coupling.couplingId(), "alpha-beta");
    EXPECT_EQ(coupling.plugin()->fieldId(), "alpha-beta");
    EXPECT_EQ(coupling.sourceField(), &alpha);
    EXPECT_EQ(coupling.targetField(), &beta);
    EXPECT_TRUE(coupling.isRelated(&alpha));
    EXPECT_TRUE(coupling.isRelated(&beta));
    EXPECT_EQ(coupling.name(), "Alpha into beta");
    EXPECT_EQ(coupling.description(), "Sources of beta from alpha.");
    EXPECT_EQ(coupling.constants(), (QMap<QString, double>{{"K", 3.0}, {"L", 0.5}}));
    // The linearity is changed on the target field after the coupling was made, and the coupling
    // follows it.
    beta.setLinearityType(LinearityType_Newton);
    EXPECT_EQ(coupling.linearityType(), LinearityType_Newton);
}

TEST_F(CouplingOfTwoFields, HardAnswersWeakAndSaysSoOnce)
{
    CouplingInfo coupling(&alpha, &beta, CouplingType_Weak, data.path());
    // The spy starts after the constructor, so the counts below cover just the changes and queries
    // of this test.
    QSignalSpy debug(Zarvo2D::log(), &Log::debugMsg);

    coupling.setCouplingType(CouplingType_Hard);
    // The type is asked for repeatedly, directly and through isHard() and isWeak(); the message
    // still comes once, not once per question.
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(coupling.couplingType(), CouplingType_Weak);
        EXPECT_FALSE(coupling.isHard());
        EXPECT_TRUE(coupling.isWeak());
    }
    ASSERT_EQ(debug.count(), 1);
    EXPECT_EQ(debug[0][0].toString(), "Solver");
    EXPECT_EQ(debug[0][1].toString(),
              "Hard coupling is not available yet, switching to weak coupling");

    // Going back to weak and asking again adds no message, so the count stays at 1. It reaches 2
    // only after the next choice of hard, however often the type is then asked.
    coupling.setCouplingType(CouplingType_Weak);
    coupling.couplingType();
    EXPECT_EQ(debug.count(), 1);
    // Choosing hard again says so again, once.
    coupling.setCouplingType(CouplingType_Hard);
    coupling.couplingType();
    coupling.couplingType();
    EXPECT_EQ(debug.count(), 2);
}

TEST_F(CouplingOfTwoFields, AMissingPluginIsLoggedAndThrown)
{
    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    // The definition of beta-alpha is in the folder but its library is not, so the constructor
    // gets as far as the plug-in and throws. The log gets one entry besides the exception.
    EXPECT_THROW(CouplingInfo(&beta, &alpha, CouplingType_Weak, data.path()), ZarvoPluginException);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), "Solver");
    EXPECT_EQ(errors[0][1].toString(), "Cannot load plugin");
}

} // namespace

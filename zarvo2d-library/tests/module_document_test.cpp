// Reading a module definition document with the application's error texts.
#include "util/global.h"
#include "util/xml_document.h"
#include "vosmek2d/document_summary_cache.h"
#include "vosmek2d/module_document.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

const QString dataDir = QStringLiteral(ZARVO_TEST_DATA "/module");

// Validating reads keep what passed in the summary cache: the tests' cache folder, not the user's.
class CacheOfTheTests : public ::testing::Environment
{
public:
    void SetUp() override { QStandardPaths::setTestModeEnabled(true); }
};
::testing::Environment* const cacheOfTheTests =
    ::testing::AddGlobalTestEnvironment(new CacheOfTheTests);

// toy.xml with the given replacement, written to the folder; returns its path.
QString writeToy(const QTemporaryDir& dir, const QByteArray& from, const QByteArray& to)
{
    QFile source(dataDir + "/toy.xml");
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = source.readAll();
    if (!from.isEmpty() && !text.contains(from))
        return QString();
    if (!from.isEmpty())
        text.replace(from, to);
    QFile edited(dir.path() + "/toy.xml");
    if (!edited.open(QIODevice::WriteOnly))
        return QString();
    edited.write(text);
    return edited.fileName();
}

struct FailureCase {
    const char* name;
    const char* from; // text of toy.xml replaced ...
    const char* to;   // ... by this one
    bool validate;
    const char* message; // "<file>" stands for the edited document's path
};

// 300 levels of elements below a field: past the readers' nesting bound.
const std::string deeplyNested = [] {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "<x>";
    for (int i = 0; i < 300; ++i)
        text += "</x>";
    return text + "</module:field>";
}();

std::ostream& operator<<(std::ostream& os, const FailureCase& c)
{
    return os << c.name;
}

class ModuleDocumentFailures : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(ModuleDocumentFailures, RaiseTheApplicationsException)
{
    const FailureCase& c = GetParam();
    QFile source(dataDir + "/toy.xml");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    ASSERT_TRUE(text.contains(c.from));
    text.replace(c.from, c.to);
    text.replace("../../../resources/xsd/", XmlDocument::schemaDirectory() + "/");

    QTemporaryDir dir;
    QFile edited(dir.path() + "/toy.xml");
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write(text.toUtf8());
    edited.close();

    try {
        readModuleDocument(edited.fileName(), c.validate);
        FAIL() << "the document was read";
    } catch (const ZarvoException& e) {
        // Parsing failures go on with the first diagnostic.
        const QString expected = QString(c.message).replace("<file>", edited.fileName());
        EXPECT_TRUE(e.toString() == expected || e.toString().startsWith(expected + ": "))
            << e.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleDocumentFailures,
    ::testing::Values(
        FailureCase{"missing_element", "module:postprocessor>", "module:postprocessing>", false,
                    "expected element not encountered: postprocessor"},
        FailureCase{"missing_attribute", "name=\"Transient\" solutions=\"9000000000\"",
                    "name=\"Transient\"", false, "expected attribute not encountered: solutions"},
        FailureCase{"wrong_root", "module:module", "module:modul", false,
                    "unexpected element encountered: modul instead of module"},
        FailureCase{"not_well_formed", "</module:field>", "</module:feld>", false,
                    "instance document parsing failed"},
        FailureCase{"breaks_its_schema", "solutions=\"1\"", "solutions=\"one\"", true,
                    "instance document parsing failed"},
        FailureCase{"unknown_xml_version", "<?xml version=\"1.0\"", "<?xml version=\"1.2\"", false,
                    "The XML document <file> cannot be read: implementation does not support the "
                    "requested type of object or operation"},
        FailureCase{"nested_too_deep", "</module:field>", deeplyNested.c_str(), false,
                    "The XML document <file> nests elements deeper than 256 levels."}));

TEST(ModuleDocumentReader, ReadsWithAndWithoutValidation)
{
    for (const bool validate : {true, false}) {
        const auto doc = readModuleDocument(dataDir + "/toy.xml", validate);
        ASSERT_TRUE(doc->field().present());
        EXPECT_EQ(doc->field().get().general_field().id(), "toy");
    }
    EXPECT_THROW(readModuleDocument(dataDir + "/no-such-module.xml", false), ZarvoException);
}

// A coupling where a module belongs (and the reverse) is the reader's own failure, not a failed
// internal check of whoever asked for the field.
TEST(ModuleDocumentReader, ADocumentOfTheOtherKindIsRefused)
{
    const QString coupling = QStringLiteral(ZARVO_TEST_DATA "/coupling/alpha-beta.xml");
    const QString module = dataDir + "/toy.xml";
    const auto failure = [](const QString& file, ModuleDocumentKind kind) {
        try {
            readModuleDocument(file, false, kind);
        } catch (const ZarvoException& e) {
            return e.toString();
        }
        return QString();
    };
    EXPECT_EQ(failure(coupling, ModuleDocumentKind::Field),
              "expected element not encountered: field");
    EXPECT_EQ(failure(module, ModuleDocumentKind::Coupling),
              "expected element not encountered: coupling");
    EXPECT_EQ(failure(module, ModuleDocumentKind::Field), QString());
    EXPECT_EQ(failure(coupling, ModuleDocumentKind::Coupling), QString());
}

// The schema's own message says what is wrong.
TEST(ModuleDocumentReader, AValidatingReadNamesTheRuleBroken)
{
    QFile source(dataDir + "/toy.xml");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    ASSERT_TRUE(text.contains("solutions=\"1\""));
    text.replace("solutions=\"1\"", "solutions=\"one\"");
    QTemporaryDir dir;
    QFile edited(dir.path() + "/toy.xml");
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write(text);
    edited.close();
    try {
        readModuleDocument(edited.fileName(), true);
        FAIL() << "the document was read";
    } catch (const ZarvoException& e) {
        EXPECT_TRUE(e.toString().startsWith(
            "instance document parsing failed: " + edited.fileName() + ", position "))
            << e.toString().toStdString();
        EXPECT_TRUE(e.toString().contains("'one'")) << e.toString().toStdString();
    }
}

// Content that passed the schema once is kept and read without building the grammar again, in
// later runs too; a document that breaks it is refused with the schema's message every run.
TEST(ModuleDocumentReader, ContentThatPassedTheSchemaIsNotCheckedAgain)
{
    const char* const purpose = "valid module document";
    QTemporaryDir dir;
    const QString file = writeToy(dir, QByteArray(), QByteArray());
    ASSERT_FALSE(file.isEmpty());
    const QByteArray valid = DocumentSummaryCache::content(file);

    ASSERT_EQ(readModuleDocument(file, true)->field().get().general_field().id(), "toy");
    for (int run = 0; run < 2; run++) {
        DocumentSummaryCache::reload();
        EXPECT_FALSE(DocumentSummaryCache::summary(purpose, valid).isEmpty()) << run;
        EXPECT_EQ(readModuleDocument(file, true)->field().get().general_field().id(), "toy");
    }

    // The same file broken, after it passed: its new content is checked.
    ASSERT_EQ(writeToy(dir, "solutions=\"1\"", "solutions=\"one\""), file);
    const QByteArray broken = DocumentSummaryCache::content(file);
    for (int run = 0; run < 2; run++) {
        DocumentSummaryCache::reload();
        try {
            readModuleDocument(file, true);
            ADD_FAILURE() << "the broken document was read in run " << run;
        } catch (const ZarvoException& e) {
            EXPECT_TRUE(e.toString().startsWith("instance document parsing failed: " + file +
                                                ", position "))
                << e.toString().toStdString();
            EXPECT_TRUE(e.toString().contains("'one'")) << e.toString().toStdString();
        }
        EXPECT_TRUE(DocumentSummaryCache::summary(purpose, broken).isEmpty()) << run;
    }
}

// Two runs of the program at once (a window and a script) share the cache file: a run that keeps
// a summary keeps what the other wrote to the file after this one read it.
TEST(DocumentSummaries, ARunKeepsWhatAnotherRunWroteMeanwhile)
{
    const char* const purpose = "summaries of two runs";
    // A cache file of its own, away from the one the other test programs share.
    const QString applicationName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(applicationName + "_two_runs");
    const QString fileName = DocumentSummaryCache::fileName();
    ASSERT_TRUE(fileName.contains("_two_runs")) << fileName.toStdString();
    const QByteArray first("first document"), second("second document"), third("third document");

    // The other run's file: the first summary only.
    QFile::remove(fileName);
    DocumentSummaryCache::reload();
    DocumentSummaryCache::keep(purpose, first, "1");
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray otherRun = file.readAll();
    file.close();

    // This run read the file before the other wrote it, then keeps two summaries of its own.
    QFile::remove(fileName);
    DocumentSummaryCache::reload();
    DocumentSummaryCache::keep(purpose, second, "2");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(otherRun);
    file.close();
    DocumentSummaryCache::keep(purpose, third, "3");

    DocumentSummaryCache::reload();
    EXPECT_EQ(DocumentSummaryCache::summary(purpose, first), "1");
    EXPECT_EQ(DocumentSummaryCache::summary(purpose, second), "2");
    EXPECT_EQ(DocumentSummaryCache::summary(purpose, third), "3");
    QFile::remove(fileName);
    QCoreApplication::setApplicationName(applicationName);
    DocumentSummaryCache::reload();
}

TEST(ModuleDocumentReader, ReadsOnSeveralThreadsAtOnce)
{
    // Every read shares the one XML platform; overlapping reads must neither crash nor fail.
    std::vector<std::thread> threads;
    std::vector<int> read(8, 0);
    for (std::size_t t = 0; t < read.size(); ++t)
        threads.emplace_back([&read, t] {
            for (int k = 0; k < 5; ++k)
                if (readModuleDocument(dataDir + "/toy-heat.xml", k % 2 == 0)->coupling().present())
                    ++read[t];
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const int count : read)
        EXPECT_EQ(count, 5);
}

} // namespace

// The run-time record of the solution store: entries written and read back, the file accepted by
// its schema and rewritten byte for byte, names from the file kept inside the cache directory.
#include "util/runtime_record.h"
#include "util/xml_document.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// Initialised before main() runs, so before SetUp has called initLists() for the first time.
const QString schemaDir = XmlDocument::schemaDirectory();

// Uses EXPECT because ASSERT works only in functions returning void. If the open fails, the test
// goes on with an empty array.
QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// A failed ASSERT here returns from this helper only; the calling test carries on. The file is
// flushed and closed when it goes out of scope, so the caller can read it at once.
void writeAll(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Needs xmllint on the search path. If it cannot be started or runs longer than 30 seconds, the
// result is false, just as for an invalid file, so the test fails rather than being skipped.
bool validates(const QString& fileName)
{
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", "--schema", schemaDir + "/structure_xml.xsd", fileName});
    return xmllint.waitForFinished(30000) && xmllint.exitStatus() == QProcess::NormalExit &&
           xmllint.exitCode() == 0;
}

class RunTimeRecords : public ::testing::Test
{
protected:
    void SetUp() override { initLists(); }

    // Numbers depend on the time step so that mixed-up entries show: step 0 gives length 0.1 and
    // 100 dofs, step 1 gives 0.2 and 101.
    static RunTimeRecord::Entry entry(const QString& fieldId, int timeStep, int adaptivityStep,
                                      SolutionMode type, int components)
    {
        RunTimeRecord::Entry e;
        e.fieldId = fieldId;
        e.timeStep = timeStep;
        e.adaptivityStep = adaptivityStep;
        e.solutionType = type;
        e.timeStepLength = 0.1 * (timeStep + 1);
        // One third has no finite decimal form, so the written text reveals how many digits are
        // kept.
        e.adaptivityError = 1.0 / 3.0;
        e.dofs = 100 + timeStep;
        e.jacobianCalculations = 2;
        for (int i = 0; i < components; i++) {
            // The second component of the first elasticity entry becomes
            // "elasticity_0_0_normal_1", which the round-trip test looks for in the file.
            const QString base = QString("%1_%2_%3_%4_%5")
                                     .arg(fieldId)
                                     .arg(timeStep)
                                     .arg(adaptivityStep)
                                     .arg(solutionTypeToStringKey(type))
                                     .arg(i);
            e.files.append({base + ".mbs", base + ".spc", base + ".sln"});
        }
        // The first residual has eight significant digits, more than the record keeps, so its
        // rounding is visible.
        e.newtonResiduals = {1.2345678e-9, 0.5};
        e.newtonDampingCoefficients = {1.0, 0.8};
        return e;
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(RunTimeRecords, EntriesRoundTripAndTheFileIsStable)
{
    const QList<RunTimeRecord::Entry> entries = {
        entry("elasticity", 0, 0, SolutionMode_Normal, 2),
        entry("elasticity", 1, 0, SolutionMode_Reference, 2),
        entry("heat", 1, 3, SolutionMode_Normal, 1),
    };
    const QString file = RunTimeRecord::fileName(dir.path());
    EXPECT_EQ(file, dir.path() + "/runtime.xml");
    ASSERT_TRUE(RunTimeRecord::write(file, entries));
    EXPECT_TRUE(validates(file));

    const QString text = QString::fromUtf8(readAll(file));
    // The array_id is the position in the entry's files, here 1 for the second triple.
    EXPECT_TRUE(
        text.contains("<file array_id=\"1\" mesh_filename=\"elasticity_0_0_normal_1.mbs\""));
    EXPECT_TRUE(text.contains("<residual value=\"1.23457e-09\"/>")) << text.toStdString();
    EXPECT_TRUE(text.contains("adaptivity_error=\"0.333333333333333\""));

    QList<RunTimeRecord::Entry> back;
    ASSERT_TRUE(RunTimeRecord::read(file, &back));
    // Stops the test here on a wrong count, as the loop below indexes both lists up to 2.
    ASSERT_EQ(back.size(), 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(back[i].fieldId, entries[i].fieldId);
        EXPECT_EQ(back[i].timeStep, entries[i].timeStep);
        EXPECT_EQ(back[i].adaptivityStep, entries[i].adaptivityStep);
        EXPECT_EQ(back[i].solutionType, entries[i].solutionType);
        EXPECT_EQ(back[i].timeStepLength, entries[i].timeStepLength);
        // Compared with the fifteen-digit text rather than with entries[i], whose 1.0 / 3.0 is a
        // different double.
        EXPECT_EQ(back[i].adaptivityError, 0.333333333333333);
        EXPECT_EQ(back[i].dofs, entries[i].dofs);
        EXPECT_EQ(back[i].jacobianCalculations, 2);
        EXPECT_EQ(back[i].files, entries[i].files);
        // Residuals and damping coefficients come back as written: six significant digits.
        ASSERT_EQ(back[i].newtonResiduals.size(), entries[i].newtonResiduals.size());
        // The tolerance is relative, since an absolute one would hide errors in tiny residuals:
        // 1.2345678e-9 comes back as 1.23457e-09, off by about 2.2e-15 where about 1.2e-14 is
        // allowed.
        for (int k = 0; k < back[i].newtonResiduals.size(); k++)
            EXPECT_NEAR(back[i].newtonResiduals[k], entries[i].newtonResiduals[k],
                        1e-5 * std::abs(entries[i].newtonResiduals[k]));
        ASSERT_EQ(back[i].newtonDampingCoefficients.size(),
                  entries[i].newtonDampingCoefficients.size());
        for (int k = 0; k < back[i].newtonDampingCoefficients.size(); k++)
            EXPECT_NEAR(back[i].newtonDampingCoefficients[k],
                        entries[i].newtonDampingCoefficients[k],
                        1e-5 * std::abs(entries[i].newtonDampingCoefficients[k]));
    }

    // Written again from what was read, byte for byte.
    const QString again = path("again.xml");
    // Writes the values already rounded by the first pass; rounding them again must change
    // nothing. The comparison has to come before the first file is overwritten with the empty
    // store.
    ASSERT_TRUE(RunTimeRecord::write(again, back));
    EXPECT_EQ(readAll(again), readAll(file));

    // An empty store: an empty root, read back as no entries.
    ASSERT_TRUE(RunTimeRecord::write(file, {}));
    EXPECT_TRUE(validates(file));
    // Without this the three earlier entries could still be in the list, and the check below would
    // not show what this read delivered.
    back.clear();
    ASSERT_TRUE(RunTimeRecord::read(file, &back));
    EXPECT_TRUE(back.isEmpty());
}

TEST_F(RunTimeRecords, ReadingTakesFilesInOrderAndKeepsNamesInsideTheCache)
{
    // The entry has an unknown solution type, lacks the optional numbers and lists array_id 1
    // before 0. Its names try parent folders, an absolute path, a backslash and the bare dot
    // names.
    writeAll(path("runtime.xml"),
             "<s:structure xmlns:s=\"XMLStructure\">"
             "<element_data field_id=\"heat\" time_step=\"2\" adaptivity_step=\"1\" "
             "solution_type=\"finer\"><files>"
             "<file array_id=\"1\" mesh_filename=\"../../etc/passwd\" "
             "space_filename=\"/abs/b.spc\" solution_filename=\"sub\\c.sln\"/>"
             "<file array_id=\"0\" mesh_filename=\"..\" space_filename=\".\" "
             "solution_filename=\"d.sln\"/>"
             "</files><newton_residuals><residual value=\"1\"/></newton_residuals>"
             "<newton_damping_coefficients/></element_data></s:structure>");
    QList<RunTimeRecord::Entry> back;
    ASSERT_TRUE(RunTimeRecord::read(path("runtime.xml"), &back));
    ASSERT_EQ(back.size(), 1);
    const RunTimeRecord::Entry& e = back[0];
    EXPECT_EQ(e.solutionType, SolutionMode_Normal); // a key the table lacks
    // The optional numbers are missing: zero.
    EXPECT_EQ(e.timeStepLength, 0.0);
    EXPECT_EQ(e.adaptivityError, 0.0);
    EXPECT_EQ(e.dofs, 0);
    EXPECT_EQ(e.jacobianCalculations, 0);
    // Document order, whatever array_id says; only plain names.
    ASSERT_EQ(e.files.size(), 2);
    // Only the part after the last separator stays, with a backslash counting as one too:
    // "sub\c.sln" gives "c.sln".
    EXPECT_EQ(e.files[0], (RunTimeRecord::FileNames{"passwd", "b.spc", "c.sln"}));
    // ".." and "." name folders, not files, so they become empty while the third name of the same
    // element is kept.
    EXPECT_EQ(e.files[1], (RunTimeRecord::FileNames{"", "", "d.sln"}));
}

TEST_F(RunTimeRecords, FailuresAreReportedAndAddNothing)
{
    // Starting with one entry lets the final size check catch a failed read that adds entries as
    // well as one that clears the list.
    QList<RunTimeRecord::Entry> back = {entry("heat", 0, 0, SolutionMode_Normal, 1)};
    // Capturing must begin before the first failing call and end with GetCapturedStderr. The
    // checks in between are EXPECT, as an ASSERT would leave the test with the capture still
    // running.
    testing::internal::CaptureStderr();
    // Neither element is closed, so parsing fails on the only line, hence the "broken.xml:1:"
    // expected below.
    writeAll(path("broken.xml"), "<s:structure xmlns:s=\"XMLStructure\"><element_data>");
    EXPECT_FALSE(RunTimeRecord::read(path("broken.xml"), &back));
    EXPECT_FALSE(RunTimeRecord::read(path("missing.xml"), &back));
    // The folder does not exist, and write() is expected to fail.
    EXPECT_FALSE(RunTimeRecord::write(path("no/folder/runtime.xml"), back));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("broken.xml:1:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("no/folder/runtime.xml' cannot be written."), std::string::npos)
        << errors;
    EXPECT_EQ(back.size(), 1);
}

} // namespace

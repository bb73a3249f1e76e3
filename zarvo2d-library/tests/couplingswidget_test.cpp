// The couplings editor over the fields alpha and beta of a data folder with the coupling alpha
// into beta: the rows shown per coupling, the types loaded without a signal, the types saved,
// and a hard coupling shown and saved as weak.
#include "app_environment.h"
#include "couplingswidget.h"
#include "debug_capture.h"
#include "plugin_data_folder.h"
#include "util/xml_document.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

// The fields alpha and beta (copies of the test plug-in) and the couplings alpha-beta (with the
// test coupling plug-in; available between steady-state fields) and beta-alpha (harmonic only).
class CouplingsWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString id : {"alpha", "beta"})
            data.addPluginCopy(id);
        for (const QString id : {"alpha-beta", "beta-alpha"}) {
            QFile source(QStringLiteral(ZARVO_TEST_DATA "/coupling/") + id + ".xml");
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            QFile target(data.path() + "/resources/couplings/" + id + ".xml");
            ASSERT_TRUE(target.open(QIODevice::WriteOnly));
            target.write(source.readAll().replace(
                "SCHEMA", (XmlDocument::schemaDirectory() + "/module_xml.xsd").toUtf8()));
        }
        ASSERT_TRUE(QFile::copy(ZARVO_TEST_COUPLING_PLUGIN,
                                data.librariesFolder() + "/libzarvo2d_plugin_alpha-beta.so"));
        problem()->clearFieldsAndConfig();
        problem()->setDataDir(data.path());
    }
    void TearDown() override
    {
        problem()->clearFieldsAndConfig();
        problem()->setDataDir(QString());
    }

    static Problem* problem() { return Zarvo2D::problem(); }

    FieldInfo* addField(const QString& id)
    {
        auto* field = new FieldInfo(id, data.path());
        problem()->addField(field);
        return field;
    }

    // The rows shown: label text and current combo text.
    static QList<QPair<QString, QString>> rows(const CouplingsWidget& widget)
    {
        QList<QPair<QString, QString>> result;
        for (int row = 0;; row++) {
            auto* combo = widget.findChild<QComboBox*>(QString("cmbCoupling%1").arg(row));
            if (!combo)
                break;
            if (combo->isHidden())
                continue;
            auto* grid = widget.layout();
            auto* label = qobject_cast<QLabel*>(grid->itemAt(grid->indexOf(combo) - 1)->widget());
            result.append(qMakePair(label->text(), combo->currentText()));
        }
        return result;
    }

    PluginDataFolder data;
};

using Rows = QList<QPair<QString, QString>>;

TEST_F(CouplingsWidgetTest, OneRowPerCouplingOfTheFields)
{
    addField("alpha");
    CouplingsWidget widget;
    QSignalSpy changed(&widget, &CouplingsWidget::changed);
    // Two catalogue entries, two rows made; both hidden with one field.
    EXPECT_NE(widget.findChild<QComboBox*>("cmbCoupling1"), nullptr);
    widget.refresh();
    EXPECT_TRUE(rows(widget).isEmpty());

    // The second field brings the coupling, new couplings are weak; loading emits nothing.
    FieldInfo* beta = addField("beta");
    EXPECT_EQ(rows(widget), Rows({{"Alpha into beta", "Weak"}}));
    EXPECT_EQ(changed.count(), 0);

    // Taking the field away hides the row again.
    problem()->removeField(beta);
    delete beta;
    EXPECT_TRUE(rows(widget).isEmpty());
}

TEST_F(CouplingsWidgetTest, ChosenTypesAreSavedHardAsWeak)
{
    FieldInfo* alpha = addField("alpha");
    FieldInfo* beta = addField("beta");
    CouplingsWidget widget;
    widget.refresh();
    CouplingInfo* coupling = problem()->couplingInfo(alpha, beta);
    ASSERT_NE(coupling, nullptr);

    QSignalSpy changed(&widget, &CouplingsWidget::changed);
    auto* combo = widget.findChild<QComboBox*>("cmbCoupling0");
    combo->setCurrentIndex(combo->findText("Not used"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(coupling->couplingType(), CouplingType_Weak);
    widget.save();
    EXPECT_EQ(coupling->couplingType(), CouplingType_None);

    // A coupling stored as hard answers weak: shown and saved as weak.
    coupling->setCouplingType(CouplingType_Hard);
    {
        DebugCapture capture;
        widget.refresh();
    }
    EXPECT_EQ(rows(widget), Rows({{"Alpha into beta", "Weak"}}));
    widget.save();
    DebugCapture capture;
    EXPECT_EQ(coupling->couplingType(), CouplingType_Weak);
}

} // namespace

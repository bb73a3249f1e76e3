// The fields tool bar and the module choice: one row per field in id order with its summary, the
// field editor opened from a row, a field added after choosing its module and editing it, a
// field deleted from its editor, and the modules offered for a new field.
#include "app_environment.h"
#include "fielddialog.h"
#include "fieldselectdialog.h"
#include "fieldstoobar.h"
#include "gui/modaldialog.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Runs the tool bar as a user would, by clicking its buttons while a modal runner answers the
// dialogs they open. answer() scripts one such exchange and has to be called before the click;
// rows() then reads back what the tool bar shows. The problem is shared by all tests and both
// runners outlive a test, so the problem is cleared and the runners are removed at the end.
class FieldsToobarTest : public ::testing::Test
{
protected:
    void SetUp() override { problem()->clearFieldsAndConfig(); }
    void TearDown() override
    {
        setModalDialogRunner(nullptr);
        FieldDialog::setQuestionRunner(nullptr);
        problem()->clearFieldsAndConfig();
    }

    static Problem* problem() { return Zarvo2D::problem(); }

    // The shown rows: button text and summary.
    static QList<QPair<QString, QString>> rows(FieldsToobar& toolbar)
    {
        QList<QPair<QString, QString>> result;
        for (int i = 0;; i++) {
            // Row buttons are numbered without gaps from 0, so the first missing name ends the
            // search.
            auto* button = toolbar.findChild<QToolButton*>(QString("btnField%1").arg(i));
            if (!button)
                break;
            // A hidden button belongs to a row that is not in use. isHidden() is asked because the
            // tool bar itself is never shown here, so isVisible() would be false for each button.
            if (button->isHidden())
                continue;
            // The grid is the first item of the tool bar's layout. Its row number equals the
            // number in the button name, and column 1 holds the summary.
            auto* grid = static_cast<QGridLayout*>(toolbar.layout()->itemAt(0)->layout());
            auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(i, 1)->widget());
            result.append(qMakePair(button->text(), label->text()));
        }
        return result;
    }

    // Answers the field selection with the module (or cancels with an empty id) and the field
    // editor with the result; the modules offered are kept.
    void answer(const QString& module, int fieldResult, const std::function<void(QDialog*)>& edit)
    {
        // Captures by copy because the runner is called after this function has returned. The list
        // of offered modules is still the fixture's own, reached through the captured this
        // pointer.
        setModalDialogRunner([=](QDialog* dialog) {
            // Adding a field opens two dialogs in turn, the module choice and then the editor.
            // Both arrive at this one runner, which tells them apart by type.
            if (auto* select = qobject_cast<FieldSelectDialog*>(dialog)) {
                auto* list = select->findChild<QListWidget*>();
                offered.clear();
                for (int i = 0; i < list->count(); i++)
                    offered.append(list->item(i)->data(Qt::UserRole).toString());
                if (module.isEmpty())
                    return int(QDialog::Rejected);
                list->setCurrentRow(offered.indexOf(module));
                // Selecting a row from code does not emit itemPressed, so the mouse press is
                // imitated.
                emit list->itemPressed(list->currentItem());
                return int(QDialog::Accepted);
            }
            // The given result is returned whatever the dialog itself came to. A test that wants
            // the edits written must click OK inside its edit function.
            if (edit)
                edit(dialog);
            return fieldResult;
        });
    }

    // Holds the modules of the latest choice only; it is refilled each time the selection dialog
    // is answered.
    QStringList offered;
};

TEST_F(FieldsToobarTest, RowsInIdOrderWithTheirSummary)
{
    FieldsToobar toolbar;
    EXPECT_TRUE(rows(toolbar).isEmpty());
    EXPECT_NE(toolbar.findChild<QPushButton*>("btnAddField"), nullptr);

    // Added against the id order on purpose: heat must still come first. The tool bar already
    // exists, so this also shows that it follows the problem by itself.
    problem()->addField(new FieldInfo("magnetic"));
    problem()->addField(new FieldInfo("heat"));
    const auto shown = rows(toolbar);
    ASSERT_EQ(shown.count(), 2);
    EXPECT_EQ(shown[0].first, "Heat transfer");
    EXPECT_EQ(shown[1].first, "Magnetic field");
    EXPECT_EQ(shown[1].second,
              "<table><tr><td><b>Analysis:</b></td><td>Steady state</td></tr>"
              "<tr><td><b>Solver:</b></td><td>Linear</td></tr>"
              "<tr><td><b>Adaptivity:</b></td><td>Disabled</td></tr>"
              "<tr><td><b>Number of ref. / order:</b></td><td>1 / 2</td></tr></table>");
}

TEST_F(FieldsToobarTest, AddingAFieldAfterEditingIt)
{
    problem()->addField(new FieldInfo("heat"));
    FieldsToobar toolbar;
    QSignalSpy changed(&toolbar, &FieldsToobar::changed);
    auto* add = toolbar.findChild<QPushButton*>("btnAddField");

    // Cancelled module choice, cancelled editor: nothing added, nothing emitted.
    answer(QString(), QDialog::Accepted, nullptr);
    add->click();
    answer("magnetic", QDialog::Rejected, nullptr);
    add->click();
    // Every installed module but the problem's own.
    QStringList others = Module::availableModules(problem()->dataDir()).keys();
    others.removeAll("heat");
    // Compares the order as well: the keys of the map are sorted, so the choice has to list the
    // modules by id.
    EXPECT_EQ(offered, others);
    EXPECT_TRUE(offered.contains("magnetic"));
    EXPECT_FALSE(problem()->hasField("magnetic"));
    EXPECT_EQ(changed.count(), 0);

    // Accepted: the edited field is added and the row appears.
    answer("magnetic", QDialog::Accepted, [](QDialog* dialog) {
        // The new field is not part of the problem while it is being edited, so there is nothing
        // to delete yet.
        EXPECT_FALSE(dialog->findChild<QPushButton*>("btnDeleteField")->isEnabled());
        dialog->findChild<QSpinBox*>("txtPolynomialOrder")->setValue(3);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    add->click();
    ASSERT_TRUE(problem()->hasField("magnetic"));
    EXPECT_EQ(problem()->fieldInfo("magnetic")->value(FieldInfo::SpacePolynomialOrder).toInt(), 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rows(toolbar).count(), 2);
    // Magnetic sorts after heat and lands in row 1. The summary shows the refinements before the
    // order, so order 3 with the default single refinement reads "1 / 3".
    EXPECT_TRUE(rows(toolbar)[1].second.contains("1 / 3"));

    // The choice offers the modules without a field.
    answer(QString(), QDialog::Accepted, nullptr);
    add->click();
    others.removeAll("magnetic");
    EXPECT_EQ(offered, others);
}

TEST_F(FieldsToobarTest, EditingAndDeletingFromTheRow)
{
    problem()->addField(new FieldInfo("heat"));
    problem()->addField(new FieldInfo("magnetic"));
    FieldsToobar toolbar;
    QSignalSpy changed(&toolbar, &FieldsToobar::changed);

    // No module choice opens when a row is clicked, so the id stays empty and only the editor's
    // result matters. Button 1 is the magnetic field, since heat sorts first.
    answer(QString(), QDialog::Rejected, nullptr);
    toolbar.findChild<QToolButton*>("btnField1")->click();
    EXPECT_EQ(changed.count(), 0);

    answer(QString(), QDialog::Accepted, [](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Magnetic field");
        dialog->findChild<QSpinBox*>("txtNumberOfRefinements")->setValue(4);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    toolbar.findChild<QToolButton*>("btnField1")->click();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(rows(toolbar)[1].second.contains("4 / 2"));

    // The answer 0 confirms the question that the delete button asks.
    FieldDialog::setQuestionRunner([](QWidget*, const QString&, const QString&) { return 0; });
    answer(QString(), QDialog::Accepted,
           [](QDialog* dialog) { dialog->findChild<QPushButton*>("btnDeleteField")->click(); });
    toolbar.findChild<QToolButton*>("btnField0")->click();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(problem()->hasField("heat"));
    // The remaining field moves up to row 0, and the row it leaves no longer counts as shown.
    ASSERT_EQ(rows(toolbar).count(), 1);
    EXPECT_EQ(rows(toolbar)[0].first, "Magnetic field");
}

TEST_F(FieldsToobarTest, SelectionPreselectsTheFirstModule)
{
    // Every installed module, by id.
    const QMap<QString, QString> modules = Module::availableModules(problem()->dataDir());
    // Two modules are needed because the second list item is double-clicked below.
    ASSERT_GE(modules.size(), 2);
    // The argument names the modules to leave out; an empty list offers all of them.
    FieldSelectDialog every({});
    auto* list = every.findChild<QListWidget*>();
    ASSERT_EQ(list->count(), modules.size());
    EXPECT_EQ(list->item(0)->text(), modules.first());
    EXPECT_EQ(every.selectedFieldId(), modules.firstKey());
    EXPECT_TRUE(every.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    // A double click accepts at once, without the OK button.
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(every.result(), QDialog::Accepted);

    // With each module left out there is nothing to select: the list is empty, OK is off and the
    // selected id is empty.
    FieldSelectDialog none(modules.keys());
    EXPECT_EQ(none.findChild<QListWidget*>()->count(), 0);
    EXPECT_FALSE(none.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(none.selectedFieldId().isEmpty());
}

} // namespace

#pragma once

// The scene with a field of the dialog tests' module (run by the test plug-in), the real
// editing dialogs installed, and every modal dialog answered at once: a message box is recorded
// as "title: text" and closed, any other dialog is handed to the test's own answer.

#include "gui/modaldialog.h"
#include "scene_fixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <functional>

class SceneDialogsTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        registerSceneMarkerMetaTypes();
        SceneDialogs::installEditingDialogs();
        setModalDialogRunner([this](QDialog* dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
                messages << box->windowTitle() + ": " + box->text();
                return int(QMessageBox::Ok);
            }
            return answer ? answer(dialog) : int(QDialog::Rejected);
        });
    }

    void TearDown() override
    {
        setModalDialogRunner({});
        SceneTest::TearDown();
    }

    /// The field "poisson" over the dialog tests' module. The test plug-in reads the module file
    /// of that name once per process, so every field of the program has this module.
    FieldInfo* addDialogField()
    {
        const QString moduleFile = data.modulesFolder() + "/poisson.xml";
        QFile::remove(moduleFile);
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(ZARVO_TEST_DATA "/dialogs/dialogs.xml"), moduleFile));
        return addField("poisson");
    }
    /// A second field of the same module under the id "second".
    FieldInfo* addSecondField() { return addField("second"); }

    int undoCount() const { return scene->undoStack()->count(); }

    static QPushButton* okButton(QDialog* dialog)
    {
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    /// Presses OK, as the user would (nothing happens while it is disabled); the dialog's result.
    static int pressOk(QDialog* dialog)
    {
        dialog->setResult(QDialog::Rejected);
        okButton(dialog)->click();
        return dialog->result();
    }
    static int pressCancel(QDialog* dialog)
    {
        dialog->setResult(QDialog::Accepted);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        return dialog->result();
    }

    /// The recorded message boxes, "title: text".
    QStringList messages;
    /// How a dialog that is no message box is answered; rejected without one.
    std::function<int(QDialog*)> answer;
};

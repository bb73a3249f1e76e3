#include "scenebasic.h"

#include "gui/modaldialog.h"
#include "gui/numberinputsgate.h"
#include "gui/sceneboundarydialog.h"
#include "gui/sceneedgedialog.h"
#include "gui/sceneedgeselectdialog.h"
#include "gui/scenelabeldialog.h"
#include "gui/scenelabelselectdialog.h"
#include "gui/scenematerialdialog.h"
#include "gui/scenenodedialog.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "util/log.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

QVariant SceneBasic::variant()
{
    static const int typeId = qRegisterMetaType<SceneBasic*>("SceneBasic *");
    Q_UNUSED(typeId);
    return QVariant::fromValue(this);
}

namespace
{

SceneDialogs::ObjectRunner& objectRunner()
{
    static SceneDialogs::ObjectRunner runner;
    return runner;
}

SceneDialogs::MarkerRunner& markerRunner()
{
    static SceneDialogs::MarkerRunner runner;
    return runner;
}

} // namespace

void SceneDialogs::setObjectRunner(ObjectRunner runner)
{
    objectRunner() = std::move(runner);
}

void SceneDialogs::setMarkerRunner(MarkerRunner runner)
{
    markerRunner() = std::move(runner);
}

int SceneDialogs::runObject(SceneBasic* object, QWidget* parent, bool isNew)
{
    return objectRunner() ? objectRunner()(object, parent, isNew) : QDialog::Rejected;
}

int SceneDialogs::runMarker(Marker* marker, QWidget* parent)
{
    return markerRunner() ? markerRunner()(marker, parent) : QDialog::Rejected;
}

namespace
{

// The texts of this file, in the translation context "SceneDialogs".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(SceneDialogs)
};

// The dialog of the object, or null for an object of no known kind.
QDialog* objectDialog(SceneBasic* object, QWidget* parent, bool isNew)
{
    if (auto* node = dynamic_cast<SceneNode*>(object))
        return new SceneNodeDialog(node, parent, isNew);
    if (auto* edge = dynamic_cast<SceneEdge*>(object))
        return new SceneEdgeDialog(edge, parent, isNew);
    if (auto* label = dynamic_cast<SceneLabel*>(object))
        return new SceneLabelDialog(label, parent, isNew);
    return nullptr;
}

// Builds the dialog of a marker and runs it. A marker without a field has no quantities to
// edit; a module that lacks the boundary's type fails while the dialog is built.
int runMarkerDialog(Marker* marker, QWidget* parent)
{
    auto* boundary = dynamic_cast<SceneBoundary*>(marker);
    auto* material = dynamic_cast<SceneMaterial*>(marker);
    const QString missing = boundary ? Text::tr("Boundary dialog doesn't exists.")
                                     : Text::tr("Material dialog doesn't exists.");
    if ((!boundary && !material) || !marker->fieldInfo()) {
        showMessageBox(QMessageBox::Information, parent, QString(), missing);
        return QDialog::Rejected;
    }

    std::unique_ptr<QDialog> dialog;
    try {
        if (boundary)
            dialog = std::make_unique<SceneBoundaryDialog>(boundary, parent);
        else
            dialog = std::make_unique<SceneMaterialDialog>(material, parent);
    } catch (const ZarvoException& e) {
        showMessageBox(QMessageBox::Warning, parent, missing, e.toString());
        return QDialog::Rejected;
    }
    const int result = runModalDialog(dialog.get());
    // The marker's name and values belong to the problem: its stored solution no longer holds,
    // and the problem has changes to save.
    if (result == QDialog::Accepted) {
        // The log says what changed: the marker, not the geometry.
        Problem* problem = Zarvo2D::problem();
        if (problem->isMeshed() || problem->isSolved()) {
            if (Log* log = Zarvo2D::log())
                log->printMessage(
                    Text::tr("Problem"),
                    (boundary ? Text::tr("Boundary condition '%1' has changed: the mesh and the "
                                         "solution are discarded.")
                              : Text::tr("Material '%1' has changed: the mesh and the solution "
                                         "are discarded."))
                        .arg(marker->name()));
            problem->clearSolution();
        }
        Zarvo2D::scene()->invalidate();
    }
    return result;
}

} // namespace

void SceneDialogs::installEditingDialogs()
{
    setObjectRunner([](SceneBasic* object, QWidget* parent, bool isNew) {
        // The dialog deletes itself when it closes (exec() does so at once); one that is still
        // there afterwards (never closed, or closed without exec()) is deleted here, only once.
        const QPointer<QDialog> dialog(objectDialog(object, parent, isNew));
        if (!dialog)
            return int(QDialog::Rejected);
        const int result = runModalDialog(dialog.data());
        delete dialog.data();
        return result;
    });
    setMarkerRunner(runMarkerDialog);
}

int SceneDialogs::runEdgeSelectionDialog(QWidget* parent)
{
    SceneEdgeSelectDialog dialog(Zarvo2D::scene()->edges->selected(), parent);
    return runModalDialog(&dialog);
}

int SceneDialogs::runLabelSelectionDialog(QWidget* parent)
{
    SceneLabelSelectDialog dialog(Zarvo2D::scene()->labels->selected(), parent);
    return runModalDialog(&dialog);
}

SceneBasicDialog::SceneBasicDialog(QWidget* parent, bool isNew)
    : QDialog(parent), m_isNew(isNew), layout(new QVBoxLayout())
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void SceneBasicDialog::createControls()
{
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &SceneBasicDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SceneBasicDialog::doReject);

    layout->addLayout(createContent());
    layout->addStretch();
    layout->addWidget(buttonBox);
    setLayout(layout);

    m_numberInputs = new NumberInputsGate(this, buttonBox->button(QDialogButtonBox::Ok),
                                          [this] { return m_inputErrors.isEmpty(); });
    m_numberInputs->watch();
}

void SceneBasicDialog::evaluated(bool isError)
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!isError);
}

void SceneBasicDialog::setInputError(const QObject* input, bool isError)
{
    if (isError)
        m_inputErrors.insert(input);
    else
        m_inputErrors.remove(input);
    if (m_numberInputs)
        m_numberInputs->update();
}

void SceneBasicDialog::doAccept()
{
    if (save())
        accept();
}

void SceneBasicDialog::doReject()
{
    reject();
}

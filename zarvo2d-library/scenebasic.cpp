#include "scenebasic.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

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
}

void SceneBasicDialog::evaluated(bool isError)
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!isError);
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

/*
 * Lists the scene's edges as checkable rows and, on OK, makes the checked ones the selection. Row
 * k stands for edge k both when the list is filled and in doAccept(), which reads the scene again,
 * so the edges must keep their order while the dialog is open. Cancel leaves the selection as it
 * was.
 */
#include "gui/scenebasicselectdialog.h"

#include "scene.h"
#include "sceneedge.h"
#include "sceneview_preprocessor.h"
#include "util/global.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

SceneBasicSelectDialog::SceneBasicSelectDialog(SceneViewPreprocessor* sceneView, QWidget* parent)
    : QDialog(parent), m_sceneView(sceneView)
{
    setWindowIcon(QIcon());
    setWindowTitle(tr("Select edge"));

    m_list = new QListWidget(this);
    m_list->setObjectName("edges");
    const QList<SceneEdge*> edges = Zarvo2D::scene()->edges->items();
    for (int k = 0; k < edges.size(); k++) {
        // The item adds itself to m_list through its parent argument.
        auto* item = new QListWidgetItem(QString::number(k), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(edges[k]->isSelected() ? Qt::Checked : Qt::Unchecked);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SceneBasicSelectDialog::doAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SceneBasicSelectDialog::doReject);

    auto* layout = new QVBoxLayout();
    layout->addWidget(m_list, 1);
    layout->addStretch();
    layout->addWidget(buttons);
    setLayout(layout);

    // Equal minimum and maximum fix the dialog's size.
    setMinimumSize(sizeHint());
    setMaximumSize(sizeHint());
}

SceneBasicSelectDialog::~SceneBasicSelectDialog() = default;

void SceneBasicSelectDialog::doAccept()
{
    Scene* scene = Zarvo2D::scene();
    scene->selectNone();
    const QList<SceneEdge*> edges = scene->edges->items();
    // Both bounds are needed: the edges are fetched anew and may be fewer than the rows.
    for (int k = 0; k < m_list->count() && k < edges.size(); k++)
        edges[k]->setSelected(m_list->item(k)->checkState() == Qt::Checked);
    if (m_sceneView)
        m_sceneView->refresh();
    accept();
}

void SceneBasicSelectDialog::doReject()
{
    reject();
}

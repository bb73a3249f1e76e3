/*
 * Builds a small modal form with two coordinate editors, filled from the given point, above an OK
 * and Cancel row. The axis labels come from the configuration of the current problem, so a problem
 * must exist before the dialog is built. A gate watches the inputs and controls the OK button,
 * while point() reads both editors at the moment it is called.
 */
#include "gui/localpointvaluedialog.h"

#include "gui/numberinputsgate.h"
#include "gui/valuelineedit.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

LocalPointValueDialog::LocalPointValueDialog(Point point, QWidget* parent) : QDialog(parent)
{
    setWindowIcon(icon("scene-node"));
    setWindowTitle(tr("Local point value"));
    setModal(true);

    m_txtPointX = new ValueLineEdit(nullptr, false, false, false, QString(), QString(), QString(),
                                    /* isSource = */ true);
    m_txtPointX->setNumber(point.x);
    m_txtPointY = new ValueLineEdit(nullptr, false, false, false, QString(), QString(), QString(),
                                    /* isSource = */ true);
    m_txtPointY->setNumber(point.y);

    const ProblemConfig* config = Zarvo2D::problem()->config();
    auto* layoutPoint = new QFormLayout();
    layoutPoint->addRow(config->labelX() + " (m):", m_txtPointX);
    layoutPoint->addRow(config->labelY() + " (m):", m_txtPointY);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout();
    layout->addLayout(layoutPoint);
    layout->addStretch();
    layout->addWidget(m_buttonBox);
    // setLayout() makes the dialog the parent of the editors and buttons, so they are deleted with
    // it.
    setLayout(layout);
    // An empty or refused coordinate keeps OK disabled, whichever was typed last.
    auto* gate = new NumberInputsGate(this, m_buttonBox->button(QDialogButtonBox::Ok));
    gate->watch();

    // Equal minimum and maximum sizes fix the window size. The hint is taken last because it
    // depends on the finished layout.
    setMinimumSize(sizeHint());
    setMaximumSize(sizeHint());
}

// Nothing is cached: after Cancel this still gives what the editors hold, not the point the dialog
// was opened with.
Point LocalPointValueDialog::point()
{
    return Point(m_txtPointX->number(), m_txtPointY->number());
}

void LocalPointValueDialog::evaluated(bool isError)
{
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!isError);
}

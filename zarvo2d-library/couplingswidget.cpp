/*
 * Shows the problem's couplings as rows of a label and a combo, and writes the chosen types back.
 * The constructor synchronizes the couplings and builds hidden rows from the catalogue; refresh()
 * fills and reveals them, on request or when the problem's fields change. Rows and couplings are
 * matched by position alone, so save() relies on the couplings still having the order that
 * refresh() last showed.
 */
#include "couplingswidget.h"

#include "gui/fieldcombos.h"
#include "util/enums.h"
#include "util/global.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/problem.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <memory>

namespace
{

// The ids of the catalogue that the problem synchronizes its couplings with: the one of its own
// data directory when it has one, else the installed one.
QList<QString> availableCouplings()
{
    const QString dataDir = Zarvo2D::problem()->dataDir();
    if (!dataDir.isEmpty())
        return CouplingList(dataDir).availableCouplings();
    const CouplingList* catalogue = couplingList();
    // Without a catalogue the list is empty: no rows are made, and refresh() and save() stop at
    // the first coupling.
    return catalogue ? catalogue->availableCouplings() : QList<QString>();
}

} // namespace

CouplingsWidget::CouplingsWidget(QWidget* parent) : QWidget(parent)
{
    Zarvo2D::problem()->synchronizeCouplings();
    createContent();
    connect(Zarvo2D::problem(), &Problem::fieldsChanged, this, &CouplingsWidget::refresh);
}

void CouplingsWidget::createContent()
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setColumnMinimumWidth(0, columnMinimumWidth());
    layout->setColumnStretch(1, 1);

    const QList<QString> ids = availableCouplings();
    for (int row = 0; row < ids.count(); row++) {
        auto* label = new QLabel(this);
        label->setVisible(false);
        auto* comboBox = new QComboBox(this);
        comboBox->setObjectName(QString("cmbCoupling%1").arg(row));
        comboBox->setVisible(false);
        // The hard coupling is not offered.
        for (CouplingType type : {CouplingType_None, CouplingType_Weak})
            comboBox->addItem(couplingTypeString(type), int(type));
        // Connected after the entries are added, because the first addItem moves the current index
        // from -1 to 0 and would already trigger itemChanged.
        connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CouplingsWidget::itemChanged);

        layout->addWidget(label, row, 0);
        layout->addWidget(comboBox, row, 1);
        // Both lists grow together, so one index reaches the label and the combo of the same row.
        m_labels.append(label);
        m_comboBoxes.append(comboBox);
    }
}

void CouplingsWidget::refresh()
{
    Zarvo2D::problem()->synchronizeCouplings();

    setUpdatesEnabled(false);
    int row = 0;
    for (CouplingInfo* coupling : Zarvo2D::problem()->couplingInfos()) {
        // Couplings beyond the rows made at construction are not shown.
        if (row >= m_comboBoxes.count())
            break;
        QComboBox* comboBox = m_comboBoxes[row];
        {
            // Setting the index in code would otherwise emit changed() as if the user had chosen
            // it.
            const QSignalBlocker blocker(comboBox);
            comboBox->setUpdatesEnabled(false);
            // The entry is found by its stored type value, so the order of the entries does not
            // matter.
            comboBox->setCurrentIndex(comboBox->findData(int(coupling->couplingType())));
            comboBox->setUpdatesEnabled(true);
            comboBox->setVisible(true);
        }
        m_labels[row]->setText(coupling->name());
        m_labels[row]->setVisible(true);
        row++;
    }
    // Hides rows left over from an earlier state: with five rows and two couplings, rows 2 to 4
    // disappear.
    for (; row < m_comboBoxes.count(); row++) {
        m_labels[row]->setVisible(false);
        m_comboBoxes[row]->setVisible(false);
    }
    setUpdatesEnabled(true);
}

void CouplingsWidget::save()
{
    int row = 0;
    for (CouplingInfo* coupling : Zarvo2D::problem()->couplingInfos()) {
        if (row >= m_comboBoxes.count())
            break;
        // Reads back the type number that createContent() stored with the entry, not the entry's
        // position or text.
        coupling->setCouplingType(CouplingType(m_comboBoxes[row]->currentData().toInt()));
        row++;
    }
}

void CouplingsWidget::itemChanged(int index)
{
    Q_UNUSED(index)
    emit changed();
}

#pragma once

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;

/// Switches each coupling of the problem between "Not used" and "Weak": one row per coupling, its
/// name and a combo of its type. The rows are made once, as many as the coupling catalogue can
/// ever need; row i stands for the i-th coupling of Problem::couplingInfos() and rows beyond the
/// problem's couplings are hidden.
class CouplingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CouplingsWidget(QWidget* parent = nullptr);

signals:
    /// The user changed a combo.
    void changed();

public slots:
    /// Shows the problem's couplings; emits nothing.
    void refresh();
    /// Writes the chosen types into the couplings (which reload their plug-ins).
    void save();
    void itemChanged(int index);

private:
    void createContent();

    QList<QLabel*> m_labels;
    QList<QComboBox*> m_comboBoxes;
};

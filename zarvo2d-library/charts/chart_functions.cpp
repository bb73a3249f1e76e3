// The entry of the charts library: the table of the functions that make its windows and run its
// dialogs.

#include "gui/chart_functions.h"

#include "chartview.h"
#include "chartwidget.h"
#include "gui/logdialog.h"
#include "gui/materialeditdialog.h"
#include "gui/modaldialog.h"
#include "gui/valuedatatabledialog.h"
#include "gui/valuetimedialog.h"
#include "value.h"

namespace
{

// The new view belongs to the parent; with a null parent the caller has to delete it.
ChartView* createChartView(QWidget* parent)
{
    return new ChartView(parent);
}

QAction* chartViewAction(ChartView* chart)
{
    return chart->viewAction();
}

ChartWidget* createChartWidget(ChartView* chart, QWidget* parent)
{
    return new ChartWidget(chart, parent);
}

QDialog* createLogDialog(Log* log, LogDialogProblem* problem, QWidget* parent, const QString& title)
{
    return new LogDialog(log, problem, parent, title);
}

// The value is overwritten only when the dialog is accepted, so a cancelled edit leaves it as it
// was. The result is taken while the dialog still lives, as it is destroyed on return. The two
// functions below follow the same rule.
bool editTimeFunction(Value& value)
{
    ValueTimeDialog dialog;
    dialog.setValue(value);
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return false;
    value = dialog.value();
    return true;
}

bool editDataTable(DataTable& table, QWidget* parent, const QString& labelX, const QString& labelY)
{
    ValueDataTableDialog dialog(table, parent, labelX, labelY);
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return false;
    table = dialog.table();
    return true;
}

bool editMaterial(QString& fileName, QWidget* parent)
{
    MaterialEditDialog dialog(fileName, parent);
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return false;
    fileName = dialog.fileName();
    return true;
}

// The entries are matched to the members of ChartFunctions by position, so their order here must
// follow the order of the declaration, with the version first.
const ChartFunctions functions = {ChartFunctions::currentVersion,
                                  createChartView,
                                  chartViewAction,
                                  createChartWidget,
                                  createLogDialog,
                                  editTimeFunction,
                                  editDataTable,
                                  editMaterial};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by that name. The pointer
// leads to a static table that the caller must not free, valid while the library stays loaded.
extern "C" Q_DECL_EXPORT const ChartFunctions* zarvo2d_chart_functions()
{
    return &functions;
}

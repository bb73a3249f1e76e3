/*
 * Edits one material file in a form: general texts on top, a list of properties on the left and a
 * panel for the selected property. The properties live in m_properties, whose index equals the row
 * in the list widget, so both must be changed together. The panel holds the unsaved state of the
 * current row: readProperty() fills it, and writeProperty() turns it back into a property when
 * another row becomes current and again when the dialog is accepted. List signals are blocked
 * where a row change must not trigger that write-back. On accept the list is written to disk,
 * under a new file name if the material was renamed.
 */
#include "gui/materialeditdialog.h"

#include "codrel/pythonengine_zarvo.h"
#include "gui/lineeditdouble.h"
#include "gui/modaldialog.h"
#include "material_xml.h"
#include "pythonengine.h"
#include "scripteditor.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/material_document.h"
#include "util/util.h"
#include "util/xml_document.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <charconv>
#include <iostream>
#include <qcustomplot.h>

namespace
{

// Combo data of the two kinds of dependence.
constexpr int kindFunction = 1;
// The kinds start at 1 because toInt() of missing combo data gives 0, which then matches neither
// kind.
constexpr int kindTable = 2;

// The shortest text that reads back as the same number, so that an unchanged constant or
// interval is written back as it was read.
QString shortestText(double value)
{
    // The longest shortest form of a double has 24 characters, such as -2.2250738585072014e-308,
    // so 32 are enough and the conversion cannot run out of room. to_chars writes no terminating
    // zero, so the length is taken from the returned pointer: 0.1 gives 3 characters.
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof(text), value);
    return QString::fromLatin1(text, static_cast<int>(result.ptr - text));
}

// Sets the number as text, so the edit shows the digits of shortestText() and no rounded form.
void setNumber(LineEditDouble* edit, double value)
{
    edit->setText(shortestText(value));
}

std::string text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

// The arguments are name, shortname, unit, source, kind, then shortname and unit of the
// independent variable. It has neither a constant nor a nonlinearity, so readProperty() shows
// zeros and empty texts, and its kind "none" falls to the function page.
XMLMaterial::property emptyProperty()
{
    return XMLMaterial::property("", "", "", "", "none", "", "");
}

// Returns true only for Yes, so an answer of No or a closed box means that the caller must not go
// on. With localised set, the buttons get translated texts and Yes becomes the default; otherwise
// Qt chooses both.
bool askYesNo(QWidget* parent, const QString& title, const QString& text, bool localised)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    if (localised) {
        box.button(QMessageBox::Yes)->setText(QObject::tr("&Yes"));
        box.button(QMessageBox::No)->setText(QObject::tr("&No"));
        box.setDefaultButton(QMessageBox::Yes);
    }
    return runModalDialog(&box) == QMessageBox::Yes;
}

} // namespace

// The controls must exist before readMaterial(), which writes straight into them.
MaterialEditDialog::MaterialEditDialog(const QString& fileName, QWidget* parent)
    : QDialog(parent), m_fileName(fileName)
{
    setWindowIcon(icon(""));
    setWindowTitle(tr("Material editor"));

    createControls();
    readMaterial();

    restoreWindowSize(this, "MaterialEditDialog/Geometry", QSize());
}

// The geometry is stored however the dialog was closed, under the key that the constructor
// restores from.
MaterialEditDialog::~MaterialEditDialog()
{
    QSettings settings;
    settings.setValue("MaterialEditDialog/Geometry", saveGeometry());
}

void MaterialEditDialog::createControls()
{
    m_txtName = new QLineEdit();
    m_txtDescription = new QLineEdit();

    auto* layoutNameAndDescription = new QGridLayout();
    layoutNameAndDescription->addWidget(new QLabel(tr("Name:")), 0, 0);
    layoutNameAndDescription->addWidget(m_txtName, 0, 1);
    layoutNameAndDescription->addWidget(new QLabel(tr("Description:")), 1, 0);
    layoutNameAndDescription->addWidget(m_txtDescription, 2, 0, 1, 3);

    m_lstProperties = new QListWidget(this);
    m_lstProperties->setMouseTracking(true);
    m_lstProperties->setMaximumWidth(200);
    // From here on a change of the current row saves the panel and loads another property, which
    // is why the code that fills or shrinks the list blocks the signals first.
    connect(m_lstProperties, &QListWidget::currentItemChanged, this,
            &MaterialEditDialog::doPropertyChanged);

    // setMenu() does not take ownership of a menu, so the dialog is made its parent and deletes
    // it.
    auto* menu = new QMenu(this);
    // The lambda calls addProperty() with its default arguments, while the entries below go to
    // slots that supply name, symbols and units themselves.
    menu->addAction(tr("Custom property"), this, [this]() { addProperty(); });
    menu->addSeparator();
    menu->addAction(tr("Thermal conductivity"), this,
                    &MaterialEditDialog::addPropertyThermalConductivity);
    menu->addAction(tr("Specific heat"), this, &MaterialEditDialog::addPropertySpecificHeat);
    menu->addAction(tr("Density"), this, &MaterialEditDialog::addPropertyDensity);
    menu->addSeparator();
    menu->addAction(tr("Magnetic permeability"), this,
                    &MaterialEditDialog::addPropertyMagneticPermeability);

    auto* btnAddProperty = new QPushButton(tr("Add..."));
    // Push buttons in a QDialog are auto-default, so without this Enter in a line edit could open
    // the menu instead of confirming the dialog. The Delete button is treated alike for the same
    // reason.
    btnAddProperty->setDefault(false);
    btnAddProperty->setAutoDefault(false);
    btnAddProperty->setMenu(menu);

    m_btnDeleteProperty = new QPushButton(tr("Delete"));
    m_btnDeleteProperty->setDefault(false);
    m_btnDeleteProperty->setAutoDefault(false);
    connect(m_btnDeleteProperty, &QPushButton::clicked, this, &MaterialEditDialog::deleteProperty);

    auto* layoutList = new QGridLayout();
    layoutList->addWidget(m_lstProperties, 0, 0, 1, 2);
    layoutList->addWidget(btnAddProperty, 1, 0);
    layoutList->addWidget(m_btnDeleteProperty, 1, 1);

    m_propertyGUI = createPropertyControls();

    auto* layoutProperties = new QHBoxLayout();
    layoutProperties->addLayout(layoutList);
    layoutProperties->addWidget(m_propertyGUI, 1);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The action role emits neither accepted nor rejected, so Plot redraws the chart and leaves
    // the dialog open.
    QPushButton* btnPlot = buttonBox->addButton(tr("Plot"), QDialogButtonBox::ActionRole);
    connect(btnPlot, &QPushButton::clicked, this, &MaterialEditDialog::drawChart);
    // OK goes through doAccept() and not directly to accept(), since a failed write has to keep
    // the dialog open.
    connect(buttonBox, &QDialogButtonBox::accepted, this, &MaterialEditDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout();
    layout->addLayout(layoutNameAndDescription);
    layout->addLayout(layoutProperties, 1);
    layout->addWidget(buttonBox);
    // Setting the layout makes the dialog the parent of the widgets placed in the nested layouts,
    // which were created without one, so they are deleted together with it.
    setLayout(layout);
}

// Builds the panel for a single property and returns it without a parent; createControls() places
// it in its layout, which gives it one. It also creates the edits, combo and chart that
// readProperty() and writeProperty() use.
QWidget* MaterialEditDialog::createPropertyControls()
{
    m_txtPropertyName = new QLineEdit();
    m_txtPropertySource = new QLineEdit();
    m_txtPropertyShortname = new QLineEdit();
    m_txtPropertyUnit = new QLineEdit();
    m_txtPropertyIndependentVariableShortname = new QLineEdit();
    m_txtPropertyIndependentVariableUnit = new QLineEdit();
    // These four texts make up the function label. The slot uses m_lblFunction, which is created
    // further down, so no text may be set in these edits before that.
    for (QLineEdit* edit :
         {m_txtPropertyShortname, m_txtPropertyUnit, m_txtPropertyIndependentVariableShortname,
          m_txtPropertyIndependentVariableUnit})
        connect(edit, &QLineEdit::textChanged, this, &MaterialEditDialog::setFunctionLabel);
    m_txtPropertyConstant = new LineEditDouble();

    m_cmbNonlinearityType = new QComboBox();
    m_cmbNonlinearityType->addItem(tr("Function"), kindFunction);
    m_cmbNonlinearityType->addItem(tr("Table"), kindTable);
    // activated is emitted only for a choice by the user, not for setCurrentIndex(), so
    // readProperty() has to call the slot itself after setting the kind.
    connect(m_cmbNonlinearityType, QOverload<int>::of(&QComboBox::activated), this,
            &MaterialEditDialog::doNonlinearDependenceChanged);
    m_lblFunction = new QLabel();

    // Table
    m_txtTableKeys = new QPlainTextEdit();
    m_txtTableValues = new QPlainTextEdit();
    auto* layoutTable = new QGridLayout();
    layoutTable->addWidget(new QLabel(tr("Keys:")), 0, 0);
    layoutTable->addWidget(m_txtTableKeys, 1, 0);
    layoutTable->addWidget(new QLabel(tr("Values:")), 0, 1);
    layoutTable->addWidget(m_txtTableValues, 1, 1);
    m_widTable = new QGroupBox(tr("Table"));
    m_widTable->setLayout(layoutTable);

    // Function
    m_txtFunction = new ScriptEditor(currentPythonEngine(), this);
    m_txtFunctionFrom = new LineEditDouble();
    m_txtFunctionTo = new LineEditDouble();
    auto* layoutFunction = new QGridLayout();
    layoutFunction->addWidget(m_txtFunction, 0, 0, 1, 4);
    layoutFunction->setRowStretch(0, 1);
    layoutFunction->addWidget(new QLabel(tr("From:")), 1, 0);
    layoutFunction->addWidget(m_txtFunctionFrom, 1, 1);
    layoutFunction->addWidget(new QLabel(tr("To:")), 1, 2);
    layoutFunction->addWidget(m_txtFunctionTo, 1, 3);
    m_widFunction = new QGroupBox(tr("Nonlinear function"));
    m_widFunction->setLayout(layoutFunction);

    // The pages are selected by widget pointer, so their order here need not match the combo.
    m_widNonlinearity = new QStackedWidget();
    m_widNonlinearity->addWidget(m_widFunction);
    m_widNonlinearity->addWidget(m_widTable);

    // Chart
    m_chart = new QCustomPlot();
    m_chart->setMinimumHeight(120);
    m_chart->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    // drawChart() relies on this graph being number 0 and only replaces its data.
    m_chart->addGraph();
    m_chart->graph(0)->setLineStyle(QCPGraph::lsLine);
    auto* layoutChart = new QVBoxLayout();
    layoutChart->addWidget(m_chart);
    auto* widChart = new QGroupBox(tr("Chart"));
    widChart->setLayout(layoutChart);

    auto* layoutNonlinear = new QHBoxLayout();
    layoutNonlinear->addWidget(m_widNonlinearity, 2);
    layoutNonlinear->addWidget(widChart, 1);

    auto* layoutProperty = new QGridLayout();
    layoutProperty->addWidget(new QLabel(tr("Name:")), 0, 0);
    layoutProperty->addWidget(m_txtPropertyName, 0, 1, 1, 3);
    layoutProperty->addWidget(new QLabel(tr("Source:")), 1, 0);
    layoutProperty->addWidget(m_txtPropertySource, 1, 1, 1, 3);
    layoutProperty->addWidget(new QLabel(tr("Shortname:")), 2, 0);
    layoutProperty->addWidget(m_txtPropertyShortname, 2, 1);
    layoutProperty->addWidget(new QLabel(tr("Unit:")), 3, 0);
    layoutProperty->addWidget(m_txtPropertyUnit, 3, 1);
    layoutProperty->addWidget(new QLabel(tr("Constant value:")), 4, 0);
    layoutProperty->addWidget(m_txtPropertyConstant, 4, 1);
    layoutProperty->addWidget(new QLabel(tr("Kind of nonlinearity:")), 5, 0);
    layoutProperty->addWidget(m_cmbNonlinearityType, 5, 1);
    layoutProperty->addWidget(new QLabel(tr("Ind. var. shortname:")), 2, 2);
    layoutProperty->addWidget(m_txtPropertyIndependentVariableShortname, 2, 3);
    layoutProperty->addWidget(new QLabel(tr("Ind. var. unit:")), 3, 2);
    layoutProperty->addWidget(m_txtPropertyIndependentVariableUnit, 3, 3);
    layoutProperty->addWidget(new QLabel(tr("Function:")), 5, 2);
    layoutProperty->addWidget(m_lblFunction, 5, 3);
    layoutProperty->addLayout(layoutNonlinear, 10, 0, 1, 4);
    layoutProperty->setRowStretch(11, 1);

    auto* widget = new QWidget();
    widget->setLayout(layoutProperty);
    return widget;
}

// Panel and Delete button go together: both need a current property to act on, and with an empty
// list there is none.
void MaterialEditDialog::setPanelEnabled(bool enabled)
{
    m_propertyGUI->setEnabled(enabled);
    m_btnDeleteProperty->setEnabled(enabled);
}

// Wipes the panel when the list is empty, so that the texts of a property shown earlier do not
// stay visible.
void MaterialEditDialog::showEmptyProperty()
{
    readProperty(emptyProperty());
}

// Fills the list and the panel from the file. If the file is missing or cannot be read, the list
// stays empty and the panel is blank and disabled; a read failure is only reported on the standard
// error stream.
void MaterialEditDialog::readMaterial()
{
    m_properties.clear();
    m_lstProperties->clear();

    if (QFile::exists(m_fileName)) {
        try {
            std::unique_ptr<XMLMaterial::material> material = MaterialDocument::read(m_fileName);
            m_txtName->setText(QString::fromStdString(material->general().name()));
            // The description is optional in the file, and get() may be called only when it is
            // present.
            if (material->general().description().present())
                m_txtDescription->setText(
                    QString::fromStdString(material->general().description().get()));
            // The properties are copied, because the material they belong to is destroyed at the
            // end of the try block.
            for (const XMLMaterial::property& property : material->properties().property())
                m_properties.append(property);
        } catch (const xsd::cxx::tree::exception<char>& e) {
            std::cerr << XmlDocument::printedForm(e).toStdString() << std::endl;
        } catch (const ZarvoException& e) {
            std::cerr << e.toString().toStdString() << std::endl;
        }
    }

    // The list is filled with its signals blocked: showing a row must not write the panel into
    // the previous one before anything has been read.
    m_lstProperties->blockSignals(true);
    for (const XMLMaterial::property& property : m_properties)
        m_lstProperties->addItem(QString::fromStdString(property.name()));
    m_lstProperties->blockSignals(false);

    setPanelEnabled(!m_properties.isEmpty());
    if (m_properties.isEmpty()) {
        showEmptyProperty();
    } else {
        // Row 0 is selected silently and its property is then read by a direct call, so the panel
        // is filled once and nothing is written back.
        m_lstProperties->blockSignals(true);
        m_lstProperties->setCurrentRow(0);
        m_lstProperties->blockSignals(false);
        readProperty(m_properties.first());
    }
}

// Shows a property in the panel and redraws the chart. It does not save what the panel held, so a
// caller that wants to keep that must call writeProperty() first, as doPropertyChanged() does.
void MaterialEditDialog::readProperty(const XMLMaterial::property& property)
{
    m_txtPropertyName->setText(QString::fromStdString(property.name()));
    m_txtPropertyShortname->setText(QString::fromStdString(property.shortname()));
    m_txtPropertyUnit->setText(QString::fromStdString(property.unit()));
    m_txtPropertySource->setText(QString::fromStdString(property.source()));
    m_txtPropertyIndependentVariableShortname->setText(
        QString::fromStdString(property.independent_shortname()));
    m_txtPropertyIndependentVariableUnit->setText(
        QString::fromStdString(property.independent_unit()));
    // Any kind other than "table" is shown as a function, including the "none" of emptyProperty().
    m_cmbNonlinearityType->setCurrentIndex(m_cmbNonlinearityType->findData(
        property.nonlinearity_kind() == "table" ? kindTable : kindFunction));

    // Constant, table and function are optional in a property. They are reset first, as otherwise
    // the values of the property shown before would remain and be stored into this one.
    setNumber(m_txtPropertyConstant, 0.0);
    setNumber(m_txtFunctionFrom, 0.0);
    setNumber(m_txtFunctionTo, 0.0);
    m_txtTableKeys->clear();
    m_txtTableValues->clear();
    m_txtFunction->clear();

    if (property.constant().present())
        setNumber(m_txtPropertyConstant, property.constant()->value());
    // Table and function are read independently of the kind, so both pages are filled if the file
    // has both.
    if (property.nonlinearity().present()) {
        const XMLMaterial::nonlinearity& nonlinearity = property.nonlinearity().get();
        if (nonlinearity.table().present()) {
            m_txtTableKeys->setPlainText(QString::fromStdString(nonlinearity.table()->keys()));
            m_txtTableValues->setPlainText(QString::fromStdString(nonlinearity.table()->values()));
        }
        if (nonlinearity.function().present()) {
            m_txtFunction->setPlainText(QString::fromStdString(nonlinearity.function()->body()));
            setNumber(m_txtFunctionFrom, nonlinearity.function()->interval_from());
            setNumber(m_txtFunctionTo, nonlinearity.function()->interval_to());
        }
    }

    // Setting the combo index above did not emit activated, so the matching page is brought up
    // here. The chart comes last because it is computed from the panel's contents.
    doNonlinearDependenceChanged(m_cmbNonlinearityType->currentIndex());
    drawChart();
}

// The reverse of the choice made in readProperty(): combo data back to the text stored in the
// file.
QString MaterialEditDialog::nonlinearityKindKey(int data)
{
    return data == kindTable ? "table" : "function";
}

// Builds a property from the panel alone, without looking at the one it will replace. A constant
// is written in each case, so a property read without one comes back with the 0 shown in the edit.
// Of the two pages, only the one of the selected kind is stored.
XMLMaterial::property MaterialEditDialog::writeProperty() const
{
    const int kind = m_cmbNonlinearityType->currentData().toInt();
    XMLMaterial::property property(text(m_txtPropertyName), text(m_txtPropertyShortname),
                                   text(m_txtPropertyUnit), text(m_txtPropertySource),
                                   nonlinearityKindKey(kind).toStdString(),
                                   text(m_txtPropertyIndependentVariableShortname),
                                   text(m_txtPropertyIndependentVariableUnit));
    property.constant(XMLMaterial::constant(m_txtPropertyConstant->value()));

    XMLMaterial::nonlinearity nonlinearity;
    if (kind == kindTable)
        nonlinearity.table(XMLMaterial::table(m_txtTableKeys->toPlainText().toStdString(),
                                              m_txtTableValues->toPlainText().toStdString()));
    else
        nonlinearity.function(XMLMaterial::function(m_txtFunction->toPlainText().toStdString(),
                                                    m_txtFunctionFrom->value(),
                                                    m_txtFunctionTo->value()));
    property.nonlinearity(nonlinearity);
    return property;
}

// The previous property is saved before the current one is read, since reading overwrites the
// panel. Each row is checked against m_properties, as row() returns -1 for an item no longer in
// the list.
void MaterialEditDialog::doPropertyChanged(QListWidgetItem* current, QListWidgetItem* previous)
{
    if (previous) {
        const int row = m_lstProperties->row(previous);
        if (row >= 0 && row < m_properties.count())
            m_properties.replace(row, writeProperty());
    }
    if (current) {
        const int row = m_lstProperties->row(current);
        if (row >= 0 && row < m_properties.count())
            readProperty(m_properties[row]);
    }
}

// Only switches the visible page. The text of the hidden page is kept until the next
// readProperty(), so the user can switch back without losing it.
void MaterialEditDialog::doNonlinearDependenceChanged(int index)
{
    const int kind = m_cmbNonlinearityType->itemData(index).toInt();
    if (kind == kindFunction)
        m_widNonlinearity->setCurrentWidget(m_widFunction);
    else if (kind == kindTable)
        m_widNonlinearity->setCurrentWidget(m_widTable);
}

void MaterialEditDialog::setFunctionLabel()
{
    // The arg() overload with several strings replaces all markers in one pass, so a percent sign
    // with a digit in a user's text is not taken for a marker. Shortname k, unit W and variable T
    // in K give "k (W) = function(T (K))".
    m_lblFunction->setText(QString("%1 (%2) = function(%3 (%4))")
                               .arg(m_txtPropertyShortname->text(), m_txtPropertyUnit->text(),
                                    m_txtPropertyIndependentVariableShortname->text(),
                                    m_txtPropertyIndependentVariableUnit->text()));
}

// Adds a property and makes it current. Without a name the user is asked for one; cancelling or
// leaving it empty adds nothing.
void MaterialEditDialog::addProperty(const QString& name, const QString& shortname,
                                     const QString& unit, const QString& nonlinearityKind,
                                     const QString& indepedentShortname,
                                     const QString& indepedentUnit)
{
    QString propertyName = name;
    if (propertyName.isEmpty()) {
        QInputDialog input(this);
        input.setWindowTitle(tr("Add property"));
        input.setLabelText(tr("Name:"));
        input.setTextEchoMode(QLineEdit::Normal);
        input.setTextValue(QString());
        if (runModalDialog(&input) != QDialog::Accepted)
            return;
        propertyName = input.textValue();
    }
    if (propertyName.isEmpty())
        return;

    XMLMaterial::property property(propertyName.toStdString(), shortname.toStdString(),
                                   unit.toStdString(), "", nonlinearityKind.toStdString(),
                                   indepedentShortname.toStdString(), indepedentUnit.toStdString());
    XMLMaterial::nonlinearity nonlinearity;
    // A new property starts with the default function on the interval from 0 to 100 and has no
    // constant, so the panel shows 0 for it.
    nonlinearity.function(XMLMaterial::function(MaterialDocument::defaultFunction, 0.0, 100.0));
    property.nonlinearity(nonlinearity);

    // The property goes into m_properties before its row becomes current, because
    // doPropertyChanged() looks it up there by row.
    m_properties.append(property);
    m_lstProperties->addItem(propertyName);
    // Making the row current writes the panel back into the property shown before.
    m_lstProperties->setCurrentRow(m_lstProperties->count() - 1);
    setPanelEnabled(true);
    // Fills the panel directly, so that its contents do not depend on the row change having
    // emitted a signal.
    readProperty(m_properties.last());
}

// The name is stored in the file and is therefore not translated, unlike the menu entry. The
// symbols are HTML, which the function label renders. The other presets follow the same pattern.
void MaterialEditDialog::addPropertyThermalConductivity()
{
    addProperty("Thermal conductivity", "<i>&lambda;</i>", "W/m.K", "function", "<i>T</i>", "K");
}

void MaterialEditDialog::addPropertySpecificHeat()
{
    addProperty("Specific heat", "<i>c</i><sub>p</sub>", "J/kg.K", "function", "<i>T</i>", "K");
}

void MaterialEditDialog::addPropertyDensity()
{
    addProperty("Density", "<i>&rho;</i>", "kg/m<sup>3</sup>", "function", "<i>T</i>", "K");
}

void MaterialEditDialog::addPropertyMagneticPermeability()
{
    addProperty("Magnetic permeability", "<i>&mu;</i><sub>r</sub>", "-", "function", "<i>B</i>",
                "T");
}

// Removes the current property after a confirmation and then shows the first of those left, or a
// blank panel if there is none.
void MaterialEditDialog::deleteProperty()
{
    const int row = m_lstProperties->currentRow();
    if (row < 0)
        return;
    if (!askYesNo(this, tr("Delete property"),
                  tr("Property '%1' will be permanently deleted. Are you sure?")
                      .arg(m_txtPropertyName->text()),
                  true))
        return;

    // The row goes without writing the panel into a neighbour.
    m_lstProperties->blockSignals(true);
    // takeItem() hands ownership of the item to the caller, so it has to be deleted here. The same
    // index is then removed from m_properties to keep rows and properties aligned.
    delete m_lstProperties->takeItem(row);
    m_properties.removeAt(row);
    setPanelEnabled(!m_properties.isEmpty());
    if (m_properties.isEmpty()) {
        // Both ways out must unblock the signals, or later row changes would no longer save and
        // load the panel.
        m_lstProperties->blockSignals(false);
        showEmptyProperty();
        return;
    }
    m_lstProperties->setCurrentRow(0);
    m_lstProperties->blockSignals(false);
    readProperty(m_properties.first());
}

// Plots what is in the panel now, including edits not yet stored in m_properties. It runs when a
// property is read and on Plot, not while the user types or changes the kind.
void MaterialEditDialog::drawChart()
{
    QVector<double> keys;
    QVector<double> values;
    if (m_cmbNonlinearityType->currentData().toInt() == kindFunction) {
        // Without an engine the point lists stay empty, and the chart is drawn with no curve.
        if (PythonEngineZarvo* engine = currentPythonEngineZarvo())
            engine->materialValues(m_txtFunction->toPlainText(), m_txtFunctionFrom->value(),
                                   m_txtFunctionTo->value(), &keys, &values, chartPoints);
    } else {
        for (const QPointF& point : MaterialDocument::tablePoints(
                 m_txtTableKeys->toPlainText(), m_txtTableValues->toPlainText())) {
            keys.append(point.x());
            values.append(point.y());
        }
    }

    // An empty set of points also goes through here and clears the curve of the property shown
    // before. The plot shows new data and ranges only after replot().
    m_chart->graph(0)->setData(keys, values);
    m_chart->rescaleAxes();
    m_chart->replot();
}

// The dialog closes only after a successful write, so after a rejected name or a failed write the
// entries are still there to correct.
void MaterialEditDialog::doAccept()
{
    if (writeMaterial())
        accept();
}

// Stores the material and returns whether that succeeded. The steps are: save the panel, check the
// name, choose the destination, write, and only then remove the old file.
bool MaterialEditDialog::writeMaterial()
{
    // The current row has not been saved yet, as that otherwise happens on leaving it. With an
    // empty list the row is -1 and the blank panel is ignored.
    const int row = m_lstProperties->currentRow();
    if (row >= 0 && row < m_properties.count())
        m_properties.replace(row, writeProperty());

    const QString name = m_txtName->text();
    if (!MaterialDocument::isValidName(name)) {
        QMessageBox box(QMessageBox::Warning, tr("Material editor"),
                        tr("Material name '%1' cannot be a file name.").arg(name), QMessageBox::Ok,
                        this);
        runModalDialog(&box);
        return false;
    }

    const QFileInfo current(m_fileName);
    QString destination = m_fileName;
    // A changed name moves the material to a file of that name in the same folder: copper.mat
    // renamed to brass becomes brass.mat. If brass.mat exists and the user declines to replace it,
    // the destination remains copper.mat, which is then written with the name brass inside.
    if (name != current.baseName()) {
        const QString target = QString("%1/%2.mat").arg(current.absolutePath(), name);
        if (QFile::exists(target)) {
            if (askYesNo(
                    this, tr("File exists"),
                    tr("Material '%1' already exists. Do you wish replace this file?").arg(target),
                    false))
                destination = target;
        } else {
            destination = target;
        }
    }

    try {
        XMLMaterial::properties properties;
        for (const XMLMaterial::property& property : m_properties)
            properties.property().push_back(property);
        XMLMaterial::general general(name.toStdString());
        general.description(m_txtDescription->text().toStdString());
        const XMLMaterial::material material(general, properties);

        // On failure m_fileName is still the old name and the old file has not been removed, so
        // the user can try again from the same state.
        if (!MaterialDocument::write(destination, material)) {
            std::cerr << tr("File '%1' cannot be written.").arg(destination).toStdString()
                      << std::endl;
            return false;
        }
    } catch (const xsd::cxx::tree::exception<char>& e) {
        std::cerr << XmlDocument::printedForm(e).toStdString() << std::endl;
        return false;
    }

    // From here the new file is on disk, and m_fileName follows it so that the dialog refers to
    // the file that now holds the material.
    if (destination != m_fileName) {
        const QString previous = m_fileName;
        m_fileName = destination;
        // The two paths may differ as text and still mean one file, for example a relative and an
        // absolute path or a link. Canonical paths are compared so that the file just written is
        // not deleted as the old one.
        if (QFileInfo(previous).canonicalFilePath() != QFileInfo(destination).canonicalFilePath())
            QFile::remove(previous);
    }
    return true;
}

/*
 * Lets the user browse material files in a tree of shipped and custom materials, beside a web page
 * that describes the selected one. Choosing an item sets m_selectedFilename, the path from which
 * the page and the edit, delete and use commands work; the page is a template filled from the
 * parsed file. A caller opens the dialog with showDialog(). It ends accepted in two ways: a
 * property link on the page leaves one property in m_x, m_y and m_constant, and the use button
 * leaves the whole material in m_material and m_materialName. Adding or deleting a file sets
 * m_selectedFilename first and then rebuilds the tree, which looks the selection up again.
 */
#include "gui/materialbrowserdialog.h"

#include "gui/chart_functions.h"
#include "gui/htmlpanel.h"
#include "gui/modaldialog.h"
#include "material_xml.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/material_document.h"
#include "util/util.h"
#include "util/xml_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTextDocumentFragment>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrlQuery>
#include <QUuid>
#include <QVBoxLayout>
#include <ctemplate/template.h>
#include <iostream>

namespace
{

const char pageFile[] = "/material.html";

// Six significant digits, with a point as the decimal sign whatever the locale: 1234567 becomes
// 1.23457e+06. The result goes into JavaScript arrays and comma-separated lists, where a decimal
// comma would split one number into two.
QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

// An axis label of the chart script: the chart draws plain text, so the markup of short names
// and units ("<i>&lambda;</i>") becomes the text it shows (an italic-less lambda), written inside
// a single-quoted JavaScript string.
QString scriptText(const QString& html)
{
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    // The backslash is doubled first; done later, it would double the backslashes that the other
    // two replacements add. A quote would end the JavaScript string, and a "<" could begin a
    // closing script tag inside the page.
    return text.replace("\\", "\\\\").replace("'", "\\'").replace("<", "\\x3c");
}

// The groups of the shipped library, named by their folders; the tree shows them translated.
const char* const libraryGroups[] = {
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Electrical steels"),
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Ferrites"),
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Gases"),
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Insulators"),
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Liquids"),
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Metals"),
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Permanent magnets"),
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Soils"),
    QT_TRANSLATE_NOOP("MaterialBrowserDialog", "Structural steels"),
};

// The folder name itself is the translation key, so a folder outside the table, such as one the
// user has made, keeps its name as it is.
QString groupName(const QString& folder)
{
    for (const char* group : libraryGroups)
        if (folder == QLatin1String(group))
            return QCoreApplication::translate("MaterialBrowserDialog", group);
    return folder;
}

// A folder item carries no path under Qt::UserRole, and doItemChanged() tells it from a material
// by that. The item is created with its parent because setExpanded() has no effect on an item that
// is not yet in a tree.
QTreeWidgetItem* folderItem(QTreeWidgetItem* parent, const QString& text)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, text);
    QFont font = item->font(0);
    font.setWeight(75);
    item->setFont(0, font);
    item->setExpanded(true);
    return item;
}

// Yes or No, Yes the default.
bool askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QObject::tr("&Yes"));
    box.button(QMessageBox::No)->setText(QObject::tr("&No"));
    box.setDefaultButton(QMessageBox::Yes);
    // Any result other than Yes counts as a refusal.
    return runModalDialog(&box) == QMessageBox::Yes;
}

// The material of the file; null when it fails to parse, with the reason on the standard error
// stream.
std::unique_ptr<XMLMaterial::material> readMaterial(const QString& fileName)
{
    // Both kinds of failure, an XML error and the program's own exception, end in a null result,
    // so callers test the pointer and need no handler of their own.
    try {
        return MaterialDocument::read(fileName);
    } catch (const xsd::cxx::tree::exception<char>& e) {
        std::cerr << XmlDocument::printedForm(e).toStdString() << std::endl;
    } catch (const ZarvoException& e) {
        std::cerr << e.toString().toStdString() << std::endl;
    }
    return nullptr;
}

} // namespace

MaterialBrowserDialog::MaterialBrowserDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Material Browser"));
    setModal(true);

    m_webView = new WebPanel(/* localFilesOnly = */ true, /* delegateLinks = */ true,
                             /* copyShortcut = */ false, this);
    connect(m_webView, &WebPanel::linkClicked, this, &MaterialBrowserDialog::linkClicked);

    // Kept in a member because fillMaterialInfo() needs it again for each page it fills.
    m_styleSheet = panelStyleSheet("style_common.css", 4);

    m_trvMaterial = new QTreeWidget(this);
    m_trvMaterial->setMouseTracking(true);
    m_trvMaterial->setColumnCount(1);
    m_trvMaterial->setIndentation(15);
    m_trvMaterial->setIconSize(QSize(24, 24));
    m_trvMaterial->setHeaderHidden(true);
    m_trvMaterial->setMinimumWidth(230);
    connect(m_trvMaterial, &QTreeWidget::itemDoubleClicked, this,
            &MaterialBrowserDialog::doItemDoubleClicked);
    connect(m_trvMaterial, &QTreeWidget::currentItemChanged, this,
            &MaterialBrowserDialog::doItemChanged);

    m_btnNew = new QPushButton(tr("New"));
    m_btnNew->setDefault(false);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return would then press
    // the one with the focus. With this off here and on the other command buttons, Return is left
    // to Close.
    m_btnNew->setAutoDefault(false);
    connect(m_btnNew, &QPushButton::clicked, this, &MaterialBrowserDialog::doNew);
    m_btnEdit = new QPushButton(tr("Edit"));
    m_btnEdit->setDefault(false);
    m_btnEdit->setAutoDefault(false);
    // Edit and Delete stay off until doItemChanged() finds a selected file that can be written.
    m_btnEdit->setEnabled(false);
    connect(m_btnEdit, &QPushButton::clicked, this, &MaterialBrowserDialog::doEdit);
    m_btnDelete = new QPushButton(tr("Delete"));
    m_btnDelete->setDefault(false);
    m_btnDelete->setAutoDefault(false);
    m_btnDelete->setEnabled(false);
    connect(m_btnDelete, &QPushButton::clicked, this, &MaterialBrowserDialog::doDelete);

    auto* layoutTree = new QGridLayout();
    layoutTree->addWidget(m_trvMaterial, 0, 0, 1, 3);
    layoutTree->addWidget(m_btnNew, 2, 0);
    layoutTree->addWidget(m_btnEdit, 2, 1);
    layoutTree->addWidget(m_btnDelete, 2, 2);

    auto* layoutSurface = new QHBoxLayout();
    layoutSurface->addLayout(layoutTree);
    layoutSurface->addWidget(m_webView, 1);

    // In select mode: every property of the selected material into the dialog that asked.
    m_btnUseMaterial = new QPushButton(tr("Use this material"));
    m_btnUseMaterial->setObjectName("btnUseMaterial");
    m_btnUseMaterial->setAutoDefault(false);
    m_btnUseMaterial->setEnabled(false);
    m_btnUseMaterial->hide();
    connect(m_btnUseMaterial, &QPushButton::clicked, this, &MaterialBrowserDialog::doUseMaterial);

    auto* btnClose = new QPushButton(tr("Close"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    auto* layoutButtons = new QHBoxLayout();
    layoutButtons->addStretch();
    layoutButtons->addWidget(m_btnUseMaterial);
    layoutButtons->addWidget(btnClose);

    auto* layout = new QVBoxLayout();
    layout->addLayout(layoutSurface, 1);
    layout->addLayout(layoutButtons);
    setLayout(layout);

    // Filling the tree can run doItemChanged(), which uses the web view and the Edit, Delete and
    // use buttons, so this comes after all of them have been made.
    readMaterials();

    // Room for the tree's names and for a page with its charts.
    restoreWindowSize(this, "MaterialBrowserDialog/Geometry", QSize(1000, 700));
}

MaterialBrowserDialog::~MaterialBrowserDialog()
{
    QSettings settings;
    // The same key that restoreWindowSize() is given in the constructor; the two must stay equal
    // for the size to come back.
    settings.setValue("MaterialBrowserDialog/Geometry", saveGeometry());
}

int MaterialBrowserDialog::showDialog(bool select)
{
    // Set before the page is made, since fillMaterialInfo() reads it to decide whether properties
    // can be selected. A page left from an earlier call may have been made in the other mode, so
    // the selected material is shown afresh below.
    m_select = select;
    m_btnUseMaterial->setVisible(select && m_offerMaterial);
    if (!m_selectedFilename.isEmpty())
        materialInfo(m_selectedFilename);
    return runModalDialog(this);
}

// Builds the whole tree anew from the two folders, then tries to select the material that
// m_selectedFilename names. The custom branch is there even when it holds no files.
void MaterialBrowserDialog::readMaterials()
{
    m_trvMaterial->clear();

    QDir dirSystem(QString("%1/resources/materials").arg(datadir()));
    dirSystem.setFilter(QDir::Dirs | QDir::Files | QDir::NoSymLinks);
    readMaterials(dirSystem, m_trvMaterial->invisibleRootItem());

    QTreeWidgetItem* custom =
        folderItem(m_trvMaterial->invisibleRootItem(), tr("Custom materials"));
    const QString customPath = QString("%1/materials").arg(userDataDir());
    // Makes the folder on first use and does nothing when it exists. doNew() writes its files
    // there.
    QDir().mkpath(customPath);
    QDir dirCustom(customPath);
    dirCustom.setFilter(QDir::Dirs | QDir::Files | QDir::NoSymLinks);
    readMaterials(dirCustom, custom);

    if (m_selectedFilename.isEmpty())
        return;

    // The last item in pre-order whose text is the selected file's base name.
    const QString baseName = QFileInfo(m_selectedFilename).baseName();
    QTreeWidgetItem* found = nullptr;
    // Both sides are base names, cut at the first dot, so they agree for names with several dots
    // too. The custom branch comes last in the tree, so where a shipped and a custom material
    // share a name, the custom one is found.
    for (QTreeWidgetItemIterator it(m_trvMaterial); *it; ++it)
        if ((*it)->text(0) == baseName)
            found = *it;
    if (found) {
        // This runs doItemChanged(), which takes m_selectedFilename from the found item, so the
        // next line works with that item's path.
        m_trvMaterial->setCurrentItem(found);
        materialInfo(m_selectedFilename);
    }
}

// Calls itself for each subfolder, so the tree mirrors the folders on disk to any depth. The
// directory is passed by value, and the sorting set here does not reach the caller's object.
void MaterialBrowserDialog::readMaterials(QDir dir, QTreeWidgetItem* parentItem)
{
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : dir.entryInfoList()) {
        // The filters in use list these two entries as well. Following "." would read the same
        // folder again without end, and ".." would climb out of the library.
        if (info.fileName() == "." || info.fileName() == "..")
            continue;

        if (info.isDir()) {
            readMaterials(QDir(info.absoluteFilePath()),
                          folderItem(parentItem, groupName(info.fileName())));
        } else if (info.suffix() == "mat") {
            auto* item = new QTreeWidgetItem(parentItem);
            item->setText(0, info.baseName());
            // The full path is what identifies the material later; the text shown is the base name
            // alone and may occur more than once.
            item->setData(0, Qt::UserRole, info.absoluteFilePath());
        }
    }
}

void MaterialBrowserDialog::doItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // Everything is reset before the checks, so that each early return leaves an empty page and
    // disabled buttons rather than those of the previous item.
    m_webView->setHtml("", QUrl());
    m_btnEdit->setEnabled(false);
    m_btnDelete->setEnabled(false);
    m_btnUseMaterial->setEnabled(false);

    // There is no current item after the tree is cleared. m_selectedFilename is left untouched
    // here, which lets readMaterials() find the selection again after a rebuild.
    if (!current)
        return;

    // Empty for a folder, so choosing a folder also drops the earlier selection.
    m_selectedFilename = current->data(0, Qt::UserRole).toString();
    if (m_selectedFilename.isEmpty())
        return;

    materialInfo(m_selectedFilename);
    // Using a material needs just a readable file, while Edit and Delete depend on write
    // permission.
    const bool writable = QFileInfo(m_selectedFilename).isWritable();
    m_btnEdit->setEnabled(writable);
    m_btnDelete->setEnabled(writable);
    m_btnUseMaterial->setEnabled(true);
}

void MaterialBrowserDialog::doUseMaterial()
{
    // The same two flags that make the button visible in showDialog() are checked again, together
    // with a selected file.
    if (!m_select || !m_offerMaterial || m_selectedFilename.isEmpty())
        return;
    const std::unique_ptr<XMLMaterial::material> material = readMaterial(m_selectedFilename);
    // A file that cannot be read leaves the dialog open and the earlier m_material as it was,
    // because the list is cleared only after this check.
    if (!material)
        return;

    m_material.clear();
    m_materialName = QString::fromStdString(material->general().name());
    for (const XMLMaterial::property& property : material->properties().property()) {
        MaterialProperty used;
        used.shortname = QString::fromStdString(property.shortname());
        used.unit = QString::fromStdString(property.unit());
        // A property may have a constant, points or both. The caller must look at hasConstant
        // before it uses the constant, and x and y stay empty when there are no points.
        used.hasConstant = property.constant().present();
        if (used.hasConstant)
            used.constant = property.constant()->value();
        for (const QPointF& point : MaterialDocument::propertyPoints(property, functionPoints)) {
            used.x.append(point.x());
            used.y.append(point.y());
        }
        m_material.append(used);
    }
    accept();
}

// A double click on a folder or a read-only material does nothing, because doEdit() stops when the
// Edit button is disabled.
void MaterialBrowserDialog::doItemDoubleClicked(QTreeWidgetItem*, int)
{
    if (m_trvMaterial->currentItem())
        doEdit();
}

// Fills the dictionary with the general data and one PROPERTIES_SECTION per property. When the
// file is missing or cannot be parsed the dictionary is left untouched, and the page is expanded
// without any of these values.
void MaterialBrowserDialog::fillMaterialInfo(ctemplate::TemplateDictionary* dict,
                                             const QString& fileName) const
{
    if (!QFile::exists(fileName))
        return;

    const std::unique_ptr<XMLMaterial::material> material = readMaterial(fileName);
    if (!material)
        return;

    setCommonBrowsingKeys(dict, m_styleSheet, /* withLogo = */ false);
    setTemplateValue(dict, "NAME", QString::fromStdString(material->general().name()));
    if (material->general().description().present())
        setTemplateValue(dict, "DESCRIPTION",
                         QString::fromStdString(material->general().description().get()));

    for (const XMLMaterial::property& property : material->properties().property()) {
        ctemplate::TemplateDictionary* section = dict->AddSectionDictionary("PROPERTIES_SECTION");
        const QString shortname = QString::fromStdString(property.shortname());
        const QString unit = QString::fromStdString(property.unit());
        const QString independentShortname =
            QString::fromStdString(property.independent_shortname());
        const QString independentUnit = QString::fromStdString(property.independent_unit());

        setTemplateValue(section, "PROPERTY_LABEL", QString::fromStdString(property.name()));
        setTemplateValue(section, "PROPERTY_SOURCE", QString::fromStdString(property.source()));
        setTemplateValue(section, "PROPERTY_SHORTNAME_LABEL", tr("Variable:"));
        setTemplateValue(section, "PROPERTY_SHORTNAME", shortname);
        setTemplateValue(section, "PROPERTY_UNIT_LABEL", tr("Unit:"));
        setTemplateValue(section, "PROPERTY_UNIT", unit);
        setTemplateValue(section, "PROPERTY_INDEPENDENT_SHORTNAME_LABEL",
                         tr("Independent variable:"));
        setTemplateValue(section, "PROPERTY_INDEPENDENT_SHORTNAME", independentShortname);
        setTemplateValue(section, "PROPERTY_INDEPENDENT_UNIT_LABEL", tr("Independent unit:"));
        setTemplateValue(section, "PROPERTY_INDEPENDENT_UNIT", independentUnit);

        if (m_select)
            section->ShowSection("PROPERTY_SELECTABLE");

        if (property.constant().present()) {
            setTemplateValue(section, "PROPERTY_CONSTANT_LABEL", tr("Constant:"));
            setTemplateValue(section, "PROPERTY_CONSTANT", g6(property.constant()->value()));
        }

        const QList<QPointF> points = MaterialDocument::propertyPoints(property, functionPoints);
        // With no points there is nothing to plot, so the section ends here with its labels and,
        // if present, its constant.
        if (points.isEmpty())
            continue;

        QStringList keys;
        QStringList values;
        QString data = "[";
        for (const QPointF& point : points) {
            keys.append(g6(point.x()));
            values.append(g6(point.y()));
            // Points (0, 0) and (1, 2.5) give "[[0, 0], [1, 2.5], ]". The comma before the closing
            // bracket is allowed in JavaScript and adds no element.
            data += QString("[%1, %2], ").arg(g6(point.x()), g6(point.y()));
        }
        data += "]";

        // One page can hold several charts, and a fresh identifier keeps their elements apart. The
        // braces are removed because the text is also used in a jQuery selector, where they are
        // not valid.
        const QString id = QUuid::createUuid().toString().remove("{").remove("}");
        setTemplateValue(section, "PROPERTY_CHART", QString("chart_%1").arg(id));
        // All six texts go to a single arg() call, which replaces the places in one pass. With
        // chained calls, a "%1" inside a label or unit would itself be taken for a place to fill.
        setTemplateValue(
            section, "PROPERTY_CHART_SCRIPT",
            QString("<script type=\"text/javascript\">$(function () { $.plot($(\"#chart_%1\"), "
                    "[ { data: %2, color: \"rgb(61, 61, 251)\", lines: { show: true }, points: { "
                    "show: false } } ], { grid: { hoverable : false }, xaxes: [ { axisLabel: '%3 "
                    "(%4)' } ], yaxes: [ { axisLabel: '%5 (%6)' } ] });});</script>")
                .arg(id, data, scriptText(independentShortname), scriptText(independentUnit),
                     scriptText(shortname), scriptText(unit)));
        // For the same two points this gives "0,1" here and "0,2.5" below, the comma-separated
        // form that linkClicked() splits.
        setTemplateValue(section, "PROPERTY_X", keys.join(","));
        setTemplateValue(section, "PROPERTY_Y", values.join(","));
        section->ShowSection("PROPERTY_NONLINEAR");
    }
}

void MaterialBrowserDialog::materialInfo(const QString& fileName)
{
    ctemplate::TemplateDictionary info("info");
    fillMaterialInfo(&info, fileName);
    showPageThroughFile(m_webView,
                        expandTemplate(compatibleFilename(panelsFolder() + "/material.tpl"), info),
                        pageFile);
}

// Takes the chosen property out of the link's query and closes the dialog as accepted. Links
// without "/property?" are ignored and leave the dialog open.
void MaterialBrowserDialog::linkClicked(const QUrl& url)
{
    if (!url.toString().contains("/property?"))
        return;

    m_x.clear();
    m_y.clear();
    m_constant = 0.0;

    const QUrlQuery query(url);
    // Decoded in full before the split, so that commas written as "%2C" separate values too.
    const QStringList x = query.queryItemValue("x", QUrl::FullyDecoded).split(",");
    const QStringList y = query.queryItemValue("y", QUrl::FullyDecoded).split(",");
    m_constant = query.queryItemValue("constant", QUrl::FullyDecoded).toDouble();
    // Values are paired by position up to the end of the shorter list: x=1,2,3 with y=4,5 gives
    // (1, 4) and (2, 5). Text that is not a number is read as 0.
    for (int i = 0; i < x.count() && i < y.count(); ++i) {
        m_x.append(x[i].toDouble());
        m_y.append(y[i].toDouble());
    }
    accept();
}

void MaterialBrowserDialog::doNew()
{
    QInputDialog input(this);
    input.setWindowTitle(tr("Add custom material"));
    input.setLabelText(tr("Name:"));
    input.setTextEchoMode(QLineEdit::Normal);
    input.setTextValue(QString());
    if (runModalDialog(&input) != QDialog::Accepted)
        return;
    const QString name = input.textValue();
    if (name.isEmpty())
        return;

    // The name becomes part of a path below, so it is checked before the path is built.
    if (!MaterialDocument::isValidName(name)) {
        QMessageBox box(QMessageBox::Warning, tr("Material"),
                        tr("Material name '%1' cannot be a file name.").arg(name), QMessageBox::Ok,
                        this);
        runModalDialog(&box);
        return;
    }

    const QString fileName = QString("%1/materials/%2.mat").arg(userDataDir(), name);
    if (QFile::exists(fileName)) {
        QMessageBox box(QMessageBox::Warning, tr("Material"), tr("Material already exists."),
                        QMessageBox::Ok, this);
        runModalDialog(&box);
        return;
    }

    try {
        // The new file holds a name and an empty property list; the editor opened at the end is
        // where properties can be added.
        XMLMaterial::material material(XMLMaterial::general(name.toStdString()),
                                       XMLMaterial::properties());
        if (!MaterialDocument::write(fileName, material)) {
            std::cerr << tr("File '%1' cannot be written.").arg(fileName).toStdString()
                      << std::endl;
            return;
        }
    } catch (const xsd::cxx::tree::exception<char>& e) {
        std::cerr << XmlDocument::printedForm(e).toStdString() << std::endl;
        return;
    }

    // The order matters: with the new path set, readMaterials() selects the new item, which
    // enables Edit for a writable file, and doEdit() returns at once unless that button is
    // enabled.
    m_selectedFilename = fileName;
    readMaterials();
    doEdit();
}

void MaterialBrowserDialog::doEdit()
{
    // The button's state serves as the permission, since double clicks and doNew() come here
    // without pressing it.
    if (!m_btnEdit->isEnabled() || m_selectedFilename.isEmpty())
        return;

    // The editor gets a copy, which is taken over as the selection only when the edit succeeds. A
    // cancelled edit leaves the selection and the page as they were.
    QString fileName = m_selectedFilename;
    if (!charts().editMaterial(fileName, this))
        return;

    m_selectedFilename = fileName;
    if (QTreeWidgetItem* item = m_trvMaterial->currentItem())
        item->setText(0, QFileInfo(m_selectedFilename).baseName());
    materialInfo(m_selectedFilename);
}

void MaterialBrowserDialog::doDelete()
{
    // The file is looked at again now, because it may have been removed or made read-only since it
    // was selected.
    const QFileInfo info(m_selectedFilename);
    if (m_selectedFilename.isEmpty() || !info.exists() || !info.isWritable())
        return;

    if (!askYesNo(
            this, tr("Delete material"),
            tr("Material '%1' will be pernamently deleted. Are you sure?").arg(info.baseName())))
        return;

    QFile::remove(m_selectedFilename);
    // Cleared before the rebuild, so readMaterials() does not search for the deleted file and
    // could not settle on another material of the same name.
    m_selectedFilename.clear();
    readMaterials();
}

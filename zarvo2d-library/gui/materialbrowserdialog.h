#pragma once

#include "gui/materialpicker.h"
#include "gui/webpanel.h"

#include <QDialog>
#include <QList>
#include <QUrl>

class QDir;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWebView;

namespace ctemplate
{
class TemplateDictionary;
}

/// The material library: the system materials of the data folder ("resources/materials") and the
/// user's custom materials ("materials" in the user data folder) as a tree of folders and ".mat"
/// files, with a page for the selected material (its properties, constants and charts of their
/// dependences). New custom materials are created here and edited in the material editor;
/// writable files can be deleted. In select mode every property is a link that closes the dialog
/// and hands its points and constant to the caller, and "Use this material" hands the caller
/// every property of the selected material.
///
/// GUI thread only; the modal questions go through runModalDialog().
class MaterialBrowserDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MaterialBrowserDialog(QWidget* parent = nullptr);
    ~MaterialBrowserDialog() override;

    /// Runs the dialog; Accepted only when a property link was followed or a material was used.
    int showDialog(bool select);
    /// Offers "Use this material" in select mode (before showDialog).
    void offerMaterial(bool offer) { m_offerMaterial = offer; }

    /// The picked property (after an accepted select-mode run): keys, values and constant.
    QList<double> x() const { return m_x; }
    QList<double> y() const { return m_y; }
    double constant() const { return m_constant; }
    /// The material used whole ("Use this material"); empty when a single property was picked.
    QList<MaterialProperty> material() const { return m_material; }
    /// The name of the material of "Use this material".
    QString materialName() const { return m_materialName; }

    QTreeWidget* tree() const { return m_trvMaterial; }
    /// The web view (a QWebView), made now when it was not.
    template <typename View = QWebView> View* webView() const { return m_webView->viewAs<View>(); }
    QString selectedFilename() const { return m_selectedFilename; }
    QPushButton* editButton() const { return m_btnEdit; }
    QPushButton* deleteButton() const { return m_btnDelete; }

    /// The page dictionary ("info") of a material file; empty when the file is missing or fails
    /// to parse (the failure goes to the standard error stream).
    void fillMaterialInfo(ctemplate::TemplateDictionary* dict, const QString& fileName) const;

    /// Function samples drawn for a property on the page.
    static constexpr int functionPoints = 200;

public slots:
    void doItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void doItemDoubleClicked(QTreeWidgetItem* item, int column);
    void linkClicked(const QUrl& url);
    void doNew();
    void doEdit();
    void doDelete();
    void doUseMaterial();

private:
    void readMaterials();
    void readMaterials(QDir dir, QTreeWidgetItem* parentItem);
    void materialInfo(const QString& fileName);

    WebPanel* m_webView;
    QTreeWidget* m_trvMaterial;
    QPushButton* m_btnNew;
    QPushButton* m_btnEdit;
    QPushButton* m_btnDelete;
    QPushButton* m_btnUseMaterial;
    QString m_selectedFilename;
    QString m_styleSheet;
    QList<double> m_x;
    QList<double> m_y;
    double m_constant = 0.0;
    QList<MaterialProperty> m_material;
    QString m_materialName;
    bool m_select = false;
    bool m_offerMaterial = false;
};

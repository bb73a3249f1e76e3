#pragma once

#include "util/enums.h"
#include "vosmek2d/module.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class PluginInterface;

/// One physical field of the problem, bound for its whole life to the plug-in of its field id,
/// with the analysis and linearity the user chose. It answers the questions about the field's
/// module definition; none of the queries caches anything: each walks the definition anew for
/// the current analysis and the problem's coordinate type.
class FieldInfo : public QObject
{
    Q_OBJECT

public:
    /// Loads the field's plug-in and chooses the lowest analysis the module offers.
    /// @param dataDir the data directory the plug-in comes from; datadir() when empty
    /// @throws ZarvoPluginException from Zarvo2D::loadPlugin, after the log's error "Cannot load
    ///         plugin" (module "Solver")
    /// @throws Vosmek::Exceptions::Exception for an empty id ("!fieldId.isEmpty()") or a plug-in
    ///         without the interface ("m_plugin")
    explicit FieldInfo(const QString& fieldId, const QString& dataDir = QString());
    /// Deletes the plug-in's interface object.
    ~FieldInfo() override;

    FieldInfo(const FieldInfo&) = delete;
    FieldInfo& operator=(const FieldInfo&) = delete;

    QString fieldId() const { return m_fieldId; }
    PluginInterface* plugin() const { return m_plugin; }
    /// The number of solution components in the current analysis (0 until one is chosen).
    int numberOfSolutions() const { return m_numberOfSolutions; }

    AnalysisType analysisType() const { return m_analysisType; }
    /// Stores the analysis and takes its number of solutions from the module. Emits nothing.
    void setAnalysisType(AnalysisType analysisType);
    LinearityType linearityType() const { return m_linearityType; }
    /// Stores the linearity and emits changed().
    void setLinearityType(LinearityType linearityType);

    /// @name Module queries
    /// Every analysis of the module, by type, to its translated name.
    QMap<AnalysisType, QString> analyses() const;
    /// The linearity types of the analysis' volume weak forms, in document order.
    QList<LinearityType> availableLinearityTypes(AnalysisType analysisType) const;
    /// The id of every material quantity of the module, whatever the analysis, in document order.
    QList<QString> allMaterialQuantities() const;
    /// The material quantities of the current analysis, in the order the analysis lists them,
    /// completed by the material dialog's attributes and the analysis' nonlinearity and time
    /// dependence.
    QList<Module::MaterialTypeVariable> materialTypeVariables() const;
    /// The kinds of boundary condition of the current analysis.
    QList<Module::BoundaryType> boundaryTypes() const;
    /// The layouts of the material and the boundary dialog (the first gui of type "volume",
    /// respectively "surface").
    /// @throws Vosmek::Exceptions::Exception (check "0") when the module has none
    Module::DialogUI materialUI() const;
    Module::DialogUI boundaryUI() const;

signals:
    void changed();

private:
    Module::DialogUI dialogUI(const char* type) const;

    PluginInterface* m_plugin = nullptr;
    QString m_fieldId;
    AnalysisType m_analysisType = AnalysisType_Undefined;
    int m_numberOfSolutions = 0;
    LinearityType m_linearityType = LinearityType_Linear;
};

#pragma once

#include "util/enums.h"
#include "vosmek2d/form_info.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <atomic>

class FieldInfo;
class PluginInterface;

namespace XMLModule
{
class volume;
}

/// One coupling of the open problem: the solution of the source field enters the weak form of
/// the target field through the coupling plug-in "<source id>-<target id>".
///
/// The coupling owns its plug-in's interface object from one reload to the next and deletes it in
/// its destructor; the fields belong to the problem. Hard coupling (solving both fields as one
/// system) is not available: a coupling set to hard keeps that choice but acts, and answers, as
/// weak; the choice itself gets a warning in the log that names the coupling.
class CouplingInfo : public QObject
{
    Q_OBJECT

public:
    /// Stores the fields and the type and loads the plug-in.
    /// @param dataDir the data directory the plug-in comes from; datadir() when empty
    /// @throws as reload does
    CouplingInfo(FieldInfo* sourceField, FieldInfo* targetField,
                 CouplingType couplingType = CouplingType_Weak, const QString& dataDir = QString());
    /// Deletes the plug-in's interface object.
    ~CouplingInfo() override;

    CouplingInfo(const CouplingInfo&) = delete;
    CouplingInfo& operator=(const CouplingInfo&) = delete;

    QString couplingId() const { return m_couplingId; }
    FieldInfo* sourceField() const { return m_sourceField; }
    FieldInfo* targetField() const { return m_targetField; }
    /// Whether the field is the source or the target.
    bool isRelated(const FieldInfo* fieldInfo) const
    {
        return fieldInfo == m_sourceField || fieldInfo == m_targetField;
    }

    /// The type in force: the chosen one, except that hard answers weak (the first such answer
    /// after a change of type writes a debug entry to the log).
    CouplingType couplingType() const;
    /// The type as chosen (stored in the problem file): hard where the coupling is solved weakly
    /// in its stead.
    CouplingType chosenCouplingType() const { return m_couplingType; }
    /// Stores the type and reloads the plug-in. Hard is answered as weak: the log gets the warning
    /// hardCouplingWarning() under "Problem".
    void setCouplingType(CouplingType couplingType);
    /// "Hard coupling of '%1' is not available yet: it is solved as a weak coupling." with the
    /// coupling id.
    static QString hardCouplingWarning(const QString& couplingId);
    bool isHard() const { return couplingType() == CouplingType_Hard; }
    bool isWeak() const { return couplingType() == CouplingType_Weak; }

    /// Rebuilds the coupling id from the fields' ids and loads the plug-in of that id anew.
    /// @throws ZarvoPluginException from the loader, after the log's error "Cannot load plugin"
    /// (module "Solver"); the coupling then holds no plug-in until a later reload succeeds
    /// @throws Vosmek::Exceptions::Exception (check "m_plugin") when the loader gives none
    void reload();

    /// @throws Vosmek::Exceptions::Exception (check "m_plugin") while no plug-in is loaded
    PluginInterface* plugin() const;

    /// The definition's name and description.
    QString name() const;
    QString description() const;
    /// The target field's linearity.
    LinearityType linearityType() const;
    /// The definition's constants by id (a repeated id keeps its last value).
    QMap<QString, double> constants() const;

    /// @name The coupling's volume forms for a combination of analyses, type and linearity
    /// The first weak form of the definition whose source analysis, target analysis and coupling
    /// type match and that has an option of the linearity; its form uses expanded with the
    /// definition's templates. A vector use keeps its variant and coefficient.
    /// @throws Vosmek::Exceptions::Exception (check "0") when no weak form matches;
    /// ZarvoGeneratorException as expandFormTemplates does
    /// @{
    static QList<FormInfo> wfMatrixVolumeSeparated(const XMLModule::volume* volume,
                                                   AnalysisType sourceAnalysis,
                                                   AnalysisType targetAnalysis,
                                                   CouplingType couplingType,
                                                   LinearityType linearityType);
    static QList<FormInfo> wfVectorVolumeSeparated(const XMLModule::volume* volume,
                                                   AnalysisType sourceAnalysis,
                                                   AnalysisType targetAnalysis,
                                                   CouplingType couplingType,
                                                   LinearityType linearityType);
    /// @}

private:
    PluginInterface* m_plugin = nullptr;
    QString m_couplingId;
    FieldInfo* m_sourceField;
    FieldInfo* m_targetField;
    CouplingType m_couplingType;
    QString m_dataDir;
    mutable std::atomic<bool> m_hardFallbackReported{false};
};

/// The catalogue of the couplings that the installed coupling definitions offer: one item per
/// volume weak form of every definition, in the order read.
class CouplingList
{
public:
    struct Item {
        QString sourceField;
        AnalysisType sourceAnalysisType;
        QString targetField;
        AnalysisType targetAnalysisType;
        CouplingType couplingType;
    };

    /// One definition file that could not be read: its path and why.
    struct BrokenFile {
        QString fileName;
        QString reason;
    };

    /// Reads every "*.xml" of the data directory's resources/couplings (by name, ignoring case),
    /// validating each against the program's schema. A file that does not read (it breaks the
    /// schema, or holds no coupling) is left out of the catalogue and kept in brokenFiles(): one
    /// broken file costs its coupling, not the others.
    /// @param dataDir the data directory; datadir() when empty
    explicit CouplingList(const QString& dataDir = QString());

    QList<Item> items() const { return m_list; }
    /// The files left out, with the reader's message, in the order read.
    QList<BrokenFile> brokenFiles() const { return m_brokenFiles; }

    /// The coupling ids ("<source>-<target>"), each once, in order of first appearance.
    QList<QString> availableCouplings() const;
    /// Whether an item couples the two fields in their current analyses (of any coupling type).
    bool isCouplingAvailable(const FieldInfo* sourceField, const FieldInfo* targetField) const;

private:
    /// The items of one coupling file, read with validation.
    static QList<Item> readItems(const QString& fileName);
    /// The items as the summary that the document cache keeps, and back (false for a summary
    /// that is none).
    static QByteArray writeItems(const QList<Item>& items);
    static bool readItems(const QByteArray& summary, QList<Item>& items);

    QList<Item> m_list;
    QList<BrokenFile> m_brokenFiles;
};

/// The catalogue of the installed couplings, read on first use.
CouplingList* couplingList();

/*
 * Ties a source field to a target field through a loaded plug-in, and builds the catalogue of
 * couplings that the installed definition files offer. A CouplingInfo derives its id from its two
 * fields, and that id selects the plug-in, from whose parsed definition the name, description and
 * constants are read. The two form functions are static: they pick an option from a volume
 * definition and expand its uses with the templates of that volume. CouplingList is independent of
 * any open problem: it turns each definition file into items, by way of the summary cache where
 * that has them, and answers queries from those items.
 */
#include "vosmek2d/coupling.h"

#include "common/exceptions.h"
#include "module_xml.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/document_summary_cache.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_templates.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/plugin_interface.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <memory>
#include <mutex>

namespace
{

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// The option of the first weak form that matches the analyses, the coupling type and the
// linearity; forms whose analyses and type match but that lack the linearity are passed over.
const XMLModule::linearity_option&
matchingOption(const XMLModule::volume* volume, AnalysisType sourceAnalysis,
               AnalysisType targetAnalysis, CouplingType couplingType, LinearityType linearityType)
{
    const XMLModule::linearity_option* option = FormTemplates::couplingOption(
        *volume, sourceAnalysis, targetAnalysis, couplingType, linearityType);
    // The check on 0 throws, so the dereference below is reached only with an option found.
    if (!option)
        VOSMEK_ASSERT(0);
    return *option;
}

} // namespace

CouplingInfo::CouplingInfo(FieldInfo* sourceField, FieldInfo* targetField,
                           CouplingType couplingType, const QString& dataDir)
    : m_sourceField(sourceField), m_targetField(targetField), m_couplingType(couplingType),
      m_dataDir(dataDir)
{
    // If this throws, the constructor fails and the destructor does not run. That is harmless for
    // the plug-in pointer, because reload() leaves it null when the load fails.
    reload();
}

CouplingInfo::~CouplingInfo()
{
    delete m_plugin;
}

// The exchange sets the flag and returns its former value in one atomic step, so of several
// threads asking at once just one writes the entry. The flag is set even while there is no log,
// and the entry is then not made up for later.
CouplingType CouplingInfo::couplingType() const
{
    if (m_couplingType != CouplingType_Hard)
        return m_couplingType;
    // Said once per choice of hard, not at every question the solver asks.
    if (!m_hardFallbackReported.exchange(true))
        if (Log* log = Zarvo2D::log())
            log->printDebug(tr("Solver"),
                            tr("Hard coupling is not available yet, switching to weak coupling"));
    return CouplingType_Weak;
}

void CouplingInfo::setCouplingType(CouplingType couplingType)
{
    // The type is stored before the plug-in loads, so it stays changed if reload() throws; the
    // warning below is then not written. Clearing the flag lets the debug entry appear once more
    // for the new choice.
    m_couplingType = couplingType;
    m_hardFallbackReported = false;
    reload();
    if (couplingType == CouplingType_Hard)
        if (Log* log = Zarvo2D::log())
            log->printWarning(tr("Problem"), hardCouplingWarning(m_couplingId));
}

QString CouplingInfo::hardCouplingWarning(const QString& couplingId)
{
    return tr("Hard coupling of '%1' is not available yet: it is solved as a weak coupling.")
        .arg(couplingId);
}

void CouplingInfo::reload()
{
    m_couplingId = QString("%1-%2").arg(m_sourceField->fieldId(), m_targetField->fieldId());
    // Pointers handed out earlier by plugin() end here, so callers must ask again after a reload.
    delete m_plugin;
    // Nulled before the load, since a load that throws would otherwise leave a deleted pointer for
    // the destructor or the next reload to delete again.
    m_plugin = nullptr;
    try {
        m_plugin = Zarvo2D::loadPlugin(m_couplingId, m_dataDir);
    } catch (const ZarvoPluginException&) {
        if (Log* log = Zarvo2D::log())
            log->printError(tr("Solver"), tr("Cannot load plugin"));
        // Passed on after logging, so that the caller learns of the failure too. Other exception
        // types leave the function without this log entry.
        throw;
    }
    VOSMEK_ASSERT(m_plugin);
}

PluginInterface* CouplingInfo::plugin() const
{
    VOSMEK_ASSERT(m_plugin);
    return m_plugin;
}

namespace
{
// The names and descriptions of the shipped coupling files, which the window shows in its
// language (the translation tools see them here).
[[maybe_unused]] const char* const shippedCouplingTexts[] = {
    QT_TRANSLATE_NOOP("CouplingInfo", "Current field as a heat source"),
    QT_TRANSLATE_NOOP("CouplingInfo", "Joule losses of the current field as a volume heat source."),
    QT_TRANSLATE_NOOP("CouplingInfo", "Convection by a flow"),
    QT_TRANSLATE_NOOP("CouplingInfo",
                      "The velocity of the flow field carries the heat of the heat field."),
    QT_TRANSLATE_NOOP("CouplingInfo", "Thermal expansion"),
    QT_TRANSLATE_NOOP(
        "CouplingInfo",
        "The temperature of the heat field as a thermal expansion load of the elasticity field."),
    QT_TRANSLATE_NOOP("CouplingInfo", "Induction heating"),
    QT_TRANSLATE_NOOP("CouplingInfo",
                      "Losses of the currents of the magnetic field as a volume heat source."),
};

// A text of the coupling file in the window's language (as it stands without a translation).
QString translated(const std::string& value)
{
    // The lookup goes by the text itself within the context "CouplingInfo", so a text in a
    // coupling file must equal its entry in the table above to the letter; otherwise it is shown
    // as it stands in the file.
    return QCoreApplication::translate("CouplingInfo", value.c_str());
}
} // namespace

QString CouplingInfo::name() const
{
    return translated(plugin()->coupling()->general_coupling().name());
}

QString CouplingInfo::description() const
{
    return translated(plugin()->coupling()->general_coupling().description());
}

LinearityType CouplingInfo::linearityType() const
{
    if (couplingType() == CouplingType_Hard)
        VOSMEK_ASSERT(sourceField()->linearityType() == targetField()->linearityType());
    return m_targetField->linearityType();
}

QMap<QString, double> CouplingInfo::constants() const
{
    QMap<QString, double> result;
    for (const XMLModule::constant& constant : plugin()->coupling()->constants().constant())
        result[text(constant.id())] = constant.value();
    return result;
}

QList<FormInfo> CouplingInfo::wfMatrixVolumeSeparated(const XMLModule::volume* volume,
                                                      AnalysisType sourceAnalysis,
                                                      AnalysisType targetAnalysis,
                                                      CouplingType couplingType,
                                                      LinearityType linearityType)
{
    const XMLModule::linearity_option& option =
        matchingOption(volume, sourceAnalysis, targetAnalysis, couplingType, linearityType);
    // Matrix uses are named by their id alone: no variant, coefficient 1.
    QList<FormInfo> uses;
    for (const XMLModule::matrix_form& form : option.matrix_form())
        uses.append(FormInfo(text(form.id()), 0, 0));
    // The uses come from the matched option, while the definitions come from the whole volume
    // element, so the options of one volume share them.
    return expandFormTemplates(uses, FormTemplates::matrixDefinitions(volume->matrix_form()));
}

QList<FormInfo> CouplingInfo::wfVectorVolumeSeparated(const XMLModule::volume* volume,
                                                      AnalysisType sourceAnalysis,
                                                      AnalysisType targetAnalysis,
                                                      CouplingType couplingType,
                                                      LinearityType linearityType)
{
    const XMLModule::linearity_option& option =
        matchingOption(volume, sourceAnalysis, targetAnalysis, couplingType, linearityType);
    return expandFormTemplates(FormTemplates::vectorUses(option.vector_form()),
                               FormTemplates::vectorDefinitions(volume->vector_form()));
}

CouplingList::CouplingList(const QString& dataDir)
{
    const QString root = dataDir.isEmpty() ? datadir() : dataDir;
    // Both places of %1 take the separator: with "/" and the root "/data" the folder is
    // "/data/resources/couplings".
    const QString folder = root + QString("%1resources%1couplings").arg(QDir::separator());
    // Sorting fixes the order of the catalogue, and with it that of availableCouplings(), whatever
    // order the file system lists. A missing folder gives no entries and so an empty catalogue,
    // not a broken file.
    const QStringList entries =
        QDir(folder).entryList({"*.xml"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        const QString fileName = compatibleFilename(folder + "/" + entry);
        // The items of a file read (and validated) before, unchanged, are kept from then.
        const QByteArray content = DocumentSummaryCache::content(fileName);
        // The purpose is part of the cache key, so the lookup and keep() below must use the same
        // one. The key also covers the schema's content, so a changed schema sends every file
        // through validation again.
        const QString purpose = "coupling catalogue";
        QList<Item> items;
        // A file whose content came back null has no summary, so it is read directly below and
        // keep() ignores it. Items half filled from a damaged summary do no harm, because the
        // assignment below replaces them.
        if (!readItems(DocumentSummaryCache::summary(purpose, content), items)) {
            try {
                items = readItems(fileName);
            } catch (const ZarvoException& e) {
                // Nothing is cached for a broken file, so it is read again, and reported again,
                // whenever a catalogue is built.
                m_brokenFiles.append({fileName, e.toString()});
                continue;
            }
            DocumentSummaryCache::keep(purpose, content, writeItems(items));
        }
        m_list.append(items);
    }
}

QList<CouplingList::Item> CouplingList::readItems(const QString& fileName)
{
    // The pointer must live to the end of the function, because the references below point into
    // the tree it owns.
    const std::unique_ptr<XMLModule::module> mod =
        readModuleDocument(fileName, /* validate = */ true, ModuleDocumentKind::Coupling);
    const XMLModule::coupling& coupling = mod->coupling().get();
    const QString source = text(coupling.general_coupling().modules().source().id());
    const QString target = text(coupling.general_coupling().modules().target().id());
    QList<Item> items;
    for (const XMLModule::weakform_volume& form :
         coupling.volume().weakforms_volume().weakform_volume()) {
        Item item;
        item.sourceField = source;
        item.targetField = target;
        // The source analysis and the coupling type are optional in the document, so get() is
        // called only after present(); the target analysis below is read without such a test.
        item.sourceAnalysisType = analysisTypeFromStringKey(
            form.sourceanalysis().present() ? text(form.sourceanalysis().get()) : QString());
        item.targetAnalysisType = analysisTypeFromStringKey(text(form.analysistype()));
        item.couplingType = couplingTypeFromStringKey(
            form.couplingtype().present() ? text(form.couplingtype().get()) : QString());
        items.append(item);
    }
    return items;
}

QByteArray CouplingList::writeItems(const QList<Item>& items)
{
    QByteArray summary;
    QDataStream out(&summary, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    // The count is written even for an empty list, so a file without weak forms still gives a
    // summary of four bytes, distinct from the empty array that means none is kept.
    out << qint32(items.count());
    // The order here must match the reading in readItems(), and it differs from the order of the
    // members of Item. Enumerations are stored as numbers and the cache key knows nothing of this
    // layout, so a change of either needs a new purpose text to retire the old summaries.
    for (const Item& item : items)
        out << item.sourceField << item.targetField << qint32(item.sourceAnalysisType)
            << qint32(item.targetAnalysisType) << qint32(item.couplingType);
    return summary;
}

bool CouplingList::readItems(const QByteArray& summary, QList<Item>& items)
{
    if (summary.isEmpty())
        return false;
    QDataStream in(summary);
    in.setVersion(QDataStream::Qt_5_15);
    qint32 count = 0;
    in >> count;
    // A coupling file has a few forms per pair of analyses.
    constexpr qint32 maximumItems = 1000;
    // Tested before the loop, so a damaged count cannot make it append millions of items: 1000
    // passes, 1001 is refused. A file with more items than that is simply parsed each time.
    if (count < 0 || count > maximumItems)
        return false;
    for (qint32 i = 0; i < count; i++) {
        Item item;
        qint32 sourceAnalysis = 0;
        qint32 targetAnalysis = 0;
        qint32 couplingType = 0;
        in >> item.sourceField >> item.targetField >> sourceAnalysis >> targetAnalysis >>
            couplingType;
        item.sourceAnalysisType = AnalysisType(sourceAnalysis);
        item.targetAnalysisType = AnalysisType(targetAnalysis);
        item.couplingType = CouplingType(couplingType);
        items.append(item);
    }
    // The loop does not stop at a short stream, so the status is judged here; bytes left over also
    // show that the summary has another layout. On false the list may already hold items, which
    // the caller must discard.
    return in.status() == QDataStream::Ok && in.atEnd();
}

QList<QString> CouplingList::availableCouplings() const
{
    QList<QString> result;
    for (const Item& item : m_list) {
        const QString id = QString("%1-%2").arg(item.sourceField, item.targetField);
        // Several weak forms of one pair share an id: items "a-b", "c-d", "a-b" give "a-b", "c-d".
        if (!result.contains(id))
            result.append(id);
    }
    return result;
}

bool CouplingList::isCouplingAvailable(const FieldInfo* sourceField,
                                       const FieldInfo* targetField) const
{
    // One item must match in all four respects, and direction counts: an item from a to b does not
    // make b to a available.
    for (const Item& item : m_list)
        if (item.sourceAnalysisType == sourceField->analysisType() &&
            item.targetAnalysisType == targetField->analysisType() &&
            item.sourceField == sourceField->fieldId() &&
            item.targetField == targetField->fieldId())
            return true;
    return false;
}

CouplingList* couplingList()
{
    static std::mutex mutex;
    static std::unique_ptr<CouplingList> list;
    // Held while the catalogue is read, so a second thread waits for the finished list instead of
    // building its own. The list stays owned here and is not read again, so definition files added
    // later do not show in it. If the constructor throws, the pointer stays null and the next call
    // tries again.
    std::lock_guard<std::mutex> lock(mutex);
    if (!list)
        list = std::make_unique<CouplingList>();
    return list.get();
}

#include "vosmek2d/field.h"

#include "common/exceptions.h"
#include "module_xml.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QCoreApplication>

namespace
{

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

CoordinateType problemCoordinateType()
{
    const Problem* problem = Zarvo2D::problem();
    return problem ? problem->config()->coordinateType() : CoordinateType_Planar;
}

} // namespace

FieldInfo::FieldInfo(const QString& fieldId, const QString& dataDir) : m_fieldId(fieldId)
{
    VOSMEK_ASSERT(!fieldId.isEmpty());

    try {
        m_plugin = Zarvo2D::loadPlugin(fieldId, dataDir);
    } catch (const ZarvoPluginException&) {
        if (Log* log = Zarvo2D::log())
            log->printError(QCoreApplication::translate("FieldInfo", "Solver"),
                            QCoreApplication::translate("FieldInfo", "Cannot load plugin"));
        throw;
    }
    VOSMEK_ASSERT(m_plugin);

    const QMap<AnalysisType, QString> offered = analyses();
    if (!offered.isEmpty())
        setAnalysisType(offered.firstKey());
}

FieldInfo::~FieldInfo()
{
    delete m_plugin;
}

void FieldInfo::setAnalysisType(AnalysisType analysisType)
{
    m_analysisType = analysisType;
    const std::string key = analysisTypeToStringKey(analysisType).toStdString();
    for (const XMLModule::analysis& analysis :
         m_plugin->module()->general_field().analyses().analysis())
        if (analysis.type() == key)
            m_numberOfSolutions = static_cast<int>(analysis.solutions());
}

void FieldInfo::setLinearityType(LinearityType linearityType)
{
    m_linearityType = linearityType;
    emit changed();
}

QMap<AnalysisType, QString> FieldInfo::analyses() const
{
    QMap<AnalysisType, QString> result;
    for (const XMLModule::analysis& analysis :
         m_plugin->module()->general_field().analyses().analysis())
        result[analysisTypeFromStringKey(text(analysis.id()))] =
            m_plugin->localeName(text(analysis.name()));
    return result;
}

QList<LinearityType> FieldInfo::availableLinearityTypes(AnalysisType analysisType) const
{
    const std::string key = analysisTypeToStringKey(analysisType).toStdString();
    QList<LinearityType> result;
    for (const XMLModule::weakform_volume& weakform :
         m_plugin->module()->volume().weakforms_volume().weakform_volume())
        if (weakform.analysistype() == key)
            for (const XMLModule::linearity_option& option : weakform.linearity_option())
                result.append(linearityTypeFromStringKey(text(option.type())));
    return result;
}

QList<QString> FieldInfo::allMaterialQuantities() const
{
    QList<QString> result;
    for (const XMLModule::quantity& quantity : m_plugin->module()->volume().quantity())
        result.append(text(quantity.id()));
    return result;
}

QList<Module::MaterialTypeVariable> FieldInfo::materialTypeVariables() const
{
    const XMLModule::field& module = *m_plugin->module();

    // Candidates: the volume's quantities, overwritten by the attributes of the same quantity in
    // the material dialog's groups.
    QList<XMLModule::quantity> candidates;
    for (XMLModule::quantity quantity : module.volume().quantity()) {
        for (const XMLModule::gui& gui : module.preprocessor().gui()) {
            if (gui.type() != "volume")
                continue;
            for (const XMLModule::group& group : gui.group())
                for (const XMLModule::quantity& placed : group.quantity()) {
                    if (placed.id() != quantity.id())
                        continue;
                    if (placed.default_().present())
                        quantity.default_(placed.default_().get());
                    if (placed.is_bool().present())
                        quantity.is_bool(placed.is_bool().get());
                    if (placed.only_if().present())
                        quantity.only_if(placed.only_if().get());
                    if (placed.only_if_not().present())
                        quantity.only_if_not(placed.only_if_not().get());
                    if (placed.is_source().present())
                        quantity.is_source(placed.is_source().get());
                }
        }
        candidates.append(quantity);
    }

    const std::string analysisKey = analysisTypeToStringKey(m_analysisType).toStdString();
    const bool planar = problemCoordinateType() == CoordinateType_Planar;
    QList<Module::MaterialTypeVariable> result;
    for (const XMLModule::weakform_volume& weakform :
         module.volume().weakforms_volume().weakform_volume()) {
        if (weakform.analysistype() != analysisKey)
            continue;
        for (const XMLModule::quantity& used : weakform.quantity())
            for (const XMLModule::quantity& candidate : candidates) {
                if (candidate.id() != used.id())
                    continue;
                QString nonlinearity;
                if (planar && used.nonlinearity_planar().present())
                    nonlinearity = text(used.nonlinearity_planar().get());
                else if (used.nonlinearity_axi().present())
                    nonlinearity = text(used.nonlinearity_axi().get());
                const bool timeDependent =
                    used.dependence().present() && used.dependence().get() == "time";

                const Module::MaterialTypeVariable base(candidate);
                result.append(Module::MaterialTypeVariable(
                    base.id(), base.shortname(), base.defaultValue(), nonlinearity, timeDependent,
                    base.isBool(), base.onlyIf(), base.onlyIfNot(), base.isSource()));
            }
    }
    return result;
}

QList<Module::BoundaryType> FieldInfo::boundaryTypes() const
{
    const XMLModule::field& module = *m_plugin->module();

    QList<Module::BoundaryTypeVariable> variables;
    for (const XMLModule::quantity& quantity : module.surface().quantity())
        variables.append(Module::BoundaryTypeVariable(quantity));

    const std::string analysisKey = analysisTypeToStringKey(m_analysisType).toStdString();
    QList<Module::BoundaryType> result;
    for (const XMLModule::weakform_surface& weakform :
         module.surface().weakforms_surface().weakform_surface())
        if (weakform.analysistype() == analysisKey)
            for (const XMLModule::boundary& boundary : weakform.boundary())
                result.append(Module::BoundaryType(this, variables, boundary));
    return result;
}

Module::DialogUI FieldInfo::materialUI() const
{
    return dialogUI("volume");
}

Module::DialogUI FieldInfo::boundaryUI() const
{
    return dialogUI("surface");
}

Module::DialogUI FieldInfo::dialogUI(const char* type) const
{
    for (const XMLModule::gui& gui : m_plugin->module()->preprocessor().gui())
        if (gui.type() == type)
            return Module::DialogUI(this, gui);
    throw Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", "0", __FILE__, __LINE__);
}

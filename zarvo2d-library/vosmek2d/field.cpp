/*
 * Answers questions about one field by reading its plugin's module description on demand, and
 * holds the field's own settings. Many of the queries filter the module by the key of
 * m_analysisType, so setAnalysisType() has to come first and changes what they return. The
 * settings live in two maps, the values and their defaults, both filled from one table:
 * setAnalysisType() renews the defaults, load() and save() exchange the values with the problem
 * file, and settingsRefusal() checks those a solve will read. For a solve,
 * createValuePointerTable() lays out lookups from mesh markers and labels to areas and material
 * values, which last until deleteValuePointerTable().
 */
#include "vosmek2d/field.h"

#include "common/exceptions.h"
#include "module_xml.h"
#include "problem_z2d_31_xml.h"
#include "util/global.h"
#include "util/keyed_settings.h"
#include "util/log.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QCoreApplication>
#include <QDebug>
#include <vector>

namespace
{

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// Planar stands in while no problem exists, so a module can be queried before one is made. The
// type is asked for at each call and not stored, so a change of the problem's coordinates shows in
// the next query.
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
        // The field owns the plugin. The destructor deletes it, and the second catch block below
        // does the same, because an object whose constructor throws never has its destructor run.
        m_plugin = Zarvo2D::loadPlugin(fieldId, dataDir);
    } catch (const ZarvoPluginException&) {
        // The log may not exist at this point; the caller learns of the failure from the rethrown
        // exception either way.
        if (Log* log = Zarvo2D::log())
            log->printError(QCoreApplication::translate("FieldInfo", "Solver"),
                            QCoreApplication::translate("FieldInfo", "Cannot load plugin"));
        throw;
    }
    VOSMEK_ASSERT(m_plugin);

    try {
        // The order matters: the keys and defaults must stand before setAnalysisType() looks up
        // the module's settings by key, and clear() must come before it because clear() resets the
        // analysis to undefined.
        setStringKeys();
        setDefaultValues();
        clear();
        // A module without any analysis leaves the field undefined until one is set.
        const QMap<AnalysisType, QString> offered = analyses();
        // The map is sorted by the enumeration, so this picks the offered analysis with the lowest
        // value, which need not be the one listed first in the module.
        if (!offered.isEmpty())
            setAnalysisType(offered.firstKey());
    } catch (...) {
        delete m_plugin;
        throw;
    }
    // Taken last, so a constructor that throws uses up no number.
    m_numberId = numberIdNext++;
}

FieldInfo::~FieldInfo()
{
    deleteValuePointerTable();
    delete m_plugin;
    numberIdNext--;
}

// Switches the analysis and brings the number of solutions, the settings and the linearity along.
// The type is stored even if the module has no matching entry; the loop then changes nothing and
// those three stay as they were. No changed() is emitted here, unlike in setLinearityType().
void FieldInfo::setAnalysisType(AnalysisType analysisType)
{
    m_analysisType = analysisType;
    const std::string key = analysisTypeToStringKey(analysisType).toStdString();
    for (const XMLModule::analysis& analysis :
         m_plugin->module()->general_field().analyses().analysis()) {
        if (analysis.type() != key)
            continue;
        m_numberOfSolutions = static_cast<int>(analysis.solutions());
        // The defaults are the built-in ones with this analysis's own from the module (those of
        // an analysis set before do not carry over); a setting still at its previous default
        // takes the new one (a transient field starts from the module's initial condition), one
        // the user changed stays.
        const QMap<Type, QVariant> previous = m_settingDefault;
        // Rebuilds only the map of defaults; the values in m_setting are still the old ones when
        // they are compared below.
        setDefaultValues();
        if (analysis.field_config().present())
            for (const XMLModule::field_item& item : analysis.field_config()->field_item()) {
                const Type type = stringKeyToType(text(item.field_key()));
                if (!m_settingDefault.contains(type))
                    continue;
                bool known = false;
                // The present default tells which type the text is converted to. A text that is
                // not recognised leaves the built-in default standing and is only logged.
                const QVariant value = KeyedSettings::fromText(m_settingDefault[type],
                                                               text(item.field_value()), &known);
                if (known)
                    m_settingDefault[type] = value;
                else
                    qDebug() << "Key not found" << text(item.field_key())
                             << text(item.field_value());
            }
        // Only values are compared. If the default of NonlinearDampingCoeff goes from 0.8 to 0.5,
        // a setting of 0.8 becomes 0.5 and one of 0.6 stays; a user who typed 0.8 on purpose gets
        // 0.5 as well, since nothing records where a value came from.
        for (auto it = m_settingDefault.cbegin(); it != m_settingDefault.cend(); ++it)
            if (m_setting.value(it.key()) == previous.value(it.key()))
                m_setting[it.key()] = it.value();
        m_availableLinearityTypes = availableLinearityTypes(analysisType);
        // A linearity still at the previous analysis's default, or one the analysis has no forms
        // for (a Richards field has no linear solve), takes the analysis's default (a new flow
        // field solves the Navier-Stokes equations); a file or script sets its own afterwards.
        const LinearityType previousDefault = m_linearityDefault;
        // The old default is saved above because the test below needs it after this line has
        // replaced it. A linearity the user chose survives the switch only if the new analysis
        // offers it.
        m_linearityDefault = defaultLinearityType(analysisType);
        if (m_linearityType == previousDefault ||
            !m_availableLinearityTypes.contains(m_linearityType))
            m_linearityType = m_linearityDefault;
    }
}

void FieldInfo::setLinearityType(LinearityType linearityType)
{
    m_linearityType = linearityType;
    emit changed();
}

QMap<AnalysisType, QString> FieldInfo::analyses() const
{
    // Keyed by the analysis type, so of two entries with the same id the later name remains.
    QMap<AnalysisType, QString> result;
    for (const XMLModule::analysis& analysis :
         m_plugin->module()->general_field().analyses().analysis())
        result[analysisTypeFromStringKey(text(analysis.id()))] =
            m_plugin->localeName(text(analysis.name()));
    return result;
}

// Gathers the options of the volume weak forms that belong to the analysis, in module order. Two
// forms with the same option list it twice, which does not matter to the callers here: they test
// with contains() or take the first.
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

// Decides in three stages: a default named by a weak form of the analysis wins; otherwise linear
// is taken if it is offered or if nothing is offered at all; otherwise the first option listed. An
// analysis with only nonlinear options and no named default therefore starts with the first of
// them.
LinearityType FieldInfo::defaultLinearityType(AnalysisType analysisType) const
{
    const std::string key = analysisTypeToStringKey(analysisType).toStdString();
    for (const XMLModule::weakform_volume& weakform :
         m_plugin->module()->volume().weakforms_volume().weakform_volume())
        if (weakform.analysistype() == key && weakform.default_linearity().present())
            return linearityTypeFromStringKey(text(weakform.default_linearity().get()));
    const QList<LinearityType> offered = availableLinearityTypes(analysisType);
    if (offered.isEmpty() || offered.contains(LinearityType_Linear))
        return LinearityType_Linear;
    return offered.first();
}

QList<QString> FieldInfo::allMaterialQuantities() const
{
    QList<QString> result;
    for (const XMLModule::quantity& quantity : m_plugin->module()->volume().quantity())
        result.append(text(quantity.id()));
    return result;
}

// Joins two sources. The first pass collects what a quantity is (names, default, conditions) from
// the volume section and the material dialog; the second walks the weak forms of the current
// analysis and adds how each one uses the quantity (nonlinearity, dependence). A quantity that no
// weak form of the analysis uses is left out.
QList<Module::MaterialTypeVariable> FieldInfo::materialTypeVariables() const
{
    const XMLModule::field& module = *m_plugin->module();

    // Candidates: the volume's quantities, overwritten by the attributes of the same quantity in
    // the material dialog's groups.
    QList<XMLModule::quantity> candidates;
    // Taken by value on purpose: the attributes are overwritten below, and a reference would
    // change the plugin's module description for every later query.
    for (XMLModule::quantity quantity : module.volume().quantity()) {
        for (const XMLModule::gui& gui : module.preprocessor().gui()) {
            if (gui.type() != "volume")
                continue;
            for (const XMLModule::group& group : gui.group())
                for (const XMLModule::quantity& placed : group.quantity()) {
                    // Only attributes that are present replace the volume's own. When several
                    // groups place the same quantity, the later placement wins attribute by
                    // attribute.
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
    // The result follows the order of the weak forms, not that of the volume's quantities, and a
    // quantity used by two forms of the analysis appears twice.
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
                const QString dependence =
                    used.dependence().present() ? text(used.dependence().get()) : QString();
                // The text "time-space" sets both flags, "time" or "space" sets one, and an absent
                // or different text sets neither.
                const bool timeDependent = dependence == "time" || dependence == "time-space";
                const bool spaceDependent = dependence == "space" || dependence == "time-space";

                // Reads the candidate's attributes through the class's own conversion from XML;
                // the second object then combines them with the nonlinearity and dependence, which
                // belong to the weak form's use of the quantity.
                const Module::MaterialTypeVariable base(candidate);
                result.append(Module::MaterialTypeVariable(
                    base.id(), base.shortname(), base.defaultValue(), nonlinearity, timeDependent,
                    base.isBool(), base.onlyIf(), base.onlyIfNot(), base.isSource(),
                    spaceDependent));
            }
    }
    return result;
}

QList<Module::BoundaryType> FieldInfo::boundaryTypes() const
{
    const XMLModule::field& module = *m_plugin->module();

    // All surface quantities are converted once, before the loop, and handed to each boundary
    // type, which is built from them and its own XML entry.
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

// Takes the first dialog whose type equals the given text, "volume" or "surface" from the two
// callers above. A module without such a dialog ends in an exception, not in an empty dialog.
Module::DialogUI FieldInfo::dialogUI(const char* type) const
{
    for (const XMLModule::gui& gui : m_plugin->module()->preprocessor().gui())
        if (gui.type() == type)
            return Module::DialogUI(this, gui);
    throw Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", "0", __FILE__, __LINE__);
}

// ---------------------------------------------------------------------------------------------
// Settings

namespace
{

// One row of the settings table. The default does double duty: its value is the starting value,
// and its variant type decides how text from a file is converted.
struct SettingEntry {
    FieldInfo::Type type;
    const char* key;
    QVariant defaultValue;
    // Rows for switches and texts leave this out, so their range excludes no number.
    KeyedSettings::Range range = KeyedSettings::anyNumber;
};

using KeyedSettings::between;
using KeyedSettings::notNegative;
using KeyedSettings::positive;

// A share of something: more than none, at most all of it.
constexpr KeyedSettings::Range fraction{0.0, true, 1.0};

// Every setting: its number, its key in files, its built-in default, whose type is the setting's
// type, and the numbers it allows (for the numeric ones). The problem file's reader, the script's
// setters, the field dialog and the solve check a setting against this range.
const std::vector<SettingEntry>& settingTable()
{
    using F = FieldInfo;
    // Built once, on the first call, and shared by all fields. The literals matter: 0.0 makes a
    // setting a double and 0 makes it an integer. A new setting needs a row here, as otherwise it
    // has no key and no default, and load() skips it.
    static const std::vector<SettingEntry> table = {
        // 0 leaves the criterion out.
        {F::NonlinearResidualNorm, "NonlinearResidualNorm", 0.0, notNegative},
        {F::NonlinearRelativeChangeOfSolutions, "NonlinearRelativeChangeOfSolutions", 0.1,
         notNegative},
        {F::NonlinearDampingType, "NonlinearDampingType", 0,
         between(DampingType_Automatic, DampingType_Off)},
        // A step of none of the update never moves; one past it overshoots every time.
        {F::NonlinearDampingCoeff, "NonlinearDampingCoeff", 0.8, fraction},
        {F::NewtonReuseJacobian, "NewtonReuseJacobian", true},
        // A reused Jacobian must cut the residual tenfold: a weaker cut keeps a chord iteration
        // that converges linearly where Newton's converges quadratically.
        {F::NewtonJacobianReuseRatio, "NewtonJacobianReuseRatio", 0.1, between(0.0, 1.0)},
        // A step succeeds when the residual falls below this times the previous one.
        {F::NonlinearDampingFactorDecreaseRatio, "NonlinearDampingFactorDecreaseRatio", 1.2,
         positive},
        {F::NewtonMaxStepsReuseJacobian, "NewtonMaxStepsReuseJacobian", 20, between(0, 100)},
        {F::NonlinearStepsToIncreaseDampingFactor, "NonlinearStepsToIncreaseDampingFactor", 1,
         between(1, 5)},
        {F::PicardAndersonAcceleration, "PicardAndersonAcceleration", false},
        {F::PicardAndersonBeta, "PicardAndersonBeta", 0.2, between(0.0, 1.0)},
        {F::PicardAndersonNumberOfLastVectors, "PicardAndersonNumberOfLastVectors", 3,
         between(1, 100)},
        {F::SpaceNumberOfRefinements, "SpaceNumberOfRefinements", 1,
         between(0, F::maximumNumberOfRefinements)},
        {F::SpacePolynomialOrder, "SpacePolynomialOrder", 2,
         between(F::minimumPolynomialOrder, F::maximumPolynomialOrder)},
        {F::AdaptivitySteps, "AdaptivitySteps", 10, between(1, 100)},
        // In percent; 0 would run every step whatever the error.
        {F::AdaptivityTolerance, "AdaptivityTolerance", 1.0, positive},
        {F::AdaptivityTransientBackSteps, "AdaptivityTransientBackSteps", 3, between(0, 100)},
        {F::AdaptivityTransientRedoneEach, "AdaptivityTransientRedoneEach", 5, between(1, 100)},
        {F::AdaptivityStoppingCriterion, "AdaptivityStoppingCriterion", 1,
         between(AdaptivityStoppingCriterionType_Cumulative,
                 AdaptivityStoppingCriterionType_Levels)},
        {F::AdaptivityThreshold, "AdaptivityThreshold", 0.6, between(0.01, 1.0)},
        {F::AdaptivityErrorCalculator, "AdaptivityErrorCalculator", QString("h1")},
        {F::AdaptivityUseAniso, "AdaptivityUseAniso", true},
        {F::AdaptivityFinerReference, "AdaptivityFinerReference", false},
        {F::AdaptivityOrderIncrease, "AdaptivityOrderIncrease", 1, between(1, 10)},
        {F::AdaptivitySpaceRefinement, "AdaptivitySpaceRefinement", true},
        {F::TransientTimeSkip, "TransientTimeSkip", 0.0, notNegative},
        {F::TransientInitialCondition, "TransientInitialCondition", 0.0},
        {F::LinearSolverIterMethod, "LinearSolverIterMethod", 2,
         between(Vosmek::Solvers::CG, Vosmek::Solvers::CR)},
        {F::LinearSolverIterPreconditioner, "LinearSolverIterPreconditioner", 2,
         between(Vosmek::Preconditioners::Jacobi, Vosmek::Preconditioners::SaddlePoint)},
        {F::LinearSolverIterToleranceAbsolute, "LinearSolverIterToleranceAbsolute", 1e-16,
         positive},
        {F::LinearSolverIterIters, "LinearSolverIterIters", 1000, between(1, 10000)},
        {F::TimeUnit, "TimeUnit", QString("s")},
        // A nonlinear solve that has not converged by then stops with the reason.
        {F::NonlinearMaxIterations, "NonlinearMaxIterations", 100, between(1, 10000)},
    };
    return table;
}

} // namespace

namespace
{

// The mark of a solver set rather than left at its default, a property of the field.
constexpr const char* matrixSolverNamedProperty = "matrixSolverNamed";

} // namespace

int FieldInfo::numberIdNext = 0;

void FieldInfo::setStringKeys()
{
    for (const SettingEntry& entry : settingTable())
        m_settingKey[entry.type] = entry.key;
}

void FieldInfo::setDefaultValues()
{
    // Clearing first drops what a previous analysis had taken from its module. The values in
    // m_setting are not touched; callers that want them reset copy the defaults over, as clear()
    // does.
    m_settingDefault.clear();
    for (const SettingEntry& entry : settingTable())
        m_settingDefault[entry.type] = entry.defaultValue;
}

// Returns the field to the state before any analysis is chosen and lets go of the initial mesh. A
// caller has to set an analysis afterwards, since the queries that filter by it find no meaningful
// key until then. The tables of a solve are not reset here, and no changed() is emitted.
void FieldInfo::clear()
{
    m_initialMesh.reset();
    setDefaultValues();
    // Must follow setDefaultValues(), which has just removed the module's own defaults.
    m_setting = m_settingDefault;
    m_edgesRefinement.clear();
    m_labelsRefinement.clear();
    m_labelsPolynomialOrder.clear();
    m_analysisType = AnalysisType_Undefined;
    m_linearityType = LinearityType_Linear;
    m_linearityDefault = LinearityType_Linear;
    m_adaptivityType = AdaptivityType_None;
    m_matrixSolver = Vosmek::SolverMUMPS;
    setProperty(matrixSolverNamedProperty, false);
}

void FieldInfo::setAdaptivityType(AdaptivityType adaptivityType)
{
    m_adaptivityType = adaptivityType;
    emit changed();
}

// Marks the solver as named even when the choice is MUMPS, the same solver that clear() sets
// without the mark.
void FieldInfo::setMatrixSolver(Vosmek::MatrixSolverType matrixSolver)
{
    m_matrixSolver = matrixSolver;
    setProperty(matrixSolverNamedProperty, true);
    emit changed();
}

// Leaves the same solver in place as an explicit choice of MUMPS would; only the property tells
// the two apart, and isMatrixSolverNamed() reads it.
void FieldInfo::setMatrixSolverAutomatic()
{
    m_matrixSolver = Vosmek::SolverMUMPS;
    setProperty(matrixSolverNamedProperty, false);
    emit changed();
}

bool isMatrixSolverNamed(const FieldInfo* field)
{
    return field->property(matrixSolverNamedProperty).toBool();
}

// Stores the value as given, with no check against the setting's range; that is left to refusal()
// and settingsRefusal(). The type of the argument becomes the type of the stored variant.
void FieldInfo::setValue(Type type, int value, bool notify)
{
    m_setting[type] = value;
    if (notify)
        emit changed();
}

void FieldInfo::setValue(Type type, double value, bool notify)
{
    storeAndNotify(type, value, notify);
}

void FieldInfo::setValue(Type type, bool value, bool notify)
{
    storeAndNotify(type, value, notify);
}

void FieldInfo::setValue(Type type, const QString& value, bool notify)
{
    storeAndNotify(type, value, notify);
}

void FieldInfo::setValue(Type type, const QStringList& value, bool notify)
{
    storeAndNotify(type, value, notify);
}

// Converted to QString so that the stored variant has the same type as the text defaults, with
// which setAnalysisType() compares it.
void FieldInfo::setValue(Type type, const std::string& value, bool notify)
{
    storeAndNotify(type, QString::fromStdString(value), notify);
}

void FieldInfo::storeAndNotify(Type type, const QVariant& value, bool notify)
{
    m_setting[type] = value;
    emit changed();
    if (notify)
        emit changed();
}

// Starts from the defaults, so a setting the file does not mention returns to its default instead
// of keeping its present value. The analysis should be set before this call: the defaults depend
// on it, and a later setAnalysisType() would replace loaded values that equal the old default.
void FieldInfo::load(const XMLProblem::field_config* config)
{
    m_setting = m_settingDefault;
    for (const XMLProblem::field_item& item : config->field_item()) {
        const Type type = stringKeyToType(text(item.field_key()));
        // A key without a default, such as one this program does not know, is passed over without
        // an error.
        if (!m_settingDefault.contains(type))
            continue;
        // Checked before the value is stored. The exception ends the loading there, with the items
        // before the refused one already in place.
        const QString refusal = KeyedSettings::textRefusal(
            text(item.field_key()), m_settingDefault[type], range(type), text(item.field_value()));
        if (!refusal.isEmpty())
            throw ZarvoException(refusal);
        // When the text is not recognised this stays false and the default set at the top remains.
        bool known = false;
        const QVariant value =
            KeyedSettings::fromText(m_settingDefault[type], text(item.field_value()), &known);
        if (known)
            m_setting[type] = value;
    }
}

// Searches the table row by row. A type without a row gets the range that excludes no number.
KeyedSettings::Range FieldInfo::range(Type type)
{
    for (const SettingEntry& entry : settingTable())
        if (entry.type == type)
            return entry.range;
    return KeyedSettings::anyNumber;
}

// An empty text means that the number is allowed; otherwise the result gives the reason, with the
// setting named by its key in files.
QString FieldInfo::refusal(Type type, double number) const
{
    return KeyedSettings::refusal(typeToStringKey(type), range(type), number);
}

// Checks only what a solve will read under the present choices, and returns the first reason found
// or an empty text. AdaptivityThreshold must lie between 0.01 and 1, for example, yet a value of 0
// is reported only when adaptivity is switched on, so an unused leftover does not block a solve.
QString FieldInfo::settingsRefusal() const
{
    // These three are checked for every field, whatever the analysis, adaptivity, linearity or
    // solver.
    QList<Type> read = {SpaceNumberOfRefinements, SpacePolynomialOrder, TransientTimeSkip};
    if (m_analysisType == AnalysisType_Transient)
        read += TransientInitialCondition;
    if (m_adaptivityType != AdaptivityType_None)
        read += {AdaptivitySteps,
                 AdaptivityTolerance,
                 AdaptivityThreshold,
                 AdaptivityStoppingCriterion,
                 AdaptivityOrderIncrease,
                 AdaptivityTransientBackSteps,
                 AdaptivityTransientRedoneEach};
    if (m_linearityType != LinearityType_Linear)
        read += {NonlinearResidualNorm,       NonlinearRelativeChangeOfSolutions,
                 NonlinearDampingType,        NonlinearDampingCoeff,
                 NewtonJacobianReuseRatio,    NonlinearDampingFactorDecreaseRatio,
                 NewtonMaxStepsReuseJacobian, NonlinearStepsToIncreaseDampingFactor,
                 PicardAndersonBeta,          PicardAndersonNumberOfLastVectors,
                 NonlinearMaxIterations};
    // The iteration settings are added only for these two solvers; with another one their values
    // are not checked.
    if (m_matrixSolver == Vosmek::SolverParalutionIterative ||
        m_matrixSolver == Vosmek::SolverParalutionAMG)
        read += {LinearSolverIterMethod, LinearSolverIterPreconditioner,
                 LinearSolverIterToleranceAbsolute, LinearSolverIterIters};
    for (Type type : read) {
        // The integers among the settings are compared as doubles too, so one check serves both
        // kinds.
        const QString reason = refusal(type, m_setting.value(type).toDouble());
        if (!reason.isEmpty())
            return QCoreApplication::translate("FieldInfo", "Field '%1': %2")
                .arg(m_fieldId, reason);
    }
    return QString();
}

// Writes every setting, also those at their default, so the file keeps its values if a default
// changes later. The default is passed along to tell toText() the setting's type, which load()
// relies on in the same way when it reads the text back.
void FieldInfo::save(XMLProblem::field_config* config) const
{
    for (auto it = m_setting.cbegin(); it != m_setting.cend(); ++it)
        config->field_item().push_back(XMLProblem::field_item(
            typeToStringKey(it.key()).toStdString(),
            KeyedSettings::toText(m_settingDefault.value(it.key()), it.value()).toStdString()));
}

// ---------------------------------------------------------------------------------------------
// Module queries

namespace
{

template <typename Optional> QString textOrEmpty(const Optional& value)
{
    return value.present() ? QString::fromStdString(value.get()) : QString();
}

// The text of an expression for the coordinate type; a missing attribute gives the empty text.
QString chosenExpression(const XMLModule::expression& expression, CoordinateType coordinateType)
{
    // Any coordinate type other than axisymmetric is treated as planar.
    return coordinateType == CoordinateType_Axisymmetric ? textOrEmpty(expression.axi())
                                                         : textOrEmpty(expression.planar());
}

// An absent attribute counts as no, and so does any value other than 1.
bool isEggShell(const XMLModule::volumeintegral& integral)
{
    return integral.eggshell().present() && integral.eggshell().get() == 1;
}

// This overload exists so that integralsOf() can ask the same question of both kinds of element.
bool isEggShell(const XMLModule::surfaceintegral&)
{
    return false;
}

// The integrals that have an expression for the analysis, from the last matching one.
template <typename Elements>
QList<Module::Integral> integralsOf(const Elements& elements, const QString& analysisKey,
                                    CoordinateType coordinateType, PluginInterface* plugin)
{
    // Converted once, so the comparisons in the loop are between standard strings.
    const std::string key = analysisKey.toStdString();
    QList<Module::Integral> result;
    for (const auto& element : elements) {
        QString expression;
        // There is no break, so a later expression for the same analysis replaces an earlier one.
        // This holds for an empty one too: it removes the integral from the result.
        for (const XMLModule::expression& candidate : element.expression())
            if (candidate.analysistype() == key)
                expression = chosenExpression(candidate, coordinateType).trimmed();
        // Tested after trimming, so an expression of blanks alone counts as missing. An integral
        // given only for planar problems thus disappears from an axisymmetric one.
        if (expression.isEmpty())
            continue;
        Module::Integral integral;
        integral.id = QString::fromStdString(element.id());
        integral.name = plugin->localeName(QString::fromStdString(element.name()));
        integral.shortname = QString::fromStdString(element.shortname());
        // Without its own HTML form the plain short name is used, so users of the HTML field need
        // no check of their own; the unit below works the same way.
        integral.shortnameHtml = element.shortname_html().present()
                                     ? QString::fromStdString(element.shortname_html().get())
                                     : integral.shortname;
        integral.unit = QString::fromStdString(element.unit());
        integral.unitHtml = element.unit_html().present()
                                ? QString::fromStdString(element.unit_html().get())
                                : integral.unit;
        integral.expression = expression;
        integral.isEggShell = isEggShell(element);
        result.append(integral);
    }
    return result;
}

// The id of the view's first default for the analysis; a null text when it has none.
template <typename View> QString defaultViewId(const View& view, const QString& analysisKey)
{
    for (const XMLModule::default_& entry : view.default_())
        if (QString::fromStdString(entry.analysistype()) == analysisKey)
            return QString::fromStdString(entry.id());
    return QString();
}

// The attribute tells the compiler that control does not come back, which lets functions with a
// result end on this call without a return. File and line are passed in so that the message names
// the caller's place.
[[noreturn]] void failedCheck(const char* file, int line)
{
    throw Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", "0", file, line);
}

} // namespace

QString FieldInfo::name() const
{
    return m_plugin->localeName(text(m_plugin->module()->general_field().name()));
}

QString FieldInfo::description() const
{
    return m_plugin->localeName(text(m_plugin->module()->general_field().description()));
}

bool FieldInfo::hasDeformableShape() const
{
    // The attribute is optional; a module without it counts as not deformable, like one that sets
    // it to 0.
    const auto& shape = m_plugin->module()->general_field().deformed_shape();
    return shape.present() && shape.get() != 0;
}

// Returns the text of the first volume weak form of the current analysis. With no such form it
// throws, so an analysis must be set before this is called.
QString FieldInfo::equation() const
{
    const std::string key = analysisTypeToStringKey(m_analysisType).toStdString();
    for (const XMLModule::weakform_volume& weakform :
         m_plugin->module()->volume().weakforms_volume().weakform_volume())
        if (weakform.analysistype() == key)
            return text(weakform.equation());
    failedCheck(__FILE__, __LINE__);
}

QMap<QString, double> FieldInfo::constants() const
{
    QMap<QString, double> result;
    for (const XMLModule::constant& constant : m_plugin->module()->constants().constant())
        result[text(constant.id())] = constant.value();
    return result;
}

// The map is keyed by the index the module gives each space, so iteration runs in ascending index
// whatever the order in the file. Two entries with the same index for the analysis leave the later
// one.
QMap<int, Module::Space> FieldInfo::spaces() const
{
    const std::string key = analysisTypeToStringKey(m_analysisType).toStdString();
    QMap<int, Module::Space> result;
    for (const XMLModule::space& space : m_plugin->module()->spaces().space())
        if (space.analysistype() == key)
            for (const XMLModule::space_config& config : space.space_config())
                result[config.i()] = Module::Space(
                    config.i(), spaceTypeFromStringKey(text(config.type())), config.orderadjust());
    return result;
}

// Builds the whole list of variables for each call, as materialTypeVariable() does; code that asks
// for many ids does better to take the list once.
bool FieldInfo::materialTypeVariableContains(const QString& id) const
{
    for (const Module::MaterialTypeVariable& variable : materialTypeVariables())
        if (variable.id() == id)
            return true;
    return false;
}

// Throws for an id the current analysis does not use. Callers that are not sure of the id ask
// materialTypeVariableContains() first.
Module::MaterialTypeVariable FieldInfo::materialTypeVariable(const QString& id) const
{
    for (const Module::MaterialTypeVariable& variable : materialTypeVariables())
        if (variable.id() == id)
            return variable;
    failedCheck(__FILE__, __LINE__);
}

// Looks only at the volume weak forms of the current analysis, so the same function can be used in
// one analysis and unused in another.
bool FieldInfo::functionUsedInAnalysis(const QString& id) const
{
    const std::string key = analysisTypeToStringKey(m_analysisType).toStdString();
    for (const XMLModule::weakform_volume& weakform :
         m_plugin->module()->volume().weakforms_volume().weakform_volume())
        if (weakform.analysistype() == key)
            for (const XMLModule::function_use& use : weakform.function_use())
                if (text(use.id()) == id)
                    return true;
    return false;
}

bool FieldInfo::boundaryTypeContains(const QString& id) const
{
    for (const Module::BoundaryType& type : boundaryTypes())
        if (type.id() == id)
            return true;
    return false;
}

// An unknown id gets a translated message of its own, unlike the failed checks elsewhere, because
// the id can come from a problem file the user opened. Since the list depends on the analysis, an
// id valid in one analysis may be unknown in another.
Module::BoundaryType FieldInfo::boundaryType(const QString& id) const
{
    for (const Module::BoundaryType& type : boundaryTypes())
        if (type.id() == id)
            return type;
    throw ZarvoModuleException(
        QCoreApplication::translate(
            "FieldInfo", "Boundary type %1 not found. Probably using corrupted z2d file or "
                         "wrong version.")
            .arg(id));
}

Module::BoundaryType FieldInfo::boundaryTypeDefault() const
{
    const auto& weakforms = m_plugin->module()->surface().weakforms_surface().weakform_surface();
    if (weakforms.empty())
        failedCheck(__FILE__, __LINE__);
    // The id is read from the module's first surface weak form but looked up among the types of
    // the current analysis. A missing default becomes an empty id and ends in the exception of
    // boundaryType().
    return boundaryType(textOrEmpty(weakforms.front().default_()));
}

// Adds one variable for each expression that matches the analysis, so a variable without one is
// left out. The coordinate type is fixed when the list is built; a list kept across a change of
// the problem's coordinates is out of date.
QList<Module::LocalVariable> FieldInfo::localPointVariables() const
{
    const std::string key = analysisTypeToStringKey(m_analysisType).toStdString();
    const CoordinateType coordinateType = problemCoordinateType();
    QList<Module::LocalVariable> result;
    for (const XMLModule::localvariable& variable :
         m_plugin->module()->postprocessor().localvariables().localvariable())
        for (const XMLModule::expression& expression : variable.expression())
            if (expression.analysistype() == key)
                result.append(
                    Module::LocalVariable(this, variable, coordinateType, m_analysisType));
    return result;
}

// Whatever is not scalar counts as a vector; the order of localPointVariables() is kept.
QList<Module::LocalVariable> FieldInfo::viewVectorVariables() const
{
    QList<Module::LocalVariable> result;
    for (const Module::LocalVariable& variable : localPointVariables())
        if (!variable.isScalar())
            result.append(variable);
    return result;
}

// An unknown id does not throw here, unlike in the material and boundary lookups: the caller gets
// a default-constructed variable and a line in the debug output.
Module::LocalVariable FieldInfo::localVariable(const QString& id) const
{
    for (const Module::LocalVariable& variable : localPointVariables())
        if (variable.id() == id)
            return variable;
    qDebug() << "Warning: unable to return local variable: " << id;
    return Module::LocalVariable();
}

Module::LocalVariable FieldInfo::defaultViewScalarVariable() const
{
    const QString id = defaultViewId(m_plugin->module()->postprocessor().view().scalar_view(),
                                     analysisTypeToStringKey(m_analysisType));
    // Null means that the view names no default for this analysis, which is treated as a failed
    // check. An id that is named but unknown passes this test and gives the empty variable of
    // localVariable().
    if (id.isNull())
        failedCheck(__FILE__, __LINE__);
    return localVariable(id);
}

Module::LocalVariable FieldInfo::defaultViewVectorVariable() const
{
    const QString id = defaultViewId(m_plugin->module()->postprocessor().view().vector_view(),
                                     analysisTypeToStringKey(m_analysisType));
    if (id.isNull())
        failedCheck(__FILE__, __LINE__);
    return localVariable(id);
}

// Both integral lists go through integralsOf(), so they share its rules: the expression fits the
// problem's coordinates, and entries without one are dropped.
QList<Module::Integral> FieldInfo::surfaceIntegrals() const
{
    return integralsOf(m_plugin->module()->postprocessor().surfaceintegrals().surfaceintegral(),
                       analysisTypeToStringKey(m_analysisType), problemCoordinateType(), m_plugin);
}

QList<Module::Integral> FieldInfo::volumeIntegrals() const
{
    return integralsOf(m_plugin->module()->postprocessor().volumeintegrals().volumeintegral(),
                       analysisTypeToStringKey(m_analysisType), problemCoordinateType(), m_plugin);
}

Module::Integral FieldInfo::surfaceIntegral(const QString& id) const
{
    for (const Module::Integral& integral : surfaceIntegrals())
        if (integral.id == id)
            return integral;
    // Printed before the exception because its message carries only the place in the source, not
    // the id that was asked for.
    qDebug() << "surfaceIntegral: " << id;
    failedCheck(__FILE__, __LINE__);
}

Module::Integral FieldInfo::volumeIntegral(const QString& id) const
{
    for (const Module::Integral& integral : volumeIntegrals())
        if (integral.id == id)
            return integral;
    qDebug() << "volumeIntegral: " << id;
    failedCheck(__FILE__, __LINE__);
}

// Keeps a calculator even if its expression for the coordinate type is empty, unlike the integral
// lists, which drop such entries. Two expressions for the same analysis give two calculators.
QList<Module::ErrorCalculator> FieldInfo::errorCalculators() const
{
    const std::string key = analysisTypeToStringKey(m_analysisType).toStdString();
    const CoordinateType coordinateType = problemCoordinateType();
    QList<Module::ErrorCalculator> result;
    for (const XMLModule::calculator& calculator :
         m_plugin->module()->error_calculator().calculator())
        for (const XMLModule::expression& expression : calculator.expression())
            if (expression.analysistype() == key)
                result.append(Module::ErrorCalculator(
                    text(calculator.id()), text(calculator.name()),
                    chosenExpression(expression, coordinateType).trimmed()));
    return result;
}

Module::Force FieldInfo::force() const
{
    const std::string key = analysisTypeToStringKey(m_analysisType).toStdString();
    const bool axisymmetric = problemCoordinateType() == CoordinateType_Axisymmetric;
    // The first expression of the analysis decides. A module without one for the analysis ends in
    // the failed check below.
    for (const XMLModule::expression& expression :
         m_plugin->module()->postprocessor().force().expression())
        if (expression.analysistype() == key) {
            Module::Force force;
            // The three components are reused for the axisymmetric case: X holds r, Y holds z and
            // Z holds phi. A component the module does not give becomes an empty text.
            force.compX = textOrEmpty(axisymmetric ? expression.axi_r() : expression.planar_x());
            force.compY = textOrEmpty(axisymmetric ? expression.axi_z() : expression.planar_y());
            force.compZ = textOrEmpty(axisymmetric ? expression.axi_phi() : expression.planar_z());
            return force;
        }
    failedCheck(__FILE__, __LINE__);
}

// ---------------------------------------------------------------------------------------------
// Tables of a solve and mesh refinement

void FieldInfo::createValuePointerTable()
{
    // Starting from empty tables allows repeated calls; leftovers of an earlier solve would fail
    // the checks for unused places below.
    deleteValuePointerTable();

    const Problem* problem = Zarvo2D::problem();
    const QList<Marker*> materials = problem->labelMaterials(this);
    const int num = materials.count();
    m_labelCount = num;
    // One place more than there are labels, because the mesh's internal markers are used as
    // indices and may reach num itself. The areas get the same length but are indexed by label.
    m_vosmekMarkerToZarvoLabelConversion = std::make_unique<int[]>(num + 1);
    m_labelAreas = std::make_unique<double[]>(num + 1);
    // Prefilled so that a marker or label without a material reads as outside the field. With
    // three labels, of which 0 and 2 have a material and the internal markers 1 and 2, the
    // conversion ends as outside, 0, 2, outside.
    for (int i = 0; i <= num; i++) {
        m_vosmekMarkerToZarvoLabelConversion[i] = LABEL_OUTSIDE_FIELD;
        m_labelAreas[i] = LABEL_OUTSIDE_FIELD;
    }

    for (int labelNum = 0; labelNum < num; labelNum++) {
        if (!materials[labelNum] || materials[labelNum]->isNone())
            continue;
        // The mesh is needed only once a label has a material; it must have been set by then, with
        // its elements marked by the label's index as text.
        VOSMEK_ASSERT(m_initialMesh);
        const auto intValid = m_initialMesh->get_element_markers_conversion().get_internal_marker(
            QString::number(labelNum).toStdString());
        VOSMEK_ASSERT(intValid.valid);
        VOSMEK_ASSERT(intValid.marker <= num);
        // Two labels must not share an internal marker, or the second would take over the elements
        // of the first.
        VOSMEK_ASSERT(m_vosmekMarkerToZarvoLabelConversion[intValid.marker] == LABEL_OUTSIDE_FIELD);
        m_vosmekMarkerToZarvoLabelConversion[intValid.marker] = labelNum;
        // Stored by label although it is asked for by marker, which is why labelArea() takes a
        // label index and not a marker.
        m_labelAreas[labelNum] = m_initialMesh->get_marker_area(intValid.marker);
    }

    for (int labelNum = 0; labelNum < num; labelNum++) {
        Marker* material = materials[labelNum];
        if (!material || material->isNone())
            continue;
        for (const Module::MaterialTypeVariable& variable : materialTypeVariables()) {
            // The first material that has this variable creates its row, with one null pointer for
            // each label. Labels outside the field keep the null pointer, so a user of the row
            // must expect it.
            if (!m_valuePointersTable.contains(variable.id())) {
                QList<QWeakPointer<Value>> empty;
                for (int i = 0; i < num; i++)
                    empty.append(QWeakPointer<Value>());
                m_valuePointersTable.insert(variable.id(), empty);
            }
            VOSMEK_ASSERT(m_valuePointersTable[variable.id()][labelNum] == nullptr);
            // Weak pointers do not keep the values alive. If a material drops or replaces a value,
            // its place here no longer leads to one, and the table has to be built again.
            m_valuePointersTable[variable.id()][labelNum] = material->value(variable.id());
        }
    }

    // A copy for the solve: a frequency changed in the configuration afterwards is not seen until
    // the table is built again.
    m_frequency = problem->config()->value(ProblemConfig::Frequency).toDouble();
}

void FieldInfo::deleteValuePointerTable()
{
    // Empties the tables together with the count that bounds their indices. The lookups below must
    // not be used again until createValuePointerTable() has run.
    m_vosmekMarkerToZarvoLabelConversion.reset();
    m_labelAreas.reset();
    m_labelCount = 0;
    m_valuePointersTable.clear();
}

QList<QWeakPointer<Value>> FieldInfo::valuePointerTable(const QString& quantityId) const
{
    VOSMEK_ASSERT(!m_valuePointersTable.isEmpty());
    // A quantity without a row gives an empty list, so the caller must check before indexing it by
    // label.
    return m_valuePointersTable.value(quantityId);
}

int FieldInfo::vosmekMarkerToZarvoLabel(int internalMarker) const
{
    VOSMEK_ASSERT(m_vosmekMarkerToZarvoLabelConversion);
    // The upper bound is included, unlike in labelArea(): with three labels the markers 0 to 3 are
    // accepted here, and the labels 0 to 2 there. A marker without a label of this field gives
    // LABEL_OUTSIDE_FIELD, not an exception.
    if (internalMarker < 0 || internalMarker > m_labelCount)
        throw Vosmek::Exceptions::ValueException("marker", internalMarker, 0, m_labelCount);
    return m_vosmekMarkerToZarvoLabelConversion[internalMarker];
}

double FieldInfo::labelArea(int labelIndex) const
{
    VOSMEK_ASSERT(m_labelAreas);
    if (labelIndex < 0 || labelIndex >= m_labelCount)
        throw Vosmek::Exceptions::ValueException("label", labelIndex, 0, m_labelCount - 1);
    // A label without a material in this field holds the LABEL_OUTSIDE_FIELD mark instead of an
    // area, so callers should ask only for labels that belong to the field.
    return m_labelAreas[labelIndex];
}

int FieldInfo::labelPolynomialOrder(SceneLabel* label) const
{
    // Presence in the map decides, not the number stored: a label listed there keeps its own order
    // even when the order of the whole field changes later.
    if (m_labelsPolynomialOrder.contains(label))
        return m_labelsPolynomialOrder.value(label);
    return value(SpacePolynomialOrder).toInt();
}

// Refines the given mesh in place, first towards the edges and then inside the labels. Edges and
// areas are addressed by their index in the problem's lists, written as text, so the mesh must
// have been marked from the same lists in the same order.
void FieldInfo::refineMesh(Vosmek::Vosmek2D::MeshSharedPtr mesh) const
{
    const Problem* problem = Zarvo2D::problem();

    const QList<SceneEdge*> edges = problem->sceneEdges();
    for (int i = 0; i < edges.count(); i++)
        if (edgeRefinement(edges[i]) > 0)
            mesh->refine_towards_boundary(QString::number(i).toStdString(),
                                          edgeRefinement(edges[i]), true, false);

    const QList<SceneLabel*> labels = problem->sceneLabels();
    const QList<Marker*> materials = problem->labelMaterials(this);
    const int fieldWide = value(SpaceNumberOfRefinements).toInt();
    // The two lists are matched by index, and the loop ends with the shorter one, so neither is
    // read past its end.
    for (int i = 0; i < labels.count() && i < materials.count(); i++) {
        if (!materials[i] || materials[i]->isNone())
            continue;
        const int own = labelRefinement(labels[i]);
        // A label's own number replaces the field's, it is not added to it. With 2 for the field,
        // a label with 1 is refined once and a label with 0 twice: 0 means no number of its own
        // and cannot be used to leave a label unrefined.
        const int count = own < 1 ? fieldWide : own;
        if (count >= 1)
            mesh->refine_in_area(QString::number(i).toStdString(), count, 0, false);
    }
}

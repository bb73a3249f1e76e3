/*
 * Gives scripts access to one field's settings by translating between plain strings and numbers
 * and the enumerations and variants that FieldInfo stores. The constructor makes sure that the
 * problem has a field of the given id; later calls find it again through fieldInfo(), so two
 * objects with the same id work on the same field. A setter resolves the field, checks the
 * argument and stores last, so a refusal leaves the setting as it was. Keys are compared with the
 * enumeration's or the module's offer, numbers with a range.
 */
#include "codrel/pyfield.h"

#include "common/exceptions.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <memory>
#include <stdexcept>

namespace
{

// The limits come from FieldInfo, but the refusal texts of setNumberOfRefinements() and
// setPolynomialOrder() write their bounds as digits. A changed limit needs those texts and their
// translations changed too.
constexpr int maximumNumberOfRefinements = FieldInfo::maximumNumberOfRefinements;
constexpr int minimumPolynomialOrder = FieldInfo::minimumPolynomialOrder;
constexpr int maximumPolynomialOrder = FieldInfo::maximumPolynomialOrder;

// The texts of this file, in the translation context "PyField".
struct Text {
    // Supplies a static tr(), which the free functions below need and which PyField lacks, as it
    // is no QObject.
    Q_DECLARE_TR_FUNCTIONS(PyField)
};

// Returns the exception instead of throwing it, so that the throw stands at the caller and the end
// of that path is visible there.
std::invalid_argument invalidKey(const QStringList& keys)
{
    return std::invalid_argument(
        Text::tr("Invalid argument. Valid keys: %1").arg(stringListToString(keys)).toStdString());
}

// The key as text when it is one of keys.
QString checkedKey(const std::string& key, const QStringList& keys)
{
    // The comparison respects case and takes the text whole, so a key with other capitals or a
    // stray space is refused. The conversions from key to enumeration that follow in the setters
    // therefore meet listed keys only.
    const QString text = QString::fromStdString(key);
    if (!keys.contains(text))
        throw invalidKey(keys);
    return text;
}

// The matrix solver of a field that names none: the solve takes the fastest direct one that is
// right for its matrix.
constexpr const char* automaticMatrixSolverKey = "automatic";

std::string toStd(const QString& text)
{
    return text.toStdString();
}

// The range of the settings' table, which the problem file's reader checks too: a tolerance of
// NaN or 0 stopped adaptivity after one step, and the file saved with it was refused.
void checkSetting(const FieldInfo* field, FieldInfo::Type type, double value)
{
    // An empty text means that the value is accepted; anything else is the message for the script.
    // The refusal is an invalid_argument, while the setters with a range test of their own throw
    // out_of_range.
    const QString refusal = field->refusal(type, value);
    if (!refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());
}

} // namespace

// Checks the id against the installed modules before it touches the problem, so an unknown id
// changes nothing. A field that the problem already has is only bound to: its settings stay, and
// addField() with its effect on stored solutions is not reached.
PyField::PyField(const std::string& fieldId) : m_fieldId(QString::fromStdString(fieldId))
{
    QMap<QString, QString> modules;
    try {
        modules = Module::availableModules();
    } catch (const ZarvoException& e) {
        // A module file that cannot be read.
        throw std::logic_error(e.toString().toStdString());
    }
    if (!modules.contains(m_fieldId))
        throw std::invalid_argument(Text::tr("Invalid field id. Valid keys: %1")
                                        .arg(stringListToString(modules.keys()))
                                        .toStdString());

    Problem* problem = Zarvo2D::problem();
    if (problem->hasField(m_fieldId))
        return;

    // The field is built completely before the problem hears of it, so a failed construction
    // leaves the problem as it was.
    std::unique_ptr<FieldInfo> field;
    try {
        // The handlers are tried in order: a plugin that fails to load is reported as a bad id
        // (invalid_argument), any other ZarvoException as a logic_error with its own text.
        field = std::make_unique<FieldInfo>(m_fieldId);
    } catch (const ZarvoPluginException&) {
        throw std::invalid_argument(
            Text::tr("Invalid field id. Plugin %1 cannot be loaded").arg(m_fieldId).toStdString());
    } catch (const ZarvoException& e) {
        throw std::logic_error(e.toString().toStdString());
    }
    // release() gives up ownership here; from now on the field belongs to the problem, and this
    // object reaches it by id alone.
    problem->addField(field.release());
}

FieldInfo* PyField::fieldInfo() const
{
    // The result is never null, so callers use it without a test. They keep the pointer for the
    // running call only, because the field may be removed between two calls.
    FieldInfo* field = Zarvo2D::problem()->fieldInfo(m_fieldId);
    if (!field)
        throw std::logic_error(
            Text::tr("Field '%1' is no longer part of the problem.").arg(m_fieldId).toStdString());
    return field;
}

std::string PyField::fieldId() const
{
    // Asks the field instead of returning m_fieldId, so that this getter too refuses once the
    // field is gone.
    return toStd(fieldInfo()->fieldId());
}

std::string PyField::getAnalysisType() const
{
    return toStd(analysisTypeToStringKey(fieldInfo()->analysisType()));
}

void PyField::setAnalysisType(const std::string& analysisType)
{
    FieldInfo* field = fieldInfo();
    // The text is converted without a key check of its own. What decides is whether the resulting
    // type is among the module's analyses, so an analysis known to the program but not offered by
    // this module is refused as well.
    const AnalysisType type = analysisTypeFromStringKey(QString::fromStdString(analysisType));
    const QMap<AnalysisType, QString> analyses = field->analyses();
    if (!analyses.contains(type)) {
        QStringList keys;
        for (AnalysisType offered : analyses.keys())
            keys.append(analysisTypeToStringKey(offered));
        throw invalidKey(keys);
    }
    field->setAnalysisType(type);
}

std::string PyField::getLinearityType() const
{
    return toStd(linearityTypeToStringKey(fieldInfo()->linearityType()));
}

// Checks twice: the key must belong to the enumeration, and its type must be available for the
// field's current analysis. A script that changes both settings should therefore set the analysis
// first.
void PyField::setSolver(const std::string& linearityType)
{
    FieldInfo* field = fieldInfo();
    const QString key = checkedKey(linearityType, linearityTypeStringKeys());
    const LinearityType type = linearityTypeFromStringKey(key);
    // An analysis without forms of its own is solved as a linear one.
    QList<LinearityType> offered = field->availableLinearityTypes();
    if (offered.isEmpty())
        offered.append(LinearityType_Linear);
    if (!offered.contains(type)) {
        QStringList keys;
        for (LinearityType linearity : offered)
            keys.append(linearityTypeToStringKey(linearity));
        // The arg() overload with several strings replaces all markers in one pass, so a percent
        // sign inside an inserted text is not taken for a marker.
        throw std::invalid_argument(
            Text::tr("The %1 analysis of field '%2' cannot be solved by the %3 solver. Valid keys: "
                     "%4")
                .arg(analysisTypeToStringKey(field->analysisType()), field->fieldId(), key,
                     stringListToString(keys))
                .toStdString());
    }
    field->setLinearityType(type);
}

std::string PyField::getMatrixSolver() const
{
    const FieldInfo* field = fieldInfo();
    // The stored solver counts only when the field names one; otherwise it is a leftover or
    // default that must not be shown as a choice.
    if (!isMatrixSolverNamed(field))
        return automaticMatrixSolverKey;
    return toStd(matrixSolverTypeToStringKey(field->matrixSolver()));
}

// Compares the key with what getMatrixSolver() reads, not with the stored solver. On a field that
// names none, "automatic" returns early, while the key of the very solver it stores differs from
// "automatic" and so becomes a named choice.
void PyField::setMatrixSolver(const std::string& matrixSolver)
{
    FieldInfo* field = fieldInfo();
    const QString key = checkedKey(matrixSolver, QStringList{automaticMatrixSolverKey} +
                                                     matrixSolverTypeStringKeys());
    // What the field is solved by already is no change: in particular the automatic choice stays
    // the solve's, and is never replaced by the solver it happens to store.
    if (key.toStdString() == getMatrixSolver())
        return;
    // This key is added to the list above by hand and is no key of the enumeration, so it must be
    // handled before the conversion.
    if (key == automaticMatrixSolverKey)
        field->setMatrixSolverAutomatic();
    else
        field->setMatrixSolver(matrixSolverTypeFromStringKey(key));
}

std::string PyField::getAdaptivityType() const
{
    return toStd(adaptivityTypeToStringKey(fieldInfo()->adaptivityType()));
}

void PyField::setAdaptivityType(const std::string& adaptivityType)
{
    FieldInfo* field = fieldInfo();
    const QString key = checkedKey(adaptivityType, adaptivityTypeStringKeys());
    field->setAdaptivityType(adaptivityTypeFromStringKey(key));
}

std::string PyField::getNewtonDampingType() const
{
    // The settings table holds this enumeration as an integer, as it does the iterative method,
    // the preconditioner and the stopping criterion. Each getter's cast must name the same
    // enumeration that its setter converts from.
    const int value = fieldInfo()->value(FieldInfo::NonlinearDampingType).toInt();
    return toStd(dampingTypeToStringKey(static_cast<DampingType>(value)));
}

void PyField::setNewtonDampingType(const std::string& dampingType)
{
    FieldInfo* field = fieldInfo();
    const QString key = checkedKey(dampingType, dampingTypeStringKeys());
    field->setValue(FieldInfo::NonlinearDampingType, int(dampingTypeFromStringKey(key)));
}

std::string PyField::getMatrixSolverIterativeMethod() const
{
    const int value = fieldInfo()->value(FieldInfo::LinearSolverIterMethod).toInt();
    return toStd(
        iterLinearSolverMethodToStringKey(static_cast<Vosmek::Solvers::IterSolverType>(value)));
}

void PyField::setMatrixSolverIterativeMethod(const std::string& method)
{
    FieldInfo* field = fieldInfo();
    const QString key = checkedKey(method, iterLinearSolverMethodStringKeys());
    field->setValue(FieldInfo::LinearSolverIterMethod,
                    int(iterLinearSolverMethodFromStringKey(key)));
}

std::string PyField::getMatrixSolverIterativePreconditioner() const
{
    const int value = fieldInfo()->value(FieldInfo::LinearSolverIterPreconditioner).toInt();
    return toStd(iterLinearSolverPreconditionerTypeToStringKey(
        static_cast<Vosmek::Preconditioners::PreconditionerType>(value)));
}

void PyField::setMatrixSolverIterativePreconditioner(const std::string& preconditioner)
{
    FieldInfo* field = fieldInfo();
    const QString key = checkedKey(preconditioner, iterLinearSolverPreconditionerTypeStringKeys());
    field->setValue(FieldInfo::LinearSolverIterPreconditioner,
                    int(iterLinearSolverPreconditionerTypeFromStringKey(key)));
}

std::string PyField::getAdaptivityStoppingCriterion() const
{
    const int value = fieldInfo()->value(FieldInfo::AdaptivityStoppingCriterion).toInt();
    return toStd(adaptivityStoppingCriterionTypeToStringKey(
        static_cast<AdaptivityStoppingCriterionType>(value)));
}

void PyField::setAdaptivityStoppingCriterion(const std::string& criterion)
{
    FieldInfo* field = fieldInfo();
    const QString key = checkedKey(criterion, adaptivityStoppingCriterionTypeStringKeys());
    field->setValue(FieldInfo::AdaptivityStoppingCriterion,
                    int(adaptivityStoppingCriterionFromStringKey(key)));
}

std::string PyField::getAdaptivityErrorCalculator() const
{
    // Stored as the calculator's text id, not as a number, since the choices come from the module
    // and not from an enumeration.
    return toStd(fieldInfo()->value(FieldInfo::AdaptivityErrorCalculator).toString());
}

void PyField::setAdaptivityErrorCalculator(const std::string& calculator)
{
    FieldInfo* field = fieldInfo();
    const QString id = QString::fromStdString(calculator);
    QStringList ids;
    // Searches and collects in one loop: a match stores the id and returns, so the list is
    // complete exactly when it is needed for the refusal. A module that offers no calculator
    // refuses any id, with an empty list of keys.
    for (const Module::ErrorCalculator& offered : field->errorCalculators()) {
        if (offered.id() == id) {
            field->setValue(FieldInfo::AdaptivityErrorCalculator, id);
            return;
        }
        ids.append(offered.id());
    }
    throw invalidKey(ids);
}

int PyField::getNumberOfRefinements() const
{
    return fieldInfo()->value(FieldInfo::SpaceNumberOfRefinements).toInt();
}

void PyField::setNumberOfRefinements(int refinements)
{
    FieldInfo* field = fieldInfo();
    // Both bounds are allowed values; 0 leaves the mesh without refinement, and -1 is refused.
    if (refinements < 0 || refinements > maximumNumberOfRefinements)
        throw std::out_of_range(
            Text::tr("Number of refinements is out of range (0 - 5).").toStdString());
    field->setValue(FieldInfo::SpaceNumberOfRefinements, refinements);
}

int PyField::getPolynomialOrder() const
{
    return fieldInfo()->value(FieldInfo::SpacePolynomialOrder).toInt();
}

void PyField::setPolynomialOrder(int order)
{
    FieldInfo* field = fieldInfo();
    if (order < minimumPolynomialOrder || order > maximumPolynomialOrder)
        throw std::out_of_range(
            Text::tr("Polynomial order is out of range (1 - 10).").toStdString());
    field->setValue(FieldInfo::SpacePolynomialOrder, order);
}

double PyField::getTransientInitialCondition() const
{
    return fieldInfo()->value(FieldInfo::TransientInitialCondition).toDouble();
}

void PyField::setTransientInitialCondition(double condition)
{
    FieldInfo* field = fieldInfo();
    checkSetting(field, FieldInfo::TransientInitialCondition, condition);
    field->setValue(FieldInfo::TransientInitialCondition, condition);
}

double PyField::getTransientTimeSkip() const
{
    return fieldInfo()->value(FieldInfo::TransientTimeSkip).toDouble();
}

void PyField::setTransientTimeSkip(double timeSkip)
{
    FieldInfo* field = fieldInfo();
    // Written as a negated comparison because any comparison with NaN is false: NaN fails the test
    // and is refused, where "timeSkip < 0.0" would let it through. 0.0 passes, -0.5 does not.
    if (!(timeSkip >= 0.0))
        throw std::out_of_range(
            Text::tr("Time skip must be greater than or equal to zero.").toStdString());
    field->setValue(FieldInfo::TransientTimeSkip, timeSkip);
}

// Returns int because the header only declares FieldInfo in advance and cannot name its nested
// Type; the callers cast the number back.
int PyField::settingType(const std::string& parameter) const
{
    const FieldInfo::Type type = fieldInfo()->stringKeyToType(QString::fromStdString(parameter));
    // Stops an unknown key here, before it could be used to read or write a setting.
    VOSMEK_ASSERT(type != FieldInfo::Unknown);
    return type;
}

bool PyField::getBoolParameter(const std::string& parameter) const
{
    // The variant is converted to the type of the getter that was called, so the caller chooses
    // the type and no mismatch with the stored one is reported.
    return fieldInfo()->value(FieldInfo::Type(settingType(parameter))).toBool();
}

int PyField::getIntParameter(const std::string& parameter) const
{
    return fieldInfo()->value(FieldInfo::Type(settingType(parameter))).toInt();
}

double PyField::getDoubleParameter(const std::string& parameter) const
{
    return fieldInfo()->value(FieldInfo::Type(settingType(parameter))).toDouble();
}

void PyField::setParameter(const std::string& parameter, bool value)
{
    fieldInfo()->setValue(FieldInfo::Type(settingType(parameter)), value);
}

// The type of the setting's default value tells a flag from a number. For a flag, 1 skips the
// range check and is stored as an integer, which getBoolParameter() reads as true; for a number,
// the value is widened to double for the check but stored as an integer.
void PyField::setParameter(const std::string& parameter, int value)
{
    FieldInfo* field = fieldInfo();
    const auto type = FieldInfo::Type(settingType(parameter));
    // A flag stored from an integer (Anderson's acceleration) is no number with a range.
    if (field->defaultValue(type).type() != QVariant::Bool)
        checkSetting(field, type, value);
    field->setValue(type, value);
}

void PyField::setParameter(const std::string& parameter, double value)
{
    FieldInfo* field = fieldInfo();
    const auto type = FieldInfo::Type(settingType(parameter));
    // Must come before setValue(), so that a refused number, NaN included, leaves the old value in
    // place.
    checkSetting(field, type, value);
    field->setValue(type, value);
}

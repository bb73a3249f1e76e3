/*
 * Turns the weak form lists of a module or coupling tree into expanded FormInfo lists. A
 * whole-list function first selects the linearity_option for the requested keys and throws when
 * there is none. It then reads that option's uses and the definitions of the volume or surface,
 * and expandFormTemplates joins the two by id. Vector lists also pass the matrix definitions as a
 * second place to look, so a residual can be stated by naming a bilinear form. The returned lists
 * hold their own data, while option pointers point into the tree and need it alive.
 */
#include "vosmek2d/form_templates.h"

#include "common/exceptions.h"
#include "util/global.h"

#include <QObject>

using Vosmek::Vosmek2D::SymFlag;

namespace
{

// Reads the bytes as UTF-8, so non-ASCII characters in ids and expressions survive the step to Qt.
QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// Absent and empty attributes both end as an empty text, so callers cannot tell them apart.
template <typename Optional> QString textOrEmpty(const Optional& value)
{
    return value.present() ? text(value.get()) : QString();
}

/// The first entry with the id, or null.
const FormInfo* findForm(const QList<FormInfo>& forms, const QString& id)
{
    // The result points into the caller's list and is valid only while that list lives unchanged.
    for (const FormInfo& form : forms)
        if (form.id == id)
            return &form;
    return nullptr;
}

/// A form definition of a module or coupling file lacks what every definition needs: the
/// module's error, naming the form and the attribute, never an assertion of the engine's.
void requireAttributes(const char* kind, const std::string& id,
                       std::initializer_list<std::pair<const char*, bool>> attributes)
{
    // Stops at the first missing attribute, so the order of the list decides which one is named:
    // with both i and axi missing, the error names i.
    for (const auto& [name, present] : attributes)
        if (!present)
            throw ZarvoModuleException(
                QObject::tr("The %1 '%2' of the module file has no attribute '%3'.")
                    .arg(kind, text(id), name));
}

// Compares each pair once by exact, case-sensitive text. Two empty ids count as duplicates as
// well; a list of no or one form passes.
void checkUniqueIds(const QList<FormInfo>& forms)
{
    for (int a = 0; a < forms.size(); ++a)
        for (int b = a + 1; b < forms.size(); ++b)
            if (forms[a].id == forms[b].id)
                throw ZarvoGeneratorException(QObject::tr("Duplicities in forms"));
}

// Works by text replacement on every occurrence: uval*vval+udx*vdx becomes upval*vval+updx*vdx as
// a residual and uptval*vval+uptdx*vdx as a time residual. Symbols that begin with v are left
// alone.
QString applyVariant(QString expression, WeakFormVariant variant)
{
    static const char* const symbols[] = {"val", "dx", "dy", "dr", "dz"};
    switch (variant) {
    case WeakFormVariant_Normal:
        return expression;
    case WeakFormVariant_Residual:
        // The passes do not disturb each other: upval no longer contains uval, nor any symbol a
        // later pass looks for.
        for (const char* symbol : symbols)
            expression.replace(QLatin1String("u") + symbol, QLatin1String("up") + symbol);
        return expression;
    case WeakFormVariant_TimeResidual:
        for (const char* symbol : symbols)
            expression.replace(QLatin1String("u") + symbol, QLatin1String("upt") + symbol);
        return expression;
    }
    // Reached only by a value outside the three cases, as each of them returns.
    throw ZarvoGeneratorException(QObject::tr("Unknown form variant"));
}

// The parentheses make the factor apply to a whole sum: 0.5 and uval+udx give 0.5*(uval+udx). Both
// texts go into a single arg call, so a percent sign followed by a digit inside the expression is
// not taken for a place marker. Rounding shows in long numbers: 1234567 is written as 1.23457e+06.
QString applyCoefficient(const QString& expression, double coefficient)
{
    // Six significant digits, as every number the application writes into an expression.
    return QString("%1*(%2)").arg(QString::number(coefficient, 'g', 6), expression);
}

QString analysisKey(AnalysisType analysisType)
{
    return analysisTypeToStringKey(analysisType);
}

QString linearityKey(LinearityType linearityType)
{
    return linearityTypeToStringKey(linearityType);
}

// Takes the first match in document order, so a later option of the same type is not reached. The
// pointer refers to the element in the tree, not to a copy.
const XMLModule::linearity_option*
firstOption(const XMLModule::weakform_volume::linearity_option_sequence& options,
            LinearityType linearityType)
{
    const std::string key = linearityKey(linearityType).toStdString();
    for (const XMLModule::linearity_option& option : options)
        if (option.type() == key)
            return &option;
    return nullptr;
}

/// The id of the coupling that holds the volume, or an empty text for a free-standing volume.
QString couplingId(const XMLModule::volume& volume)
{
    const auto* coupling = dynamic_cast<const XMLModule::coupling*>(volume._container());
    return coupling ? text(coupling->general_coupling().id()) : QString();
}

// Turns the null of volumeOption into an error with the keys that were asked for, so the list
// functions can use the reference without a test.
const XMLModule::linearity_option& requireVolumeOption(const XMLModule::field& field,
                                                       AnalysisType analysisType,
                                                       LinearityType linearityType)
{
    const XMLModule::linearity_option* option =
        FormTemplates::volumeOption(field.volume(), analysisType, linearityType);
    if (!option)
        throw ZarvoGeneratorException(
            QObject::tr("Module '%1' has no volume weak forms for the analysis '%2' and the "
                        "linearity '%3'.")
                .arg(text(field.general_field().id()), analysisKey(analysisType),
                     linearityKey(linearityType)));
    return *option;
}

const XMLModule::linearity_option& requireBoundaryOption(const XMLModule::boundary& boundary,
                                                         LinearityType linearityType)
{
    const XMLModule::linearity_option* option =
        FormTemplates::boundaryOption(boundary, linearityType);
    if (!option)
        throw ZarvoGeneratorException(
            QObject::tr("Boundary condition '%1' has no weak forms for the linearity '%2'.")
                .arg(text(boundary.id()), linearityKey(linearityType)));
    return *option;
}

// One mismatch among the four keys is enough for a null, so the message lists them all. For a
// free-standing volume the coupling's name in it is empty.
const XMLModule::linearity_option& requireCouplingOption(const XMLModule::volume& volume,
                                                         AnalysisType sourceAnalysis,
                                                         AnalysisType targetAnalysis,
                                                         CouplingType couplingType,
                                                         LinearityType linearityType)
{
    const XMLModule::linearity_option* option = FormTemplates::couplingOption(
        volume, sourceAnalysis, targetAnalysis, couplingType, linearityType);
    if (!option)
        throw ZarvoGeneratorException(
            QObject::tr("Coupling '%1' has no weak forms for the source analysis '%2', the target "
                        "analysis '%3', the coupling type '%4' and the linearity '%5'.")
                .arg(couplingId(volume), analysisKey(sourceAnalysis), analysisKey(targetAnalysis),
                     couplingTypeToStringKey(couplingType), linearityKey(linearityType)));
    return *option;
}

} // namespace

namespace FormTemplates
{

QList<FormInfo> matrixDefinitions(const XMLModule::volume::matrix_form_sequence& forms)
{
    QList<FormInfo> result;
    for (const XMLModule::matrix_form& form : forms) {
        // Must come before the get() calls below, which need a value to be present. The condition
        // and the symmetry attributes are optional and therefore not listed.
        requireAttributes("matrix_form", form.id(),
                          {{"i", form.i().present()},
                           {"j", form.j().present()},
                           {"planar", form.planar().present()},
                           {"axi", form.axi().present()}});
        SymFlag symPlanar = Vosmek::Vosmek2D::NONSYM;
        SymFlag symAxi = Vosmek::Vosmek2D::NONSYM;
        // The general attribute sets both flags first, then the specific ones override their own
        // side. With symmetric 1 and symmetric_axi 0 the planar flag is 1 and the axisymmetric one
        // 0; swapping the order would lose the override. The numbers are cast directly, so they
        // must be values of SymFlag.
        if (form.symmetric().present())
            symPlanar = symAxi = static_cast<SymFlag>(form.symmetric().get());
        if (form.symmetric_planar().present())
            symPlanar = static_cast<SymFlag>(form.symmetric_planar().get());
        if (form.symmetric_axi().present())
            symAxi = static_cast<SymFlag>(form.symmetric_axi().get());

        FormInfo info(text(form.id()), static_cast<int>(form.i().get()),
                      static_cast<int>(form.j().get()), symPlanar, symAxi);
        info.exprPlanar = text(form.planar().get());
        info.exprAxi = text(form.axi().get());
        info.condition = textOrEmpty(form.condition());
        result.append(info);
    }
    return result;
}

// No symmetry attribute is read for vector forms, so both flags stay NONSYM. The index j is
// required here just as for matrix forms.
QList<FormInfo> vectorDefinitions(const XMLModule::volume::vector_form_sequence& forms)
{
    QList<FormInfo> result;
    for (const XMLModule::vector_form& form : forms) {
        requireAttributes("vector_form", form.id(),
                          {{"i", form.i().present()},
                           {"j", form.j().present()},
                           {"planar", form.planar().present()},
                           {"axi", form.axi().present()}});
        FormInfo info(text(form.id()), static_cast<int>(form.i().get()),
                      static_cast<int>(form.j().get()));
        info.exprPlanar = text(form.planar().get());
        info.exprAxi = text(form.axi().get());
        info.condition = textOrEmpty(form.condition());
        result.append(info);
    }
    return result;
}

QList<FormInfo> essentialDefinitions(const XMLModule::surface::essential_form_sequence& forms)
{
    QList<FormInfo> result;
    for (const XMLModule::essential_form& form : forms) {
        requireAttributes("essential_form", form.id(),
                          {{"i", form.i().present()},
                           {"planar", form.planar().present()},
                           {"axi", form.axi().present()}});
        // An essential form has no second index; since real indices count from 1, the 0 cannot be
        // mistaken for a component.
        FormInfo info(text(form.id()), static_cast<int>(form.i().get()), 0);
        info.exprPlanar = text(form.planar().get());
        info.exprAxi = text(form.axi().get());
        info.condition = textOrEmpty(form.condition());
        result.append(info);
    }
    return result;
}

// The zero indices are only fillers, because the expansion reads the id and takes indices,
// symmetry and expressions from the definition. Variant and coefficient keep their defaults, so a
// matrix form comes out with its definition's expressions unchanged.
QList<FormInfo> matrixUses(const XMLModule::linearity_option::matrix_form_sequence& forms)
{
    QList<FormInfo> result;
    for (const XMLModule::matrix_form& form : forms)
        result.append(FormInfo(text(form.id()), 0, 0));
    return result;
}

QList<FormInfo> vectorUses(const XMLModule::linearity_option::vector_form_sequence& forms)
{
    QList<FormInfo> result;
    for (const XMLModule::vector_form& form : forms) {
        FormInfo info(text(form.id()), 0, 0);
        // An absent variant or coefficient leaves the default, normal or 1, which the expansion
        // treats as no change.
        if (form.variant().present())
            info.variant = weakFormVariantFromStringKey(text(form.variant().get()));
        // The conversion expects a decimal point whatever the locale: 0.5 is read as such, while
        // 0,5 is no number and makes the expanded expression 0*(e).
        if (form.coefficient().present())
            info.coefficient = text(form.coefficient().get()).toDouble(); // 0 when no number
        result.append(info);
    }
    return result;
}

QList<FormInfo> essentialUses(const XMLModule::linearity_option::essential_form_sequence& forms)
{
    QList<FormInfo> result;
    for (const XMLModule::essential_form& form : forms)
        result.append(FormInfo(text(form.id()), 0, 0));
    return result;
}

const XMLModule::linearity_option* volumeOption(const XMLModule::volume& volume,
                                                AnalysisType analysisType,
                                                LinearityType linearityType)
{
    const std::string key = analysisKey(analysisType).toStdString();
    // The search goes on past a set that has the right analysis but lacks the linearity. If two
    // sets name the same analysis and only the second holds the requested linearity, the option of
    // the second is returned.
    for (const XMLModule::weakform_volume& set : volume.weakforms_volume().weakform_volume())
        if (set.analysistype() == key)
            if (const XMLModule::linearity_option* option =
                    firstOption(set.linearity_option(), linearityType))
                return option;
    return nullptr;
}

// Boundary options are not grouped by analysis, so the linearity is the sole key.
const XMLModule::linearity_option* boundaryOption(const XMLModule::boundary& boundary,
                                                  LinearityType linearityType)
{
    return firstOption(boundary.linearity_option(), linearityType);
}

const XMLModule::linearity_option*
couplingOption(const XMLModule::volume& volume, AnalysisType sourceAnalysis,
               AnalysisType targetAnalysis, CouplingType couplingType, LinearityType linearityType)
{
    const std::string source = analysisKey(sourceAnalysis).toStdString();
    const std::string target = analysisKey(targetAnalysis).toStdString();
    const std::string coupling = couplingTypeToStringKey(couplingType).toStdString();
    for (const XMLModule::weakform_volume& set : volume.weakforms_volume().weakform_volume()) {
        // A set without a source analysis or a coupling type is a mismatch, not a wildcard. Each
        // present() stands before its get(), so the short circuit keeps an absent value from being
        // read.
        if (set.analysistype() != target || !set.sourceanalysis().present() ||
            set.sourceanalysis().get() != source || !set.couplingtype().present() ||
            set.couplingtype().get() != coupling)
            continue;
        // As with volumes, a matching set without the linearity does not end the search.
        if (const XMLModule::linearity_option* option =
                firstOption(set.linearity_option(), linearityType))
            return option;
    }
    return nullptr;
}

// An option that lists no matrix forms gives an empty list, while a missing option throws. All
// matrix definitions of the volume are read, so an incomplete one raises an error even if this
// option does not use it.
QList<FormInfo> volumeMatrixForms(const XMLModule::field& field, AnalysisType analysisType,
                                  LinearityType linearityType)
{
    const XMLModule::linearity_option& option =
        requireVolumeOption(field, analysisType, linearityType);
    return expandFormTemplates(matrixUses(option.matrix_form()),
                               matrixDefinitions(field.volume().matrix_form()));
}

QList<FormInfo> volumeVectorForms(const XMLModule::field& field, AnalysisType analysisType,
                                  LinearityType linearityType)
{
    const XMLModule::linearity_option& option =
        requireVolumeOption(field, analysisType, linearityType);
    // The matrix definitions serve as the fallback. A vector use of the bilinear form uval*vval
    // with coefficient -1 and variant residual is not found among the vector definitions, is taken
    // from the matrix ones and becomes -1*(upval*vval).
    return expandFormTemplates(vectorUses(option.vector_form()),
                               vectorDefinitions(field.volume().vector_form()),
                               matrixDefinitions(field.volume().matrix_form()));
}

// The uses come from the boundary but the definitions from the surface, so the two must belong
// together for the ids to be found.
QList<FormInfo> boundaryMatrixForms(const XMLModule::surface& surface,
                                    const XMLModule::boundary& boundary,
                                    LinearityType linearityType)
{
    const XMLModule::linearity_option& option = requireBoundaryOption(boundary, linearityType);
    return expandFormTemplates(matrixUses(option.matrix_form()),
                               matrixDefinitions(surface.matrix_form()));
}

QList<FormInfo> boundaryVectorForms(const XMLModule::surface& surface,
                                    const XMLModule::boundary& boundary,
                                    LinearityType linearityType)
{
    const XMLModule::linearity_option& option = requireBoundaryOption(boundary, linearityType);
    return expandFormTemplates(vectorUses(option.vector_form()),
                               vectorDefinitions(surface.vector_form()),
                               matrixDefinitions(surface.matrix_form()));
}

QList<FormInfo> boundaryEssentialForms(const XMLModule::surface& surface,
                                       const XMLModule::boundary& boundary,
                                       LinearityType linearityType)
{
    const XMLModule::linearity_option& option = requireBoundaryOption(boundary, linearityType);
    // No second list is given, so an essential use must name an essential definition.
    return expandFormTemplates(essentialUses(option.essential_form()),
                               essentialDefinitions(surface.essential_form()));
}

// The definitions are shared by every analysis pair of the coupling; the four keys only select
// which of them are used.
QList<FormInfo> couplingMatrixForms(const XMLModule::volume& volume, AnalysisType sourceAnalysis,
                                    AnalysisType targetAnalysis, CouplingType couplingType,
                                    LinearityType linearityType)
{
    const XMLModule::linearity_option& option =
        requireCouplingOption(volume, sourceAnalysis, targetAnalysis, couplingType, linearityType);
    return expandFormTemplates(matrixUses(option.matrix_form()),
                               matrixDefinitions(volume.matrix_form()));
}

QList<FormInfo> couplingVectorForms(const XMLModule::volume& volume, AnalysisType sourceAnalysis,
                                    AnalysisType targetAnalysis, CouplingType couplingType,
                                    LinearityType linearityType)
{
    const XMLModule::linearity_option& option =
        requireCouplingOption(volume, sourceAnalysis, targetAnalysis, couplingType, linearityType);
    // Matrix definitions are the fallback here too, taken from the same volume.
    return expandFormTemplates(vectorUses(option.vector_form()),
                               vectorDefinitions(volume.vector_form()),
                               matrixDefinitions(volume.matrix_form()));
}

} // namespace FormTemplates

QList<FormInfo> expandFormTemplates(const QList<FormInfo>& uses, const QList<FormInfo>& definitions,
                                    const QList<FormInfo>& second)
{
    // The second list is not checked; if it repeats an id, the first entry wins. Because uses must
    // be unique as well, one option cannot name the same form twice, not even with different
    // variants.
    checkUniqueIds(definitions);
    checkUniqueIds(uses);

    QList<FormInfo> result;
    for (const FormInfo& use : uses) {
        const FormInfo* definition = findForm(definitions, use.id);
        // The first list has priority: an id found in both is taken from the definitions, and the
        // second list is not consulted.
        if (!definition && !second.isEmpty())
            definition = findForm(second, use.id);
        if (!definition)
            throw ZarvoGeneratorException(QObject::tr("Form %1 not found").arg(use.id));

        // Indices and symmetry come from the definition, whatever the use holds. A bilinear
        // definition used as a vector form thus keeps its own i, j and flags.
        FormInfo form(definition->id, definition->i, definition->j, definition->symPlanar,
                      definition->symAxi);
        form.condition = definition->condition;
        form.exprPlanar = definition->exprPlanar;
        form.exprAxi = definition->exprAxi;
        // The comparison is exact, so a coefficient of 1 leaves the text untouched, while 0 still
        // produces a form with the factor 0.
        if (use.coefficient != 1.0) {
            form.exprPlanar = applyCoefficient(form.exprPlanar, use.coefficient);
            form.exprAxi = applyCoefficient(form.exprAxi, use.coefficient);
        }
        // Coefficient and variant do not affect each other, since the text of a number contains
        // none of the rewritten symbols.
        form.exprPlanar = applyVariant(form.exprPlanar, use.variant);
        form.exprAxi = applyVariant(form.exprAxi, use.variant);
        // The new form keeps the default variant and coefficient, because both are now part of its
        // expressions and must not be applied again.
        result.append(form);
    }
    return result;
}

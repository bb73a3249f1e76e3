#pragma once

#include "module_xml.h"
#include "util/enums.h"
#include "vosmek2d/form_info.h"

#include <QList>

/// The form lists of a module or coupling definition: the definitions (templates) of the forms in
/// `volume` or `surface`, and their uses (references) in the `linearity_option` of an analysis,
/// a boundary kind or a coupling, expanded into one FormInfo per use. Nothing is cached: every
/// call reads the tree anew.
namespace FormTemplates
{

/// @name Reading one list of the tree, in document order
/// Definitions must carry i, j (not essential forms), planar and axi; the first one that does not
/// fails the engine's internal check. Uses keep only their id, a vector use also its variant
/// (unknown keys are normal) and coefficient (a text that is no number is 0).
/// @{
QList<FormInfo> matrixDefinitions(const XMLModule::volume::matrix_form_sequence& forms);
QList<FormInfo> vectorDefinitions(const XMLModule::volume::vector_form_sequence& forms);
QList<FormInfo> essentialDefinitions(const XMLModule::surface::essential_form_sequence& forms);
QList<FormInfo> matrixUses(const XMLModule::linearity_option::matrix_form_sequence& forms);
QList<FormInfo> vectorUses(const XMLModule::linearity_option::vector_form_sequence& forms);
QList<FormInfo> essentialUses(const XMLModule::linearity_option::essential_form_sequence& forms);
/// @}

/// @name The option of an analysis, a boundary kind or a coupling
/// The first `linearity_option` of the linearity key; null when there is none.
/// @{
const XMLModule::linearity_option* volumeOption(const XMLModule::volume& volume,
                                                AnalysisType analysisType,
                                                LinearityType linearityType);
const XMLModule::linearity_option* boundaryOption(const XMLModule::boundary& boundary,
                                                  LinearityType linearityType);
const XMLModule::linearity_option*
couplingOption(const XMLModule::volume& volume, AnalysisType sourceAnalysis,
               AnalysisType targetAnalysis, CouplingType couplingType, LinearityType linearityType);
/// @}

/// @name Whole form lists
/// @throws ZarvoGeneratorException when the definition has no option for the analysis, boundary
/// kind, coupling type and linearity asked for, and as expandFormTemplates does.
/// @{
QList<FormInfo> volumeMatrixForms(const XMLModule::field& field, AnalysisType analysisType,
                                  LinearityType linearityType);
QList<FormInfo> volumeVectorForms(const XMLModule::field& field, AnalysisType analysisType,
                                  LinearityType linearityType);
QList<FormInfo> boundaryMatrixForms(const XMLModule::surface& surface,
                                    const XMLModule::boundary& boundary,
                                    LinearityType linearityType);
QList<FormInfo> boundaryVectorForms(const XMLModule::surface& surface,
                                    const XMLModule::boundary& boundary,
                                    LinearityType linearityType);
QList<FormInfo> boundaryEssentialForms(const XMLModule::surface& surface,
                                       const XMLModule::boundary& boundary,
                                       LinearityType linearityType);
QList<FormInfo> couplingMatrixForms(const XMLModule::volume& volume, AnalysisType sourceAnalysis,
                                    AnalysisType targetAnalysis, CouplingType couplingType,
                                    LinearityType linearityType);
QList<FormInfo> couplingVectorForms(const XMLModule::volume& volume, AnalysisType sourceAnalysis,
                                    AnalysisType targetAnalysis, CouplingType couplingType,
                                    LinearityType linearityType);
/// @}

} // namespace FormTemplates

/// Expands the uses of one option with their definitions, in the order of the uses. A use is
/// looked up among the definitions, then (when given) among the second definitions: a vector use
/// may name a bilinear definition, whose trial-function symbols its variant then rewrites.
/// A coefficient other than exactly 1 turns each expression e into "c*(e)" (c with six
/// significant digits); the variant "residual" rewrites uval, udx, udy, udr, udz into upval,
/// updx, ..., "time_residual" into uptval, uptdx, ... The results carry variant normal and
/// coefficient 1.
/// @throws ZarvoGeneratorException "Duplicities in forms" (an id twice among the definitions or
/// among the uses), "Form %1 not found", "Unknown form variant".
QList<FormInfo> expandFormTemplates(const QList<FormInfo>& uses, const QList<FormInfo>& definitions,
                                    const QList<FormInfo>& second = {});

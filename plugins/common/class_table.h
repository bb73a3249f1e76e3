#pragma once

#include "mesh/mesh.h"
#include "util/enums.h"

#include <typeinfo>
#include <vector>

class FieldInfo;
class Marker;
class ZarvoExtFunction;
template <typename Scalar> class WeakFormZarvo;
template <typename Scalar> class MatrixFormVolZarvo;
template <typename Scalar> class VectorFormVolZarvo;
template <typename Scalar> class MatrixFormSurfZarvo;
template <typename Scalar> class VectorFormSurfZarvo;
template <typename Scalar> class ExactSolutionScalarZarvo;
namespace Vosmek::Vosmek2D
{
template <typename Scalar> class NormFormVol;
}

/// The class table of a plug-in: one row per named class, with the request that selects it and
/// the function that creates it. The table is generated together with the classes, so the names
/// the factories hand out, the classes and this list cannot drift apart.
namespace Kit
{

enum class FormFamily { volumeMatrix, volumeVector, surfaceVector, surfaceMatrix };

struct FormClass {
    const char* name;
    const std::type_info& type;
    FormFamily family;
    AnalysisType analysis;
    CoordinateType coordinate;
    LinearityType linearity;
    const char* formId;
    int i;
    int j;
    /// The boundary kind of a boundary form; null for volume forms.
    const char* boundary;
    /// One of the four is set, by the family. They take the 0-based row and column.
    MatrixFormVolZarvo<double>* (*matrixVolume)(unsigned int, unsigned int,
                                                const WeakFormZarvo<double>*);
    VectorFormVolZarvo<double>* (*vectorVolume)(unsigned int, unsigned int,
                                                const WeakFormZarvo<double>*);
    VectorFormSurfZarvo<double>* (*vectorSurface)(unsigned int, unsigned int,
                                                  const WeakFormZarvo<double>*);
    MatrixFormSurfZarvo<double>* (*matrixSurface)(unsigned int, unsigned int,
                                                  const WeakFormZarvo<double>*);
    /// What the material must hold for the form to be created (a form that would add nothing,
    /// as a motion term without conductivity); null for none.
    bool (*condition)(const Marker& material) = nullptr;
    /// A coupling form's source analysis and coupling type; undefined (none) for the forms of
    /// one field, whose requests carry no source.
    AnalysisType sourceAnalysis = AnalysisType_Undefined;
    CouplingType coupling = CouplingType_None;
};

struct EssentialClass {
    const char* name;
    const std::type_info& type;
    AnalysisType analysis;
    CoordinateType coordinate;
    LinearityType linearity;
    const char* formId;
    int i;
    ExactSolutionScalarZarvo<double>* (*create)(Vosmek::Vosmek2D::MeshSharedPtr);
};

struct FunctionClass {
    const char* name;
    const std::type_info& type;
    AnalysisType analysis;
    CoordinateType coordinate;
    LinearityType linearity;
    /// The quantity id or the function's request id.
    const char* id;
    bool derivative;
    bool linearized;
    /// A derived function (valueAtMarker) rather than a material quantity.
    bool derived;
    ZarvoExtFunction* (*create)(const FieldInfo*, const WeakFormZarvo<double>*);
};

/// A norm form of the error calculator, by the problem's coordinate type, the field's linearity
/// and analysis and the calculator id ("l2", "h1", "energy"); it takes the solution component i
/// (the form is (i, i)) and the field.
struct NormClass {
    const char* name;
    const std::type_info& type;
    CoordinateType coordinate;
    LinearityType linearity;
    AnalysisType analysis;
    const char* id;
    Vosmek::Vosmek2D::NormFormVol<double>* (*create)(int, const FieldInfo*);
};

struct ClassTable {
    std::vector<FormClass> forms;
    std::vector<EssentialClass> essentials;
    std::vector<FunctionClass> functions;
    std::vector<NormClass> norms;
};

/// The table of a plug-in without generated classes.
const ClassTable& emptyClassTable();

/// @name Dispatch: the row of a request, or null
/// @{
const FormClass* findForm(const ClassTable& table, FormFamily family, AnalysisType analysis,
                          CoordinateType coordinate, LinearityType linearity, const char* formId,
                          int i, int j, const char* boundary = nullptr);
const EssentialClass* findEssential(const ClassTable& table, AnalysisType analysis,
                                    CoordinateType coordinate, LinearityType linearity,
                                    const char* formId, int i);
/// A derived function has no derivative variant: the flag is not read for it.
const FunctionClass* findFunction(const ClassTable& table, AnalysisType analysis,
                                  CoordinateType coordinate, LinearityType linearity,
                                  const char* id, bool derivative, bool linearized);
/// @}

} // namespace Kit

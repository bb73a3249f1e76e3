#pragma once

#include "function/mesh_function.h"
#include "function/uext_function.h"
#include "util/enums.h"
#include "vosmek2d/form_info.h"
#include "weakform/form.h"
#include "weakform/weakform.h"

#include <QList>
#include <QString>
#include <memory>

class BDF2Table;
class CoordinateValues;
class Block;
class CouplingInfo;
class Field;
class FieldInfo;
class Marker;
struct ProblemID;

namespace XMLModule
{
class field;
}

/// The number of entries of a weak form's position table: field numbers must stay below it.
constexpr int MAX_FIELDS = 10;

/// The offset of a position entry that has not been set.
constexpr int POSITION_UNSET = -223344;

/// Where one field's functions lie in the arrays that assembly hands to a form.
struct PositionInfo {
    /// The field's first solution component among the block's (its Block::offset).
    int formsOffset = POSITION_UNSET;
    /// The field's first coefficient function in the external values.
    int quantAndSpecOffset = POSITION_UNSET;
    int numQuantAndSpec = 0;
    /// The field's first previous-time-level solution in the external values; for a source of a
    /// weak coupling, its first current solution.
    int previousSolutionsOffset = POSITION_UNSET;
    int numPreviousSolutions = 0;
    /// The field acts on the block only as the source of a weak coupling.
    bool isSource = false;
};

/// What a form or coefficient function learns of its target field (the field whose equations
/// it belongs to) and, for a coupling form, of its source field. Unset places hold
/// POSITION_UNSET.
struct Offset {
    int forms = POSITION_UNSET;
    int quant = POSITION_UNSET;
    int prevSol = POSITION_UNSET;
    int sourceForms = POSITION_UNSET;
    int sourceQuant = POSITION_UNSET;
    int sourcePrevSol = POSITION_UNSET;
};

/// The weak form of a block: the forms that the fields' plug-ins (and the plug-ins of the weak
/// couplings into them) generate for the scene's edges and labels, the coefficient functions and
/// external solutions they read, and the table of where each field's entries lie (indexed by
/// FieldInfo::numberId).
///
/// Layout of the external values a form receives: first the coefficient functions, the sources
/// of weak couplings before the block's own fields, each field's group in the order of
/// Module::volumeQuantityProperties; then the external solutions, the previous time levels of
/// the block's transient fields before the current solutions of the sources.
///
/// Registration and updates run on the solving thread; offsetInfo() only reads the table and is
/// called from every assembly thread. The weak form owns its forms and its BDF2 table; it is
/// never copied (assembly threads clone it, and cloned forms keep asking this weak form).
template <typename Scalar> class WeakFormZarvo : public Vosmek::Vosmek2D::WeakForm<Scalar>
{
public:
    /// A weak form of Block::numSolutions equations with unset positions and a new BDF2 table
    /// (order not yet set).
    explicit WeakFormZarvo(Block* block);
    ~WeakFormZarvo() override;
    WeakFormZarvo(const WeakFormZarvo&) = delete;
    WeakFormZarvo& operator=(const WeakFormZarvo&) = delete;

    /// A new weak form of the same block in its initial state; the caller owns it.
    Vosmek::Vosmek2D::WeakForm<Scalar>* clone() const override;

    Block* block() const { return m_block; }
    BDF2Table* bdf2Table() const { return m_bdf2Table; }
    /// The numbers of the values in the coordinates that the block's forms and coefficient
    /// functions read at the points of an assembly (boundary values, sources), evaluated by the
    /// thread that solves before it assembles; forgotten at each updateExtField.
    CoordinateValues& coordinateValues() const { return *m_coordinateValues; }

    /// @name Position table
    /// @throws Vosmek::Exceptions::ValueException for an index (a field number) outside 0 to
    ///         MAX_FIELDS - 1
    /// @{
    const PositionInfo* positionInfo(int index) const;
    /// @throws Vosmek::Exceptions::Exception "Unset form offset in positionInfo #%i." or "Unset
    ///         quantAndSpec offset in positionInfo #%i."
    void positionInfoBasicCheck(int index) const;
    /// @throws Vosmek::Exceptions::Exception "Unset previous solutions offset in positionInfo
    ///         #%i."
    const PositionInfo* positionInfoSourceFieldInfoCheck(int index) const;
    /// The offsets of the target field and, when given, of the source field, copied as they
    /// are (unset ones included).
    /// @throws Vosmek::Exceptions::Exception (check "targetFieldInfo != nullptr")
    Offset offsetInfo(const FieldInfo* source, const FieldInfo* target) const;
    /// The same for the fields of two markers; the source marker may be null.
    /// @throws Vosmek::Exceptions::Exception (check "targetMarker")
    Offset offsetInfo(const Marker* source, const Marker* target) const;
    /// Writes the entries of the coupling sources and of the block's fields to the debug output.
    void outputPositionInfos() const;
    /// @}

    /// Creates the forms of every field of the block for every scene edge with a boundary and
    /// every label with a material of the field, and of every weak coupling into the field, and
    /// sets the fields' form offsets. Called once, right after construction.
    /// @throws Vosmek::Exceptions::Exception (checks "material", "materialSource", "plugin") and
    ///         what the form lists and the engine's add operations throw; the forms added so far
    ///         stay
    void registerForms();

    /// Rebuilds the coefficient functions, the external solutions and the position table for
    /// the next solve (see the class's layout).
    /// @throws Vosmek::Exceptions::Exception (checks "fieldInfo->numberId() < MAX_FIELDS",
    ///         "extFunction", "extFunctionPtr", "m_bdf2Table",
    ///         "Zarvo2D::solutionStore()->contains(solutionID)")
    void updateExtField();

    /// @name The volume forms of a field's module for an analysis and linearity
    /// @throws ZarvoGeneratorException as the form lists do
    /// @{
    static QList<FormInfo> wfMatrixVolumeSeparated(const XMLModule::field* module,
                                                   AnalysisType analysisType,
                                                   LinearityType linearityType);
    static QList<FormInfo> wfVectorVolumeSeparated(const XMLModule::field* module,
                                                   AnalysisType analysisType,
                                                   LinearityType linearityType);
    /// @}

private:
    void registerForm(WeakFormKind type, Field* field, const QString& area, FormInfo form,
                      Marker* marker);
    void registerFormCoupling(WeakFormKind type, const QString& area, FormInfo form,
                              Marker* materialSource, Marker* materialTarget,
                              CouplingInfo* couplingInfo);
    Vosmek::Vosmek2D::Form<Scalar>* factoryForm(WeakFormKind type, const ProblemID problemId,
                                                const QString& area, FormInfo* form,
                                                Marker* materialSource, Marker* markerTarget);
    void addForm(WeakFormKind type, Vosmek::Vosmek2D::Form<Scalar>* form);

    Vosmek::vector<Vosmek::Vosmek2D::UExtFunctionSharedPtr<Scalar>>
    quantitiesAndSpecialFunctions(const FieldInfo* fieldInfo, bool linearized) const;
    Vosmek::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>>
    previousTimeLevelsSolutions(const FieldInfo* fieldInfo) const;
    Vosmek::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>>
    sourceCouplingSolutions(const FieldInfo* fieldInfo) const;

    PositionInfo& entry(int index);

    Block* m_block;
    /// Owned; a raw pointer because forms keep its address (setTimeDiscretisationTable).
    BDF2Table* m_bdf2Table;
    PositionInfo m_positionInfos[MAX_FIELDS];
    std::unique_ptr<CoordinateValues> m_coordinateValues;
};

extern template class WeakFormZarvo<double>;

#pragma once

#include "mesh/mesh.h"
#include "util/enums.h"
#include "vosmek2d/form_info.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

class FieldInfo;
class Marker;
class Value;

namespace XMLModule
{
class boundary;
class field;
class gui;
class localvariable;
class quantity;
class surface;
} // namespace XMLModule

/// A field's module definition as the library works with it: value records built from the
/// definition tree for the field's analysis and coordinate type, and a few free operations. The
/// records hold copies of the definition's texts and no reference into the tree.
namespace Module
{

/// One quantity of a kind of boundary condition.
class BoundaryTypeVariable
{
public:
    BoundaryTypeVariable() = default;
    /// From a boundary quantity definition: id, shortname, default (0 without); no dependence.
    explicit BoundaryTypeVariable(const XMLModule::quantity& quantity);
    BoundaryTypeVariable(const QString& id, const QString& shortname, double defaultValue,
                         bool isTimeDep, bool isSpaceDep)
        : m_id(id), m_shortname(shortname), m_defaultValue(defaultValue), m_isTimeDep(isTimeDep),
          m_isSpaceDep(isSpaceDep)
    {
    }

    QString id() const { return m_id; }
    QString shortname() const { return m_shortname; }
    double defaultValue() const { return m_defaultValue; }
    bool isTimeDep() const { return m_isTimeDep; }
    bool isSpaceDep() const { return m_isSpaceDep; }

private:
    QString m_id;
    QString m_shortname;
    double m_defaultValue = 0.0;
    bool m_isTimeDep = false;
    bool m_isSpaceDep = false;
};

/// One kind of boundary condition of the module for the field's analysis.
class BoundaryType
{
public:
    BoundaryType() = default;
    /// The kind's id and equation, its name translated by the field's plug-in, the variables of
    /// the list that the boundary's quantities name (in the boundary's order, with the dependence
    /// of each quantity) and its forms for the field's analysis and linearity.
    /// @throws ZarvoGeneratorException as the form lists do
    BoundaryType(const FieldInfo* fieldInfo, QList<BoundaryTypeVariable> variables,
                 const XMLModule::boundary& boundary);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    QString equation() const { return m_equation; }
    QList<BoundaryTypeVariable> variables() const { return m_variables; }
    QList<FormInfo> wfMatrixSurface() const { return m_wfMatrixSurface; }
    QList<FormInfo> wfVectorSurface() const { return m_wfVectorSurface; }
    QList<FormInfo> essential() const { return m_essential; }

    /// @name The form lists of a boundary kind (the analysis is the boundary's own)
    /// @throws ZarvoGeneratorException when the boundary has no option for the linearity, and as
    /// expandFormTemplates does
    static QList<FormInfo> wfMatrixSurface(const XMLModule::surface* surface,
                                           const XMLModule::boundary* boundary,
                                           AnalysisType analysisType, LinearityType linearityType);
    static QList<FormInfo> wfVectorSurface(const XMLModule::surface* surface,
                                           const XMLModule::boundary* boundary,
                                           AnalysisType analysisType, LinearityType linearityType);
    static QList<FormInfo> essential(const XMLModule::surface* surface,
                                     const XMLModule::boundary* boundary, AnalysisType analysisType,
                                     LinearityType linearityType);

private:
    QString m_id;
    QString m_name;
    QList<FormInfo> m_wfMatrixSurface;
    QList<FormInfo> m_wfVectorSurface;
    QList<FormInfo> m_essential;
    QList<BoundaryTypeVariable> m_variables;
    QString m_equation;
};

/// One material quantity of the module.
class MaterialTypeVariable
{
public:
    MaterialTypeVariable() = default;
    /// From a material quantity: id, shortname, default (0 without), the flags is_bool and
    /// is_source (present and not 0), only_if and only_if_not; no nonlinearity, not time-dependent.
    explicit MaterialTypeVariable(const XMLModule::quantity& quantity);
    MaterialTypeVariable(const QString& id, const QString& shortname, double defaultValue = 0.0,
                         const QString& expressionNonlinear = QString(), bool isTimeDep = false,
                         bool isBool = false, const QString& onlyIf = QString(),
                         const QString& onlyIfNot = QString(), bool isSource = false,
                         bool isSpaceDep = false)
        : m_id(id), m_shortname(shortname), m_defaultValue(defaultValue),
          m_expressionNonlinear(expressionNonlinear), m_isTimeDep(isTimeDep), m_isBool(isBool),
          m_onlyIf(onlyIf), m_onlyIfNot(onlyIfNot), m_isSource(isSource), m_isSpaceDep(isSpaceDep)
    {
    }

    QString id() const { return m_id; }
    QString shortname() const { return m_shortname; }
    double defaultValue() const { return m_defaultValue; }
    QString expressionNonlinear() const { return m_expressionNonlinear; }
    bool isTimeDep() const { return m_isTimeDep; }
    bool isBool() const { return m_isBool; }
    QString onlyIf() const { return m_onlyIf; }
    QString onlyIfNot() const { return m_onlyIfNot; }
    bool isSource() const { return m_isSource; }
    /// The field reads the value at each point, so that it may be an expression in the
    /// coordinates.
    bool isSpaceDep() const { return m_isSpaceDep; }

private:
    QString m_id;
    QString m_shortname;
    double m_defaultValue = 0.0;
    QString m_expressionNonlinear;
    bool m_isTimeDep = false;
    bool m_isBool = false;
    QString m_onlyIf;
    QString m_onlyIfNot;
    bool m_isSource = false;
    bool m_isSpaceDep = false;
};

/// One post-processing variable.
class LocalVariable
{
public:
    /// The expressions of the variable for one analysis and coordinate type: a scalar formula,
    /// or the two components of a vector.
    struct Expression {
        QString scalar;
        QString compX;
        QString compY;
    };

    /// A scalar variable with the given texts and no expressions.
    explicit LocalVariable(const QString& id = QString(), const QString& name = QString(),
                           const QString& shortname = QString(), const QString& unit = QString(),
                           const QString& unitHtml = QString())
        : m_id(id), m_name(name), m_shortname(shortname), m_unit(unit), m_unitHtml(unitHtml)
    {
    }
    /// From the definition: the name translated by the field's plug-in, the HTML texts falling
    /// back on the plain ones, and the expressions of the last expression element of the analysis
    /// (none: three empty texts).
    LocalVariable(const FieldInfo* fieldInfo, const XMLModule::localvariable& variable,
                  CoordinateType coordinateType, AnalysisType analysisType);

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    QString shortname() const { return m_shortname; }
    QString shortnameHtml() const { return m_shortnameHtml; }
    QString unit() const { return m_unit; }
    QString unitHtml() const { return m_unitHtml; }
    bool isScalar() const { return m_isScalar; }
    Expression expression() const { return m_expression; }

private:
    QString m_id;
    QString m_name;
    QString m_shortname;
    QString m_shortnameHtml;
    QString m_unit;
    QString m_unitHtml;
    bool m_isScalar = true;
    Expression m_expression;
};

/// One error calculator of the module.
class ErrorCalculator
{
public:
    explicit ErrorCalculator(const QString& id = QString(), const QString& name = QString(),
                             const QString& expression = QString())
        : m_id(id), m_name(name), m_expression(expression)
    {
    }

    QString id() const { return m_id; }
    QString name() const { return m_name; }
    QString expression() const { return m_expression; }

private:
    QString m_id;
    QString m_name;
    QString m_expression;
};

/// One row of a marker dialog, built from a quantity of the module's dialog layout.
struct DialogEntry {
    DialogEntry() = default;
    /// Every text of the quantity (empty when absent), its name translated by the field's
    /// plug-in, its default (0 when absent).
    DialogEntry(const FieldInfo* fieldInfo, const XMLModule::quantity& quantity);

    QString id;
    QString name;
    QString shortname;
    QString shortnameHtml;
    QString shortnameDependence;
    QString shortnameDependenceHtml;
    QString unit;
    QString unitHtml;
    QString unitLatex;
    double defaultValue = 0.0;
    QString condition;
};

/// The layout of one marker dialog (materials or boundary conditions): its groups by their
/// translated caption ("" without one), ordered by caption, each with its rows in document order.
/// A later group with the caption of an earlier one replaces its rows.
class DialogUI
{
public:
    DialogUI() = default;
    DialogUI(const FieldInfo* fieldInfo, const XMLModule::gui& gui);

    QMap<QString, QList<DialogEntry>> groups() const { return m_groups; }
    /// The first row with the id, groups in caption order; an empty row (default 0) when none has
    /// it.
    DialogEntry entry(const QString& id) const;

private:
    QMap<QString, QList<DialogEntry>> m_groups;
};

/// Fixes the slot of every coefficient function of a field's module, for every analysis alike:
/// the volume's quantities in document order, each followed by the slot of its derivative when
/// any analysis gives it a nonlinearity, then the volume's special functions. Entries already in
/// the maps are overwritten, others kept.
void volumeQuantityProperties(const XMLModule::field* module, QMap<QString, int>& quantityOrder,
                              QMap<QString, bool>& quantityIsNonlinear,
                              QMap<QString, int>& functionOrder);

/// The installed modules: module id (the file name of its definition without ".xml") to module
/// name (untranslated), read from the definition files in resources/modules of the data
/// directory. Filled on the first call that finds the list empty and then kept for the process.
/// A definition that cannot be read is left out (module_catalogue.h: brokenModuleFiles).
/// @param dataDir the data directory; datadir() when empty
QMap<QString, QString> availableModules(const QString& dataDir = QString());

/// Evaluates every value that the modules let depend on the time anew at the time: for every
/// transient field, the time-dependent material quantities of its materials and the
/// time-dependent variables of every boundary type on its boundaries (the other fields and
/// quantities keep their numbers). Runs before an assembly or evaluation reads the numbers.
/// @param refuse the solve's call: a value that does not evaluate at the time, is not finite or
///        is outside its quantity's range stops the solve
/// @param checked the markers the calls of one solve have evaluated and found good, each with the
///        texts of its values: a marker none of whose values depends on the time has the same
///        numbers at every time, so while its texts stay it is neither evaluated nor checked
///        again; null evaluates every marker
/// @throws ZarvoSolverException when refuse is set, naming the marker, the quantity and the time
void updateTimeFunctions(double time, bool refuse = false,
                         QHash<const Marker*, QStringList>* checked = nullptr);

/// @name The check of every number given to a quantity
/// One check serves every road by which a value reaches a marker: the marker dialogs, the
/// script's setters, the problem-file reader and the solve. A number is refused when it is not
/// finite or when it fails the quantity's range, the condition that the module file gives the
/// quantity's dialog entry ("value > 0"); a condition may name other quantities of the same
/// marker ("value < richards_theta_s"), which take the marker's numbers.
/// @{

/// Why the number cannot be the quantity's: "value nan of 'q' is not a finite number (valid
/// range: value > 0)." or "value -1 of 'q' is outside its valid range (value > 0).", or an
/// empty text when it can. Any caller that checks one number against a range uses this text.
/// @param condition the range in the word "value"; empty: any finite number
QString numberRefusal(const QString& quantity, double number, const QString& condition = {});
/// The numbers of the marker's values that evaluated, by quantity id.
QMap<QString, double> markerNumbers(const Marker* marker);
/// The range of a material or boundary quantity, with the other quantities it names replaced by
/// the numbers given in others or, where others lacks them, by their defaults.
QString materialCondition(const FieldInfo* field, const QString& quantity,
                          const QMap<QString, double>& others = {});
QString boundaryCondition(const FieldInfo* field, const QString& quantity,
                          const QMap<QString, double>& others = {});

/// Why the field cannot use the value as typed for one of its material quantities, or an empty
/// text when it can; the text begins "Material 'name' of field 'id': ". Refused: an expression
/// that does not evaluate (a dependence on the temperature, say, which a table gives, or the
/// other coordinate system's names), an expression in the coordinates where the field evaluates
/// the quantity once per material, one in the time where a transient field does not evaluate the
/// quantity again at each step, and a number numberRefusal refuses. Values in the time or the
/// coordinates are checked where they are evaluated.
/// @param others the numbers of the marker's other quantities, for ranges that name them
QString materialValueRefusal(const FieldInfo* field, const QString& name, const QString& quantity,
                             const Value& value, const QMap<QString, double>& others = {});
/// The same for a variable of a boundary type, whose module may let it depend on the position;
/// the text begins "Boundary condition 'name' of field 'id': ".
QString boundaryValueRefusal(const FieldInfo* field, const QString& name, const QString& type,
                             const QString& quantity, const Value& value,
                             const QMap<QString, double>& others = {});
/// The first refusal among the values a marker of the field uses (a boundary: the variables of
/// its own type; a material: the quantities of the field's analysis), or an empty text.
QString markerValuesRefusal(const Marker* marker);
/// @}

/// Reads the meshes of a stored solution, one per field of the problem, in the order of the
/// file's subdomains.
/// @throws Vosmek::Exceptions::MeshLoadFailureException when the file cannot be read (also
///         written to the debug output)
std::vector<Vosmek::Vosmek2D::MeshSharedPtr> readMeshFromFileXML(const QString& fileName);
std::vector<Vosmek::Vosmek2D::MeshSharedPtr> readMeshFromFileBSON(const QString& fileName);
/// Writes the meshes into one BSON mesh file.
void writeMeshToFileBSON(const QString& fileName,
                         std::vector<Vosmek::Vosmek2D::MeshSharedPtr> meshes);

} // namespace Module

#pragma once

#include "util/enums.h"
#include "util/keyed_settings.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace XMLProblem
{
class problem_config;
}

/// The problem-wide physical settings of the open document: the coordinate type, the mesh type,
/// the problem file's name and the keyed settings of harmonic and transient analyses.
///
/// The problem owns the one instance and connects `changed` to discarding its solutions, so the
/// setters of the coordinate type, the mesh type and the keyed values emit it; `clear`, `load`
/// and the file name's setter do not. No locks: settings change on the GUI thread or a script's
/// thread, and a solve only reads them.
class ProblemConfig : public QObject
{
    Q_OBJECT

public:
    /// The keyed settings, named like their keys in the problem file; 0 names none.
    enum Type {
        Unknown = 0,
        Frequency = 1,           ///< double, 50 Hz: frequency of harmonic analyses
        TimeMethod = 2,          ///< int (TimeStepMethod), 2: time-step method
        TimeMethodTolerance = 3, ///< double, 0.05: tolerance of the adaptive methods
        TimeInitialStepSize = 4, ///< double, 0: first step of the adaptive methods; <= 0 automatic
        TimeOrder = 5,           ///< int, 2: order of the time discretisation
        TimeSteps = 6,           ///< int, 10: number of time steps
        TimeTotal = 7            ///< double, 10 s: total time of a transient analysis
    };

    explicit ProblemConfig(QObject* parent = nullptr);

    /// A new document's state: no file name, planar, mesh type triangle, every keyed setting at
    /// its default. Emits nothing.
    void clear();

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    CoordinateType coordinateType() const { return m_coordinateType; }
    void setCoordinateType(CoordinateType coordinateType);

    MeshType meshType() const { return m_meshType; }
    void setMeshType(MeshType meshType);

    /// The stored value; an invalid variant for a type that names no setting.
    QVariant value(Type type) const { return m_setting.value(type); }
    /// Stores the value with the argument's type and emits `changed`.
    void setValue(Type type, int value);
    void setValue(Type type, double value);

    /// The numbers the setting allows; any number for a type that names no setting.
    static KeyedSettings::Range range(Type type);
    /// Why the number cannot be the setting's ("Setting 'TimeSteps' is 0; allowed: 1 - 10000."),
    /// or an empty text: the one check of the file reader, the script's setters and the solve.
    QString refusal(Type type, double number) const;

    /// The key in the problem file; empty for a type that names no setting.
    QString typeToStringKey(Type type) const { return m_settingKey.value(type); }
    /// The type whose key equals key exactly; Unknown when none does.
    Type stringKeyToType(const QString& key) const { return m_settingKey.key(key, Unknown); }

    /// @name Time stepping
    /// @throws Vosmek::Exceptions::Exception (failed assertion "0") when the time method is none
    /// of the three methods (only a hand-edited file gets there)
    /// @{
    /// Whether the time method adapts the step (by tolerance or by number of steps).
    bool isTransientAdaptive() const;
    /// The total time divided by the number of steps.
    double constantTimeStepLength() const;
    /// The first step: the constant step for the fixed method; otherwise the initial step size
    /// when positive, else a third of the constant step (by number of steps) or a 500th of the
    /// total time (by tolerance).
    double initialTimeStepLength() const;
    /// @}

    /// The axis names: "R", "Z" and "a" for axisymmetric problems, else "X", "Y" and "Z".
    QString labelX() const;
    QString labelY() const;
    QString labelZ() const;

    /// Resets every keyed setting to its default, then takes the items of the element in file
    /// order; a key that names no setting is skipped, a later item of the same key wins. Emits
    /// nothing.
    /// @throws ZarvoException with the refusal of a value that is no number of the setting's
    ///         type or is outside its range (the settings read before it are kept)
    void load(const XMLProblem::problem_config* config);
    /// Appends one item per keyed setting in ascending order of the type.
    void save(XMLProblem::problem_config* config) const;

signals:
    void changed();

private:
    void setStringKeys();
    void setDefaultValues();

    QString m_fileName;
    CoordinateType m_coordinateType = CoordinateType_Planar;
    MeshType m_meshType = MeshType_Triangle;

    QMap<Type, QVariant> m_setting;
    QMap<Type, QVariant> m_settingDefault;
    QMap<Type, QString> m_settingKey;
};

#pragma once

#include "util/keyed_settings.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>

class QDomElement;

namespace XMLProblem
{
class config;
}

/// The settings of a problem that are not physics but travel in its problem file: the Python
/// start-up script and the state of the views (grid, mesh and order views, scalar, contour and
/// vector views in 2-D and 3-D, particle tracing, charts).
///
/// A keyed store with typed defaults: the type of a key's default fixes the type of its value in
/// memory and its text in the file. It reports no changes; the views read the values when they
/// draw. Owned by the problem; no locks (one thread at a time writes).
class ProblemSetting : public QObject
{
    Q_OBJECT

public:
    /// The keys, named like their key strings in the problem file; 0 names none. The numbers fix
    /// the order of the items in a saved file.
    enum Type {
        Unknown = 0,
        Problem_StartupScript = 1,
        View_GridStep = 2,
        View_SnapToGrid = 3,
        View_ScalarView3DMode = 4,
        View_ScalarView3DLighting = 5,
        View_ScalarView3DAngle = 6,
        View_ScalarView3DBackground = 7,
        View_ScalarView3DHeight = 8,
        View_ScalarView3DBoundingBox = 9,
        View_ScalarView3DSolidGeometry = 10,
        View_DeformScalar = 11,
        View_DeformContour = 12,
        View_DeformVector = 13,
        View_ShowInitialMeshView = 14,
        View_ShowSolutionMeshView = 15,
        View_ContourVariable = 16,
        View_ShowContourView = 17,
        View_ContoursCount = 18,
        View_ContoursWidth = 19,
        View_ShowScalarView = 20,
        View_ShowScalarColorBar = 21,
        View_ScalarVariable = 22,
        View_ScalarVariableComp = 23,
        View_PaletteType = 24,
        View_PaletteFilter = 25,
        View_PaletteSteps = 26,
        View_ScalarRangeLog = 27,
        View_ScalarRangeBase = 28,
        View_ScalarDecimalPlace = 29,
        View_ScalarRangeAuto = 30,
        View_ScalarRangeMin = 31,
        View_ScalarRangeMax = 32,
        View_ShowVectorView = 33,
        View_VectorVariable = 34,
        View_VectorProportional = 35,
        View_VectorColor = 36,
        View_VectorCount = 37,
        View_VectorScale = 38,
        View_VectorType = 39,
        View_VectorCenter = 40,
        View_OrderComponent = 41,
        View_ShowOrderView = 42,
        View_ShowOrderColorBar = 43,
        View_ShowOrderLabel = 44,
        View_OrderPaletteOrderType = 45,
        View_ParticleButcherTableType = 46,
        View_ParticleIncludeRelativisticCorrection = 47,
        View_ParticleMass = 48,
        View_ParticleConstant = 49,
        View_ParticleStartX = 50,
        View_ParticleStartY = 51,
        View_ParticleStartVelocityX = 52,
        View_ParticleStartVelocityY = 53,
        View_ParticleNumberOfParticles = 54,
        View_ParticleStartingRadius = 55,
        View_ParticleReflectOnDifferentMaterial = 56,
        View_ParticleReflectOnBoundary = 57,
        View_ParticleCoefficientOfRestitution = 58,
        View_ParticleMaximumRelativeError = 59,
        View_ParticleShowPoints = 60,
        View_ParticleShowBlendedFaces = 61,
        View_ParticleNumShowParticlesAxi = 62,
        View_ParticleColorByVelocity = 63,
        View_ParticleMaximumNumberOfSteps = 64,
        View_ParticleMinimumStep = 65,
        View_ParticleDragDensity = 66,
        View_ParticleDragCoefficient = 67,
        View_ParticleDragReferenceArea = 68,
        View_ParticleCustomForceX = 69,
        View_ParticleCustomForceY = 70,
        View_ParticleCustomForceZ = 71,
        View_ParticleP2PElectricForce = 72,
        View_ParticleP2PMagneticForce = 73,
        View_ChartStartX = 74,
        View_ChartStartY = 75,
        View_ChartEndX = 76,
        View_ChartEndY = 77,
        View_ChartTimeX = 78,
        View_ChartTimeY = 79,
        View_ChartHorizontalAxis = 80,
        View_ChartHorizontalAxisReverse = 81,
        View_ChartHorizontalAxisPoints = 82,
        View_SolidViewHide = 83,
        View_NodeSize = 84,
        View_EdgeWidth = 85,
        View_LabelSize = 86,
    };

    ProblemSetting();

    /// Every key back to its default.
    void clear();

    /// The current value; an invalid variant for a type that names no key.
    QVariant value(Type type) const { return m_setting.value(type); }
    /// The default, for panels that reset their fields.
    QVariant defaultValue(Type type) const { return m_settingDefault.value(type); }

    /// Stores the value with the argument's type.
    void setValue(Type type, int value) { m_setting[type] = value; }
    void setValue(Type type, double value) { m_setting[type] = value; }
    void setValue(Type type, bool value) { m_setting[type] = value; }
    void setValue(Type type, const QString& value) { m_setting[type] = value; }
    void setValue(Type type, const QStringList& value) { m_setting[type] = value; }
    /// A narrow text is stored as a QString (not as a boolean, as a pointer would be).
    void setValue(Type type, const char* value) { m_setting[type] = QString(value); }

    /// The key string; empty for a type that names no key.
    QString typeToStringKey(Type type) const { return m_settingKey.value(type); }
    /// The type whose key string equals key exactly; Unknown when none does.
    Type stringKeyToType(const QString& key) const { return m_settingKey.key(key, Unknown); }

    /// The numbers a numeric key allows (any finite number for the others).
    static KeyedSettings::Range range(Type type);
    /// Why the number cannot be the key's ("Setting 'View_ContoursCount' is 0; allowed:
    /// 1 - 100."), or an empty text.
    QString refusal(Type type, double number) const;

    /// Resets every key to its default, then takes the `item`s of the file's `config` element in
    /// file order; keys that name no setting are skipped, a later item of the same key wins.
    /// @throws ZarvoException with the refusal of a text that is no number of the key's type, a
    ///         number outside its range or a boolean other than 0 and 1
    void load(const XMLProblem::config* config);
    /// The same for the older format, whose settings are the attributes of one element; a number
    /// outside its key's range takes the default there.
    void load21(const QDomElement* element);
    /// Appends one `item` per key in ascending order of the key's number.
    void save(XMLProblem::config* config) const;

private:
    void setStringKeys();
    void setDefaultValues();
    void setFromText(const QString& key, const QString& text);

    QMap<Type, QVariant> m_setting;
    QMap<Type, QVariant> m_settingDefault;
    QMap<Type, QString> m_settingKey;
};

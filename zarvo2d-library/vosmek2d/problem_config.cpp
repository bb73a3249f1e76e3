#include "vosmek2d/problem_config.h"

#include "common/exceptions.h"
#include "problem_z2d_31_xml.h"
#include "util/global.h"
#include "util/keyed_settings.h"
#include "vosmek2d/timesteprule.h"

#include <QDebug>

ProblemConfig::ProblemConfig(QObject* parent) : QObject(parent)
{
    setStringKeys();
    setDefaultValues();
    clear();
}

void ProblemConfig::clear()
{
    m_fileName.clear();
    m_coordinateType = CoordinateType_Planar;
    m_meshType = MeshType_Triangle;
    setDefaultValues();
    m_setting = m_settingDefault;
}

void ProblemConfig::setCoordinateType(CoordinateType coordinateType)
{
    m_coordinateType = coordinateType;
    emit changed();
}

void ProblemConfig::setMeshType(MeshType meshType)
{
    m_meshType = meshType;
    emit changed();
}

void ProblemConfig::setValue(Type type, int value)
{
    m_setting[type] = value;
    emit changed();
}

void ProblemConfig::setValue(Type type, double value)
{
    m_setting[type] = value;
    emit changed();
}

bool ProblemConfig::isTransientAdaptive() const
{
    switch (value(TimeMethod).toInt()) {
    case TimeStepMethod_Fixed:
        return false;
    case TimeStepMethod_BDFTolerance:
    case TimeStepMethod_BDFNumSteps:
        return true;
    default:
        VOSMEK_ASSERT(0);
    }
    return false;
}

double ProblemConfig::constantTimeStepLength() const
{
    return value(TimeTotal).toDouble() / value(TimeSteps).toInt();
}

double ProblemConfig::initialTimeStepLength() const
{
    const double initialStep = value(TimeInitialStepSize).toDouble();
    switch (value(TimeMethod).toInt()) {
    case TimeStepMethod_Fixed:
        return constantTimeStepLength();
    case TimeStepMethod_BDFNumSteps:
        return initialStep > 0.0 ? initialStep : constantTimeStepLength() / 3.0;
    case TimeStepMethod_BDFTolerance:
        return initialStep > 0.0
                   ? initialStep
                   : TimeStepRule::initialLength(value(TimeTotal).toDouble(),
                                                 value(TimeMethodTolerance).toDouble());
    default:
        VOSMEK_ASSERT(0);
    }
    return 0.0;
}

QString ProblemConfig::labelX() const
{
    return m_coordinateType == CoordinateType_Axisymmetric ? "R" : "X";
}

QString ProblemConfig::labelY() const
{
    return m_coordinateType == CoordinateType_Axisymmetric ? "Z" : "Y";
}

QString ProblemConfig::labelZ() const
{
    return m_coordinateType == CoordinateType_Axisymmetric ? "a" : "Z";
}

void ProblemConfig::load(const XMLProblem::problem_config* config)
{
    m_setting = m_settingDefault;
    for (const XMLProblem::problem_item& item : config->problem_item()) {
        const QString key = QString::fromStdString(item.problem_key());
        const QString text = QString::fromStdString(item.problem_value());
        const Type type = stringKeyToType(key);
        if (!m_settingDefault.contains(type))
            continue;
        // Documents converted from the oldest format hold a frequency of 0 when they set none;
        // the program saves it so, and a harmonic solve refuses it.
        const bool unsetFrequency = type == Frequency && text.toDouble() == 0.0;
        const QString refusal =
            KeyedSettings::textRefusal(key, m_settingDefault[type], range(type), text);
        if (!refusal.isEmpty() && !unsetFrequency)
            throw ZarvoException(refusal);
        bool known = false;
        const QVariant converted = KeyedSettings::fromText(m_settingDefault[type], text, &known);
        if (known)
            m_setting[type] = converted;
        else
            qDebug() << "Key not found" << key << text;
    }
}

KeyedSettings::Range ProblemConfig::range(Type type)
{
    // More steps than the problem editor offers would only take the machine's time.
    constexpr double maximumTimeSteps = 10000;
    switch (type) {
    case Frequency:
    case TimeMethodTolerance:
        return {0.0, /* minimumOpen = */ true};
    case TimeInitialStepSize: // 0 chooses the first step automatically
    case TimeTotal:
        return {0.0};
    case TimeMethod:
        return {TimeStepMethod_Fixed, false, TimeStepMethod_BDFNumSteps};
    case TimeOrder:
        return {1, false, 3};
    case TimeSteps:
        return {1, false, maximumTimeSteps};
    default:
        return {};
    }
}

QString ProblemConfig::refusal(Type type, double number) const
{
    return KeyedSettings::refusal(typeToStringKey(type), range(type), number);
}

void ProblemConfig::save(XMLProblem::problem_config* config) const
{
    for (auto it = m_setting.cbegin(); it != m_setting.cend(); ++it) {
        const QString text = KeyedSettings::toText(m_settingDefault.value(it.key()), it.value());
        config->problem_item().push_back(
            XMLProblem::problem_item(typeToStringKey(it.key()).toStdString(), text.toStdString()));
    }
}

void ProblemConfig::setStringKeys()
{
    m_settingKey[Frequency] = "Frequency";
    m_settingKey[TimeMethod] = "TimeMethod";
    m_settingKey[TimeMethodTolerance] = "TimeMethodTolerance";
    m_settingKey[TimeInitialStepSize] = "TimeInitialStepSize";
    m_settingKey[TimeOrder] = "TimeOrder";
    m_settingKey[TimeSteps] = "TimeSteps";
    m_settingKey[TimeTotal] = "TimeTotal";
}

void ProblemConfig::setDefaultValues()
{
    m_settingDefault.clear();
    m_settingDefault[Frequency] = 50.0;
    m_settingDefault[TimeMethod] = static_cast<int>(TimeStepMethod_BDFNumSteps);
    m_settingDefault[TimeMethodTolerance] = 0.05;
    m_settingDefault[TimeInitialStepSize] = 0.0;
    m_settingDefault[TimeOrder] = 2;
    m_settingDefault[TimeSteps] = 10;
    m_settingDefault[TimeTotal] = 10.0;
}

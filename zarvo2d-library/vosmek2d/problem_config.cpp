#include "vosmek2d/problem_config.h"

#include "common/exceptions.h"
#include "problem_z2d_31_xml.h"
#include "util/global.h"
#include "util/keyed_settings.h"
#include "vosmek2d/timesteprule.h"

#include <QDebug>
#include <vector>

namespace
{

struct Entry {
    ProblemConfig::Type type;
    const char* key;
    QVariant defaultValue;
    KeyedSettings::Range range;
};

// More steps than the problem editor offers would only take the machine's time.
constexpr double maximumTimeSteps = 10000;
// The shortest time a transient analysis takes, in seconds: a step of 1e-300 s makes the time
// derivative's coefficient, 1 over the step, overflow every material value it multiplies, and
// no field the program solves changes within a femtosecond.
constexpr double minimumTime = 1e-15;

// One row per setting: its number, its key in the problem file, its default, whose type is the
// setting's type, and the numbers it allows. The file reader, the script's setters, the problem
// dialog and the solve check a setting against this range.
const std::vector<Entry>& settingTable()
{
    using P = ProblemConfig;
    static const std::vector<Entry> table = {
        {P::Frequency, "Frequency", 50.0, KeyedSettings::positive},
        {P::TimeMethod, "TimeMethod", static_cast<int>(TimeStepMethod_BDFNumSteps),
         KeyedSettings::between(TimeStepMethod_Fixed, TimeStepMethod_BDFNumSteps)},
        {P::TimeMethodTolerance, "TimeMethodTolerance", 0.05, KeyedSettings::positive},
        // 0 chooses the first step automatically.
        {P::TimeInitialStepSize,
         "TimeInitialStepSize",
         0.0,
         {minimumTime, false, std::numeric_limits<double>::max(), /* zeroAllowed = */ true}},
        {P::TimeOrder, "TimeOrder", 2, KeyedSettings::between(1, 3)},
        {P::TimeSteps, "TimeSteps", 10, KeyedSettings::between(1, maximumTimeSteps)},
        {P::TimeTotal, "TimeTotal", 10.0, {minimumTime}},
    };
    return table;
}

} // namespace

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
        bool isNumber = false;
        const bool unsetFrequency =
            type == Frequency && text.toDouble(&isNumber) == 0.0 && isNumber;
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
    for (const Entry& entry : settingTable())
        if (entry.type == type)
            return entry.range;
    return KeyedSettings::anyNumber;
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
    for (const Entry& entry : settingTable())
        m_settingKey[entry.type] = entry.key;
}

void ProblemConfig::setDefaultValues()
{
    m_settingDefault.clear();
    for (const Entry& entry : settingTable())
        m_settingDefault[entry.type] = entry.defaultValue;
}

/*
 * Keeps the application's settings in three maps that share one key: the storage string, the
 * default and the current value. Strings and defaults must be filled before loading, because
 * loading walks the strings and reads each value by the type of its default. Loading and saving
 * both finish by handing the thread count and mesher paths to the engine and the mesh generators,
 * so a value changed in memory reaches them only then. Loading and the refusal methods use the
 * same ranges, so they agree on which numbers are allowed.
 */
#include "util/conf.h"

#include "api2d.h"
#include "common/algebra/matrix_export_format.h"
#include "common/api.h"
#include "meshgenerator/meshgenerator.h"
#include "util/gui_utils.h"
#include "util/keyed_settings.h"
#include "util/locale_utils.h"
#include "util/util.h"

#include <QDebug>
#include <QSettings>
#include <omp.h>

namespace
{
// The cache must hold the solution being computed and the one before it.
constexpr int minimumCacheSize = 2;
constexpr int maximumCacheSize = 50;

// Passes the count on as it stands: load() has brought it within the OpenMP maximum by then, while
// save() hands over whatever setValue() left.
void setEngineThreadCount(int threads)
{
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);
}

// The external meshers the user pointed at; an empty path leaves the generators to search.
void setMesherPaths(const QMap<Config::Type, QVariant>& setting)
{
    // Trimming makes a path of blanks count as empty.
    MeshGenerator::setProgramPath("triangle",
                                  setting.value(Config::Config_TrianglePath).toString().trimmed());
    MeshGenerator::setProgramPath("gmsh",
                                  setting.value(Config::Config_GmshPath).toString().trimmed());
}
} // namespace

Config::Config()
{
    Vosmek::Vosmek2D::Api2DTable.set_text_param_value(
        Vosmek::Vosmek2D::XmlSchemasDirectory,
        QString("%1/resources/xsd").arg(datadir()).toStdString());

    setStringKeys();
    setDefaultValues();
    clear();
    load();
}

Config::~Config()
{
    save();
}

void Config::load()
{
    // Starting from the defaults drops unsaved changes and leaves a usable value for keys that the
    // loop skips.
    m_setting = m_settingDefault;
    // Emptied so that a repeated load does not list earlier refusals again.
    m_refusals.clear();

    QSettings settings;
    for (auto it = m_settingKey.cbegin(); it != m_settingKey.cend(); ++it) {
        // Without a default there is no type to read the value by.
        if (!m_settingDefault.contains(it.key()))
            continue;

        const QVariant defaultValue = m_settingDefault.value(it.key());
        // A missing entry yields the default itself, which then passes through the same conversion
        // and check.
        const QVariant stored = settings.value(it.value(), defaultValue);
        QVariant value;
        // The default's type decides, not the stored one, since an INI file gives back text: "10"
        // becomes the integer 10.
        switch (defaultValue.userType()) {
        case QMetaType::Double:
            value = stored.toDouble();
            break;
        case QMetaType::Int:
            value = stored.toInt();
            break;
        case QMetaType::Bool:
            value = stored.toBool();
            break;
        case QMetaType::QString:
            value = stored.toString();
            break;
        default:
            qDebug() << "Unknown datatype not found" << it.value();
            // Continues the loop over the keys, not just the switch, so the default set at the
            // start stays.
            continue;
        }
        // A stored number the program cannot use (edited by hand, or written by another version)
        // gives way to the default, with the reason, instead of failing a solve later.
        const bool isNumber = defaultValue.userType() == QMetaType::Double ||
                              defaultValue.userType() == QMetaType::Int;
        // The stored text is checked, not the converted value, because toInt() turns "abc" into 0
        // and hides the reason. Strings and booleans are not refused.
        const QString numberRefusal =
            isNumber ? textRefusal(it.key(), stored.toString()) : QString();
        // A stored cache size of 80 lies above 50, for example, so it is reported and 10 is used.
        if (!numberRefusal.isEmpty()) {
            m_refusals.append(numberRefusal + " " +
                              tr("The default %1 is used.").arg(defaultValue.toString()));
            qWarning().noquote() << m_refusals.last();
            value = defaultValue;
        }
        m_setting[it.key()] = value;
    }

    if (m_setting.value(Config_NumberOfThreads).toInt() > omp_get_max_threads())
        m_setting[Config_NumberOfThreads] = omp_get_max_threads();

    // Done after the loop, so that the engine and the generators receive checked values.
    setEngineThreadCount(m_setting.value(Config_NumberOfThreads).toInt());
    setMesherPaths(m_setting);
}

void Config::save()
{
    QSettings settings;
    // Values equal to their defaults are written too, so a default changed later in the code does
    // not reach a store that was saved before.
    for (auto it = m_setting.cbegin(); it != m_setting.cend(); ++it)
        settings.setValue(m_settingKey.value(it.key()), it.value());

    setEngineThreadCount(m_setting.value(Config_NumberOfThreads).toInt());
    setMesherPaths(m_setting);
}

// Works in memory only: the store, the engine and the generators keep their values until save(),
// and the refusals of the last load stay.
void Config::clear()
{
    setDefaultValues();
    m_setting = m_settingDefault;
}

// These strings are the names in the user's store. After a change to one, the value saved under
// the old name is no longer found and the default applies.
void Config::setStringKeys()
{
    m_settingKey[Config_LogStdOut] = "Config_LogStdOut";
    m_settingKey[Config_GUIStyle] = "Config_GUIStyle";
    m_settingKey[Config_Locale] = "Config_Locale";
    m_settingKey[Config_ShowResults] = "Config_ShowResults";
    m_settingKey[Config_LinearSystemFormat] = "Config_LinearSystemFormat";
    m_settingKey[Config_LinearSystemSave] = "Config_LinearSystemSave";
    m_settingKey[Config_CacheSize] = "Config_CacheSize";
    m_settingKey[Config_NumberOfThreads] = "Config_NumberOfThreads";
    m_settingKey[Config_RulersFontFamily] = "Config_RulersFontFamily";
    m_settingKey[Config_RulersFontPointSize] = "Config_RulersFontPointSize";
    m_settingKey[Config_PostFontFamily] = "Config_PostFontFamily";
    m_settingKey[Config_PostFontPointSize] = "Config_PostFontPointSize";
    m_settingKey[Config_ShowGrid] = "Config_ShowGrid";
    m_settingKey[Config_ShowRulers] = "Config_ShowRulers";
    m_settingKey[Config_ShowAxes] = "Config_ShowAxes";
    m_settingKey[Config_TrianglePath] = "Config_TrianglePath";
    m_settingKey[Config_GmshPath] = "Config_GmshPath";
}

// The type given to each default matters as much as its value, since load() converts and checks by
// it.
void Config::setDefaultValues()
{
    m_settingDefault.clear();

    m_settingDefault[Config_LogStdOut] = false;
    m_settingDefault[Config_GUIStyle] = defaultGUIStyle();
    m_settingDefault[Config_Locale] = defaultLocale();
    m_settingDefault[Config_ShowResults] = false;
    // The cast stores a plain int, which load() recognises as a number and checks against the
    // range.
    m_settingDefault[Config_LinearSystemFormat] =
        static_cast<int>(Vosmek::Algebra::FormatMatlabMat);
    m_settingDefault[Config_LinearSystemSave] = false;
    m_settingDefault[Config_CacheSize] = 10;
    m_settingDefault[Config_NumberOfThreads] = omp_get_max_threads();
    m_settingDefault[Config_RulersFontFamily] = QString("Droid");
    m_settingDefault[Config_RulersFontPointSize] = 12;
    m_settingDefault[Config_PostFontFamily] = QString("Droid");
    m_settingDefault[Config_PostFontPointSize] = 16;
    m_settingDefault[Config_ShowGrid] = true;
    m_settingDefault[Config_ShowRulers] = true;
    m_settingDefault[Config_ShowAxes] = true;
    // An empty QString rather than an empty QVariant, which would have no string type for load()
    // to read by.
    m_settingDefault[Config_TrianglePath] = QString();
    m_settingDefault[Config_GmshPath] = QString();
}

KeyedSettings::Range Config::range(Type type)
{
    switch (type) {
    case Config_LinearSystemFormat:
        return KeyedSettings::between(Vosmek::Algebra::FormatPlainAscii,
                                      Vosmek::Algebra::FormatMatlabMat);
    case Config_CacheSize:
        return KeyedSettings::between(minimumCacheSize, maximumCacheSize);
    case Config_NumberOfThreads:
        // Evaluated at each call, so the limit follows the machine: a stored count of 16 is
        // refused where OpenMP offers 8, and the default of 8 is used.
        return KeyedSettings::between(1, omp_get_max_threads());
    case Config_RulersFontPointSize:
    case Config_PostFontPointSize:
        return KeyedSettings::between(6, 40);
    // String and boolean keys end here too, as they have no numeric limits.
    default:
        return KeyedSettings::anyNumber;
    }
}

QString Config::refusal(Type type, double number) const
{
    return KeyedSettings::refusal(stringKey(type), range(type), number);
}

QString Config::textRefusal(Type type, const QString& text) const
{
    // The default goes along to tell which type the text must have.
    return KeyedSettings::textRefusal(stringKey(type), m_settingDefault.value(type), range(type),
                                      text);
}

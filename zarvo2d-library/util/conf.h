#pragma once

#include "util/keyed_settings.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

/// The computer-wide settings of the application: what belongs to the user's installation rather
/// than to a problem file. They live in the platform's settings store (the default QSettings of
/// the application's organisation and name) and are read back at every start.
///
/// Values changed with setValue stay in memory until save() or the destructor writes them.
/// Created, changed and saved on the GUI thread; other threads only read values.
class Config : public QObject
{
    Q_OBJECT

public:
    /// The settings; the comment names the key string and the type and default of the value.
    enum Type {
        Config_LogStdOut = 1,            ///< "Config_LogStdOut", bool, false
        Config_GUIStyle = 2,             ///< "Config_GUIStyle", string, defaultGUIStyle()
        Config_Locale = 3,               ///< "Config_Locale", string, defaultLocale()
        Config_ShowResults = 4,          ///< "Config_ShowResults", bool, false
        Config_LinearSystemFormat = 5,   ///< "Config_LinearSystemFormat", int, 4 (MATLAB MAT)
        Config_LinearSystemSave = 6,     ///< "Config_LinearSystemSave", bool, false
        Config_CacheSize = 7,            ///< "Config_CacheSize", int, 10
        Config_NumberOfThreads = 8,      ///< "Config_NumberOfThreads", int, omp_get_max_threads()
        Config_RulersFontFamily = 9,     ///< "Config_RulersFontFamily", string, "Droid"
        Config_RulersFontPointSize = 10, ///< "Config_RulersFontPointSize", int, 12
        Config_PostFontFamily = 11,      ///< "Config_PostFontFamily", string, "Droid"
        Config_PostFontPointSize = 12,   ///< "Config_PostFontPointSize", int, 16
        Config_ShowGrid = 13,            ///< "Config_ShowGrid", bool, true
        Config_ShowRulers = 14,          ///< "Config_ShowRulers", bool, true
        Config_ShowAxes = 15,            ///< "Config_ShowAxes", bool, true
        Config_TrianglePath = 16,        ///< "Config_TrianglePath", string, "" (the search)
        Config_GmshPath = 17             ///< "Config_GmshPath", string, "" (the search)
    };

    /// Points the engine at the XML schemas of the data directory, builds the key strings and the
    /// defaults and loads the stored values.
    Config();
    /// Saves the current values, unsaved changes included.
    ~Config() override;

    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    /// Rebuilds the values from the defaults and the settings store. A stored value is read by
    /// the type of its default; a missing one, a boolean that does not convert (false) and a
    /// number that is none of its type or lies outside its range take the default, the last two
    /// with the reason in refusals(). The number of threads is lowered to what
    /// the parallel run time offers and handed to the engine; the mesher paths are handed to the
    /// mesh generators.
    void load();
    /// Writes every current value under its key string and hands the number of threads to the
    /// engine unchanged and the mesher paths to the mesh generators.
    void save();

    /// The current value of the key.
    QVariant value(Type type) const { return m_setting.value(type); }
    /// Replaces the current value in memory.
    void setValue(Type type, const QVariant& value) { m_setting[type] = value; }

    /// The current values back to the defaults (the defaults are built afresh).
    void clear();
    void setStringKeys();
    void setDefaultValues();

    /// The key string under which the value of a key is stored.
    QString stringKey(Type type) const { return m_settingKey.value(type); }
    /// The default of a key.
    QVariant defaultValue(Type type) const { return m_settingDefault.value(type); }

    /// The numbers a numeric key allows: the cache holds 2 - 50 solutions, the threads are 1 to
    /// what the machine offers, the fonts 6 - 40 points; any finite number for the others. The
    /// store's reader, the scripts' options and the dialog check a value against it.
    static KeyedSettings::Range range(Type type);
    /// Why the number cannot be the key's value ("Setting 'Config_CacheSize' is -1; allowed:
    /// 2 - 50."), or an empty text.
    QString refusal(Type type, double number) const;
    /// The same for a stored text, which must also be a number of the key's type.
    QString textRefusal(Type type, const QString& text) const;
    /// The stored values that load() replaced by their defaults, one refusal each, for the log.
    QStringList refusals() const { return m_refusals; }

private:
    QMap<Type, QVariant> m_setting;
    QMap<Type, QVariant> m_settingDefault;
    QMap<Type, QString> m_settingKey;
    QStringList m_refusals;
};

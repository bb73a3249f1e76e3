/*
 * Holds a problem's keyed settings, such as the startup script and the view, particle and chart
 * options, and moves them between memory and two kinds of problem file. One static table supplies
 * the keys, defaults and ranges; from it the constructor fills the key map and the default map
 * that the lookups and conversions depend on. Both readers start from a copy of the defaults and
 * store values through the same text conversion, but one throws on a value it refuses while the
 * other falls back to the default. Saving walks the current values and turns them back into text.
 */
#include "vosmek2d/problem_setting.h"

#include "common/exceptions.h"
#include "problem_z2d_31_xml.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/keyed_settings.h"

#include <QDebug>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <vector>

namespace
{

// One table row. Each type should have a single row: with two, range() would use the first, while
// the key and default maps would keep the last.
struct Entry {
    ProblemSetting::Type type;
    const char* key;
    // The C++ type of this literal matters, because text is converted with the default as its
    // model: 15 makes an integer setting, 15.0 would make it a double. The default should also lie
    // inside the row's own range, since load() checks a saved default like any other value.
    QVariant defaultValue;
    // Rows that give only three values get this, so flags, texts and free coordinates such as
    // View_ChartStartX carry no limit, and negative numbers are accepted there.
    KeyedSettings::Range range = KeyedSettings::anyNumber;
};

using KeyedSettings::between;
using KeyedSettings::notNegative;
using KeyedSettings::positive;

// One row per key: its number, its key string, its default, whose type is the key's type, and
// the numbers it allows (for the numeric ones), which the file reader and the scripts check.
const std::vector<Entry>& settingTable()
{
    using P = ProblemSetting;
    // Built on the first call and kept until the program ends, so the returned reference and the
    // key pointers, which point at string literals, stay valid for callers.
    static const std::vector<Entry> table = {
        {P::Problem_StartupScript, "Problem_StartupScript", QString()},
        {P::View_GridStep, "View_GridStep", 0.05, positive},
        {P::View_SnapToGrid, "View_SnapToGrid", true},
        {P::View_ScalarView3DMode, "View_ScalarView3DMode", -1,
         between(SceneViewPost3DMode_None, SceneViewPost3DMode_Model)},
        {P::View_ScalarView3DLighting, "View_ScalarView3DLighting", true},
        {P::View_ScalarView3DAngle, "View_ScalarView3DAngle", 240.0, between(30.0, 360.0)},
        {P::View_ScalarView3DBackground, "View_ScalarView3DBackground", true},
        {P::View_ScalarView3DHeight, "View_ScalarView3DHeight", 4.0, between(0.2, 10.0)},
        {P::View_ScalarView3DBoundingBox, "View_ScalarView3DBoundingBox", true},
        {P::View_ScalarView3DSolidGeometry, "View_ScalarView3DSolidGeometry", true},
        {P::View_DeformScalar, "View_DeformScalar", true},
        {P::View_DeformContour, "View_DeformContour", true},
        {P::View_DeformVector, "View_DeformVector", true},
        {P::View_ShowInitialMeshView, "View_ShowInitialMeshView", true},
        {P::View_ShowSolutionMeshView, "View_ShowSolutionMeshView", false},
        {P::View_ContourVariable, "View_ContourVariable", QString()},
        {P::View_ShowContourView, "View_ShowContourView", false},
        {P::View_ContoursCount, "View_ContoursCount", 15, between(1, 100)},
        {P::View_ContoursWidth, "View_ContoursWidth", 1.0, between(0.1, 5.0)},
        {P::View_ShowScalarView, "View_ShowScalarView", true},
        {P::View_ShowScalarColorBar, "View_ShowScalarColorBar", true},
        {P::View_ScalarVariable, "View_ScalarVariable", QString()},
        {P::View_ScalarVariableComp, "View_ScalarVariableComp", -1,
         between(PhysicFieldVariableComp_Undefined, PhysicFieldVariableComp_Y)},
        {P::View_PaletteType, "View_PaletteType", 0, between(Palette_Zarvo2D, Palette_BWDesc)},
        {P::View_PaletteFilter, "View_PaletteFilter", false},
        {P::View_PaletteSteps, "View_PaletteSteps", 30, between(3, 256)},
        {P::View_ScalarRangeLog, "View_ScalarRangeLog", false},
        {P::View_ScalarRangeBase, "View_ScalarRangeBase", 10, positive},
        {P::View_ScalarDecimalPlace, "View_ScalarDecimalPlace", 4, between(0, 10)},
        {P::View_ScalarRangeAuto, "View_ScalarRangeAuto", true},
        {P::View_ScalarRangeMin, "View_ScalarRangeMin", 0.0},
        {P::View_ScalarRangeMax, "View_ScalarRangeMax", 1.0},
        {P::View_ShowVectorView, "View_ShowVectorView", false},
        {P::View_VectorVariable, "View_VectorVariable", QString()},
        {P::View_VectorProportional, "View_VectorProportional", true},
        {P::View_VectorColor, "View_VectorColor", true},
        {P::View_VectorCount, "View_VectorCount", 50, between(1, 500)},
        {P::View_VectorScale, "View_VectorScale", 0.6, between(0.1, 20.0)},
        {P::View_VectorType, "View_VectorType", 0, between(VectorType_Arrow, VectorType_Cone)},
        {P::View_VectorCenter, "View_VectorCenter", 0,
         between(VectorCenter_Tail, VectorCenter_Center)},
        {P::View_OrderComponent, "View_OrderComponent", 1, {1}},
        {P::View_ShowOrderView, "View_ShowOrderView", true},
        {P::View_ShowOrderColorBar, "View_ShowOrderColorBar", true},
        {P::View_ShowOrderLabel, "View_ShowOrderLabel", false},
        {P::View_OrderPaletteOrderType, "View_OrderPaletteOrderType", 0,
         between(PaletteOrder_Vosmek, PaletteOrder_BWDesc)},
        {P::View_ParticleButcherTableType, "View_ParticleButcherTableType", 19,
         between(Vosmek::ExplicitEuler, Vosmek::EmbeddedDIRK7Stage45)},
        {P::View_ParticleIncludeRelativisticCorrection,
         "View_ParticleIncludeRelativisticCorrection", true},
        {P::View_ParticleMass, "View_ParticleMass", 9.109e-31, positive},
        {P::View_ParticleConstant, "View_ParticleConstant", 1.602e-19},
        {P::View_ParticleStartX, "View_ParticleStartX", 0.0},
        {P::View_ParticleStartY, "View_ParticleStartY", 0.0},
        {P::View_ParticleStartVelocityX, "View_ParticleStartVelocityX", 0.0},
        {P::View_ParticleStartVelocityY, "View_ParticleStartVelocityY", 0.0},
        {P::View_ParticleNumberOfParticles, "View_ParticleNumberOfParticles", 1, between(1, 200)},
        {P::View_ParticleStartingRadius, "View_ParticleStartingRadius", 0.0, notNegative},
        {P::View_ParticleReflectOnDifferentMaterial, "View_ParticleReflectOnDifferentMaterial",
         false},
        {P::View_ParticleReflectOnBoundary, "View_ParticleReflectOnBoundary", false},
        {P::View_ParticleCoefficientOfRestitution, "View_ParticleCoefficientOfRestitution", 0.0,
         between(0.0, 1.0)},
        {P::View_ParticleMaximumRelativeError, "View_ParticleMaximumRelativeError", 0.01, positive},
        {P::View_ParticleShowPoints, "View_ParticleShowPoints", false},
        {P::View_ParticleShowBlendedFaces, "View_ParticleShowBlendedFaces", true},
        {P::View_ParticleNumShowParticlesAxi, "View_ParticleNumShowParticlesAxi", 1,
         between(1, 500)},
        {P::View_ParticleColorByVelocity, "View_ParticleColorByVelocity", true},
        {P::View_ParticleMaximumNumberOfSteps, "View_ParticleMaximumNumberOfSteps", 500,
         between(10, 100000)},
        {P::View_ParticleMinimumStep, "View_ParticleMinimumStep", 0.0, notNegative},
        {P::View_ParticleDragDensity, "View_ParticleDragDensity", 1.2041, notNegative},
        {P::View_ParticleDragCoefficient, "View_ParticleDragCoefficient", 0.0, notNegative},
        {P::View_ParticleDragReferenceArea, "View_ParticleDragReferenceArea", 0.0, notNegative},
        {P::View_ParticleCustomForceX, "View_ParticleCustomForceX", 0.0},
        {P::View_ParticleCustomForceY, "View_ParticleCustomForceY", 0.0},
        {P::View_ParticleCustomForceZ, "View_ParticleCustomForceZ", 0.0},
        {P::View_ParticleP2PElectricForce, "View_ParticleP2PElectricForce", false},
        {P::View_ParticleP2PMagneticForce, "View_ParticleP2PMagneticForce", false},
        {P::View_ChartStartX, "View_ChartStartX", 0.0},
        {P::View_ChartStartY, "View_ChartStartY", 0.0},
        {P::View_ChartEndX, "View_ChartEndX", 0.0},
        {P::View_ChartEndY, "View_ChartEndY", 0.0},
        {P::View_ChartTimeX, "View_ChartTimeX", 0.0},
        {P::View_ChartTimeY, "View_ChartTimeY", 0.0},
        {P::View_ChartHorizontalAxis, "View_ChartHorizontalAxis", 2, between(0, 2)},
        {P::View_ChartHorizontalAxisReverse, "View_ChartHorizontalAxisReverse", false},
        {P::View_ChartHorizontalAxisPoints, "View_ChartHorizontalAxisPoints", 200, between(2, 500)},
        {P::View_SolidViewHide, "View_SolidViewHide", QStringList()},
        // The geometry's items in pixels, as scripts set them (1 to 20).
        {P::View_NodeSize, "View_NodeSize", 6, between(1, 20)},
        {P::View_EdgeWidth, "View_EdgeWidth", 2, between(1, 20)},
        {P::View_LabelSize, "View_LabelSize", 6, between(1, 20)},
    };
    return table;
}

} // namespace

// The key map is filled only here, as clear() leaves it alone; without it no key in a file would
// match a type.
ProblemSetting::ProblemSetting()
{
    setStringKeys();
    setDefaultValues();
    clear();
}

// Puts every setting back to its table default. The default map has to be rebuilt before it is
// copied, or the copy would miss entries.
void ProblemSetting::clear()
{
    m_setting.clear();
    setDefaultValues();
    m_setting = m_settingDefault;
}

// Reads the items in file order, so a later item with the same key replaces an earlier one. The
// element must not be null. If a value is refused, the exception leaves the object half read: the
// items before it are stored and the rest stay at their defaults.
void ProblemSetting::load(const XMLProblem::config* config)
{
    // Starting from the defaults keeps values of the previously loaded document from surviving for
    // keys this file doesn't mention.
    m_setting = m_settingDefault;
    for (const XMLProblem::item& item : config->item()) {
        const QString key = QString::fromStdString(item.key());
        const QString text = QString::fromStdString(item.value());
        const Type type = stringKeyToType(key);
        // Skips keys that have no row. This has to come before the default map is indexed below,
        // because operator[] would insert an empty default for an unknown type.
        if (!m_settingDefault.contains(type))
            continue;
        // An empty text means the value is accepted. The check runs before the value is stored, so
        // a refused one never reaches m_setting.
        const QString refusal =
            KeyedSettings::textRefusal(key, m_settingDefault[type], range(type), text);
        if (!refusal.isEmpty())
            throw ZarvoException(refusal);
        setFromText(key, text);
    }
}

// Searches the table row by row and returns a copy of the range; a type without a row gets no
// limit.
KeyedSettings::Range ProblemSetting::range(Type type)
{
    for (const Entry& entry : settingTable())
        if (entry.type == type)
            return entry.range;
    return KeyedSettings::anyNumber;
}

QString ProblemSetting::refusal(Type type, double number) const
{
    return KeyedSettings::refusal(typeToStringKey(type), range(type), number);
}

// Takes the settings from the attributes of one element, which must not be null. Unlike load(), it
// never throws a refusal: unknown names are ignored, and text that can't be converted leaves the
// default in place.
void ProblemSetting::load21(const QDomElement* element)
{
    m_setting = m_settingDefault;
    const QDomNamedNodeMap attributes = element->attributes();
    for (int i = 0; i < attributes.count(); i++) {
        const QDomNode attribute = attributes.item(i);
        // Stored first and checked afterwards, since the range check needs the converted number
        // rather than the text.
        setFromText(attribute.nodeName(), attribute.nodeValue());
        // A number outside its range takes the default, so that the file saved opens again.
        const Type type = stringKeyToType(attribute.nodeName());
        // For an unknown attribute name this is an invalid variant, which is neither integer nor
        // double, so the check below passes over it. Flags and texts are passed over in the same
        // way. As an example, View_ContoursCount="500" is stored as 500, found outside 1 to 100,
        // and set back to 15.
        const QVariant value = m_setting.value(type);
        if ((value.type() == QVariant::Int || value.type() == QVariant::Double) &&
            !refusal(type, value.toDouble()).isEmpty())
            m_setting[type] = m_settingDefault.value(type);
    }
}

// Appends an item for every stored setting, including those still at their default, and doesn't
// remove items the element already holds.
void ProblemSetting::save(XMLProblem::config* config) const
{
    for (auto it = m_setting.cbegin(); it != m_setting.cend(); ++it) {
        // The default goes along as the model of the setting's type, as it does when fromText()
        // reads the text back.
        const QString text = KeyedSettings::toText(m_settingDefault.value(it.key()), it.value());
        config->item().push_back(
            XMLProblem::item(typeToStringKey(it.key()).toStdString(), text.toStdString()));
    }
}

// Converts and stores one value without checking its range; that is left to the callers, load()
// before the call and load21() after it. A key without a row changes nothing.
void ProblemSetting::setFromText(const QString& key, const QString& text)
{
    const Type type = stringKeyToType(key);
    if (!m_settingDefault.contains(type))
        return;
    // Tells a failed conversion from a valid result; on failure the setting keeps its present
    // value and only a debug message is written.
    bool known = false;
    const QVariant converted = KeyedSettings::fromText(m_settingDefault[type], text, &known);
    if (known)
        m_setting[type] = converted;
    else
        qDebug() << "Key not found" << key << text;
}

void ProblemSetting::setStringKeys()
{
    for (const Entry& entry : settingTable())
        m_settingKey[entry.type] = entry.key;
}

// Rebuilds only the default map; the current values change when a caller copies it into m_setting.
void ProblemSetting::setDefaultValues()
{
    m_settingDefault.clear();
    for (const Entry& entry : settingTable())
        m_settingDefault[entry.type] = entry.defaultValue;
}

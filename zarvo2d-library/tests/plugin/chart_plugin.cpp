// The test plug-in "chart": the module of the Poisson test plug-in with made-up local values, so
// that the charts and their exports can be checked against known numbers: V = x + 10 * time step
// and E = (1, 0) everywhere, also where no mesh is. It has no forms and exerts no force.
#include "common/table_plugin.h"
#include "module_xml.h"

#include <QObject>
#include <memory>

namespace
{

std::unique_ptr<XMLModule::module> s_module;

class ChartLocalValue : public LocalValue
{
public:
    using LocalValue::LocalValue;

    void calculate() override
    {
        m_values.clear();
        m_values.insert("chart_potential",
                        LocalPointValue(m_point.x + 10.0 * m_timeStep, Point(), nullptr));
        m_values.insert("chart_field", LocalPointValue(0.0, Point(1.0, 0.0), nullptr));
    }
};

} // namespace

class ChartInterface : public QObject, public Kit::TablePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zarvo2d.PluginInterface/1.0")
    Q_INTERFACES(PluginInterface)

public:
    Q_INVOKABLE ChartInterface() : Kit::TablePlugin(Kit::emptyClassTable())
    {
        if (!s_module)
            s_module = Kit::readDefinition(Kit::dataFolderOf(&s_module), "chart");
        m_module = &s_module->field().get();
    }

    QString fieldId() override { return "chart"; }
    QString localeDescription() override { return "Chart field"; }

    LocalValue* localValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                           SolutionMode solutionType, const Point& point) override
    {
        auto* value = new ChartLocalValue(fieldInfo, timeStep, adaptivityStep, solutionType, point);
        value->calculate();
        return value;
    }
};

#include "chart_plugin.moc"

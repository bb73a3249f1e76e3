// The test plug-in "poisson": it reads its module file from the data folder it was loaded from
// (<data>/libs/<this library>, <data>/resources/modules/poisson.xml), translates a few names and
// has no forms.
#include "common/table_plugin.h"
#include "module_xml.h"

#include <QObject>
#include <memory>

namespace
{

// Parsed once per process, like every plug-in's definition.
std::unique_ptr<XMLModule::module> s_module;

} // namespace

class PoissonInterface : public QObject, public Kit::TablePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zarvo2d.PluginInterface/1.0")
    Q_INTERFACES(PluginInterface)

public:
    Q_INVOKABLE PoissonInterface() : Kit::TablePlugin(Kit::emptyClassTable())
    {
        if (!s_module)
            s_module = Kit::readDefinition(Kit::dataFolderOf(&s_module), "poisson");
        m_module = &s_module->field().get();
    }

    QString fieldId() override { return "poisson"; }

    QString localeName(const QString& name) override
    {
        if (name == "Permittivity")
            return "Permitivita";
        if (name == "Fixed potential")
            return "Pevný potenciál";
        if (name == "Steady state")
            return "Ustálený stav";
        return name;
    }
    QString localeDescription() override { return "Poisson equation"; }
};

#include "poisson_plugin.moc"

// The magnetic field's forms, conditions and coefficient functions as a loadable plug-in for the
// tests: the kit's table plug-in over the magnetic class table, reading the module file from the
// data folder it was loaded from.
#include "common/table_plugin.h"
#include "magnetic/magnetic_forms.h"
#include "module_xml.h"

#include <QObject>
#include <memory>

namespace
{

// Parsed once per process, like every plug-in's definition.
std::unique_ptr<XMLModule::module> s_module;

} // namespace

class MagneticTestInterface : public QObject, public Kit::TablePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zarvo2d.PluginInterface/1.0")
    Q_INTERFACES(PluginInterface)

public:
    Q_INVOKABLE MagneticTestInterface() : Kit::TablePlugin(Magnetic::classTable())
    {
        if (!s_module)
            s_module = Kit::readDefinition(Kit::dataFolderOf(&s_module), "magnetic");
        m_module = &s_module->field().get();
    }

    QString fieldId() override { return "magnetic"; }
    QString localeDescription() override { return "Magnetic field"; }
};

#include "magnetic_test_plugin.moc"

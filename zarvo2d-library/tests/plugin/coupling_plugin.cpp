// The test coupling plug-in: whatever coupling id its library file carries
// (<data>/libs/libzarvo2d_plugin_<id>.so), it reads <data>/resources/couplings/<id>.xml, keeps
// the coupling and has no forms.
#include "common/table_plugin.h"
#include "module_xml.h"

#include <QFileInfo>
#include <QObject>
#include <cstring>
#include <memory>

namespace
{

// The library's own file: its name carries the coupling id.
QFileInfo libraryFile()
{
    return QFileInfo(Kit::libraryFileOf(reinterpret_cast<void*>(&libraryFile)));
}

QString couplingId()
{
    return libraryFile().completeBaseName().mid(int(strlen("libzarvo2d_plugin_")));
}

// Parsed once per process (per copy of the library), like every plug-in's definition.
std::unique_ptr<XMLModule::module> s_definition;

} // namespace

class CouplingTestInterface : public QObject, public Kit::TablePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zarvo2d.PluginInterface/1.0")
    Q_INTERFACES(PluginInterface)

public:
    Q_INVOKABLE CouplingTestInterface() : Kit::TablePlugin(Kit::emptyClassTable())
    {
        if (!s_definition)
            s_definition = Kit::readDefinition(Kit::dataFolderOf(&s_definition), couplingId(),
                                               /* coupling = */ true);
        m_coupling = &s_definition->coupling().get();
    }

    QString fieldId() override { return couplingId(); }
    QString localeDescription() override { return QString(); }
};

#include "coupling_plugin.moc"

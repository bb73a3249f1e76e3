// The entry of the exchange library: the table of its drawing and archive functions.

#include "util/exchange_functions.h"

#include "util/dxf_filter.h"
#include "util/solution_archive.h"

#include <JlCompress.h>

namespace
{

// The readers and writers in this namespace adapt the helper classes to the plain function
// pointers that the table stores.
void readDxf(Scene* scene, const QString& fileName)
{
    DxfFilter::read(scene, fileName);
}

void writeDxf(const Scene* scene, const QString& fileName)
{
    DxfFilter::write(scene, fileName);
}

bool packFolder(const QString& archive, const QString& folder)
{
    // The last argument makes JlCompress descend into the subfolders too.
    return JlCompress::compressDir(archive, folder, true);
}

bool unpackArchive(const QString& archive, const QString& folder, QStringList* errors)
{
    return SolutionArchive::unpack(archive, folder, errors);
}

// The initialisers are positional, so their order must match the member order of
// ExchangeFunctions.
const ExchangeFunctions functions = {ExchangeFunctions::currentVersion, readDxf, writeDxf,
                                     packFolder, unpackArchive};

} // namespace

// C linkage keeps the symbol name unmangled, so that it can be looked up by name at run time. The
// returned table is static: the caller must not free it.
extern "C" Q_DECL_EXPORT const ExchangeFunctions* zarvo2d_exchange_functions()
{
    return &functions;
}

/*
 * Constructs the base reader with verbose logging switched off.
 */
#include "mesh/mesh_reader.h"

namespace Vosmek::Vosmek2D
{

MeshReader::MeshReader() : Mixins::Loggable(/* verbose_output = */ false) {}

MeshReader::~MeshReader() = default;

} // namespace Vosmek::Vosmek2D

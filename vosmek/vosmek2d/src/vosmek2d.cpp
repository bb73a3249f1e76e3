// Anchor of the vosmek2d library: keeps the target non-empty while its folders fill up.
namespace Vosmek::Vosmek2D {
const char* library_name() { return "vosmek2d"; }
}

/*
 * Supplies the file-backed registry, resolving its path anew for each instance.
 */
#include "registry.h"

#include "regfileregistry.h"

namespace dunvari {

std::unique_ptr<Registry> UserRegistry()
{
    return std::make_unique<RegFileRegistry>(UserRegistryPath());
}

} // namespace dunvari

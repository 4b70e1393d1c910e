#pragma once

namespace BRIK
{

// Registers the storage volumes every database opens its archive with, under the ranks the resolver tries
// them in: chunked archives, then the memory volume (as directories, and as the files that wrap caller
// bytes), then zip archives. False when the object factory is missing or refuses one of them.
bool RegisterStorageFactories();

} // namespace BRIK

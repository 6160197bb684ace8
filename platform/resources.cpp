/*
 * Hands out the embedded script as a view of explicit length.
 */
#include "platform/resources.h"

#include "resources/stringtable.h"

namespace platform {

std::string_view ResourceScript() { return {resources::kScript, resources::kScriptSize}; }

}  // namespace platform

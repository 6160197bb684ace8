/*
 * Makes nodes through one replaceable, process-wide factory.
 */
#include "node/nodefactory.h"

#include <utility>

#include "node/node.h"

namespace {

NodeFactory& Factory() {
  // Built on first call, so static initialization order doesn't matter.
  static NodeFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<Node> CreateNode(const char* name) {
  // An installed factory gets a null name unchanged.
  if (Factory()) return Factory()(name);
  return std::make_unique<Node>(name ? name : "");
}

void SetNodeFactory(NodeFactory factory) { Factory() = std::move(factory); }

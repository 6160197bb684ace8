#pragma once
// How the node container makes the session object of a newly registered
// node: the shell in use sets a factory (the desktop shell's makes node
// windows); without one, nodes are plain Node objects.
#include <functional>
#include <memory>

class Node;

// Makes the node `name`; null when it can't be made.
using NodeFactory = std::function<std::unique_ptr<Node>(const char* name)>;

// The node `name` from the factory in use.
std::unique_ptr<Node> CreateNode(const char* name);
// Installs `factory`; an empty one brings plain nodes back.
void SetNodeFactory(NodeFactory factory);

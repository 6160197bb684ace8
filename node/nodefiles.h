#pragma once
// The four files of a node in the shared directory: NAME.OUT (node to master),
// NAME.IN (master to node), NAME.NEW (the registration) and NAME.NOD (the
// accepted registration). A node's name comes from a file name another program
// wrote, so every path is built from a name IsDosName took first.

// Extensions of the four node files.
inline constexpr const char* kExtIn = "IN";
inline constexpr const char* kExtOut = "OUT";
inline constexpr const char* kExtNew = "NEW";
inline constexpr const char* kExtNod = "NOD";

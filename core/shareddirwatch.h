#pragma once
// The shared directory watched while the master runs: a share that is
// unmounted or removed stops the poll cycles until it is back, and each
// loss and each return is reported once.

// One stat of the shared directory. True when it is a directory; reports
// when it stopped being one and when it is one again (a change of the
// shared directory's name starts afresh, without a report).
bool SharedDirReachable();

#pragma once
// Application-wide settings and flags of the master.
#include <cstdint>
#include <string>

struct WinApp {
  // Settings (see cPrefs).
  static std::int32_t wResDiskSpace;  // bytes to keep free; negative: no reserve
  static std::int16_t wLogAge;        // days to keep logs; negative: keep for ever
  static std::int16_t bJobOrder;      // 1: schedule by job order, 0: by node capabilities
  static std::uint32_t dwLostNodeSec; // silence after which a working node is disconnected; 0: never
  static std::uint16_t wRetries;      // times a task its node errored goes back to waiting; 0: never
  static std::uint16_t wNodeFailLimit; // a node's errors in a row that bar it from a job; 0: never
  static std::string szNetDrive;      // always empty on POSIX paths
  static std::string szNetDir;        // the shared directory, ending in a separator
  static std::string szEditor;        // program that shows log files
  static const char* const szAppName;    // "Velmora"
};

extern std::int16_t bStartActive;
extern std::int16_t bCanProcessJobs;
extern std::int16_t bCanAddJobs;
extern std::int16_t bIgnoreTimer;
extern std::int16_t bRunScheduler;

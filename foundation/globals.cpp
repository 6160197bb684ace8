/*
 * Defines the master's process-wide settings and flags with the values they hold until other code
 * sets them; the numeric ones are in place before any constructor runs.
 */
#include "foundation/globals.h"

std::int32_t WinApp::wResDiskSpace = 0;
std::int16_t WinApp::wLogAge = 7;
std::int16_t WinApp::bJobOrder = 0;
std::uint32_t WinApp::dwLostNodeSec = 0;
std::uint16_t WinApp::wRetries = 0;
std::uint16_t WinApp::wNodeFailLimit = 0;
std::string WinApp::szNetDrive;
std::string WinApp::szNetDir;
std::string WinApp::szEditor = "gedit";
const char* const WinApp::szAppName = "Velmora";

std::int16_t bStartActive = 1;
std::int16_t bCanProcessJobs = 1;
std::int16_t bCanAddJobs = 1;
std::int16_t bIgnoreTimer = 0;
std::int16_t bRunScheduler = 1;

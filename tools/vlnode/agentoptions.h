#pragma once
// What a vlnode agent is told on its command line.
#include <cstdint>
#include <string>

struct AgentOptions {
  std::string shared;          // the shared directory of the master and the nodes
  std::string name;            // the node's name (a DOS base name)
  std::uint16_t rating = 100;  // speed rating: a higher rating is a faster node
  std::uint8_t ram = 16;       // MB of RAM, as the registration packet holds it (8 bits)
  std::uint8_t vm = 64;        // MB of virtual memory (8 bits)
  std::uint32_t caps = 1;      // capability flags; bit 0: the node can render

  enum class Render { Command, Builtin };
  Render render = Render::Command;  // run the job's command, or the built-in renderer
  enum class Movie { Auto, Ffmpeg, Gif };
  Movie movie = Movie::Auto;        // how Net-to-Movie tasks are encoded

  std::string store;     // the agent's own output directory (transfers to and from disk)
  std::string vtr;       // the directory standing in for the video recorder
  std::string work;      // scratch directory; empty: a temporary one
  unsigned pollMs = 250;   // time between looks at the node files
  std::string trace;       // the record of packets taken and sent; empty: none
  unsigned frameMs = 0;    // time the built-in renderer takes per frame
  bool quiet = false;      // no progress lines on stdout
};

enum class AgentParse { Ok, Help, Version, Error };

// The capability flags the agent registers with: those of --caps, with the
// declaring bit set and the storing and recording bits as --store and --vtr
// say, so that the master offers it only the transfers it can do.
std::uint32_t RegistrationCaps(const AgentOptions& options);

AgentParse ParseAgentOptions(int argc, char** argv, AgentOptions& options, std::string& error);
const char* AgentUsage();

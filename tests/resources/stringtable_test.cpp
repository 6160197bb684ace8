// Every numbered message of the program, with its exact text, must be in the
// compiled string table.
#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/strings.h"
#include "resources/rcscript.h"

namespace {

// One line of the list written by hand below. It is kept apart from the script and from the
// compiled table, so that a text changed in both of those at once still shows up as a difference
// here.
struct NumberedString {
  // The key of the string. Numbers rise through the list, but that only helps the reader: each one
  // is looked up by itself, so neither the order nor a gap matters to the test.
  int id;
  // The compiler has already turned \n into a real line break here, so this is compared with the
  // text as it is after the script's own escapes are resolved. Percent signs stay as they are;
  // nothing is formatted in these tests.
  const char* text;
};

// The number identifies a string, not its text: 163 and 171 are both INACTIVE, and 321 and 357
// read the same, so equal entries must not be merged. Many texts are printf formats, where the
// kind and order of the placeholders bind whoever passes the arguments; %ld changed to %d would no
// longer fit a long. Blanks count too: 184 lines up with the rows of 185, with the node at column
// 7 (5 digits and 2 blanks), the task at 39 and the status at 54, counted from 0. A width changed
// in one needs the same change in the other.
const NumberedString kExpected[] = {
    {64, "Null Message"},
    {65, "Net Request Registration"},
    {66, "Node Acknowledge Registration"},
    {67, "Node Request Disconnect"},
    {68, "Net Acknowledge Disconnect Request"},
    {69, "Net Requests Node Disconnect"},
    {70, "Node Disconnecting"},
    {71, "Node Request Job Submission"},
    {72, "Net Acknowledge Job Submission"},
    {73, "Net Deny Job Submission"},
    {74, "Node Completed Job Submission"},
    {75, "Node Abort Job Submission"},
    {76, "Node Activating"},
    {77, "Node Deactivating"},
    {78, "Net Request Current Job Task"},
    {79, "Net Request New Job Task"},
    {80, "Net Request Current Job Rotoscope"},
    {81, "Net Request New Job Rotoscope"},
    {82, "Node Report Job-based Error"},
    {83, "Node Report Task-based Error"},
    {84, "Node Dump Task & Deactivating"},
    {85, "Node Dump Task & Disconnecting"},
    {86, "Node Task Complete & Need Write"},
    {87, "Node Task Complete"},
    {88, "Node Task Complete & Deactivating"},
    {89, "Node Task Complete & Disconnecting"},
    {90, "Net Request Write"},
    {91, "Net Request Dump Write"},
    {92, "Node Write Complete"},
    {93, "Node Write Complete & Deactivating"},
    {94, "Node Write Complete & Disconnecting"},
    {95, "Node Report Write-based Error"},
    {96, "Node Needs Reset"},
    {97, "Net Requests Node Reset"},
    {98, "Node Acknowledges Reset"},
    {99, "Net Request Node Sleep"},
    {100, "Node Acknowledge Sleep"},
    {101, "Net Requests Node Awaken"},
    {102, "Net Handshakes To Inactive"},
    {103, "Node Sends Updated Status"},
    {144, "UNKNOWN"},
    {145, "Deleted"},
    {146, "Processing"},
    {147, "Waiting"},
    {148, "Complete"},
    {149, "Stopped"},
    {150, "Errored"},
    {152, "RecFr"},
    {153, "Movie"},
    {154, "HiRes"},
    {155, "Dsk2V"},
    {160, "MUFFIN"},
    {161, "REGISTER"},
    {162, "DISCONNECT"},
    {163, "INACTIVE"},
    {164, "SUBMITTING"},
    {165, "ACTIVE"},
    {166, "PROCESSING"},
    {167, "RECIEVING"},
    {168, "WRITING"},
    {169, "HOLDING"},
    {170, "RESETTING"},
    {171, "INACTIVE"},
    {172, "ACTIVE"},
    {173, "PROCESSING"},
    {174, "CRASHED"},
    {176, "5.0"},
    {177, "Numbers only, please, for space to reserve."},
    {178, "%s\nis not a valid directory path."},
    {179, "Numbers only, please, for number of days."},
    {180, "Programs|*.exe;*.com;*.bat|All Files (*.*)|*.*|"},
    {181, "%s\n%s: %ld"},
    {182, "%s\n is not a valid file name."},
    {183, "%dK/%dK bytes free memory."},
    {184, "Frame  Node         Time       Date    Task           Status\n"},
    {185, "%5ld  %-8s  %10s  %8s  %-14s %s\n"},
    {186, "Completed.  CPU time = %02d:%02d:%02d"},
    {187, "Assigned"},
    {188, "Error %ld - %s"},
    {189, "Unknown status = %d"},
    {190, "Disconnect Nodes"},
    {191, "Disconnect %s and requeue task being processed?"},
    {193, "Delete the job %s?"},
    {194, "Confirm Log File Delete"},
    {195, "Delete job log file %s?"},
    {196, "Loading job: %s"},
    {197, "Job: %s\n%s\nConsists of %s\nMinimum Virtual Memory: %dMB\n\nJob Log:\n\n"},
    {198, "\n\nRender Summary:\n\nNode      Frames    CPU Time    Benchmark CPU Time\n"},
    {199, "%-8s   %5ld  %10s  %14s\n"},
    {200, "\nNote: Benchmark CPU Time is the estimated CPU time that the node would\n       have taken to render entire job.\n"},
    {201, "%02d:%02d:%02d"},
    {202, "Node lacks capabilities for task (i.e. non-VTR)"},
    {203, "Do you really want to disconnect all nodes\nand exit the Velmora?"},
    {207, "User Cancel"},
    {209, "User restarted crashed node"},
    {210, "General error loading job"},
    {211, "Unable to open a job file - path not found"},
    {212, "Error when reading job (.JOB/.MDL/.ANI/.BEG) file"},
    {213, "Missing job file (.MDL/.ANI/.BEG) file not found"},
    {214, "Error opening job file (.JOB/.MDL/.ANI/.BEG) - permission denied"},
    {215, "Error opening job file (.JOB/.MDL/.ANI/.BEG) - too many open files"},
    {216, "Error closing job file (.JOB/.MDL/.ANI/.BEG)"},
    {217, "Out of memory while loading job"},
    {220, "General error processing task"},
    {221, "Frame not found"},
    {222, "Error writing output file - possibly out of disk space"},
    {223, "Error opening file - file or path not found"},
    {224, "Insufficient memory while rendering"},
    {225, "Insufficient memory while outputting to VTR"},
    {226, "Error outputting to VTR"},
    {227, "Error reading file - no permission or corrupted file"},
    {228, "Error rendering frame"},
    {229, "Process not found when rendering"},
    {230, "Load picture to buffer error when receiving to VTR"},
    {231, "Unable to open output file - too many open files"},
    {232, "Unable to open input file - too many open files"},
    {233, "Error opening input file - no permission"},
    {234, "Error while making movie"},
    {235, "Insufficient disk space for render temp file"},
    {236, "Error - VGA board does not support required screen resolution."},
    {256, "Error %d(%s) creating log file %s"},
    {257, "Error %d(%s) opening log file %s"},
    {258, "Error %d(%s) removing job %s dir %s"},
    {259, "Can't accept job <%s>. Job denied"},
    {260, "Duplicate job <%s> submitted. Job denied"},
    {261, "Can't create new job <%s>. Job denied"},
    {262, "Invalid Job name <%s> in DeleteJobFiles"},
    {263, "Tried to attach two job files to job <%s>"},
    {264, "Error %d(%s) opening job <%s> file %s"},
    {265, "Invalid job <%s> file %s"},
    {266, "Invalid job <%s> goal"},
    {267, "Error %d(%s) creating job <%s> subdir %s"},
    {268, "Error %d(%s) deleting file %s"},
    {269, "AssignTask SendPacket failure, node <%s>"},
    {270, "Error %d(%s) creating node <%s> IN %s"},
    {271, "Error %d(%s) opening node <%s> NEW %s"},
    {272, "Short NEW read node <%s>"},
    {273, "Wrong packet version %d node <%s>"},
    {274, "AttachNode SendPacket failure, node <%s>"},
    {275, "Error %d(%s) renaming NEW, node <%s>"},
    {276, "Error %d(%s) opening OUT, node <%s> path %s"},
    {277, "Short OUT read, node <%s>"},
    {278, "Error %d(%s) truncating OUT, node <%s>"},
    {279, "Can't find IN %s"},
    {280, "IN full in SYNC, node <%s>, size %ld"},
    {281, "Short IN write, node <%s>"},
    {282, "Unexpected WRITE message %d node <%s>"},
    {283, "Unexpected HOLDWRITE message %d node <%s>"},
    {284, "Unknown message %d node <%s>"},
    {285, "Error %d(%s) deleting OUT %s"},
    {286, "Error %d(%s) deleting NOD %s"},
    {287, "Error %d(%s) deleting NEW %s"},
    {288, "Unexpected message %d at TASKED node %s"},
    {289, "Error %d(%s) deleting IN %s"},
    {290, "Bad log record: %s"},
    {291, "Not enough memory to start job <%s>"},
    {292, "Not enough memory to connect node <%s>"},
    {296, "Node name <%s> refused: not a DOS name of 1 to 8 characters"},
    {297, "Error %d(%s) reading free space of the shared drive, node <%s>"},
    {298, "Node <%s> was connected to an earlier run: its files are removed so it registers again"},
    {299, "Job <%s> refused: %s is a symbolic link"},
    {300, "Bad job name <%s> in line %d of the job list: skipped"},
    {306, "Node <%s> not heard from for %lu seconds while working: marked crashed"},
    {307, "Node <%s> lost: not heard from for %lu seconds while working; disconnected, its task requeued"},
    {310, "Error %d(%s) reading the settings file %s"},
    {311, "The settings file %s sets no shared directory: NetPath is missing in its [Paths] section"},
    {312, "%s in the settings file %s is longer than %d characters"},
    {313, "Error %d(%s) opening the shared directory %s"},
    {314, "Error %d(%s) reaching the shared directory %s: the poll cycles wait until it is back"},
    {315, "The shared directory %s is back"},
    {321, "Removing directory %s"},
    {322, "tried to attach two job files to one job"},
    {325, "Creating directory: %s"},
    {355, "requeuing process %u task %lu"},
    {356, "Deleting file %s"},
    {357, "Removing directory %s"},
};

// Goes from the list to the compiled table. Strings that the table has beyond the list aren't
// looked at here; the comparison with the script further down reaches those.
TEST(StringTable, HoldsEveryNumberedMessageWithItsText) {
  for (const NumberedString& s : kExpected) {
    const char* text = platform::LoadString(s.id);
    // A missing string ends the test at once, since there is no text to compare. A differing text
    // only marks a failure and the loop goes on, so a single run shows all the wrong texts up to
    // the first missing number.
    ASSERT_NE(text, nullptr) << "string " << s.id << " is missing";
    // Both sides are char pointers, so this has to compare the characters; EXPECT_EQ would compare
    // the two addresses.
    EXPECT_STREQ(text, s.text) << "string " << s.id;
  }
}

// A number without a string must give null, not the text of a neighbour: 63 and 104 lie just
// outside the messages 64 to 103, and 151 falls between 150 and 152. The value -1 must not reach
// below the table, and 65535 is the largest number that fits in 16 bits. Whoever gives one of
// these numbers a text has to take it out of this list, or the test fails.
TEST(StringTable, NumbersWithoutStringGiveNull) {
  // Around and between the families: before the message names, the gaps in
  // the error codes, the ends of the range.
  for (int id : {-1, 0, 1, 63, 104, 143, 151, 156, 175, 192, 204, 205, 218, 237, 255, 293, 65535})
    EXPECT_EQ(platform::LoadString(id), nullptr) << id;
}

// Compares two forms of the same data held by the program: the script as text, parsed here at run
// time, and the table behind LoadString. If only one of them changes, the texts no longer agree
// and this test fails.
TEST(ResourceScript, IsEmbeddedWholeAndReadsBackToTheSameTable) {
  std::string_view script = platform::ResourceScript();
  // This is a plain text search, so each name and its keyword must stand in the script with
  // exactly one blank between them and in these capitals. Nothing is parsed yet; finding all
  // eleven headings shows that none of these blocks was lost when the script was embedded.
  for (const char* block : {"VLNetMenu MENU", "NETACCEL ACCELERATORS", "ERRORS DIALOG", "JOBDEL DIALOG",
                            "NODEDISC DIALOG", "PREFS DIALOG", "JOBDONE DIALOG", "STATUSBOX DIALOG",
                            "NODEBOX DIALOG", "MSGBOX DIALOG", "ABOUT DIALOG"})
    EXPECT_NE(script.find(block), std::string_view::npos) << block;
  rc::Error error;
  // Only the string tables are returned; the dialogs, menu and accelerators in the same script are
  // passed over. After an error the list would be empty, so the size check below would fail as
  // well and the loop would have nothing to do.
  auto strings = rc::ParseStringTables(script, error);
  EXPECT_EQ(error.message, "");
  // The compiled table holds exactly what the script says.
  EXPECT_GE(strings.size(), std::size(kExpected));
  // Goes the other way from the first test, from the script to the table. The script may hold more
  // strings than the list above, which is why the size is only compared as at least, and those
  // extra ones are checked here too.
  for (const rc::StringResource& s : strings) {
    const char* text = platform::LoadString(s.id);
    // Must come before the comparison, because building or comparing a string from a null pointer
    // is undefined.
    ASSERT_NE(text, nullptr) << s.id;
    // Here s.text is a string object, so EXPECT_EQ compares the contents, unlike the two char
    // pointers in the first test.
    EXPECT_EQ(text, s.text) << s.id;
  }
}

}  // namespace

// The recording names file: what the user attached to device recordings
// (names, colours) and which recordings were exported, kept across runs as a
// JSON document in cereal's layout:
//
//   {
//       "table": [ {"key": text, "value": text}, ... ],   keys in byte order
//       "colours": [ {"key": text, "value": integer}, ... ],
//       "exported": [ text, ... ]                          in the order added
//   }
//
// indented by four spaces, UTF-8. Members are found by name, so another
// writer's order reads too.
#pragma once

#include <juce_core/juce_core.h>

#include <list>
#include <map>
#include <string>

struct RecordingNames
{
    std::map<std::string, std::string> names; // key to the user's name
    std::map<std::string, int> colours;       // key to colour index
    std::list<std::string> exported;          // keys of exported recordings

    bool operator==(const RecordingNames&) const = default;
};

// A real names file holds a few hundred kilobytes; one above this is not
// ours and is not taken into memory.
inline constexpr juce::int64 maxNamesFileBytes = 16 * 1024 * 1024;
// The document nests three deep; anything much deeper is not ours. The text
// is read by the program's JSON reader (common/JsonReader.h) within both.
inline constexpr int maxNamesFileDepth = 8;

enum class NamesFileRead
{
    read,
    missing,   // no file: nothing stored yet
    unreadable // there, but not a names file (too big, not UTF-8, not this layout, a wrong type)
};

// Reads file into names (emptied first, and left empty unless the whole file
// reads). Of entries with equal keys the first counts.
NamesFileRead readRecordingNamesFile(const juce::File& file, RecordingNames& names);
// The same, from the file's bytes.
bool parseRecordingNames(const std::string& text, RecordingNames& names);

// The document for the three tables.
std::string formatRecordingNames(const std::map<std::string, std::string>& names,
                                 const std::map<std::string, int>& colours, const std::list<std::string>& exported);

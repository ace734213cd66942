// Small constants and pure lookups of the video console shared by the remote
// control, the file transfer and the video-console pages: frame rates, video
// output texts, media file extensions, scene labels, model names and the
// console's own file-system names.
//
// Every table is a function-local static built once on first use (safe from
// any thread, and from another file's static initialiser) and only read
// afterwards.
#pragma once

#include "lumara/model/LumaraEnums.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <string_view>
#include <vector>

// --- frame rates ---

// The console's output frame-rate numbers (the model's frameRate) and their
// frames per second: 23 is 23.98, 29 is 29.97, 59 is 59.94, the rest exact.
const std::map<int, float>& GetFrameRates();

// True when framesPerSecond lies strictly less than 0.01 from one of the
// table's rates; never for NaN or an infinity.
bool isSupportedFrameRate(double framesPerSecond);

// "Unsupported frame rate " and the rate with two decimals, always with a
// full stop whatever the locale.
juce::String unsupportedFrameRateMessage(double framesPerSecond);

// --- video outputs ---

// The text of a video output type; "off" for a value without one.
juce::String VideoOutputTypeToText(LumaraEnums::VideoOutputType type);

// --- media files ---

// The accepted extensions, each with its leading dot: video ".mp4"; image
// ".png", ".jpg", ".jpeg"; audio ".wav".
const std::vector<juce::String>& GetVideoExtensions();
const std::vector<juce::String>& GetImageExtensions();
const std::vector<juce::String>& GetAudioExtensions();

// True when the name's part from its last "." on (the whole name without
// one) is an audio extension, ignoring letter case.
bool IsAudioFile(const juce::String& fileName);

// --- scenes and models ---

// "SCENE " and the scene's letter: 0 gives "SCENE A", 25 "SCENE Z". A number
// outside 0 to 25 has no letter and gives "SCENE " and the number counted
// from 1, as the console numbers its scenes.
juce::String SceneLabel(int scene);

// The model names by the number discovery reports: "Lumara T7",
// "Lumara Sprig", "LMR Pro", "Unknown".
const juce::StringArray& lumaraModelNames();
// The name of a model number; "Unknown" for a number outside 0 to 3.
juce::String lumaraModelName(int model);

// --- names on the console's file system (paths on the console) ---

const juce::String& consolePathSeparator();   // "/"
// Both relative to the file service account's home.
const juce::String& consoleShowFolder();      // ends with the separator
const juce::String& consoleBaseFolder();      // holds the log archives; ends with the separator
const juce::String& consoleFullLogArchive();  // "normal_logs.tar.gz"
const juce::String& consoleShortLogArchive(); // "logs.tar.gz"
const juce::String& consoleLogoFolder();      // "logos", inside a show folder

// Joins one name that came from the console or a show (a show, logo or file
// name) to a folder, here or on the console. The name must be one plain path
// element: it is refused (nothing returned) when it is empty, "." or "..",
// holds a "/", a "\" or a NUL, is longer than 255 bytes or is not valid
// UTF-8; so is an empty folder.
// Every path built from such a name goes through here.
std::optional<juce::String> joinConsoleName(const juce::String& folder, std::string_view nameUtf8);
std::optional<juce::String> joinConsoleName(const juce::String& folder, const juce::String& name);
std::optional<juce::String> joinConsoleName(const juce::String& folder, const char* name);

// A show folder on the console: consoleShowFolder() joined with showName.
std::optional<juce::String> consoleShowPath(const juce::String& showName);

// folder + "/logos/" + fileName, for a show folder here or on the console.
std::optional<juce::String> logoPath(const juce::String& showFolder, const juce::String& fileName);

#include "lumara/model/LumaraTables.h"

#include "lumara/model/LumaraParameterNames.h"

#include <charconv>
#include <cmath>
#include <system_error>

const std::map<int, float>& GetFrameRates()
{
    // Filled inside the one-time initialisation, so two first calls on
    // different threads cannot both fill it.
    static const std::map<int, float> rates {
        { 23, 23.98f }, { 24, 24.0f }, { 25, 25.0f },  { 29, 29.97f },
        { 30, 30.0f },  { 50, 50.0f }, { 59, 59.94f }, { 60, 60.0f },
    };
    return rates;
}

bool isSupportedFrameRate(double framesPerSecond)
{
    for (const auto& [number, rate] : GetFrameRates())
        if (std::abs(framesPerSecond - rate) < 0.01)
            return true;
    return false;
}

juce::String unsupportedFrameRateMessage(double framesPerSecond)
{
    // to_chars never follows the locale, unlike printf's "%.2f".
    char digits[400]; // room for the largest double with two decimals
    const auto written = std::to_chars(digits, digits + sizeof(digits), framesPerSecond, std::chars_format::fixed, 2);
    const auto rate = written.ec == std::errc() ? juce::String(digits, static_cast<size_t>(written.ptr - digits))
                                                : juce::String("?");
    return "Unsupported frame rate " + rate;
}

juce::String VideoOutputTypeToText(LumaraEnums::VideoOutputType type)
{
    static const juce::String fallback = VideoOutputTypeNames().textOf(LumaraEnums::VideoOutputType::off);
    const auto& rows = VideoOutputTypeNames().rows();
    const auto row = rows.find(static_cast<int>(type));
    return row != rows.end() ? row->second : fallback;
}

const std::vector<juce::String>& GetVideoExtensions()
{
    static const std::vector<juce::String> extensions { ".mp4" };
    return extensions;
}

const std::vector<juce::String>& GetImageExtensions()
{
    static const std::vector<juce::String> extensions { ".png", ".jpg", ".jpeg" };
    return extensions;
}

const std::vector<juce::String>& GetAudioExtensions()
{
    static const std::vector<juce::String> extensions { ".wav" };
    return extensions;
}

bool IsAudioFile(const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar('.');
    const auto extension = dot >= 0 ? fileName.substring(dot) : fileName;
    for (const auto& audio : GetAudioExtensions())
        if (extension.equalsIgnoreCase(audio))
            return true;
    return false;
}

juce::String SceneLabel(int scene)
{
    if (scene >= 0 && scene < 26)
        return "SCENE " + juce::String::charToString(static_cast<juce::juce_wchar>('A' + scene));
    // Counted in 64 bits so that the largest int still gets its number.
    return "SCENE " + juce::String(static_cast<juce::int64>(scene) + 1);
}

const juce::StringArray& lumaraModelNames()
{
    static const juce::StringArray names { "Lumara T7", "Lumara Sprig", "LMR Pro", "Unknown" };
    return names;
}

juce::String lumaraModelName(int model)
{
    const auto& names = lumaraModelNames();
    return model >= 0 && model < names.size() ? names[model] : names[names.size() - 1];
}

const juce::String& consolePathSeparator()
{
    static const juce::String separator { "/" };
    return separator;
}

// Relative to the home of the account the file service logs in as: the
// account is a setting, so no absolute home is assumed.
const juce::String& consoleBaseFolder()
{
    static const juce::String folder { "Documents/Kelm/LMR/" };
    return folder;
}

const juce::String& consoleShowFolder()
{
    static const juce::String folder { consoleBaseFolder() + "LmrShows" + consolePathSeparator() };
    return folder;
}

const juce::String& consoleFullLogArchive()
{
    static const juce::String name { "normal_logs.tar.gz" };
    return name;
}

const juce::String& consoleShortLogArchive()
{
    static const juce::String name { "logs.tar.gz" };
    return name;
}

const juce::String& consoleLogoFolder()
{
    static const juce::String name { "logos" };
    return name;
}

namespace {
// No file system here or on the console takes a longer path element.
constexpr std::size_t maxNameBytes = 255;

// Strict UTF-8 (RFC 3629). JUCE's own check lets overlong forms pass, and
// its decoder reads the overlong C0 AF as "/".
bool isStrictUtf8(std::string_view text)
{
    std::size_t i = 0;
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size())
    {
        const unsigned char lead = byteAt(i);
        std::size_t extra = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the first continuation byte
        if (lead < 0x80)
            extra = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            extra = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            if (lead == 0xE0)
                low = 0xA0; // overlong
            else if (lead == 0xED)
                high = 0x9F; // surrogates
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            if (lead == 0xF0)
                low = 0x90; // overlong
            else if (lead == 0xF4)
                high = 0x8F; // above U+10FFFF
        }
        else
            return false;
        if (text.size() - i - 1 < extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const unsigned char c = byteAt(i + k);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return false;
        }
        i += extra + 1;
    }
    return true;
}
} // namespace

std::optional<juce::String> joinConsoleName(const juce::String& folder, std::string_view nameUtf8)
{
    // Anything but one plain element could leave the folder (".." or a
    // separator of either system) or name the folder itself.
    if (folder.isEmpty() || nameUtf8.empty() || nameUtf8.size() > maxNameBytes || nameUtf8 == "." || nameUtf8 == "..")
        return std::nullopt;
    if (nameUtf8.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return std::nullopt;
    if (!isStrictUtf8(nameUtf8))
        return std::nullopt;
    const auto name = juce::String::fromUTF8(nameUtf8.data(), static_cast<int>(nameUtf8.size()));
    return folder.endsWith(consolePathSeparator()) ? folder + name : folder + consolePathSeparator() + name;
}

std::optional<juce::String> joinConsoleName(const juce::String& folder, const juce::String& name)
{
    const char* utf8 = name.toRawUTF8();
    return joinConsoleName(folder, std::string_view(utf8, name.getNumBytesAsUTF8()));
}

std::optional<juce::String> joinConsoleName(const juce::String& folder, const char* name)
{
    return joinConsoleName(folder, std::string_view(name != nullptr ? name : ""));
}

std::optional<juce::String> consoleShowPath(const juce::String& showName)
{
    return joinConsoleName(consoleShowFolder(), showName);
}

std::optional<juce::String> logoPath(const juce::String& showFolder, const juce::String& fileName)
{
    const auto logos = joinConsoleName(showFolder, consoleLogoFolder());
    return logos ? joinConsoleName(*logos, fileName) : std::nullopt;
}

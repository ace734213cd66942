// Feeds arbitrary bytes to the reader of outside JSON texts under the limits
// of its three kinds of caller (the consoles' texts, the manifests with
// JUCE's leniencies, the files beside the settings). An accepted text must
// keep to every limit: its size, its nesting, its numbers, strings of
// Unicode without U+0000; and the tree it gives, written out again, must read
// again to the same tree. ASan and UBSan catch the rest.
#include "common/JsonReader.h"
#include "common/Utf8Text.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Strict UTF-8: shortest forms, no surrogates, nothing past U+10FFFF, no NUL.
bool isUnicodeText(std::string_view text)
{
    return text.find('\0') == std::string_view::npos && firstNonUtf8Byte(text) == std::string_view::npos;
}

bool isIntegerLiteral(std::string_view literal)
{
    return literal.find_first_of(".eEIN") == std::string_view::npos;
}

using Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                                 rapidjson::kWriteNanAndInfFlag>;

void writeScalar(Writer& out, const JsonValue& value)
{
    switch (value.kind())
    {
        case JsonKind::null: out.Null(); break;
        case JsonKind::boolean: out.Bool(value.isTrue()); break;
        case JsonKind::number:
            out.RawValue(value.literal().data(), value.literal().size(), rapidjson::kNumberType);
            break;
        case JsonKind::string:
            out.String(value.text().data(), static_cast<rapidjson::SizeType>(value.text().size()));
            break;
        case JsonKind::none:
        case JsonKind::array:
        case JsonKind::object: check(false);
    }
}

// Checks every value of an accepted tree against the limits and writes the
// tree out as JSON, without recursion.
std::string checkAndWrite(const JsonValue& root, const JsonLimits& limits)
{
    struct Open
    {
        JsonValue self;
        JsonValue::Iterator next, end;
        std::size_t seen = 0;
    };
    rapidjson::StringBuffer buffer;
    Writer out(buffer);
    std::vector<Open> open;
    auto visit = [&](const JsonValue& value) {
        check(value.exists());
        if (!open.empty() && open.back().self.isObject())
        {
            check((limits.emptyNames || !value.name().empty()) && isUnicodeText(value.name()));
            // A name finds a member of that name (the last); looked up in
            // small objects only, each look being linear.
            if (open.back().self.size() <= 64)
                check(open.back().self[value.name()].name() == value.name());
            out.Key(value.name().data(), static_cast<rapidjson::SizeType>(value.name().size()));
        }
        else
            check(value.name().empty());
        if (value.isArray() || value.isObject())
        {
            check(open.size() < static_cast<std::size_t>(limits.maxDepth));
            value.isArray() ? out.StartArray() : out.StartObject();
            open.push_back({ value, value.begin(), value.end(), 0 });
            return;
        }
        check(value.size() == 0 && value.begin() == value.end());
        if (value.isString())
            check(isUnicodeText(value.text()));
        if (value.isNumber())
        {
            const auto number = value.number();
            check(number.has_value());
            check(limits.nanAndInfinity || std::isfinite(*number));
            if (limits.integersWithin64Bits && isIntegerLiteral(value.literal()))
                check(value.integer().has_value());
        }
        writeScalar(out, value);
    };
    visit(root);
    while (!open.empty())
    {
        auto& top = open.back();
        if (top.next == top.end)
        {
            check(top.seen == top.self.size());
            top.self.isArray() ? out.EndArray() : out.EndObject();
            open.pop_back();
            continue;
        }
        ++top.seen;
        visit(*top.next++);
    }
    return { buffer.GetString(), buffer.GetSize() };
}

JsonLimits consoleTexts()
{
    return peerTextLimits;
}

JsonLimits manifests()
{
    JsonLimits l;
    l.maxBytes = 4 * 1024 * 1024;
    l.integersWithin64Bits = false;
    l.trailingCommasAndText = true;
    return l;
}

JsonLimits settingsFiles()
{
    JsonLimits l;
    l.maxBytes = 16 * 1024 * 1024;
    l.maxDepth = 8;
    l.integersWithin64Bits = false;
    l.nanAndInfinity = true;
    l.emptyNames = true;
    return l;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& limits : { consoleTexts(), manifests(), settingsFiles() })
    {
        const auto document = JsonDocument::read(text, limits);
        if (!document.wasRead())
        {
            check(!document.refusal().empty() && !document.root().exists());
            continue;
        }
        check(document.refusal().empty() && size <= limits.maxBytes && size > 0);
        const auto written = checkAndWrite(document.root(), limits);
        // What was read reads again, to the same tree.
        auto again = limits;
        again.maxBytes = written.size();
        const auto reread = JsonDocument::read(written, again);
        check(reread.wasRead());
        check(checkAndWrite(reread.root(), again) == written);
    }
    return 0;
}
